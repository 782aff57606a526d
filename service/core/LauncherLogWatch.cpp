#include "service/core/LauncherLogWatch.h"

#include "base/FileAppend.h"
#include "base/CodePageText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string_view>
#include <vector>

namespace {

bool EndsWith(const std::u16string& text, std::u16string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Positions are 64-bit offsets from the start.
bool SeekTo(std::istream& log, long long offset)
{
    return static_cast<bool>(log.seekg(std::streamoff(offset))) && log.tellg() == std::streampos(offset);
}

// -1 when the stream cannot tell.
long long StreamSize(std::istream& log)
{
    const std::streampos end = log.seekg(0, std::ios::end).tellg();
    log.clear();
    return end == std::streampos(-1) ? -1 : static_cast<long long>(end);
}

// Code units from the file through one buffer, so that a call reads only
// what was added since the last consumed line.
class UnitReader {
public:
    explicit UnitReader(std::istream& log) : log_(log) {}

    // Up to and including the next line feed, at most maxUnits units; empty
    // at the end of the file. A lone last byte is no unit yet.
    std::u16string ReadPiece(std::size_t maxUnits)
    {
        std::u16string piece;
        while (piece.size() < maxUnits) {
            if (next_ == end_ && !Fill())
                break;
            const std::size_t limit = std::min(end_, next_ + (maxUnits - piece.size()));
            std::size_t stop = next_;
            while (stop < limit && buffer_[stop] != 0x000A)
                ++stop;
            const bool lineEnds = stop < limit;
            if (lineEnds)
                ++stop;
            piece.append(buffer_.data() + next_, stop - next_);
            next_ = stop;
            if (lineEnds)
                break;
        }
        return piece;
    }

private:
    bool Fill()
    {
        log_.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        const std::size_t units = static_cast<std::size_t>(log_.gcount()) / 2;
        for (std::size_t i = 0; i < units; ++i)
            buffer_[i] = static_cast<char16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
        next_ = 0;
        end_ = units;
        return units > 0;
    }

    // Large reads: a long log is read at the disk's speed.
    static const std::size_t kUnits = 32 * 1024;
    std::istream& log_;
    std::vector<unsigned char> bytes_ = std::vector<unsigned char>(2 * kUnits);
    std::vector<char16_t> buffer_ = std::vector<char16_t>(kUnits);
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

}

LauncherLogMarker ClassifyLauncherLine(const std::u16string& line)
{
    // Views, not strings: nothing here is destroyed while the process ends.
    constexpr std::u16string_view complete = u"Update complete";
    constexpr std::u16string_view stopped = u"Stop update process";
    // The line must hold more than the marker alone.
    if (line.size() > complete.size() && EndsWith(line, complete))
        return LauncherLogMarker::Complete;
    if (line.size() > stopped.size() && EndsWith(line, stopped))
        return LauncherLogMarker::Stopped;
    if (line.find(u"restart launcher:") != std::u16string::npos)
        return LauncherLogMarker::Restart;
    if (line.find(u"ERROR:") != std::u16string::npos)
        return LauncherLogMarker::Error;
    return LauncherLogMarker::None;
}

LauncherLogRead ReadLauncherLog(const std::string& fileName, long long& position)
{
    std::ifstream log(fileName, std::ios::binary);
    if (!log)
        return LauncherLogRead();
    return ReadLauncherLog(log, position);
}

LauncherLogRead ReadLauncherLog(std::istream& log, long long& position, const std::function<bool()>& stop,
                                const std::function<std::uint64_t()>& clockMs)
{
    LauncherLogRead result;
    result.opened = true;
    // A stream that an earlier call read to its end reads on.
    log.clear();

    // A log shorter than what was read of it was replaced meanwhile.
    const long long size = StreamSize(log);
    if (size >= 0 && size < position) {
        result.replaced = true;
        position = 0;
    }

    errno = 0;
    if (!SeekTo(log, position)) {
        result.seekFailed = true;
        result.failedPosition = position;
        result.seekErrno = errno;
        position = 0;
        return result;
    }

    UnitReader reader(log);
    long long offset = position;
    const std::uint64_t startMs = clockMs();
    // Whether the entry after the bound is a restart line, replaced by a later one.
    bool restartBeyond = false;
    for (;;) {
        // A launcher writing without pause must hold up neither the pass
        // nor a stop of the service.
        if ((stop && stop()) || clockMs() - startMs >= kLauncherLogReadMs) {
            result.cut = true;
            break;
        }
        std::u16string piece = reader.ReadPiece(kLauncherLogPieceUnits);
        if (piece.empty())
            break;
        offset += static_cast<long long>(2 * piece.size());
        if (piece.back() >= 0x0020) {
            // A leading piece of a long line is passed over for good; a
            // shorter one is still being written.
            if (piece.size() == kLauncherLogPieceUnits)
                position = offset;
            continue;
        }
        position = offset;
        while (!piece.empty() && piece.back() < 0x0020)
            piece.pop_back();
        const LauncherLogMarker marker = ClassifyLauncherLine(piece);
        const bool ends = marker == LauncherLogMarker::Complete || marker == LauncherLogMarker::Stopped ||
                          marker == LauncherLogMarker::Error;
        if (result.lines.size() < kLauncherLogLinesPerRead || ends) {
            result.lines.push_back({NarrowText(piece), marker});
        } else if (marker == LauncherLogMarker::Restart) {
            // Only whether one came counts beyond the bound: the latest
            // stands for all, and those it replaces count as not shown.
            if (restartBeyond) {
                result.lines.back() = {NarrowText(piece), marker};
                ++result.unshown;
            } else {
                result.lines.push_back({NarrowText(piece), marker});
                restartBeyond = true;
            }
        } else {
            ++result.unshown;
        }
        if (ends)
            break;
    }
    return result;
}

void ResetLauncherLogFile(const std::string& fileName, long long& position)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file)
        std::fclose(file);
    PlaceAfterLauncherLogReset(file != nullptr, fileName, position);
}

void PlaceAfterLauncherLogReset(bool emptied, const std::string& fileName, long long& position)
{
    if (emptied) {
        position = 0;
        return;
    }
    // Not emptied: an earlier run's lines stay unread.
    const long long size = FileSize(fileName);
    if (size >= 0)
        position = size;
}
