#pragma once

#include <string>

// The text of the exception being handled, for a log line; call it inside a
// catch block only. Exceptions of no standard kind give a fixed text.
std::string ExceptionText();

// Logs prefix followed by that text, from inside a catch block. Never throws:
// a line that cannot be made is lost, as any log line that cannot be written.
void LogException(const char* sourceFile, const char* function, long line, const char* prefix) noexcept;

#define LOG_EXCEPTION(function, prefix) LogException(__FILE__, (function), __LINE__, (prefix))
