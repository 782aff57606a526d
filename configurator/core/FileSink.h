#pragma once

#include "http/BodySizeLimit.h"
#include "http/HttpRequests.h"

#include <fstream>
#include <string>

// An HTTP text answer written to a file, created or truncated on
// construction. Failures throw PlatformError; a body over kMaxTextAnswerBytes
// throws HttpError, its start left in the file for the caller to remove.
class FileSink : public HttpBodySink {
public:
    explicit FileSink(const std::string& path);

    void Begin(const HttpHead& head) override;
    void Write(const char* data, std::size_t size) override;
    void Close();

private:
    std::string path_;
    std::ofstream file_;
    BodySizeLimit limit_;
};
