// The launcher log watch reads only what was added since its last call: one
// new line costs the same on a log of 1 MiB as on one of 100 MiB. Figures:
// the median time of reading one new line behind each log, their ratio, and
// as the peer a read of the whole 100 MiB log from its start, which is what a
// watch that rereads the file would pay at every pass.
#include "service/core/LauncherLogWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const long kMiB = 1024 * 1024;

// One launcher line as UTF-16LE bytes, ending with CR LF.
std::string Utf16Line(const std::string& text)
{
    std::string bytes;
    for (char c : text + "\r\n") {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

void Append(const std::string& fileName, const std::string& bytes)
{
    std::FILE* file = std::fopen(fileName.c_str(), "ab");
    if (!file) {
        std::perror(fileName.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A log of about size bytes of progress lines; returns its exact size.
long WriteLog(const std::string& fileName, long size)
{
    std::remove(fileName.c_str());
    std::string block;
    for (int i = 0; block.size() < static_cast<std::size_t>(kMiB); ++i)
        block += Utf16Line("2026-01-01 12:00:00 Applying block " + std::to_string(i) + " of the patch");
    long written = 0;
    while (written < size) {
        Append(fileName, block);
        written += static_cast<long>(block.size());
    }
    return written;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median seconds of one call that finds a single new line behind everything
// read before: the launcher appends the line, the watch reads it.
double OneNewLine(const std::string& fileName, long consumed, int calls)
{
    const std::string line = Utf16Line("2026-01-01 12:00:01 Still patching, step 7");
    std::vector<double> times;
    long long position = consumed;
    for (int i = 0; i < calls; ++i) {
        Append(fileName, line);
        const Clock::time_point start = Clock::now();
        const LauncherLogRead read = ReadLauncherLog(fileName, position);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (read.lines.size() != 1) {
            std::fprintf(stderr, "expected one new line, read %zu\n", read.lines.size());
            std::exit(1);
        }
    }
    return Median(times);
}

double WholeLog(const std::string& fileName)
{
    long long position = 0;
    const Clock::time_point start = Clock::now();
    ReadLauncherLog(fileName, position);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string small = dir + "/logwatch_bench_1MiB.log";
    const std::string large = dir + "/logwatch_bench_100MiB.log";
    const int calls = 201;

    const long smallSize = WriteLog(small, kMiB);
    const long largeSize = WriteLog(large, 100 * kMiB);
    // A warm-up pass, so that both logs are in the page cache.
    WholeLog(small);
    const double whole = WholeLog(large);

    const double onSmall = OneNewLine(small, smallSize, calls);
    const double onLarge = OneNewLine(large, largeSize, calls);

    std::printf("IsPatchingDone's read of one new line (median of %d calls)\n", calls);
    std::printf("  %-34s %10.1f us\n", "log of 1 MiB:", onSmall * 1e6);
    std::printf("  %-34s %10.1f us\n", "log of 100 MiB:", onLarge * 1e6);
    std::printf("  %-34s %10.2f  (1.00 = independent of the log's size)\n", "ratio 100 MiB / 1 MiB:",
                onLarge / onSmall);
    std::printf("peer: reading the whole 100 MiB log from its start\n");
    std::printf("  %-34s %10.1f us  (%.0fx one new line)\n", "whole log:", whole * 1e6, whole / onLarge);

    std::remove(small.c_str());
    std::remove(large.c_str());
    return 0;
}
