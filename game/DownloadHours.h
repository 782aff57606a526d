#pragma once

#include "xml/XmlElement.h"

#include <string>

// The daily window of local time in which patches download and launchers
// start, as both programs know it: `download_hours` under `velmor` in
// Velmor.cfg, "HH:MM-HH:MM" on a 24-hour clock. A start later than the end
// wraps past midnight ("23:00-06:30"). No window means always.
class DownloadHours {
public:
    static constexpr const char* kName = "download_hours";
    static constexpr int kSecondsPerDay = 24 * 60 * 60;

    // Always.
    DownloadHours() = default;

    // A window from text: empty text is always; false for text that is not
    // two times of day "HH:MM" joined by "-", or a window without length.
    static bool Parse(const std::string& text, DownloadHours& hours);
    // The window Velmor.cfg names. Missing or empty is always; so is a value
    // that does not parse, which unread then holds (empty otherwise).
    static DownloadHours From(const XmlElement& velmor, std::string& unread);

    bool Always() const { return start_ < 0; }
    // "01:00-07:00"; empty for always.
    std::string Text() const;
    // The window's start and end, "01:00"; empty for always.
    std::string StartText() const;
    std::string EndText() const;
    // Seconds since local midnight, 0 to kSecondsPerDay - 1. The window
    // holds from its start's first second up to its end's, not including it.
    bool Contains(int secondOfDay) const;
    // Seconds from secondOfDay until the window next begins: 0 inside it.
    int SecondsUntilStart(int secondOfDay) const;

    // Writes Text() into the first `download_hours` of velmor, added at the
    // end when there is none.
    void WriteInto(XmlElement& velmor) const;

private:
    // Minutes since midnight; -1 for always.
    int start_ = -1;
    int end_ = -1;
};
