/*
 * Checks how a launcher's UTF-16LE log is split into lines, sorted by marker and followed from one
 * read to the next. The byte position ties the reads together: the caller owns it, a read resumes
 * there and moves it past what it consumed, and a reset normally sets it back to zero. The fixture
 * tests write real files and append between reads, while the stream tests feed generated logs
 * through a streambuf, some with a scripted clock and stop so that exact counts can be expected.
 */
#include "service/core/LauncherLogWatch.h"

#include "base/FileAppend.h"
#include "tests/support/EndlessLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <string>
#include <thread>

namespace {

// A launcher log in a private file, written as the launcher does: UTF-16LE.
class LauncherLog : public ::testing::Test {
protected:
    // The test's name is part of the file name, so tests of this fixture do not share a log. The
    // file is created empty, which lets a test read before it appends.
    void SetUp() override
    {
        fileName = ::testing::TempDir() + "launcher-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        std::ofstream create(fileName, std::ios::binary | std::ios::trunc);
    }
    void TearDown() override { std::remove(fileName.c_str()); }

    // Writes the low byte of a unit first, whatever the byte order of the machine. The stream is
    // closed on return, so the text has reached the file before the next read.
    void Append(const std::u16string& text)
    {
        std::ofstream out(fileName, std::ios::binary | std::ios::app);
        for (char16_t unit : text) {
            out.put(static_cast<char>(unit & 0xFF));
            out.put(static_cast<char>(unit >> 8));
        }
    }
    // Writes bytes as they are, so a test can leave half a UTF-16 unit at the end of the log.
    void AppendBytes(const std::string& bytes)
    {
        std::ofstream out(fileName, std::ios::binary | std::ios::app);
        out << bytes;
    }

    // Hands over the fixture's own position, which the read updates, so a second call goes on
    // where the first one stopped.
    LauncherLogRead Read() { return ReadLauncherLog(fileName, position); }

    std::string fileName;
    long long position = 0;
};

// Turns a text into the distance it moves the position: "first\n" has 6 units and so takes 12
// bytes.
long long Bytes(const std::u16string& text)
{
    return static_cast<long long>(2 * text.size());
}

}

TEST(ClassifyLauncherLine, MarkersLengthsAndPrecedence)
{
    using M = LauncherLogMarker;
    // The two markers that end in "complete" and "process" count only at the end of a line and
    // with something before them, while the restart and error markers count anywhere, even alone.
    struct Case {
        std::u16string line;
        M expected;
    } cases[] = {
        {u"12:00:01 Update complete", M::Complete},
        {u"xUpdate complete", M::Complete},
        {u"Update complete", M::None},  // the marker alone does not count
        {u"Update complete.", M::None},
        {u"12:00:01 update complete", M::None},
        {u"Update complete at 12:00", M::None},
        {u"12:00:01 Stop update process", M::Stopped},
        {u"Stop update process", M::None},
        {u"a restart launcher: b", M::Restart},
        {u"restart launcher:", M::Restart},
        {u"ERROR:", M::Error},
        {u"x ERROR: disk full", M::Error},
        {u"x error: disk full", M::None},
        // The first rule that applies wins.
        {u"restart launcher: Update complete", M::Complete},
        {u"ERROR: Stop update process", M::Stopped},
        {u"ERROR: restart launcher:", M::Restart},
        {u"", M::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyLauncherLine(c.line), c.expected) << std::string(c.line.begin(), c.line.end());
}

TEST_F(LauncherLog, CompleteLineIsReadAndConsumed)
{
    const std::u16string line = u"12:00:01 Update complete\r\n";
    Append(line);
    const LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    // Line end removed, also in the text that is logged.
    EXPECT_EQ(read.lines[0].text, "12:00:01 Update complete");
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);
    // The line end is consumed too: 24 units of text and 2 of line end make 52 bytes.
    EXPECT_EQ(position, Bytes(line));
    EXPECT_TRUE(Read().lines.empty());
}

