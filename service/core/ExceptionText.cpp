/*
 * Turns the exception being handled into text by rethrowing it, and logs that text.
 */
#include "service/core/ExceptionText.h"

#include "service/core/WriteLog.h"

#include <exception>

std::string ExceptionText()
{
    try {
        // With no exception being handled, this would call std::terminate.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of no standard kind";
    }
}

void LogException(const char* sourceFile, const char* function, long line, const char* prefix) noexcept
{
    try {
        WriteLog(sourceFile, function, line, prefix + ExceptionText());
    } catch (...) {
    }
}
