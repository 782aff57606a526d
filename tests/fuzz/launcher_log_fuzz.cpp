// Writes the launcher's UTF-16LE log as a launcher might, in appends of any
// bytes, and reads it with the service's reader as it goes. The input is a
// list of steps, each a head byte and its data:
//   head & 3 == 0: append the next L bytes (L the byte after the head);
//   head & 3 == 1: append a unit (2 bytes after a count byte C) 16 * (C + 1)
//                  times, for long lines and long logs;
//   head & 3 == 2: reset the log as before a launcher start;
//   head & 3 == 3: replace the log by a file of the next L bytes;
//   head & 0x80:   read the log after the step.
// The log is then read to its end. Beside crashes, hangs and undefined
// behaviour, a finding is any broken promise of the reader: a position that
// goes back without the log being shorter, lies beyond the log or splits a
// unit; a read beyond its bounds; a line too long, with a line feed or
// trailing control characters, marked otherwise than its text says, or an
// ending line that is not the last; a read that stops early without a bound
// or an ending line telling it to; and lines read piece by piece that differ
// from those read from the whole log, unless a read saw a log ending in a
// control character other than the line feed, which ends a line by the rule.
#include "service/core/LauncherLogWatch.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* promise, long long detail)
{
    std::fprintf(stderr, "%s (%lld)\n", promise, detail);
    std::abort();
}

// The log lives in a directory of this process, so parallel fuzzers and
// other users of the machine never meet.
std::string LogFileName()
{
    static const TempDir directory;
    return directory.file("launcher.log");
}

void WriteLog(const std::string& fileName, const std::string& bytes, const char* mode)
{
    std::FILE* file = std::fopen(fileName.c_str(), mode);
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(fileName.c_str());
        std::abort();
    }
}

bool EndsPatching(LauncherLogMarker marker)
{
    return marker == LauncherLogMarker::Complete || marker == LauncherLogMarker::Stopped ||
           marker == LauncherLogMarker::Error;
}

char16_t UnitAt(const std::string& bytes, long long offset)
{
    const std::size_t at = static_cast<std::size_t>(offset);
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The log as the reader sees it, with the content this target wrote to it.
struct Log {
    std::string fileName;
    std::string content;
    long long position = 0;
    // Where the first read since the log was last reset or replaced began;
    // -1 before it.
    long long readFrom = -1;
    // A read left lines unshown past its bound: how the lines fall into
    // reads then decides which are handed over.
    bool collapsed = false;

    // One read, checked against the content. Returns its lines.
    std::vector<LauncherLogLine> Read()
    {
        const long long before = position;
        const long long size = static_cast<long long>(content.size());
        const LauncherLogRead read = ReadLauncherLog(fileName, position);
        if (!read.opened || read.seekFailed)
            Fail("an existing log opens and seeks", read.seekErrno);
        if (read.replaced != (size < before))
            Fail("the log counts as replaced exactly when it is shorter than the position", before);
        const long long start = read.replaced ? 0 : before;
        if (readFrom < 0)
            readFrom = start;
        if (position < start || position > size || position % 2 != 0)
            Fail("the position moves forward within the log, unit by unit", position);
        // Past the bound, one line stands for the restarts and one ends the patching.
        if (read.lines.size() > kLauncherLogLinesPerRead + 2)
            Fail("a read hands over a bounded number of lines", static_cast<long long>(read.lines.size()));
        if (read.unshown > 0 && read.lines.size() < kLauncherLogLinesPerRead)
            Fail("lines go unshown only past the bound", read.unshown);
        if (read.unshown > 0 || read.lines.size() > kLauncherLogLinesPerRead)
            collapsed = true;

        for (std::size_t i = 0; i < read.lines.size(); ++i) {
            const LauncherLogLine& line = read.lines[i];
            const long long at = static_cast<long long>(i);
            if (line.text.size() >= kLauncherLogPieceUnits)
                Fail("a line is at most one piece long", at);
            if (line.text.find('\n') != std::string::npos)
                Fail("a line holds no line feed", at);
            if (!line.text.empty() && static_cast<unsigned char>(line.text.back()) < 0x20)
                Fail("a line has no trailing control characters", at);
            if (EndsPatching(line.marker) && i + 1 != read.lines.size())
                Fail("a line that ends the patching is the last of its read", at);
            // Without a substitute character the text is the line itself.
            if (line.text.find('?') == std::string::npos &&
                ClassifyLauncherLine(std::u16string(line.text.begin(), line.text.end())) != line.marker)
                Fail("a line's marker is the one its text shows", at);
        }

        // Unless its time or an ending line stopped it, a read leaves only a
        // line still being written: shorter than a piece, without a line
        // feed, its last unit no control character.
        const bool ended = !read.lines.empty() && EndsPatching(read.lines.back().marker);
        if (!ended && !read.cut) {
            const long long tailUnits = (size - position) / 2;
            if (tailUnits >= static_cast<long long>(kLauncherLogPieceUnits))
                Fail("a read goes on over a long line", tailUnits);
            for (long long unit = 0; unit < tailUnits; ++unit)
                if (UnitAt(content, position + 2 * unit) == 0x000A)
                    Fail("a read hands over every complete line", position + 2 * unit);
            if (tailUnits > 0 && UnitAt(content, position + 2 * (tailUnits - 1)) < 0x0020)
                Fail("a read hands over a line ending in a control character", position);
        }
        return read.lines;
    }

    // Reads until a read finds nothing new.
    std::vector<LauncherLogLine> Drain()
    {
        std::vector<LauncherLogLine> lines;
        for (;;) {
            const long long before = position;
            const std::vector<LauncherLogLine> read = Read();
            lines.insert(lines.end(), read.begin(), read.end());
            if (read.empty() && position == before)
                return lines;
        }
    }
};

// The lines read piece by piece since the log was last reset or replaced.
struct Segment {
    std::vector<LauncherLogLine> lines;
    bool comparable = true;
};

bool SameLines(const std::vector<LauncherLogLine>& a, const std::vector<LauncherLogLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].marker != b[i].marker)
            return false;
    return true;
}

