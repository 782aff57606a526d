#pragma once

#include <string>
#include <string_view>

// Letter case of the letters A to Z only, whatever the locale: bytes of the
// ANSI code page above 127 stay as they are, on every system alike.
char LowerAscii(char c);
void LowerAsciiInPlace(std::string& text);
std::string LowerAscii(std::string text);
bool SameAsciiIgnoringCase(std::string_view a, std::string_view b);

// The text without the blanks (space, tab, CR, LF) at either end.
std::string TrimAsciiBlanks(const std::string& text);
