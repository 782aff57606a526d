/*
 * Tests a name against the Windows naming rules in turn and returns the first reason that applies,
 * or an empty string. The device name test comes last and works on the part before the first dot.
 */
#include "base/PlainFileName.h"

#include "base/AsciiText.h"

namespace {

bool IsReservedDeviceName(const std::string& name)
{
    // Windows maps these to devices whatever extension follows, and ignores
    // trailing blanks before it ("NUL .txt").
    std::string stem = name.substr(0, name.find('.'));
    // Blanks go before the comparison, so "NUL .txt" is compared as "NUL".
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();

    // The whole stem must match: "con.txt" is refused, "console.txt" is not.
    static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* reserved : fixed)
        if (SameAsciiIgnoringCase(stem, reserved))
            return true;
    const std::string prefix = stem.substr(0, 3);
    if (stem.size() == 4 && (SameAsciiIgnoringCase(prefix, "COM") || SameAsciiIgnoringCase(prefix, "LPT"))) {
        // Digits 1 to 9, and the superscript digits of the ANSI code page.
        const unsigned char digit = static_cast<unsigned char>(stem[3]);
        return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

}

std::string UnsafeFileNameReason(const std::string& name)
{
    if (name.empty())
        return "empty name";
    if (name == "." || name == "..")
        return "names a directory";
    for (char c : name) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20)
            return "control character";
        if (std::string("<>:\"/\\|?*").find(c) != std::string::npos)
            return std::string("character '") + c + "'";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "trailing dot or blank";
    if (IsReservedDeviceName(name))
        return "reserved device name";
    return std::string();
}
