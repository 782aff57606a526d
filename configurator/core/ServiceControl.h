#pragma once

#include "configurator/core/ServiceState.h"

#include <cstdint>
#include <optional>
#include <string>

// The configurator's service as the status check and the service buttons ask
// about it and for it. How the service manager is asked, with which rights
// and numbers, is the implementation's.
class ServiceControl {
public:
    // A call of the manager that failed: its name and its error code.
    struct Failure {
        std::string call;
        std::uint32_t error = 0;
    };

    // How the manager knows the service.
    enum class Installation {
        Unknown,            // the look failed before it got to the service
        NotInstalled,       // the service cannot be opened
        Installed,
        MarkedForDeletion,
        OtherStatus,        // the manager answered with another status (code)
        NotRegistered,      // the manager took no request for the status (code)
        Unanswered,         // no answer within the wait: the state is the last answer's
    };

    // One look at the service.
    struct Look {
        Installation installation = Installation::NotInstalled;
        std::uint32_t code = 0;
        // The call that failed: then the state is not known.
        std::optional<Failure> failure;
        ServiceState state = ServiceState::Unknown;
        std::uint32_t processId = 0;
    };

    virtual ~ServiceControl() = default;

    virtual Look LookAtService() = 0;
    // Each request returns the call that failed, if one did.
    virtual std::optional<Failure> Start() = 0;
    virtual std::optional<Failure> Stop() = 0;
    // Asks the running service to check every game in its next pass.
    virtual std::optional<Failure> CheckNow() = 0;
    // The pause between two looks at a service on its way between states.
    virtual void Pause(std::uint32_t milliseconds) = 0;
};