TEST_F(LauncherLog, LineStillBeingWrittenIsLeftForLater)
{
    Append(u"first\n12:00:01 Update complete");
    LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "first");
    // Only the 12 bytes of the finished line are consumed. The rest must be read again as a whole,
    // or its marker would be lost.
    EXPECT_EQ(position, Bytes(u"first\n"));

    Append(u"\n");
    read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "12:00:01 Update complete");
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);
}

TEST_F(LauncherLog, ReadingStopsAfterTheLineThatEndsPatching)
{
    // A restart line does not end the read, but an error line does. What follows stays in the file
    // for the next call, so the position stops at 38 units, 76 bytes.
    Append(u"a restart launcher: b\nx ERROR: failed\nafter\n");
    LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Restart);
    EXPECT_EQ(read.lines[1].marker, LauncherLogMarker::Error);
    EXPECT_EQ(position, Bytes(u"a restart launcher: b\nx ERROR: failed\n"));

    read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "after");
}

TEST_F(LauncherLog, ByteOrderMarkBelongsToTheFirstLine)
{
    // The literal is split after the mark because a hex escape takes in each hex digit that
    // follows, and the "12" of the time would become part of it.
    Append(u"\xFEFF" u"12:00 Update complete\n");
    const LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);

    std::remove(fileName.c_str());
    // The log is written anew, so the position must go back as well for the mark to be at the
    // start of what is read.
    position = 0;
    Append(u"\xFEFF" u"Update complete\n");
    // The mark makes the line longer than the marker alone.
    EXPECT_EQ(Read().lines.at(0).marker, LauncherLogMarker::Complete);
}

TEST_F(LauncherLog, PiecesOfLongLines)
{
    // 2046 units and the line feed fit one read: the whole line counts.
    const std::u16string fits = std::u16string(2030, u'a') + u"Update complete\n";
    // 2030 letters, the 15 units of the marker and the line feed.
    ASSERT_EQ(fits.size(), 2046u);
    Append(fits);
    LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);
    EXPECT_EQ(position, Bytes(fits));

    // 2047 units before the line feed: the first read is incomplete and
    // skipped, the lone line feed is an empty line of its own.
    Append(std::u16string(2047, u'b') + u"\n");
    read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "");
    // Skipped units are consumed as well: the 2047 letters and the line feed move the position by
    // 4096 bytes.
    EXPECT_EQ(position, Bytes(fits) + 2 * 2048);

    // Only the final piece of a longer line is classified.
    Append(std::u16string(3000, u'c') + u" Update complete\n");
    read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    // The first piece takes 2047 of the 3000 letters and is dropped. The 953 left over and the
    // marker make the piece that is handed over.
    EXPECT_EQ(read.lines[0].text, std::string(3000 - 2047, 'c') + " Update complete");
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);
}

TEST_F(LauncherLog, TrailingControlCharactersAreRemoved)
{
    Append(u"text\t\r\r\n");
    EXPECT_EQ(Read().lines.at(0).text, "text");
}

TEST_F(LauncherLog, HalfACodeUnitIsNotConsumed)
{
    Append(u"a\n");
    // This is the low byte of a "b" whose high byte is still to come.
    AppendBytes("b");
    EXPECT_EQ(Read().lines.size(), 1u);
    // Two whole units, "a" and the line feed, take 4 bytes. Consuming the odd byte would shift
    // each later unit by one byte.
    EXPECT_EQ(position, 4);
    // The length is given because a plain C string would end at the first zero byte. The three
    // bytes complete the "b" and add a line feed, so 4 more bytes are consumed.
    AppendBytes(std::string("\0\n\0", 3));
    EXPECT_EQ(Read().lines.at(0).text, "b");
    EXPECT_EQ(position, 8);
}

