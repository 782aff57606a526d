#include "tests/support/FakeDigest.h"

std::string FakeDigest::Final()
{
    const std::string digest = DemoGame::DigestOf(bytes_);
    bytes_.clear();
    return digest;
}
