#include "tests/support/FakeKey.h"

bool FakeKey::Verify(const std::string& message, const std::string& derSignature)
{
    if (!refusal.empty())
        throw PlatformError(refusal);
    return derSignature == DemoGame::Signed(message);
}
