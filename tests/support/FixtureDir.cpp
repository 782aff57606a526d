#include "tests/support/FixtureDir.h"

#include <cstdlib>

std::string FixtureDir(const char* variable)
{
    const char* dir = std::getenv(variable);
    return dir ? dir : "";
}
