// The rate our client holds under a download limit, and the CPU that costs:
// one GET of a large file held to the limit for a fixed time, then broken
// off by Disconnect as a stop would.
//
//   ratelimit_bench URL LIMIT SECONDS    LIMIT in bytes per second
// Prints "limit=<bytes/s> bytes=<n> seconds=<s> cpu=<s>"; the bytes are
// those the sink took, counted and dropped.
#include "bench/ProcessClock.h"
#include "http/HttpClient.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class CountingSink : public HttpBodySink {
public:
    void Begin(const HttpHead&) override {}
    void Write(const char*, std::size_t size) override { bytes += static_cast<long long>(size); }
    long long bytes = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ratelimit_bench URL LIMIT SECONDS\n");
        return 2;
    }
    const long long limit = std::atoll(argv[2]);
    const int seconds = std::atoi(argv[3]);
    HttpClient client;
    CountingSink sink;
    HttpRequestOptions options;
    options.rateLimit = [limit] { return limit; };
    const double cpu = ProcessClock::CpuSeconds();
    const double start = ProcessClock::Now();
    std::thread stop([&client, seconds] {
        Sleep(static_cast<DWORD>(seconds) * 1000);
        client.Disconnect();
    });
    try {
        client.Get(argv[1], sink, options);
    } catch (const HttpError&) {
        // The stop at the end of the time.
    }
    const double took = ProcessClock::Now() - start;
    stop.join();
    std::printf("limit=%lld bytes=%lld seconds=%.3f cpu=%.3f\n", limit, sink.bytes, took,
                ProcessClock::CpuSeconds() - cpu);
    return 0;
}
