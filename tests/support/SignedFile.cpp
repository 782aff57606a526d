#include "tests/support/SignedFile.h"

#include "tests/support/FixtureDir.h"

std::string SignedFile(const std::string& name)
{
    return FixtureDir("VELMOR_SIGNED_STATE") + "\\" + name;
}
