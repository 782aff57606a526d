// The notifications a player gets as the service rewrites its state file.
#include "tray/core/TrayNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Game(const std::string& name, const std::string& outcome, const std::string& detail = "",
                 const std::string& extra = "")
{
    return "<game name=\"" + name + "\" version=\"0.11\" outcome=\"" + outcome + "\" detail=\"" + detail + "\" " +
           extra + " />";
}

std::vector<ServiceStateFile::Game> File(const std::string& games)
{
    return ServiceStateFile::Parse("<velmor_state>" + games + "</velmor_state>");
}

std::vector<std::string> Told(const std::vector<TrayNotices::Notice>& notices)
{
    std::vector<std::string> told;
    for (const auto& notice : notices)
        told.push_back(notice.title + " | " + notice.text);
    return told;
}

}  // namespace

TEST(TrayNotices, WhatThePlayerFindsAtLogonIsNoNews)
{
    TrayNotices notices;
    EXPECT_EQ(Told(notices.Update(File(Game("A", "Patching done") + Game("B", "Patching failed")))),
              std::vector<std::string>());
    // Read again unchanged: still nothing.
    EXPECT_EQ(Told(notices.Update(File(Game("A", "Patching done") + Game("B", "Patching failed")))),
              std::vector<std::string>());
}

TEST(TrayNotices, AChangedOutcomeTellsWhatThePlayerMayActOn)
{
    const std::string waiting = "Game.exe was running: the launcher applies the patch when you start the game";
    struct {
        const char* what;
        std::string before;
        std::string after;
        std::vector<std::string> told;
    } cases[] = {
        {"a download that was applied", Game("A", "Downloading", "", "held=\"5\" size=\"10\""),
         Game("A", "Patching done"), {"A is up to date | A patch was applied: the game is now at version 0.11."}},
        {"a patch that waits for the player", Game("A", "No new patch"), Game("A", "Patch waiting", waiting),
         {"A patch for A is waiting | " + waiting}},
        {"a failure with its reason", Game("A", "Downloading"),
         Game("A", "Patching failed", "The launcher wrote an error"),
         {"A: Patching failed | The launcher wrote an error"}},
        {"a refusal without a reason", Game("A", "No new patch"), Game("A", "Launcher not trusted"),
         {"A: Launcher not trusted | Click for the Velmor configuration."}},
        {"a game new to the file", Game("A", "No new patch"),
         Game("A", "No new patch") + Game("B", "Patch held back", "It failed 3 times"),
         {"B: Patch held back | It failed 3 times"}},
        {"two games at once, in the file's order", Game("A", "Downloading") + Game("B", "Downloading"),
         Game("A", "Not enough space") + Game("B", "Patching done"),
         {"A: Not enough space | Click for the Velmor configuration.",
          "B is up to date | A patch was applied: the game is now at version 0.11."}},
        // No news: a download starting, going on or pausing, no patch, a
        // feed that the next check tries again, an outcome the tray does
        // not know.
        {"a download starts", Game("A", "No new patch"), Game("A", "Downloading", "", "held=\"0\""), {}},
        {"a download goes on", Game("A", "Downloading", "", "held=\"1\""),
         Game("A", "Downloading", "", "held=\"9\""), {}},
        {"a download pauses", Game("A", "Downloading"), Game("A", "Download paused"), {}},
        {"no patch after an applied one", Game("A", "Patching done"), Game("A", "No new patch"), {}},
        {"the feed not read", Game("A", "No new patch"), Game("A", "Feed not read"), {}},
        {"the feed out of date", Game("A", "No new patch"), Game("A", "Feed out of date"), {}},
        {"an unknown outcome", Game("A", "No new patch"), Game("A", "Something new"), {}},
        {"the same failure again", Game("A", "Patching failed"), Game("A", "Patching failed", "again"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrayNotices notices;
        notices.Update(File(c.before));
        EXPECT_EQ(Told(notices.Update(File(c.after))), c.told);
    }
}

TEST(TrayNotices, AGameThatLeftTheFileIsNewWhenItComesBack)
{
    TrayNotices notices;
    notices.Update(File(Game("A", "Patching done")));
    notices.Update(File(Game("B", "No new patch")));
    EXPECT_EQ(Told(notices.Update(File(Game("A", "Patching done") + Game("B", "No new patch")))),
              std::vector<std::string>{"A is up to date | A patch was applied: the game is now at version 0.11."});
}

TEST(TrayNotices, TextsLongerThanTheNotificationHoldsAreCut)
{
    TrayNotices notices;
    notices.Update(File(Game(std::string(100, 'n'), "No new patch")));
    const auto told = notices.Update(File(Game(std::string(100, 'n'), "Patching failed", std::string(300, 'd'))));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, std::string(60, 'n') + "...");
    EXPECT_EQ(told[0].text, std::string(252, 'd') + "...");
}
