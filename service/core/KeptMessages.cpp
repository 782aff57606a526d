#include "service/core/KeptMessages.h"

#include <utility>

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
