#include "base/P256PublicKey.h"

#include "base/PemBlock.h"

#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Keys written by `openssl ec -pubout` (with -conv_form compressed and
// -param_enc explicit for two of them) and `openssl pkey -pubout`.
const char kP256Pem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEVSQwVNKu69BPqRDhDhFylAbKbjDq\n"
    "FnB2E3EwYfIECnvlfZtL36Mr4/MpIjdcB4qGQO55nm+OulHHGcTbA1eh3g==\n"
    "-----END PUBLIC KEY-----\n";
// A second key, as a publisher rolling its key ships it beside the first.
const char kNextP256Pem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAETdqSPu5jYymCl43HUYLp8BHdWVDY\n"
    "qU7TCb4KSXCiHlMPW0+EaVsubt5Vdggi3qY91d4EqGz7zgL9VAO9VdWTQA==\n"
    "-----END PUBLIC KEY-----\n";
const char kNextP256X[] = "4dda923eee63632982978dc75182e9f011dd5950d8a94ed309be0a4970a21e53";
const char kP256X[] = "55243054d2aeebd04fa910e10e11729406ca6e30ea16707613713061f2040a7b";
const char kP256Y[] = "e57d9b4bdfa32be3f32922375c078a8640ee799e6f8eba51c719c4db0357a1de";
// The same key's DER bytes.
const std::string kP256Der = "3059301306072a8648ce3d020106082a8648ce3d0301070342000455243054d2aeebd04fa910e10e1172"
                             "9406ca6e30ea16707613713061f2040a7be57d9b4bdfa32be3f32922375c078a8640ee799e6f8eba51c7"
                             "19c4db0357a1de";
// The same X with the prefix 02, which stands for an even Y (kP256Y ends in de), so the bit string
// shrinks from 66 bytes to 34.
const char kCompressedPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgACVSQwVNKu69BPqRDhDhFylAbKbjDq\n"
    "FnB2E3EwYfIECns=\n"
    "-----END PUBLIC KEY-----\n";
// The same point, but with the curve spelled out by its parameters in place of an identifier. It
// is refused although the curve is the same.
const char kExplicitCurvePem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIBSzCCAQMGByqGSM49AgEwgfcCAQEwLAYHKoZIzj0BAQIhAP////8AAAABAAAA\n"
    "AAAAAAAAAAAA////////////////MFsEIP////8AAAABAAAAAAAAAAAAAAAA////\n"
    "///////////8BCBaxjXYqjqT57PrvVV2mIa8ZR0GsMxTsPY7zjw+J9JgSwMVAMSd\n"
    "NgiG5wSTamZ44ROdJreBn36QBEEEaxfR8uEsQkf4vOblY6RA8ncDfYEt6zOg9KE5\n"
    "RdiYwpZP40Li/hp/m47n60p8D54WK84zV2sxXs7LtkBoN79R9QIhAP////8AAAAA\n"
    "//////////+85vqtpxeehPO5ysL8YyVRAgEBA0IABFUkMFTSruvQT6kQ4Q4RcpQG\n"
    "ym4w6hZwdhNxMGHyBAp75X2bS9+jK+PzKSI3XAeKhkDueZ5vjrpRxxnE2wNXod4=\n"
    "-----END PUBLIC KEY-----\n";
// secp256k1: the same sizes as P-256, another curve.
const char kSecp256k1Pem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFYwEAYHKoZIzj0CAQYFK4EEAAoDQgAEuD+ln3J8ixkZ6xqnlDsdEsZ+dwIPUSAw\n"
    "YjG6AyGscsqOajzwSVkgPx+UU2sJ+Slge1LRr5CwKkKDhI/zFCafzg==\n"
    "-----END PUBLIC KEY-----\n";
// Its bit string holds 98 bytes, against 66 for P-256, yet the expected reason is the curve and
// not the size: the curve has to be checked before the point's length.
const char kP384Pem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAETgGm/PNx14NzLUxflHH2AGnUz63KLKzM\n"
    "YHojEeTkmpCiXSVR39Hp3EvWj1w0JtuUgLjPMmFn/jrgnQgSO24vL25RJjZdTw5d\n"
    "sB56K6eesYz9sGVuOTp5vR9rGF6JfMIt\n"
    "-----END PUBLIC KEY-----\n";
// The algorithm identifier is not the elliptic curve one, so this key and the RSA key are refused
// before a curve comes into question.
const char kEd25519Pem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEA4QtLulq8b9jOkcuxaD3MTVGLerZ/fhIyHdB9l/IBqiw=\n"
    "-----END PUBLIC KEY-----\n";
