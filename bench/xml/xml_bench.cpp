// Parse and load throughput of the XML library against pugixml on generated
// RSS 2.0 feeds, and how parse time grows with the feed size. Warm passes in
// one process; the best of several passes counts. Time is the thread's CPU
// time, so that other work on a shared machine does not count against
// either library.
#include "xml/XmlElement.h"

#include <pugixml.hpp>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string makeFeed(int items)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<rss version=\"2.0\">\n<channel>\n"
                       "  <title>Patch feed</title>\n  <link>http://patch.example/</link>\n"
                       "  <description>Patches of one game</description>\n";
    text.reserve(static_cast<std::size_t>(items) * 260 + 512);
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        text += "  <item>\n";
        text += "    <title>Patch " + n + " for client version " + n + "</title>\n";
        text += "    <link>http://patch.example/files/patch_" + n + ".zip</link>\n";
        text += "    <description>Brings the client from version " + n + " to version " + n +
                "1, fixes and balance changes</description>\n";
        text += "    <pubDate>Mon, 0" + std::to_string(1 + i % 9) + " Jan 2024 12:" +
                std::to_string(10 + i % 50) + ":00 GMT</pubDate>\n";
        text += "  </item>\n";
    }
    text += "</channel>\n</rss>\n";
    return text;
}

// Best time in seconds of passes runs of work; setUp and tearDown run
// outside the timed part of each pass.
double bestOf(int passes, const std::function<void()>& setUp, const std::function<void()>& work,
              const std::function<void()>& tearDown)
{
    double best = 1e30;
    for (int i = 0; i < passes; ++i) {
        setUp();
        const double start = cpuSeconds();
        work();
        const double seconds = cpuSeconds() - start;
        tearDown();
        best = std::min(best, seconds);
    }
    return best;
}

struct Figures {
    double ourParse;
    double peerParse;
    double ourLoad;
    double peerLoad;
};

Figures measure(const std::string& text, const std::string& path, int passes)
{
    Figures f{};
    std::vector<XmlElement> ours;
    std::vector<pugi::xml_document> peers;
    auto freshOurs = [&] { ours.clear(); ours.resize(1); };
    auto freshPeer = [&] { peers.clear(); peers.resize(1); };
    auto dropOurs = [&] { ours.clear(); };
    auto dropPeer = [&] { peers.clear(); };

    f.ourParse = bestOf(passes, freshOurs, [&] { ours[0].parse(text); }, dropOurs);
    f.peerParse = bestOf(passes, freshPeer, [&] {
        if (!peers[0].load_buffer(text.data(), text.size()))
            std::fprintf(stderr, "pugixml failed to parse\n");
    }, dropPeer);
    f.ourLoad = bestOf(passes, freshOurs, [&] { ours[0].load(path, text.size()); }, dropOurs);
    f.peerLoad = bestOf(passes, freshPeer, [&] {
        if (!peers[0].load_file(path.c_str()))
            std::fprintf(stderr, "pugixml failed to load\n");
    }, dropPeer);
    return f;
}

} // namespace

int main()
{
#if defined(__GLIBC__)
    // Warm passes: keep freed memory in the process for both libraries, so
    // that no pass pays the first touch of fresh pages again.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    const int sizes[] = {1000, 10000, 100000};
    const std::string path = "xml_bench_feed.xml";
    double parseTime[3] = {};
    double peerParseTime[3] = {};
    double bytes[3] = {};

    std::printf("%-8s %10s  %-5s %10s %10s %8s\n", "items", "bytes", "op", "ours MB/s", "pugi MB/s", "ratio");
    for (int s = 0; s < 3; ++s) {
        const std::string text = makeFeed(sizes[s]);
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        // About the same amount of text per size, at least nine passes.
        const int passes = std::max(9, 300000 / sizes[s]);
        Figures f = measure(text, path, passes);
        const double mb = static_cast<double>(text.size()) / 1e6;
        std::printf("%-8d %10zu  %-5s %10.1f %10.1f %8.2f\n", sizes[s], text.size(), "parse", mb / f.ourParse,
                    mb / f.peerParse, f.peerParse / f.ourParse);
        std::printf("%-8d %10zu  %-5s %10.1f %10.1f %8.2f\n", sizes[s], text.size(), "load", mb / f.ourLoad,
                    mb / f.peerLoad, f.peerLoad / f.ourLoad);
        parseTime[s] = f.ourParse;
        peerParseTime[s] = f.peerParse;
        bytes[s] = static_cast<double>(text.size());
    }
    std::remove(path.c_str());

    // Time per byte of a larger feed over time per byte of a smaller one:
    // 1.00 is linear growth. pugixml's figure shows what the memory hierarchy
    // alone costs once the tree no longer fits in the caches.
    std::printf("\nparse time per byte, larger feed over smaller (1.00 = linear growth):\n");
    std::printf("%-22s %8s %8s\n", "", "ours", "pugixml");
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pair : pairs) {
        const int a = pair[0];
        const int b = pair[1];
        const double scale = bytes[b] / bytes[a];
        std::printf("%6d -> %6d items %8.2f %8.2f\n", sizes[a], sizes[b], parseTime[b] / parseTime[a] / scale,
                    peerParseTime[b] / peerParseTime[a] / scale);
    }
    return 0;
}