TEST_F(LauncherLog, MissingFileChangesNothing)
{
    std::remove(fileName.c_str());
    // An arbitrary position, so that a reset to zero would show.
    position = 42;
    const LauncherLogRead read = Read();
    EXPECT_FALSE(read.opened);
    EXPECT_FALSE(read.seekFailed);
    EXPECT_EQ(position, 42);
}

TEST_F(LauncherLog, FailedSeekStartsOverFromZero)
{
    Append(u"12:00 Update complete\n");
    // No stream can seek to a negative offset, so this makes the seek fail on a log that is
    // otherwise readable.
    position = -2;
    LauncherLogRead read = Read();
    EXPECT_TRUE(read.seekFailed);
    EXPECT_EQ(read.failedPosition, -2);
    EXPECT_EQ(read.seekErrno, EINVAL);
    EXPECT_TRUE(read.lines.empty());
    // The failing call only reports and sets the position back; the lines come with the next call.
    EXPECT_EQ(position, 0);

    read = Read();
    EXPECT_EQ(read.lines.size(), 1u);
}

TEST_F(LauncherLog, ResetEmptiesTheLogAndStartsReadingAtItsFirstLine)
{
    // At 82 bytes this line is longer than the 44 bytes written after the reset, so a position
    // left as it was would lie beyond the new log's end.
    Append(u"an earlier run's line that is quite long\n");
    EXPECT_EQ(Read().lines.size(), 1u);
    ASSERT_GT(position, 0);

    ResetLauncherLogFile(fileName, position);
    EXPECT_EQ(position, 0);
    Append(u"12:00 Update complete\n");
    const LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Complete);
}

TEST_F(LauncherLog, ResetCreatesAMissingLog)
{
    std::remove(fileName.c_str());
    position = 10;
    ResetLauncherLogFile(fileName, position);
    EXPECT_EQ(position, 0);
    std::ifstream in(fileName, std::ios::binary);
    EXPECT_TRUE(in.good());
}

TEST_F(LauncherLog, ResetThatCannotOpenTheLogChangesNothing)
{
    // The folder does not exist, so the log can neither be created nor measured, and the caller's
    // position has to survive.
    long long kept = 10;
    ResetLauncherLogFile(::testing::TempDir() + "no-such-dir/launcher.log", kept);
    EXPECT_EQ(kept, 10);
}

