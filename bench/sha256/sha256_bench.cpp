// SHA-256 throughput of the CNG hash the service runs over a patch as it
// arrives: 1 GiB fed in 1 MiB pieces from one warm buffer, several passes in
// one process. One line per pass: "sha256 bytes=<n> seconds=<s> cpu=<s>".
//
//   sha256_bench PASSES
#include "win32/Sha256.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 1e7;
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}

int main(int argc, char** argv)
{
    const int passes = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::size_t kPiece = 1 << 20;
    const std::size_t kPieces = 1024;
    // Touched before the first pass: first-touch memory is slow here.
    std::vector<unsigned char> piece(kPiece);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<unsigned char>(i * 7 + 3);
    Sha256 hash;
    for (int pass = 0; pass < passes; ++pass) {
        const double start = Now();
        const double cpuStart = ProcessCpuSeconds();
        for (std::size_t i = 0; i < kPieces; ++i)
            hash.Update(piece.data(), piece.size());
        hash.Final();
        const double seconds = Now() - start;
        std::printf("sha256 bytes=%zu seconds=%.3f cpu=%.3f\n", kPiece * kPieces, seconds,
                    ProcessCpuSeconds() - cpuStart);
    }
    return 0;
}
