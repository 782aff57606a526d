#include "service/core/KeptMessages.h"

#include <utility>

KeptMessages::KeptMessages(const KeptMessages& other)
{
    const std::lock_guard<std::mutex> lock(other.mutex_);
    messages_ = other.messages_;
}

KeptMessages& KeptMessages::operator=(const KeptMessages& other)
{
    if (this == &other)
        return *this;
    std::vector<Message> copy;
    {
        const std::lock_guard<std::mutex> lock(other.mutex_);
        copy = other.messages_;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    messages_.swap(copy);
    return *this;
}

void KeptMessages::Keep(const std::string& game, const std::string& caption, const std::string& text)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (Message& kept : messages_) {
        if (kept.game == game) {
            kept.caption = caption;
            kept.text = text;
            return;
        }
    }
    messages_.push_back({game, caption, text});
}

void KeptMessages::Forget(const std::string& game)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto kept = messages_.begin(); kept != messages_.end(); ++kept) {
        if (kept->game == game) {
            messages_.erase(kept);
            return;
        }
    }
}

bool KeptMessages::Empty() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return messages_.empty();
}

std::vector<KeptMessages::Message> KeptMessages::Take()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Message> taken;
    taken.swap(messages_);
    return taken;
}