TEST_F(LauncherLog, ALargeLogIsReadInOneReadAndOnlyTheBoundsLinesKept)
{
    // The marker must come through however much stands before it. In the first case it is the one
    // entry past the bound; in the second, 4194304 letters in pieces of 2047 units leave a single
    // letter as the last piece, which together with the marker's line gives two entries.
    struct Case {
        const char* what;
        std::u16string bulk;
        std::size_t lines;   // handed over, the marker's included
        long long unshown;
    } cases[] = {
        // 4 MiB of empty lines: read to the marker, the lines past the bound counted.
        {"empty lines", std::u16string(2 * 1024 * 1024, u'\n'), kLauncherLogLinesPerRead + 1,
         2 * 1024 * 1024 - static_cast<long long>(kLauncherLogLinesPerRead)},
        // An 8 MiB line: skipped but for its last piece.
        {"one long line", std::u16string(4 * 1024 * 1024, u'a') + u"\n", 2, 0},
    };
    // A clock that stands still: only the log's end ends these reads.
    const std::function<std::uint64_t()> frozen = [] { return std::uint64_t(0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(fileName.c_str());
        position = 0;
        Append(c.bulk + u"12:00 Update complete\n");
        std::ifstream log(fileName, std::ios::binary);
        // The stop is an empty function, which the read must accept as no stop at all.
        const LauncherLogRead read = ReadLauncherLog(log, position, std::function<bool()>(), frozen);
        ASSERT_EQ(read.lines.size(), c.lines);
        EXPECT_EQ(read.lines.back().marker, LauncherLogMarker::Complete);
        EXPECT_EQ(read.unshown, c.unshown);
        EXPECT_FALSE(read.cut);
        EXPECT_EQ(position, Bytes(c.bulk + u"12:00 Update complete\n"));
    }
}

TEST(LauncherLogStream, ALogThatNeverEndsIsReadWithinTheBoundsOrUntilAStop)
{
    const long long line = Bytes(u"12:00 Applying\r\n");
    const long long pair = Bytes(u"12:00 Applying\r\n12:00 restart launcher: x\r\n");
    const long long ms = static_cast<long long>(kLauncherLogReadMs);
    const long long bound = static_cast<long long>(kLauncherLogLinesPerRead);
    // With one look a millisecond, the look at the start gives 0 and the one before piece n gives
    // n, so the read ends after ms - 1 pieces. With ten looks a millisecond it ends after 10 * ms
    // - 1 pieces. That count is odd, so a log of line pairs ends on the first line of a pair,
    // which is why the restart case adds one more line to its position.
    struct {
        const char* what;
        const char* text;
        int asksPerMs;       // how many looks at the clock make a millisecond
        int asksBeforeStop;  // -1: no stop
        std::size_t lines;
        long long unshown;
        LauncherLogMarker last;
        long long position;
    } cases[] = {
        // The clock is asked once as the read starts and once before each piece.
        {"endless lines", "12:00 Applying\r\n", 1, -1, kLauncherLogReadMs - 1, 0, LauncherLogMarker::None,
         line * (ms - 1)},
        {"an endless line", "a", 1, -1, 0, 0, LauncherLogMarker::None,
         2 * static_cast<long long>(kLauncherLogPieceUnits) * (ms - 1)},
        {"lines past the bound", "12:00 Applying\r\n", 10, -1, kLauncherLogLinesPerRead, 10 * ms - 1 - bound,
         LauncherLogMarker::None, line * (10 * ms - 1)},
        // One entry past the bound stands for every restart line there.
        {"restarts past the bound", "12:00 Applying\r\n12:00 restart launcher: x\r\n", 10, -1,
         kLauncherLogLinesPerRead + 1, 10 * ms - 1 - bound - 1, LauncherLogMarker::Restart,
         pair * ((10 * ms - 1) / 2) + ((10 * ms - 1) % 2 ? line : 0)},
        {"a stop", "12:00 Applying\r\n", 1, 10, 10, 0, LauncherLogMarker::None, 10 * line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The supply has a limit so that a read without a working bound still ends. The check of
        // Served at the end shows that the read stopped before that limit.
        EndlessLog endless(c.text, 64 * 1024 * 1024);
        std::istream log(&endless);
        int asks = 0;
        // With asksBeforeStop at 10 the first ten asks say no and the eleventh says yes, so ten
        // lines are read.
        const std::function<bool()> stop = [&] { return c.asksBeforeStop >= 0 && ++asks > c.asksBeforeStop; };
        std::uint64_t clockAsks = 0;
        // The whole-number division holds the time still for asksPerMs looks: with 10, looks 0 to
        // 9 give 0 and look 10 gives 1.
        const std::function<std::uint64_t()> clock = [&] { return clockAsks++ / c.asksPerMs; };
        long long position = 0;
        const LauncherLogRead read = ReadLauncherLog(log, position, stop, clock);
        ASSERT_EQ(read.lines.size(), c.lines);
        EXPECT_EQ(read.unshown, c.unshown);
        if (!read.lines.empty()) {
            EXPECT_EQ(read.lines.back().marker, c.last);
        }
        EXPECT_EQ(position, c.position);
        EXPECT_TRUE(read.cut);
        EXPECT_LT(endless.Served(), endless.Limit());
    }
}

TEST(LauncherLogStream, AStopIsNoticedWithinATenthOfASecondOfReading)
{
    EndlessLog endless("12:00 Applying\r\n", 1LL << 40);
    std::istream log(&endless);
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> stoppedAt{0};
    long long position = 0;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The time is stored before the flag is raised, so a read that ended because of the flag
        // finds it set.
        stoppedAt = SystemInfo::SteadyMs();
        stop = true;
    });
    const LauncherLogRead read = ReadLauncherLog(log, position, [&] { return stop.load(); });
    const std::uint64_t returnedAt = SystemInfo::SteadyMs();
    stopper.join();
    EXPECT_TRUE(read.cut);
    // Had the read ended before the stop, this unsigned difference would wrap to a huge number and
    // the check would fail as well.
    EXPECT_LT(returnedAt - stoppedAt.load(), 100u);
}

