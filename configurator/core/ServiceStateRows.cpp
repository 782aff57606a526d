#include "configurator/core/ServiceStateRows.h"

#include "base/FileReplace.h"
#include "base/NumberText.h"
#include "xml/XmlElement.h"

#include <cstdio>


namespace {

// A column's text: the list separates columns by tabs and shows one line.
std::string Cell(const XmlElement& game, const char* field)
{
    for (const XmlElement* child = game.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->name != field)
            continue;
        std::string text = child->value;
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        return text;
    }
    return std::string();
}

// A count of bytes or seconds; -1 for what is unknown or no count.
std::int64_t Count(const XmlElement& game, const char* field)
{
    const std::string text = Cell(game, field);
    std::size_t pos = 0;
    std::int64_t value = 0;
    return ReadDecimal(text, pos, value) && pos == text.size() ? value : -1;
}

}  // namespace

std::vector<std::string> ServiceStateRows::Read(const std::string& fileName, const LocaleDates& dates)
{
    std::vector<std::string> rows;
    std::string text;
    // Shared, so that the service's replace of it never fails for our read.
    if (!ReadReplaceableFile(fileName, MaxFileBytes, text))
        return rows;
    XmlElement document;
    try {
        document.parse(text);
    } catch (const std::exception&) {
        return rows;
    }
    const XmlElement* root = document.firstChild();
    while (root != nullptr && root->name != "velmor_state")
        root = root->nextSibling();
    if (root == nullptr)
        return rows;
    for (const XmlElement* game = root->firstChild(); game != nullptr && rows.size() < MaxRows;
         game = game->nextSibling()) {
        if (game->name != "game")
            continue;
        const bool downloading = !Cell(*game, "held").empty();
        const std::int64_t held = Count(*game, "held");
        const std::int64_t size = Count(*game, "size");
        const std::string outcome = downloading ? DownloadingText(held, size) : Cell(*game, "outcome");
        const std::string details =
            downloading ? ProgressText(held, size, Count(*game, "rate"), Count(*game, "time_left"))
                        : Cell(*game, "detail");
        rows.push_back(Cell(*game, "name") + "\t" + Cell(*game, "version") + "\t" +
                       LocalTime(Cell(*game, "last_check"), dates) + "\t" + outcome + "\t" +
                       LocalTime(Cell(*game, "next_check"), dates) + "\t" + details);
    }
    return rows;
}

std::string ServiceStateRows::DownloadingText(std::int64_t held, std::int64_t size)
{
    if (size <= 0 || held < 0 || held > size)
        return "Downloading";
    return "Downloading " + std::to_string(held * 100 / size) + " %";
}

std::string ServiceStateRows::ProgressText(std::int64_t held, std::int64_t size, std::int64_t rate,
                                           std::int64_t secondsLeft)
{
    const double mebibyte = 1024.0 * 1024.0;
    char text[128];
    std::string progress;
    if (size > 0)
        std::snprintf(text, sizeof text, "%.1f of %.1f MB", static_cast<double>(held) / mebibyte,
                      static_cast<double>(size) / mebibyte);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(held) / mebibyte);
    progress = text;
    if (rate >= 1024 * 1024)
        std::snprintf(text, sizeof text, ", %.1f MB/s", static_cast<double>(rate) / mebibyte);
    else if (rate >= 0)
        std::snprintf(text, sizeof text, ", %lld KB/s", static_cast<long long>(rate / 1024));
    else
        text[0] = '\0';
    progress += text;
    if (secondsLeft >= 0 && secondsLeft < 60)
        progress += ", less than a minute left";
    else if (secondsLeft >= 60 && secondsLeft < 3600)
        progress += ", " + std::to_string((secondsLeft + 59) / 60) + " min left";
    else if (secondsLeft >= 3600) {
        const std::int64_t minutes = (secondsLeft + 59) / 60;
        std::snprintf(text, sizeof text, ", %lld h %02lld min left", static_cast<long long>(minutes / 60),
                      static_cast<long long>(minutes % 60));
        progress += text;
    }
    return progress;
}

std::string ServiceStateRows::LocalTime(const std::string& unixTime, const LocaleDates& dates)
{
    const std::time_t seconds = static_cast<std::time_t>(ReadNumber64(unixTime.c_str()));
    if (seconds <= 0)
        return std::string();
    // The configurator's one thread is the only user of localtime's buffer.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return std::string();
    const std::string date = dates.ShortDate(*local);
    const std::string time = dates.ShortTime(*local);
    if (!date.empty() && !time.empty())
        return date + " " + time;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0)
        return std::string();
    return text;
}
