#pragma once

#include "base/AutoResetEvent.h"
#include "service/core/KeptMessages.h"
#include "service/core/Thread.h"

#include <functional>
#include <string>

// Shows the messages kept while a game was played, once nobody plays: it
// looks every pollMs while messages are kept. Destroying it stops it; what
// is still kept then stays unshown, as the log has it.
class KeptMessageRelay : public Thread {
public:
    using Show = std::function<void(const std::string& caption, const std::string& text)>;

    static constexpr unsigned kPollMs = 5000;

    KeptMessageRelay(KeptMessages& kept, std::function<bool()> playing, Show show, unsigned pollMs = kPollMs);
    ~KeptMessageRelay() override;

protected:
    void Execute() override;

private:
    KeptMessages& kept_;
    std::function<bool()> playing_;
    Show show_;
    unsigned pollMs_;
    AutoResetEvent stop_;
};
