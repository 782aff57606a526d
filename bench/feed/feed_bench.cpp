// Checks one feed CHECKS times with plain GETs (URL?plain), then CHECKS times
// as the service does, asking whether the copy it got last changed
// (URL?conditional). The server's log counts the bytes; this prints what the
// client saw:
//   plain checks=<n> bytes=<text bytes>
//   conditional checks=<n> unchanged=<304 answers> bytes=<text bytes>
//
//   feed_bench URL CHECKS
#include "http/HttpClient.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: feed_bench URL CHECKS\n");
        return 2;
    }
    const std::string url = argv[1];
    const int checks = std::atoi(argv[2]);
    try {
        HttpClient client;
        client.SetUserAgent("Velmor/1.0");
        std::string text;
        for (int i = 0; i < checks; ++i)
            text = client.GetText(url + "?plain", HttpRequestOptions()).text;
        std::printf("plain checks=%d bytes=%zu\n", checks, text.size());

        std::string kept;
        HttpValidators validators;
        int unchanged = 0;
        for (int i = 0; i < checks; ++i) {
            HttpRequestOptions options;
            options.ifChanged = validators;
            const HttpTextAnswer answer = client.GetText(url + "?conditional", options);
            if (answer.notModified) {
                ++unchanged;
            } else {
                kept = answer.text;
                validators = answer.validators;
            }
        }
        std::printf("conditional checks=%d unchanged=%d bytes=%zu\n", checks, unchanged, kept.size());
        return kept == text ? 0 : 1;
    } catch (const HttpError& e) {
        std::fprintf(stderr, "feed_bench: %s\n", e.what());
        return 1;
    }
}
