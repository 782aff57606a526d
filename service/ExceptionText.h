#pragma once

#include <string>

// The text of the exception being handled, for a log line; call it inside a
// catch block only. Exceptions of no standard kind give a fixed text.
std::string ExceptionText();
