#include "game/DownloadHours.h"

#include "xml/XmlException.h"

namespace {

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// "HH:MM" at text[at], two digits each: minutes since midnight, or -1.
int ReadClock(const std::string& text, std::size_t at)
{
    if (text.size() < at + 5 || !Digit(text[at]) || !Digit(text[at + 1]) || text[at + 2] != ':' ||
        !Digit(text[at + 3]) || !Digit(text[at + 4]))
        return -1;
    const int hours = (text[at] - '0') * 10 + (text[at + 1] - '0');
    const int minutes = (text[at + 3] - '0') * 10 + (text[at + 4] - '0');
    if (hours > 23 || minutes > 59)
        return -1;
    return hours * 60 + minutes;
}

std::string ClockText(int minute)
{
    const int hours = minute / 60;
    const int minutes = minute % 60;
    return std::string{static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
                       static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

}  // namespace

bool DownloadHours::Parse(const std::string& text, DownloadHours& hours)
{
    if (text.empty()) {
        hours = DownloadHours();
        return true;
    }
    if (text.size() != 11 || text[5] != '-')
        return false;
    const int start = ReadClock(text, 0);
    const int end = ReadClock(text, 6);
    // A window that ends where it begins holds never, or always: neither
    // says when to download.
    if (start < 0 || end < 0 || start == end)
        return false;
    hours.start_ = start;
    hours.end_ = end;
    return true;
}

DownloadHours DownloadHours::From(const XmlElement& velmor, std::string& unread)
{
    unread.clear();
    // Lookups move the element's cursor: they run on a copy.
    XmlElement copy(velmor);
    std::string text;
    try {
        text = copy.getChild(kName)->getValue();
    } catch (const XmlException&) {
        return DownloadHours();
    }
    DownloadHours hours;
    if (!Parse(text, hours))
        unread = text;
    return hours;
}

std::string DownloadHours::Text() const
{
    return Always() ? std::string() : ClockText(start_) + "-" + ClockText(end_);
}

std::string DownloadHours::StartText() const
{
    return Always() ? std::string() : ClockText(start_);
}

std::string DownloadHours::EndText() const
{
    return Always() ? std::string() : ClockText(end_);
}

bool DownloadHours::Contains(int secondOfDay) const
{
    if (Always())
        return true;
    const int minute = secondOfDay / 60;
    if (start_ < end_)
        return minute >= start_ && minute < end_;
    return minute >= start_ || minute < end_;
}

int DownloadHours::SecondsUntilStart(int secondOfDay) const
{
    if (Contains(secondOfDay))
        return 0;
    return (start_ * 60 - secondOfDay + kSecondsPerDay) % kSecondsPerDay;
}

void DownloadHours::WriteInto(XmlElement& velmor) const
{
    velmor.query(kName)->value = Text();
}
