#pragma once

#include "http/HttpClient.h"

#include <fstream>
#include <string>

// An HTTP body written to a file, created or truncated on construction.
// Failures throw PlatformError.
class FileSink : public HttpBodySink {
public:
    explicit FileSink(const std::string& path);

    void Begin(const HttpHead& head) override;
    void Write(const char* data, std::size_t size) override;
    void Close();

private:
    std::string path_;
    std::ofstream file_;
};
