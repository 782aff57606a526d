/*
 * Appends messages to one list shared by the whole process; each access takes RecordLock first, so
 * threads may send while a test reads.
 */
#include "base/RecordedUserMessages.h"
#include "base/UserMessage.h"

#include <mutex>

namespace {

std::mutex& RecordLock()
{
    static std::mutex lock;
    return lock;
}

// Built on first use, and to be touched only under RecordLock.
std::vector<RecordedUserMessage>& Records()
{
    static std::vector<RecordedUserMessage> records;
    return records;
}

}

unsigned long SendUserMessage(const std::string& caption, const std::string& text, bool wait)
{
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().push_back({caption, text, wait});
    return 0;
}

std::vector<RecordedUserMessage> RecordedUserMessages()
{
    std::lock_guard<std::mutex> guard(RecordLock());
    // The copy is made before the guard releases the lock.
    return Records();
}

void ClearRecordedUserMessages()
{
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().clear();
}
