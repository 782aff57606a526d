#pragma once

#include <string>

// Text between an 8-bit code page and UTF-16, the one place that converts.
// Both throw PlatformError when the system cannot convert at all (an unknown
// code page, a text past 2 GiB).

// The code page every 8-bit text of the system is in unless it says otherwise.
constexpr unsigned kSystemCodePage = 0;

// 8-bit text in the given code page to UTF-16. Bytes the code page does not
// define become a substitute character.
std::u16string WideText(const std::string& text, unsigned codePage = kSystemCodePage);

// UTF-16 code units to the system's 8-bit code page. Units the code page
// cannot show become a substitute character; invalid UTF-16 is converted all
// the same, unit by unit.
std::string NarrowText(const std::u16string& text);
