// SHA-256 throughput of the CNG hash the service runs over a patch as it
// arrives: 1 GiB fed in 1 MiB pieces from one warm buffer, several passes in
// one process. One line per pass: "sha256 bytes=<n> seconds=<s> cpu=<s>".
//
//   sha256_bench PASSES
#include "bench/ProcessClock.h"
#include "win32/Sha256.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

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
        const double start = ProcessClock::Now();
        const double cpuStart = ProcessClock::CpuSeconds();
        for (std::size_t i = 0; i < kPieces; ++i)
            hash.Update(piece.data(), piece.size());
        hash.Final();
        const double seconds = ProcessClock::Now() - start;
        std::printf("sha256 bytes=%zu seconds=%.3f cpu=%.3f\n", kPiece * kPieces, seconds,
                    ProcessClock::CpuSeconds() - cpuStart);
    }
    return 0;
}
