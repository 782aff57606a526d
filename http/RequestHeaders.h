#pragma once

#include "http/HttpRequests.h"

#include <string>

// The header lines a request adds to those WinHTTP writes itself, and what
// may go into them. Text from a server (validators) and from the caller ends
// up in these lines: a line break in a value would add a header of its own.

// Throws HttpError naming the header unless the value is one header line's
// text: no control character but the tab.
void CheckHeaderValue(const std::string& name, const std::string& value);

// The lines, each ended by CR LF: Accept when given, then what the options
// ask for. If-Range goes only beside a Range it belongs to. Throws as
// CheckHeaderValue.
std::string RequestHeaderLines(const std::string& accept, const HttpRequestOptions& options);

// A validator of an answer as it may be sent back later: empty when it is
// too long or holds a control character.
std::string ValidatorToKeep(const std::string& value);
