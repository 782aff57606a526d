#include "http/RateLimit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr unsigned long kMost = 1024 * 1024;

// A body from a server faster than any limit, read the way the client reads
// it: two reads after each wait, each taking a millisecond. Keeps the
// running total at every time it changed.
class Reader {
public:
    explicit Reader(RateLimit& limit, unsigned long long startMs = 0) : limit_(limit), now_(startMs)
    {
        totals_[now_] = 0;
    }

    void ReadUntil(unsigned long long endMs)
    {
        while (now_ < endMs) {
            const unsigned long long wait = limit_.WaitMs(total_, now_);
            EXPECT_LE(wait, 1000u);
            if (wait > 0) {
                now_ += wait;
                continue;
            }
            total_ += 2 * limit_.ReadSize(kMost);
            now_ += 1;
            totals_[now_] = total_;
        }
    }
    void Idle(unsigned long long ms) { now_ += ms; }
    // What arrived from one time to another.
    long long Between(unsigned long long fromMs, unsigned long long toMs) const
    {
        return At(toMs) - At(fromMs);
    }
    unsigned long long Now() const { return now_; }

private:
    long long At(unsigned long long ms) const { return std::prev(totals_.upper_bound(ms))->second; }

    RateLimit& limit_;
    unsigned long long now_;
    long long total_ = 0;
    std::map<unsigned long long, long long> totals_;
};

// Every span of spanMs from fromMs to toMs brought the rate within 10 %.
void ExpectRateHeld(const Reader& reader, long long rate, unsigned long long fromMs, unsigned long long toMs,
                    unsigned long long spanMs)
{
    const double expected = static_cast<double>(rate) * spanMs / 1000;
    for (unsigned long long start = fromMs; start + spanMs <= toMs; start += 50) {
        SCOPED_TRACE("span starting at " + std::to_string(start) + " ms");
        const double got = static_cast<double>(reader.Between(start, start + spanMs));
        EXPECT_GE(got, expected * 0.9);
        EXPECT_LE(got, expected * 1.1);
        if (::testing::Test::HasFailure())
            return;
    }
}

}  // namespace

TEST(RateLimit, HoldsOverAnyTwoSeconds)
{
    const long long rates[] = {16 * 1024, 256 * 1024, 1024 * 1024, 4 * 1024 * 1024, 64 * 1024 * 1024};
    for (long long rate : rates) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        RateLimit limit([rate] { return rate; }, 0);
        Reader reader(limit);
        reader.ReadUntil(20000);
        ExpectRateHeld(reader, rate, 0, 20000, 2000);
    }
}

// Reads stay small beside the rate, so that it holds within a second, but a
// slow limit does not make every read a few bytes.
TEST(RateLimit, AReadIsASixteenthOfASecondNeverUnder1KiB)
{
    struct Case {
        const char* what;
        long long rate;
        unsigned long most;
        unsigned long read;
    } const cases[] = {
        {"1 KiB/s: the floor", 1024, kMost, 1024},
        {"8 KiB/s: a sixteenth would be 512 bytes", 8 * 1024, kMost, 1024},
        {"32 KiB/s: a sixteenth", 32 * 1024, kMost, 2048},
        {"1 MiB/s: a sixteenth", 1024 * 1024, kMost, 64 * 1024},
        {"64 MiB/s: no more than the caller takes", 64 * 1024 * 1024, kMost, kMost},
        {"1 KiB/s into a smaller buffer", 1024, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long rate = c.rate;
        RateLimit limit([rate] { return rate; }, 0);
        EXPECT_EQ(limit.ReadSize(c.most), c.read);
    }
}

TEST(RateLimit, APauseOfTheServerIsNotMadeUpForByABurst)
{
    const long long rate = 256 * 1024;
    RateLimit limit([rate] { return rate; }, 0);
    Reader reader(limit);
    reader.ReadUntil(3000);
    reader.Idle(10000);
    const unsigned long long back = reader.Now();
    reader.ReadUntil(back + 5000);
    ExpectRateHeld(reader, rate, back, back + 5000, 2000);
}

TEST(RateLimit, ARateThatChangesIsAskedOnceASecondAndHoldsAtOnce)
{
    // The rates the source gives, by the time it is asked.
    struct Case {
        const char* what;
        long long before;
        long long after;
    } const cases[] = {
        {"a game starts: lower", 4 * 1024 * 1024, 64 * 1024},
        {"a game ends: higher", 64 * 1024, 1024 * 1024},
        {"a limit set during the download", 0, 128 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned long long now = 0;
        int asked = 0;
        RateLimit limit(
            [&] {
                ++asked;
                return now < 5000 ? c.before : c.after;
            },
            0);
        EXPECT_TRUE(limit.Limited());
        Reader reader(limit);
        // The reader keeps its own clock; the source sees it through now.
        while (reader.Now() < 12000) {
            now = reader.Now();
            reader.ReadUntil(now + 1);
        }
        EXPECT_LE(asked, 13);
        EXPECT_GE(asked, 11);
        // Within a second of the change the new rate holds.
        ExpectRateHeld(reader, c.after, 6000, 12000, 2000);
        if (c.before != 0)
            ExpectRateHeld(reader, c.before, 0, 5000, 2000);
    }
}

TEST(RateLimit, NoSourceOrNoRateNeverWaits)
{
    RateLimit none(nullptr, 0);
    EXPECT_FALSE(none.Limited());
    RateLimit zero([] { return 0LL; }, 0);
    RateLimit negative([] { return -5LL; }, 0);
    for (RateLimit* limit : {&zero, &negative}) {
        EXPECT_EQ(limit->WaitMs(1LL << 40, 1), 0u);
        EXPECT_EQ(limit->ReadSize(kMost), kMost);
    }
    // A huge rate does not overflow into a wait.
    RateLimit huge([] { return 1LL << 62; }, 0);
    EXPECT_EQ(huge.WaitMs(1LL << 20, 5), 0u);
    EXPECT_EQ(huge.WaitMs(1LL << 21, 2000000000ULL), 0u);
}
