/*
 * Checks WinPublisherSignature against the key and signature files that SignedFile locates.
 * Installed builds a verifier from a key file, and Verify has three outcomes: true for a match,
 * false for a mismatch, and a PlatformError when the check cannot be made. Refusal turns that
 * exception into text to compare.
 */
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
    // Verify's result is dropped, so an empty string covers both true and false.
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
    // No key file and no claim that one was installed: there is no verifier at all.
    EXPECT_EQ(WinPublisherSignature::Installed(SignedFile("missing.pem"), false), nullptr);
    const std::string data = ReadWholeFile(SignedFile("data"));
    const std::string signature = ReadWholeFile(SignedFile("data.sig"));
    const std::unique_ptr<WinPublisherSignature> signer = WinPublisherSignature::Installed(SignedFile("signer.pem"), false);
    const std::unique_ptr<WinPublisherSignature> other = WinPublisherSignature::Installed(SignedFile("other.pem"), false);
    ASSERT_NE(signer, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(signer->Verify(data, signature));
    std::string changed = data;
    // Flips a single bit, so the data must be longer than 500 bytes.
    changed[500] ^= 0x01;
    EXPECT_FALSE(signer->Verify(changed, signature));
    EXPECT_FALSE(other->Verify(data, signature));
    // Without its first byte the signature lacks its DER tag, which is an error and not a
    // mismatch.
    EXPECT_NE(Refusal(*signer, data, signature.substr(1)).find("not an ECDSA signature as openssl writes it"),
              std::string::npos);
}

TEST(WinPublisherSignature, AKeyFileThatHoldsNoUsableKeyFailsEveryCheck)
{
    const std::string data = ReadWholeFile(SignedFile("data"));
    const std::string signature = ReadWholeFile(SignedFile("data.sig"));
    for (const char* name : {"signer.key", "long.pem", "data.sig"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<WinPublisherSignature> key = WinPublisherSignature::Installed(SignedFile(name), false);
        // A bad key file still gives an object; the error comes with each Verify.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Refusal(*key, data, signature).rfind("the publisher's key cannot be used: the key file ", 0), 0u);
    }
}

TEST(WinPublisherSignature, EitherOfTwoKeysSignsAndAThirdIsRefused)
{
    const std::string data = ReadWholeFile(SignedFile("data"));
    const std::string signature = ReadWholeFile(SignedFile("data.sig"));
    const std::unique_ptr<WinPublisherSignature> rolled = WinPublisherSignature::Installed(SignedFile("rolled.pem"), false);
    ASSERT_NE(rolled, nullptr);
    // The data is signed by one of the two keys in the file, which is enough.
    EXPECT_TRUE(rolled->Verify(data, signature));
    std::string changed = data;
    changed[500] ^= 0x01;
    EXPECT_FALSE(rolled->Verify(changed, signature));
    const std::unique_ptr<WinPublisherSignature> three = WinPublisherSignature::Installed(SignedFile("three.pem"), false);
    ASSERT_NE(three, nullptr);
    EXPECT_NE(Refusal(*three, data, signature).find("more than 2"), std::string::npos) << Refusal(*three, data, signature);
}

TEST(WinPublisherSignature, AKeyTheSetupProgramInstalledThatIsGoneFailsEveryCheck)
{
    // The same missing file as in the first test, but the flag says a key was installed, so the
    // result refuses instead of being null.
    const std::unique_ptr<WinPublisherSignature> gone = WinPublisherSignature::Installed(SignedFile("missing.pem"), true);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(Refusal(*gone, "feed", "signature"),
              "the publisher's key was installed but is missing: " + SignedFile("missing.pem"));
}
