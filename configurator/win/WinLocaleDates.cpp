#include "configurator/win/WinLocaleDates.h"

#include "base/CodePageText.h"

#include <windows.h>

namespace {

SYSTEMTIME SystemTimeOf(const std::tm& local)
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    return time;
}

// A formatted text of at most 80 characters, ample for a short date or time.
std::string Narrowed(const wchar_t* text, int written)
{
    if (written <= 1)
        return std::string();
    return NarrowText(std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(written - 1)));
}

}  // namespace

std::string WinLocaleDates::ShortDate(const std::tm& local) const
{
    const SYSTEMTIME time = SystemTimeOf(local);
    wchar_t text[80];
    return Narrowed(text, GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, 80, nullptr));
}

std::string WinLocaleDates::ShortTime(const std::tm& local) const
{
    const SYSTEMTIME time = SystemTimeOf(local);
    wchar_t text[80];
    return Narrowed(text, GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, text, 80));
}