const char kRsaPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDFZnNCDrwayTlHp9Y2Rn57HWlV\n"
    "x0UVwCT2fvygnzzR77m4Vxt3p+r2+lLB4brCENJfVjovpRf314ffYTHPBV/8CEhj\n"
    "rnR2XrAzQqfSVPQPKIhYWqxRTStFm3GQ5ood/eNr9QXOdtuHKF7k1IKxEIky+WI1\n"
    "5ZcmR70Gqnku4tphvQIDAQAB\n"
    "-----END PUBLIC KEY-----\n";

// Changes only the first match, so from must be long enough to hit the intended place.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A missing pattern would leave the text unchanged and the case would test something else, so
    // it throws.
    if (at == std::string::npos)
        throw std::invalid_argument("no " + from + " in the text");
    return text.replace(at, from.size(), to);
}

// The key read, or a refusal for the expected reason (a part of it; empty:
// the key must be read).
void ExpectOutcome(const std::string& refusal, const P256PublicKey& key, const char* expectedRefusal)
{
    if (*expectedRefusal == '\0') {
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(std::vector<std::uint8_t>(key.x.begin(), key.x.end()), HexBytes(kP256X));
        EXPECT_EQ(std::vector<std::uint8_t>(key.y.begin(), key.y.end()), HexBytes(kP256Y));
    } else {
        // An accepted key gives an empty refusal, in which no fragment is found, so a wrong
        // acceptance fails here too.
        EXPECT_NE(refusal.find(expectedRefusal), std::string::npos) << refusal;
    }
}

}