namespace {

// 300 MiB of a launcher's lines and then its last: generated as read.
class LongLog : public std::streambuf {
public:
    // Builds the bytes of both lines once. The repeated one has 58 units and so 116 bytes, the
    // last one 26 units and 52 bytes.
    explicit LongLog(long long bulkBytes) : bulk_(bulkBytes)
    {
        const std::u16string text = u"12:00:00 Applying part of the patch, nothing to see here\r\n";
        for (char16_t unit : text) {
            line_ += static_cast<char>(unit & 0xFF);
            line_ += static_cast<char>(unit >> 8);
        }
        const std::u16string last = u"12:00:01 Update complete\r\n";
        for (char16_t unit : last) {
            last_ += static_cast<char>(unit & 0xFF);
            last_ += static_cast<char>(unit >> 8);
        }
    }
    // Counts whole lines only, so the size can differ from the bulk asked for: 300 MiB hold
    // 2711834 lines of 116 bytes, 56 bytes less than asked, and the last line adds 52.
    long long Size() const { return Lines() * static_cast<long long>(line_.size()) + static_cast<long long>(last_.size()); }

protected:
    // Fills the buffer with the bytes that follow the current ones, computed from their offset in
    // the log, so the log never exists in memory as a whole. At the end nothing is filled and end
    // of file is returned.
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // The next buffer begins where the current one ends. After a seek the buffer is empty, so
        // this is the offset sought.
        const long long at = start_ + (egptr() - eback());
        start_ = at;
        std::size_t filled = 0;
        while (at + static_cast<long long>(filled) < Size() && filled < sizeof buffer_) {
            // Whole runs of one line or of the last, not byte by byte.
            const long long byte = at + static_cast<long long>(filled);
            const std::string& source = byte < BulkEnd() ? line_ : last_;
            // A buffer may begin inside a line: offset 65536 is 112 bytes into a line of 116, so
            // the first copy takes 4 bytes and later ones whole lines.
            const std::size_t from = static_cast<std::size_t>(
                byte < BulkEnd() ? byte % static_cast<long long>(line_.size()) : byte - BulkEnd());
            const std::size_t count = std::min(source.size() - from, sizeof buffer_ - filled);
            std::memcpy(buffer_ + filled, source.data() + from, count);
            filled += count;
        }
        setg(buffer_, buffer_, buffer_ + filled);
        return filled ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }
    // Moves by emptying the buffer, so the next read has to call underflow, which fills it from
    // start_. The current offset is start_ plus what has been taken from the buffer, since start_
    // alone is the offset of its first byte.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        const long long base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::end ? Size() : start_ + (gptr() - eback());
        start_ = base + offset;
        setg(buffer_, buffer_, buffer_);
        return pos_type(start_);
    }
    // Needed beside seekoff because an istream sought to an absolute position calls this one, and
    // the base class version just fails.
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    long long Lines() const { return bulk_ / static_cast<long long>(line_.size()); }
    long long BulkEnd() const { return Lines() * static_cast<long long>(line_.size()); }

    long long bulk_;
    std::string line_;
    std::string last_;
    // Offset in the log of the buffer's first byte; underflow and seekoff must keep it in step
    // with the buffer.
    long long start_ = 0;
    char buffer_[64 * 1024];
};

}  // namespace

