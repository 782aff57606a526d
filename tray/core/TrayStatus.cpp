#include "tray/core/TrayStatus.h"

#include "base/PrintableText.h"

namespace {

const char* const kProduct = "Velmor";

}  // namespace

std::string TrayStatus::Tooltip(const std::vector<ServiceStateFile::Game>& games)
{
    if (games.empty())
        return std::string(kProduct) + ": no game checked yet";
    std::string tip = kProduct;
    for (const ServiceStateFile::Game& game : games)
        tip += "\n" + game.name + ": " + game.OutcomeText();
    return FittedText(tip, kTooltipChars);
}

std::vector<std::string> TrayStatus::MenuLines(const std::vector<ServiceStateFile::Game>& games)
{
    std::vector<std::string> lines;
    if (games.empty()) {
        lines.push_back("No game checked yet");
        return lines;
    }
    for (const ServiceStateFile::Game& game : games) {
        if (lines.size() == kMenuGames) {
            const std::size_t more = games.size() - kMenuGames;
            lines.push_back("and " + std::to_string(more) + (more == 1 ? " more game" : " more games"));
            break;
        }
        std::string line = game.name + ": " + game.OutcomeText();
        if (game.downloading)
            line += " (" + game.DetailText() + ")";
        lines.push_back(line);
    }
    return lines;
}
