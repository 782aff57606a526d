#include "service/core/ServerWait.h"

#include "http/RetryAfter.h"
#include "service/core/RunLog.h"

#include <cstdint>

using namespace RunLog;

void NoteServerWait(const HttpError& error, const std::string& game, UnixTime now, UpdateRunMemory& memory)
{
    if (error.status() != 429 && error.status() != 503)
        return;
    const std::int64_t seconds = RetryAfterSeconds(error.retryAfter(), now);
    if (seconds < 0)
        return;
    // At most a day from the clock's now: far from the type's bound.
    memory.serverWaits[game] = now + seconds;
    RUN_LOG(kExecute, "The server asks Velmor to wait: the next check of " + game + " is in " +
                          std::to_string(seconds) + " seconds");
}