TEST(P256PublicKey, PemTextGivesThePointOrTheReasonItIsNotOne)
{
    const std::string good = kP256Pem;
    struct Case {
        const char* what;
        std::string pem;
        const char* refusal;  // a part of the reason; empty: read
    };
    const std::vector<Case> cases = {
        {"as openssl writes it", good, ""},
        {"CR LF line ends, blank lines around",
         "\r\n\r\n-----BEGIN PUBLIC KEY-----\r\n"
         "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEVSQwVNKu69BPqRDhDhFylAbKbjDq\r\n"
         "FnB2E3EwYfIECnvlfZtL36Mr4/MpIjdcB4qGQO55nm+OulHHGcTbA1eh3g==\r\n"
         "-----END PUBLIC KEY-----\r\n\r\n",
         ""},
        {"a space for a line end", Replaced(good, "jDq\nFnB2", "jDq FnB2"), ""},
        {"compressed point", kCompressedPem, "not an uncompressed curve point"},
        {"explicit curve parameters", kExplicitCurvePem, "not a key on the P-256 curve"},
        {"secp256k1", kSecp256k1Pem, "not a key on the P-256 curve"},
        {"P-384", kP384Pem, "not a key on the P-256 curve"},
        {"Ed25519", kEd25519Pem, "not an elliptic curve public key"},
        {"RSA", kRsaPem, "not an elliptic curve public key"},
        {"cut inside the base64", good.substr(0, 98) + "\n-----END PUBLIC KEY-----\n", "groups of four"},
        {"a base64 group short", Replaced(good, "A1eh3g==", "3g=="), "longer than the data"},
        {"no end line", good.substr(0, good.find("-----END")), "END PUBLIC KEY"},
        {"text before the armour", "key:\n" + good, "BEGIN PUBLIC KEY"},
        {"text after the armour", good + "more\n", "END PUBLIC KEY"},
        {"a private key", Replaced(Replaced(good, "BEGIN PUBLIC", "BEGIN PRIVATE"), "END PUBLIC", "END PRIVATE"),
         "BEGIN PUBLIC KEY"},
        {"armour sharing a line", Replaced(good, "KEY-----\n", "KEY-----"), "share a line"},
        {"a character not base64", Replaced(good, "MFkw", "MF.w"), "not base64"},
        {"padding inside", Replaced(good, "MFkw", "MF=w"), "not base64"},
        {"three padding characters", Replaced(good, "A1eh3g==", "A1eh3==="), "not base64"},
        {"padding with bits set", Replaced(good, "3g==", "3h=="), "bits set"},
        {"empty armour", "-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----", "groups of four"},
        {"empty text", "", "BEGIN PUBLIC KEY"},
        {"longer than a key file may be", good + std::string(kMaxPemText, ' '), "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<P256PublicKey> keys;
        const std::string refusal = ReadP256PublicKeysPem(c.pem, keys);
        ExpectOutcome(refusal, keys.empty() ? P256PublicKey() : keys.front(), c.refusal);
        EXPECT_EQ(keys.size(), *c.refusal == '\0' ? 1u : 0u);
    }
}

TEST(P256PublicKey, AKeyFileHoldsOneKeyOrTwoWhileTheKeyRolls)
{
    const std::string first = kP256Pem;
    const std::string next = kNextP256Pem;
    struct Case {
        const char* what;
        std::string pem;
        std::vector<const char*> xs;  // each key's X, in order; empty: refused
        const char* refusal;          // a part of the reason
    };
    const std::vector<Case> cases = {
        {"two keys", first + next, {kP256X, kNextP256X}, ""},
        {"two keys, blank lines between", first + "\r\n\r\n" + next, {kP256X, kNextP256X}, ""},
        {"the new key first", next + first, {kNextP256X, kP256X}, ""},
        {"three keys", first + next + first, {}, "more than 2"},
        {"a key and an RSA key", first + kRsaPem, {}, "key 2: not an elliptic curve public key"},
        {"a compressed key first", kCompressedPem + next, {}, "key 1: not an uncompressed curve point"},
        {"text between the keys", first + "and\n" + next, {}, "text after the \"-----END PUBLIC KEY-----\" line"},
        {"a private key after the key",
         first + "-----BEGIN PRIVATE KEY-----\nMFkw\n-----END PRIVATE KEY-----\n", {}, "text after"},
        {"the second armour sharing the first's end line",
         first.substr(0, first.size() - 1) + next, {}, "share a line"},
        {"the second without its end", first + next.substr(0, next.find("-----END")), {}, "END PUBLIC KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<P256PublicKey> keys;
        const std::string refusal = ReadP256PublicKeysPem(c.pem, keys);
        ASSERT_EQ(keys.size(), c.xs.size()) << refusal;
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(std::vector<std::uint8_t>(keys[i].x.begin(), keys[i].x.end()), HexBytes(c.xs[i]));
        if (c.xs.empty()) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
    }
}

TEST(P256PublicKey, DerStructureIsReadStrictly)
{
    const std::string good = kP256Der;
    struct Case {
        const char* what;
        std::string hex;
        const char* refusal;  // a part of the reason; empty: read
    };
    // Where an inner element changes size, the enclosing lengths are patched too, so that the
    // reader gets as far as the intended check. A second curve identifier adds 10 bytes, so 59
    // becomes 63 and 13 becomes 1d; without a curve they become 4f and 09. The short point has
    // 0x41 = 65 bytes: the unused-bits byte, 04 and 63 coordinate bytes.
    const std::vector<Case> cases = {
        {"as openssl writes it", good, ""},
        {"trailing byte", good + "00", "bytes after the last element"},
        {"trailing byte inside the structure", Replaced(Replaced(good, "3059", "305a"), "a1de", "a1de00"),
         "bytes after the last element"},
        {"cut by one byte", good.substr(0, good.size() - 2), "longer than the data"},
        {"only the first byte", "30", "ends before an element"},
        {"empty", "", "ends before an element"},
        {"length in a longer form than needed", Replaced(good, "3059", "308159"), "shortest form"},
        {"two length bytes for a one-byte length", Replaced(good, "3059", "308200ff"), "shortest form"},
        {"indefinite length", Replaced(good, "3059", "3080"), "unsupported form"},
        {"three length bytes", Replaced(good, "3059", "3083000059"), "unsupported form"},
        {"a set instead of a sequence", Replaced(good, "3059", "3159"), "another type"},
        {"bits with unused bits counted", Replaced(good, "03420004", "03420104"), "not whole bytes"},
        {"a hybrid point", Replaced(good, "03420004", "03420006"), "not an uncompressed curve point"},
        {"a point one byte short",
         Replaced(Replaced(good, "3059", "3058"), "03420004", "03410004").substr(0, good.size() - 2),
         "wrong size"},
        {"a curve after the point's curve",
         Replaced(Replaced(good, "3059301306", "3063301d06"), "030107", "03010706082a8648ce3d030107"),
         "not a key on the P-256 curve"},
        {"no curve", Replaced(Replaced(good, "3059301306", "304f300906"), "06082a8648ce3d030107", ""),
         "not a key on the P-256 curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> der = HexBytes(c.hex);
        P256PublicKey key;
        // In the empty row der.data() may be null, so the reader must look at the size before it
        // touches the pointer.
        ExpectOutcome(ReadP256PublicKeyDer(der.data(), der.size(), key), key, c.refusal);
    }
}
