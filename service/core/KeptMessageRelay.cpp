#include "service/core/KeptMessageRelay.h"

#include "service/core/ExceptionText.h"

#include <utility>

KeptMessageRelay::KeptMessageRelay(KeptMessages& kept, std::function<bool()> playing, Show show, unsigned pollMs)
    : kept_(kept), playing_(std::move(playing)), show_(std::move(show)), pollMs_(pollMs)
{
    Start();
}

KeptMessageRelay::~KeptMessageRelay()
{
    Terminate();
    stop_.Set();
    WaitFor();
}

void KeptMessageRelay::Execute()
{
    while (!Terminated()) {
        // A process list read fails now and then: the next look may work.
        try {
            if (!kept_.Empty() && !playing_())
                for (const KeptMessages::Message& message : kept_.Take())
                    show_(message.caption, message.text);
        } catch (...) {
            LOG_EXCEPTION("KeptMessageRelay::Execute", "The kept messages were not shown: ");
        }
        stop_.Wait(pollMs_);
    }
}
