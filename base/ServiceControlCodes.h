#pragma once

#include <cstdint>

// The service's own control requests, in the range the service control
// manager leaves to a service (128 to 255). The configurator sends them, the
// service answers them; sending one needs SERVICE_USER_DEFINED_CONTROL access.
namespace ServiceControlCodes {

// The service's name with the service control manager.
constexpr const char* kServiceName = "VelmorSvc";

// Check every game in the next pass, whatever its due time.
constexpr std::uint32_t kCheckEveryGameNow = 200;

}
