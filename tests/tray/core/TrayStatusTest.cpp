// The icon's tooltip and menu lines from the state file as the service
// writes it.
#include "tray/core/TrayStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const TwoGames =
    "<velmor_state>\r\n"
    "  <game name=\"Demo Game\" version=\"0.10\" last_check=\"1765823400\" outcome=\"Patching done\"\r\n"
    "        patch=\"demo_0.10_0.9_client.pkg\" next_check=\"1765830600\" />\r\n"
    "  <game name=\"Big &amp; Bold\" version=\"1.0\" last_check=\"1765823400\" outcome=\"Downloading\" patch=\"p\" "
    "next_check=\"1765830600\" held=\"1395864371\" size=\"3221225472\" rate=\"3355443\" time_left=\"545\" />\r\n"
    "</velmor_state>\r\n";

std::string ManyGames(int count)
{
    std::string text = "<velmor_state>";
    for (int i = 0; i < count; ++i)
        text += "<game name=\"Game " + std::to_string(i) + "\" version=\"1\" outcome=\"No new patch\" />";
    return text + "</velmor_state>";
}

}  // namespace

TEST(TrayStatus, EachGameIsALineOfTheTooltipAndTheMenuWithADownloadsProgress)
{
    // The parser decodes no entities: the name is shown as the file has it.
    const auto games = ServiceStateFile::Parse(TwoGames);
    EXPECT_EQ(TrayStatus::Tooltip(games), "Velmor\nDemo Game: Patching done\nBig &amp; Bold: Downloading 43 %");
    EXPECT_EQ(TrayStatus::MenuLines(games),
              (std::vector<std::string>{
                  "Demo Game: Patching done",
                  "Big &amp; Bold: Downloading 43 % (1331.2 of 3072.0 MB, 3.2 MB/s, 10 min left)",
              }));
}

TEST(TrayStatus, WhatTheIconCannotHoldIsCutOrCounted)
{
    struct {
        const char* what;
        std::string file;
        std::string tooltip;
        std::size_t menuLines;
        std::string lastMenuLine;
    } cases[] = {
        {"no state file yet", "", "Velmor: no game checked yet", 1, "No game checked yet"},
        {"a broken file", "<velmor_state><game name=", "Velmor: no game checked yet", 1, "No game checked yet"},
        {"one game", ManyGames(1), "Velmor\nGame 0: No new patch", 1, "Game 0: No new patch"},
        {"as many games as the menu holds", ManyGames(16), "", 16, "Game 15: No new patch"},
        {"one more", ManyGames(17), "", 17, "and 1 more game"},
        {"many more", ManyGames(40), "", 17, "and 24 more games"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto games = ServiceStateFile::Parse(c.file);
        const std::string tooltip = TrayStatus::Tooltip(games);
        EXPECT_LE(tooltip.size(), TrayStatus::kTooltipChars);
        if (!c.tooltip.empty())
            EXPECT_EQ(tooltip, c.tooltip);
        else
            EXPECT_EQ(tooltip.substr(tooltip.size() - 3), "...");
        const auto lines = TrayStatus::MenuLines(games);
        ASSERT_EQ(lines.size(), c.menuLines);
        EXPECT_EQ(lines.back(), c.lastMenuLine);
    }
}
