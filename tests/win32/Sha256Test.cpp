/*
 * Compares SHA-256 digests with known values, feeding each input first whole and then in pieces of
 * uneven size.
 */
#include "win32/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

TEST(Sha256, KnownDigestsWholeOrInPiecesAndAgainAfterFinal)
{
    // 1 MiB of a pattern that does not repeat at any power of two.
    std::vector<std::uint8_t> mebibyte(1 << 20);
    // The values repeat every 251 bytes, a prime, so no 64-byte block equals the one before it.
    for (std::size_t i = 0; i < mebibyte.size(); ++i)
        mebibyte[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
    struct Case {
        const char* what;
        std::string data;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"1 MiB", std::string(mebibyte.begin(), mebibyte.end()),
         "1ac437f476c488acba4000af7ae89ef53f7ffbeef2e937850985f5ceb8b5ae6f"},
    };
    // Pieces of odd sizes, none a multiple of the 64-byte block.
    const std::vector<std::size_t> pieces = {1, 63, 65, 4097, 3, 100003};
    // One object serves every case in both rounds, so each Final must leave it ready for a new
    // message.
    Sha256 hash;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            hash.Update(c.data.data(), c.data.size());
            EXPECT_EQ(Sha256Hex(hash.Final()), c.digest);
            // For "abc" the pieces are 1 byte and then 2, the 63 being cut to what is left. The
            // empty input makes no Update call here, and Final must still give its digest.
            std::size_t done = 0;
            for (std::size_t i = 0; done < c.data.size(); ++i) {
                const std::size_t piece = std::min(pieces[i % pieces.size()], c.data.size() - done);
                hash.Update(c.data.data() + done, piece);
                done += piece;
            }
            EXPECT_EQ(Sha256Hex(hash.Final()), c.digest);
        }
    }
}
