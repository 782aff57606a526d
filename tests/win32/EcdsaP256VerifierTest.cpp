#include "win32/EcdsaP256Verifier.h"

#include "base/PlatformError.h"
#include "tests/support/SignedFile.h"
#include "tests/support/WholeFile.h"
#include "win32/P256PublicKeyFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

EcdsaP256Signature OpensslSignature()
{
    const std::string der = ReadWholeFile(SignedFile("data.sig"));
    EcdsaP256Signature signature;
    const std::string refusal =
        ReadEcdsaP256SignatureDer(reinterpret_cast<const std::uint8_t*>(der.data()), der.size(), signature);
    // ASSERT_ does not compile in a function that returns a value, so a refusal is recorded here
    // and the test runs on.
    EXPECT_EQ(refusal, "");
    return signature;
}

}

TEST(EcdsaP256Verifier, AcceptsOnlyTheSignedBytesSignedByTheKey)
{
    const std::string data = ReadWholeFile(SignedFile("data"));
    ASSERT_EQ(data.size(), 100000u);
    const EcdsaP256Signature signature = OpensslSignature();
    const EcdsaP256Verifier signer(ReadP256PublicKeyFile(SignedFile("signer.pem")).at(0));
    const EcdsaP256Verifier other(ReadP256PublicKeyFile(SignedFile("other.pem")).at(0));

    struct Case {
        const char* what;
        const EcdsaP256Verifier& verifier;
        std::size_t dataByte;      // flipped, when below the data's size
        std::size_t signatureByte; // of r || s, flipped when below 64
        bool valid;
    };
    const std::size_t kNone = static_cast<std::size_t>(-1);
    const std::vector<Case> cases = {
        {"as signed", signer, kNone, kNone, true},
        {"first data byte changed", signer, 0, kNone, false},
        {"last data byte changed", signer, data.size() - 1, kNone, false},
        {"first byte of r changed", signer, kNone, 0, false},
        {"last byte of s changed", signer, kNone, 63, false},
        {"another key", other, kNone, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = data;
        if (c.dataByte < message.size())
            message[c.dataByte] ^= 0x01;
        EcdsaP256Signature changed = signature;
        if (c.signatureByte < 32)
            changed.r[c.signatureByte] ^= 0x01;
        else if (c.signatureByte < 64)
            changed.s[c.signatureByte - 32] ^= 0x01;
        EXPECT_EQ(c.verifier.Verify(message.data(), message.size(), changed), c.valid);
    }
    // Without the last byte, the message is another one.
    EXPECT_FALSE(signer.Verify(data.data(), data.size() - 1, signature));
}

TEST(EcdsaP256Verifier, KeyFileThatHoldsNoKeyIsRefused)
{
    for (const char* name : {"long.pem", "missing.pem", "signer.key", "data.sig"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ReadP256PublicKeyFile(SignedFile(name)), PlatformError);
    }
}
