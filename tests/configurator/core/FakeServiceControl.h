#pragma once

#include "configurator/core/ServiceControl.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// The configurator's service, whose life and answers the test scripts.
class FakeServiceControl : public ServiceControl {
public:
    struct State {
        ServiceState state = ServiceState::Stopped;
        std::uint32_t processId = 0;
    };

    // Script.
    bool managerOpens = true;
    bool installed = false;
    State status;
    // How the manager answers a look at the installed service, and its code.
    Installation answer = Installation::Installed;
    std::uint32_t answerCode = 0;
    std::optional<Failure> queryFailure;         // the look's state cannot be had
    std::optional<Failure> startFailure;
    std::optional<Failure> stopFailure;
    std::optional<Failure> checkNowFailure;      // of the running service
    std::deque<State> afterPause;                // states the service passes through, one per pause
    State afterStart{ServiceState::Running, 1234};
    State afterStop{ServiceState::StopPending, 1234};

    // Record.
    std::vector<std::string> calls;
    std::vector<std::uint32_t> pauses;

    Look LookAtService() override
    {
        calls.push_back("Look");
        Look look;
        if (!managerOpens) {
            look.installation = Installation::Unknown;
            look.failure = ManagerClosed();
            return look;
        }
        if (!installed)
            return look;
        look.installation = answer;
        look.code = answerCode;
        look.failure = queryFailure;
        look.state = status.state;
        look.processId = status.processId;
        return look;
    }
    std::optional<Failure> Start() override
    {
        return Request("Start", startFailure, [this] { status = afterStart; });
    }
    std::optional<Failure> Stop() override
    {
        return Request("Stop", stopFailure, [this] { status = afterStop; });
    }
    std::optional<Failure> CheckNow() override
    {
        return Request("CheckNow", checkNowFailure, [] {});
    }
    void Pause(std::uint32_t milliseconds) override
    {
        // A check that never ends fails the test instead of hanging it.
        if (pauses.size() >= 1000)
            throw std::runtime_error("the status check loops for ever");
        pauses.push_back(milliseconds);
        if (!afterPause.empty()) {
            status = afterPause.front();
            afterPause.pop_front();
        }
    }

private:
    static Failure ManagerClosed() { return Failure{"OpenSCManager", 5}; }

    template <typename Done>
    std::optional<Failure> Request(const char* call, const std::optional<Failure>& refusal, Done done)
    {
        calls.push_back(call);
        if (!managerOpens)
            return ManagerClosed();
        if (!installed)
            return Failure{"OpenService", 1060};
        if (refusal)
            return refusal;
        done();
        return std::nullopt;
    }
};