TEST(LauncherLogStream, A300MiBLogIsReadToItsEndWithinAFewReads)
{
    LongLog longLog(300LL * 1024 * 1024);
    std::istream log(&longLog);
    long long position = 0;
    int reads = 0;
    LauncherLogMarker last = LauncherLogMarker::None;
    long long lines = 0;
    // A read that ends at its time bound leaves no marker, and the next goes on from the position.
    // The cap of 1000 ends the loop if the marker never comes.
    while (last == LauncherLogMarker::None && reads < 1000) {
        const LauncherLogRead read = ReadLauncherLog(log, position);
        ++reads;
        // Lines past the bound are counted without being handed over, so both numbers are needed
        // for the sum to match the log.
        lines += static_cast<long long>(read.lines.size()) + read.unshown;
        if (!read.lines.empty())
            last = read.lines.back().marker;
    }
    EXPECT_EQ(last, LauncherLogMarker::Complete);
    EXPECT_EQ(position, longLog.Size());
    // 116 bytes a line, the last one besides.
    EXPECT_EQ(lines, 300LL * 1024 * 1024 / 116 + 1);
    // One read a pass: a bounded count of lines a read took about 1500 passes,
    // over four hours; a second's read of an unoptimized, sanitized build
    // still takes tens of MiB.
    EXPECT_LE(reads, 20);
}

TEST_F(LauncherLog, ShorterLogIsReadFromItsStart)
{
    // Beyond 32 bits, as a sparse file, and then replaced by a short log.
    std::filesystem::resize_file(fileName, 5LL * 1024 * 1024 * 1024);
    Append(u"12:00 Update complete\n");
    position = 5LL * 1024 * 1024 * 1024;
    LauncherLogRead read = Read();
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_FALSE(read.replaced);
    EXPECT_EQ(position, 5LL * 1024 * 1024 * 1024 + Bytes(u"12:00 Update complete\n"));

    std::remove(fileName.c_str());
    Append(u"x Stop update process\n");
    // The position is still beyond 5 GiB while the log now has 44 bytes; that tells the read that
    // the log was replaced.
    read = Read();
    EXPECT_TRUE(read.replaced);
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].marker, LauncherLogMarker::Stopped);
    EXPECT_EQ(position, Bytes(u"x Stop update process\n"));
}

TEST_F(LauncherLog, OneOpenLogIsReadOnAcrossCalls)
{
    std::ifstream log(fileName, std::ios::binary);
    Append(u"12:00 one\n");
    ASSERT_EQ(ReadLauncherLog(log, position).lines.size(), 1u);
    // The first read has run to the end of the open stream, which must not keep the second from
    // finding what was added since.
    Append(u"12:01 two\n");
    LauncherLogRead read = ReadLauncherLog(log, position);
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "12:01 two");

    // Emptied and written anew under the open stream: still told.
    std::ofstream(fileName, std::ios::binary | std::ios::trunc);
    // The position stands at 40 bytes after the two lines, and the new log has only 4.
    Append(u"x\n");
    read = ReadLauncherLog(log, position);
    EXPECT_TRUE(read.replaced);
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(position, Bytes(u"x\n"));
}

TEST_F(LauncherLog, LogThatCannotBeEmptiedIsReadFromItsCurrentEnd)
{
    // A folder in the log's place cannot be opened for writing, even by root.
    std::remove(fileName.c_str());
    std::filesystem::create_directory(fileName);
    // Unlike a log in a folder that does not exist, this one can be measured, so the reset has an
    // end to go to.
    const long long end = FileSize(fileName);
    ASSERT_GE(end, 0);
    position = end + 100;  // an earlier run's position
    ResetLauncherLogFile(fileName, position);
    std::filesystem::remove(fileName);
    EXPECT_EQ(position, end);
}