// What one run may write, so that an input costs milliseconds.
const std::size_t kMaxLogBytes = 1024 * 1024;

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Log log;
    log.fileName = LogFileName();
    log.position = 12345;
    ResetLauncherLogFile(log.fileName, log.position);
    if (log.position != 0)
        Fail("a reset log is read from its start", log.position);
    Segment segment;
    std::size_t written = 0;

    std::size_t at = 0;
    const auto next = [&](std::size_t count) {
        const std::size_t taken = std::min(count, size - at);
        const std::string bytes(reinterpret_cast<const char*>(data) + at, taken);
        at += taken;
        return bytes;
    };
    while (at < size && written <= kMaxLogBytes) {
        const std::uint8_t head = data[at++];
        switch (head & 3) {
        case 0:
        case 3: {
            const std::string bytes = next(at < size ? data[at++] : 0);
            written += bytes.size();
            if ((head & 3) == 0) {
                WriteLog(log.fileName, bytes, "ab");
                log.content += bytes;
                break;
            }
            WriteLog(log.fileName, bytes, "wb");
            log.content = bytes;
            segment = Segment();
            log.readFrom = -1;
            break;
        }
        case 1: {
            const std::size_t count = 16 * (static_cast<std::size_t>(at < size ? data[at++] : 0) + 1);
            const std::string unit = next(2);
            std::string bytes;
            for (std::size_t i = 0; i < count; ++i)
                bytes += unit;
            written += bytes.size();
            WriteLog(log.fileName, bytes, "ab");
            log.content += bytes;
            break;
        }
        default:
            ResetLauncherLogFile(log.fileName, log.position);
            log.content.clear();
            if (log.position != 0)
                Fail("a reset log is read from its start", log.position);
            segment = Segment();
            log.readFrom = -1;
            break;
        }
        if ((head & 0x80) != 0) {
            const std::size_t whole = log.content.size() / 2;
            if (whole > 0) {
                const char16_t last = UnitAt(log.content, 2 * static_cast<long long>(whole - 1));
                if (last < 0x0020 && last != 0x000A)
                    segment.comparable = false;
            }
            const std::vector<LauncherLogLine> lines = log.Read();
            segment.lines.insert(segment.lines.end(), lines.begin(), lines.end());
        }
    }

    const std::vector<LauncherLogLine> rest = log.Drain();
    segment.lines.insert(segment.lines.end(), rest.begin(), rest.end());
    if (segment.comparable && !log.collapsed) {
        const long long end = log.position;
        log.position = log.readFrom;
        const std::vector<LauncherLogLine> whole = log.Drain();
        if (!log.collapsed && !SameLines(whole, segment.lines))
            Fail("lines read piece by piece are the lines of the whole log", log.readFrom);
        if (log.position != end)
            Fail("reading piece by piece ends where reading the whole log ends", log.position);
    }
    return 0;
}
