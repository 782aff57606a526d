#pragma once

#include <string>

// The character set an HTTP answer declares for its body, as the Windows code
// page that decodes it. Plain logic, so that it is tested without Windows.

// The charset parameter of a Content-Type value, in lower case, without quotes;
// empty when the value declares none.
std::string CharsetOfContentType(const std::string& contentType);

// The code page of a charset name (in any letter case), or 0 for a name we do
// not know: such a body is passed on unchanged.
unsigned CodePageOfCharset(const std::string& name);
