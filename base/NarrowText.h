#pragma once

#include <string>

// UTF-16 code units to the system's 8-bit code page. Units the code page
// cannot show become a substitute character; invalid UTF-16 is converted all
// the same, unit by unit.
std::string NarrowText(const std::u16string& text);
