#pragma once

#include "base/SystemInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// What a line of the launcher's log reports. Complete, Stopped and Error end
// the patching; Restart announces that the launcher starts itself again.
enum class LauncherLogMarker { None, Complete, Stopped, Restart, Error };

// Classifies one line, trailing control characters already removed, by the
// first marker rule that applies (precedence: Complete, Stopped, Restart,
// Error).
LauncherLogMarker ClassifyLauncherLine(const std::u16string& line);

struct LauncherLogLine {
    std::string text;  // in the system's code page, without its line end
    LauncherLogMarker marker;
};

// Bounds of one read, so that a log growing without end costs little memory
// and time per call: pieces of a line, lines handed over, the time it reads.
// A launcher writes a few lines a second, far below 4096; each line handed
// over is kept until the read ends and becomes a line of the service's own
// log, so the line bound caps what a launcher writing without pause costs in
// memory and in the service's log. Lines beyond it are read all the same,
// for their markers, and only counted. A read goes on as far as the log goes,
// up to kLauncherLogReadMs: a pass that reaches it is followed by the next
// at once, so a long log is read at the disk's speed and a stop still
// waits for at most one such read.
const std::size_t kLauncherLogPieceUnits = 2047;
const std::size_t kLauncherLogLinesPerRead = 4096;
const std::uint64_t kLauncherLogReadMs = 1000;

struct LauncherLogRead {
    bool opened = false;
    // The log was shorter than the position: it was read from its start.
    bool replaced = false;
    // The seek to the consumed position failed: the position went back to 0.
    bool seekFailed = false;
    long long failedPosition = 0;
    int seekErrno = 0;
    // The complete lines read, in file order, at most kLauncherLogLinesPerRead
    // of them; beyond those, the last line that announced a restart and the
    // line that ended the patching. When one ends the patching it is the
    // last: lines after it stay unread.
    std::vector<LauncherLogLine> lines;
    // Lines read beyond the bound and not handed over.
    long long unshown = 0;
    // The read ended at a bound or at a stop, not at the end of the log:
    // more may wait there.
    bool cut = false;
};

// Reads the complete lines of the UTF-16LE log after position (a byte offset)
// and moves position behind the last one read. A line the launcher is still
// writing is left for a later call. Reads only what is new, in pieces of at
// most kLauncherLogPieceUnits code units; of a longer line only its final
// piece counts. Stops at the bounds above, or as soon as stop (when given)
// says so, which it asks before every piece; the next call goes on from
// there. clockMs measures the read's time.
LauncherLogRead ReadLauncherLog(const std::string& fileName, long long& position);
// The same for a log already open: the file that was checked is the one
// read, by one call or by several in a row.
LauncherLogRead ReadLauncherLog(std::istream& log, long long& position,
                                const std::function<bool()>& stop = std::function<bool()>(),
                                const std::function<std::uint64_t()>& clockMs = SystemInfo::SteadyMs);

// Empties the log (creating it when missing) before the launcher starts, and
// sets position back to its start so the new log is read from its first
// line. A log that cannot be emptied is read from its current end; one that
// cannot be read either leaves position as it is.
void ResetLauncherLogFile(const std::string& fileName, long long& position);

// The position after an attempt to empty the log made elsewhere: its start
// when it was emptied, else its current end (unchanged when it cannot be
// measured).
void PlaceAfterLauncherLogReset(bool emptied, const std::string& fileName, long long& position);
