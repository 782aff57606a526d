// Download throughput of the service's download path next to a bare WinHTTP
// loop on the same client stack, in one process, warm passes alternating.
//
//   download_bench compare URL OUTDIR PASSES   one line per pass and client
//   download_bench peak URL OUTFILE            our client once, then its peak
//                                              working set
// Lines read "<client> bytes=<n> seconds=<s> cpu=<s> peak=<bytes>".
#include "base/UniqueHandle.h"
#include "bench/ProcessClock.h"
#include "http/HttpClient.h"
#include "base/SystemInfo.h"
#include "service/core/DownloadProgress.h"
#include "service/core/PatchDownload.h"
#include "service/core/PatchFileSink.h"
#include "service/core/Schedule.h"
#include "service/win/WinGameFolder.h"
#include "service/win/WinPatchDigest.h"

#include <windows.h>
#include <psapi.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

// The service's download path: the patch's temporary file in a checked
// folder, its version recorded beside it, the free space checked before the
// first byte and the run's time at every piece, the answer placed and
// counted, and its SHA-256 taken as it arrives, as the update run does it
// with the publisher's key installed.
long long OursDownload(const std::string& url, const std::string& file)
{
    const std::string folderName = file.substr(0, file.find_last_of('\\'));
    WinGameFolder folder(folderName);
    std::unique_ptr<FolderFile> out = folder.Create(file);
    const UnixTime ends = CurrentUnixTime() + PatchDownload::kDownloadSecondsPerRun;
    PatchFileSink::Hooks hooks;
    hooks.keep = [&folder, &file](const ResumeRecord& record) {
        const std::string text = record.Text();
        folder.Create(file + ".record")->Write(text.data(), text.size());
    };
    hooks.probe = [](const ResumeRecord&, HttpHead&) { return false; };
    hooks.timeUp = [ends] { return CurrentUnixTime() >= ends; };
    std::unique_ptr<DownloadProgress> progress;
    hooks.progress = [&progress](long long held, long long total) {
        if (!progress)
            progress.reset(new DownloadProgress(held, total, SystemInfo::SteadyMs()));
        progress->Advance(held, SystemInfo::SteadyMs());
    };
    WinPatchDigest digest;
    PatchFileSink sink(folder, out, file, folderName, 0, ResumeRecord(), -1, &digest, std::move(hooks));
    HttpClient client;
    client.SetUserAgent("Velmor/1.0");
    client.Get(url, sink, HttpRequestOptions());
    const PatchVerdict verdict = sink.Transfer().Finish(out->Size(), sink.Total());
    if (!verdict.whole)
        throw std::runtime_error(verdict.reason);
    if (digest.Final().size() != 64)
        throw std::runtime_error("no digest");
    return out->Size();
}

HINTERNET Opened(HINTERNET handle)
{
    if (!handle)
        throw std::runtime_error("WinHTTP call failed: " + std::to_string(GetLastError()));
    return handle;
}

// The least a program can do with WinHTTP: synchronous reads, each written
// straight to the file.
long long BareDownload(const std::string& url, const std::string& file)
{
    std::wstring wide(url.begin(), url.end());
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts))
        throw std::runtime_error("bad URL");
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);

    UniqueHandle out(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out)
        throw std::runtime_error("cannot create " + file);
    InternetHandle session(Opened(WinHttpOpen(L"Velmor/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)));
    InternetHandle connection(Opened(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0)));
    InternetHandle request(Opened(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)));
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        throw std::runtime_error("request failed: " + std::to_string(GetLastError()));
    std::vector<char> buffer(1024 * 1024);
    long long total = 0;
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read))
            throw std::runtime_error("read failed: " + std::to_string(GetLastError()));
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(out.get(), buffer.data(), read, &written, nullptr) || written != read)
            throw std::runtime_error("write failed");
        total += read;
    }
    return total;
}

void Report(const char* client, long long (*download)(const std::string&, const std::string&), const std::string& url,
            const std::string& file)
{
    double cpu = ProcessClock::CpuSeconds();
    double start = ProcessClock::Now();
    long long bytes = download(url, file);
    double seconds = ProcessClock::Now() - start;
    cpu = ProcessClock::CpuSeconds() - cpu;
    std::printf("%s bytes=%lld seconds=%.3f cpu=%.3f peak=%zu\n", client, bytes, seconds, cpu, PeakWorkingSet());
    std::fflush(stdout);
    DeleteFileA(file.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "compare" && argc == 5) {
            std::string dir = argv[3];
            for (int pass = 0; pass < std::atoi(argv[4]); ++pass) {
                Report("bare", BareDownload, argv[2], dir + "\\bare.bin");
                Report("ours", OursDownload, argv[2], dir + "\\ours.bin");
            }
            return 0;
        }
        if (mode == "peak" && argc == 4) {
            Report("ours", OursDownload, argv[2], argv[3]);
            return 0;
        }
        std::fprintf(stderr, "usage: download_bench compare URL OUTDIR PASSES | peak URL OUTFILE\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "download_bench: %s\n", e.what());
        return 1;
    }
}
