#include "game/ServiceStateFile.h"

#include "base/FileReplace.h"
#include "base/NumberText.h"
#include "xml/XmlElement.h"

#include <cstdio>

namespace {

// A value on one line: menus, tooltips and list cells show one.
std::string Field(const XmlElement& game, const char* field)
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
std::int64_t Count(const std::string& text)
{
    std::size_t pos = 0;
    std::int64_t value = 0;
    return ReadDecimal(text, pos, value) && pos == text.size() ? value : -1;
}

}  // namespace

std::vector<ServiceStateFile::Game> ServiceStateFile::Read(const std::string& fileName)
{
    std::string text;
    if (!ReadReplaceableFile(fileName, MaxFileBytes, text))
        return std::vector<Game>();
    return Parse(text);
}

std::vector<ServiceStateFile::Game> ServiceStateFile::Parse(const std::string& text)
{
    std::vector<Game> games;
    XmlElement document;
    try {
        document.parse(text);
    } catch (const std::exception&) {
        return games;
    }
    const XmlElement* root = document.firstChild();
    while (root != nullptr && root->name != "velmor_state")
        root = root->nextSibling();
    if (root == nullptr)
        return games;
    for (const XmlElement* element = root->firstChild(); element != nullptr && games.size() < MaxGames;
         element = element->nextSibling()) {
        if (element->name != "game")
            continue;
        Game game;
        game.name = Field(*element, "name");
        game.version = Field(*element, "version");
        game.lastCheck = Field(*element, "last_check");
        game.outcome = Field(*element, "outcome");
        game.nextCheck = Field(*element, "next_check");
        game.detail = Field(*element, "detail");
        const std::string held = Field(*element, "held");
        game.downloading = !held.empty();
        game.held = Count(held);
        game.size = Count(Field(*element, "size"));
        game.rate = Count(Field(*element, "rate"));
        game.secondsLeft = Count(Field(*element, "time_left"));
        games.push_back(game);
    }
    return games;
}

std::string ServiceStateFile::Game::OutcomeText() const
{
    return downloading ? DownloadingText(held, size) : outcome;
}

std::string ServiceStateFile::Game::DetailText() const
{
    return downloading ? ProgressText(held, size, rate, secondsLeft) : detail;
}

std::string ServiceStateFile::DownloadingText(std::int64_t held, std::int64_t size)
{
    if (size <= 0 || held < 0 || held > size)
        return "Downloading";
    return "Downloading " + std::to_string(held * 100 / size) + " %";
}

std::string ServiceStateFile::ProgressText(std::int64_t held, std::int64_t size, std::int64_t rate,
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
