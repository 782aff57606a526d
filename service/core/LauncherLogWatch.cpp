#include "service/core/LauncherLogWatch.h"

#include "base/FileAppend.h"
#include "base/NarrowText.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

bool EndsWith(const std::u16string& text, std::u16string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// 64-bit offsets: long, which fseek takes, has 32 bits on Windows.
bool SeekTo(std::FILE* file, long long offset)
{
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0 && _ftelli64(file) == offset;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && ftello(file) == offset;
#endif
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Code units from the file through one buffer, so that a call reads only
// what was added since the last consumed line.
class UnitReader {
public:
    explicit UnitReader(std::FILE* file) : file_(file) {}

    // Up to and including the next line feed, at most maxUnits units; empty
    // at the end of the file. A lone last byte is no unit yet.
    std::u16string ReadPiece(std::size_t maxUnits)
    {
        std::u16string piece;
        while (piece.size() < maxUnits) {
            if (next_ == end_ && !Fill())
                break;
            const char16_t unit = buffer_[next_++];
            piece += unit;
            if (unit == 0x000A)
                break;
        }
        return piece;
    }

private:
    bool Fill()
    {
        unsigned char bytes[2 * kUnits];
        const std::size_t units = std::fread(bytes, 2, kUnits, file_);
        for (std::size_t i = 0; i < units; ++i)
            buffer_[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        next_ = 0;
        end_ = units;
        return units > 0;
    }

    static const std::size_t kUnits = 2048;
    std::FILE* file_;
    char16_t buffer_[kUnits];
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
    LauncherLogRead result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return result;
    result.opened = true;

    // A log shorter than what was read of it was replaced meanwhile.
    const long long size = FileSize(fileName);
    if (size >= 0 && size < position) {
        result.replaced = true;
        position = 0;
    }

    errno = 0;
    if (!SeekTo(file.get(), position)) {
        result.seekFailed = true;
        result.failedPosition = position;
        result.seekErrno = errno;
        position = 0;
        return result;
    }

    UnitReader reader(file.get());
    long long offset = position;
    for (std::size_t units = 0; units < kLauncherLogUnitsPerRead && result.lines.size() < kLauncherLogLinesPerRead;) {
        std::u16string piece = reader.ReadPiece(kLauncherLogPieceUnits);
        if (piece.empty())
            break;
        units += piece.size();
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
        result.lines.push_back({NarrowText(piece), marker});
        if (marker == LauncherLogMarker::Complete || marker == LauncherLogMarker::Stopped ||
            marker == LauncherLogMarker::Error)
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
