#include "service/win/WinPublisherSignature.h"

#include "base/PlatformError.h"
#include "tests/support/SignedFile.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What Verify threw, empty when it returned.
std::string Refusal(WinPublisherSignature& key, const std::string& message, const std::string& signature)
{
    try {
        key.Verify(message, signature);
    } catch (const PlatformError& error) {
        return error.what();
    }
    return std::string();
}

}

TEST(WinPublisherSignature, ChecksTheSignedBytesByTheInstalledKey)
{
    EXPECT_EQ(WinPublisherSignature::Installed(SignedFile("missing.pem")), nullptr);
    const std::string data = ReadWholeFile(SignedFile("data"));
    const std::string signature = ReadWholeFile(SignedFile("data.sig"));
    const std::unique_ptr<WinPublisherSignature> signer = WinPublisherSignature::Installed(SignedFile("signer.pem"));
    const std::unique_ptr<WinPublisherSignature> other = WinPublisherSignature::Installed(SignedFile("other.pem"));
    ASSERT_NE(signer, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(signer->Verify(data, signature));
    std::string changed = data;
    changed[500] ^= 0x01;
    EXPECT_FALSE(signer->Verify(changed, signature));
    EXPECT_FALSE(other->Verify(data, signature));
    EXPECT_NE(Refusal(*signer, data, signature.substr(1)).find("not an ECDSA signature as openssl writes it"),
              std::string::npos);
}

TEST(WinPublisherSignature, AKeyFileThatHoldsNoUsableKeyFailsEveryCheck)
{
    const std::string data = ReadWholeFile(SignedFile("data"));
    const std::string signature = ReadWholeFile(SignedFile("data.sig"));
    for (const char* name : {"signer.key", "long.pem", "data.sig"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<WinPublisherSignature> key = WinPublisherSignature::Installed(SignedFile(name));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Refusal(*key, data, signature).rfind("the publisher's key cannot be used: the key file ", 0), 0u);
    }
}
