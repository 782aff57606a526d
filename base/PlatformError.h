#pragma once

#include <stdexcept>
#include <string>

// The service's general failure. Deliberately not a base of the XML library's
// exceptions: a guard that catches only this kind lets XML errors pass.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};
