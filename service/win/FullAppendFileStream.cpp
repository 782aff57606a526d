#include "service/win/FullAppendFileStream.h"

#include "base/PlatformError.h"

#include <windows.h>

#include <algorithm>

namespace {

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& fileName, DWORD error)
{
    throw PlatformError(what + " " + fileName + " failed, error " + std::to_string(error));
}

}

TFullAppendFileStream::TFullAppendFileStream(const std::string& fileName, OpenMode mode) : fileName_(fileName)
{
    const bool resume = mode == OpenMode::Resume;
    file_.reset(CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, resume ? FILE_SHARE_READ : 0, nullptr,
                            resume ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_)
        ThrowFileError(resume ? "Opening" : "Creating", fileName, GetLastError());
}

long long TFullAppendFileStream::Seek(long long offset, SeekOrigin origin)
{
    const DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file_.get(), distance, &position, method))
        ThrowFileError("Seeking in", fileName_, GetLastError());
    return position.QuadPart;
}

void TFullAppendFileStream::Write(const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_.get(), data, chunk, &written, nullptr))
            ThrowFileError("Writing", fileName_, GetLastError());
        if (written == 0)
            ThrowFileError("Writing", fileName_, ERROR_WRITE_FAULT);
        data += written;
        size -= written;
    }
}

std::size_t TFullAppendFileStream::Read(char* data, std::size_t size)
{
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file_.get(), data, chunk, &read, nullptr))
        ThrowFileError("Reading", fileName_, GetLastError());
    return read;
}

long long TFullAppendFileStream::Size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.get(), &size))
        ThrowFileError("Measuring", fileName_, GetLastError());
    return size.QuadPart;
}
