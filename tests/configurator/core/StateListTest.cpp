// The main window's state list: what the service's state file says about each
// game, refreshed with the status check; a file it cannot read shows nothing.
#include "configurator/core/ServiceStateRows.h"
#include "tests/configurator/core/MainFixture.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The second game has next_check 0, which stands for no planned check and leaves that column
// empty. Its last check is 60 seconds after the first game's, so it shows one minute later.
const char* const TwoGames =
    "<velmor_state>\r\n"
    "  <game name=\"Demo Game\" version=\"0.10\" last_check=\"1765823400\" outcome=\"Patching done\"\r\n"
    "        patch=\"demo_0.10_0.9_client.pkg\" next_check=\"1765830600\" />\r\n"
    "  <game name=\"Other\" version=\"2.1\" last_check=\"1765823460\" outcome=\"Patch held back\"\r\n"
    "        patch=\"o_2.2_2.1_client.pkg\" next_check=\"0\" />\r\n"
    "</velmor_state>\r\n";

class StateListTest : public MainFixture {
protected:
    // The times show in local time: the tests' local time is UTC.
    void SetUp() override
    {
        // Setting the variable is not enough by itself: tzset makes the C library take it over
        // before any time is formatted.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // A row is one string with six columns separated by tabs: name, version, last check, outcome,
    // next check and details. Empty columns keep their tabs, so each row has five of them.
    const std::vector<std::string>& Rows() const { return view.Items(TfrmMain::lvStates); }

};

// The boxes a window showed, besides the one about the game definitions that
// these tests do not serve.
std::vector<std::string> Boxes(const FakeView& shown)
{
    // Only the titles are kept, those of ordinary boxes first and those of system messages after
    // them, so the result does not give the order in which the boxes came up.
    std::vector<std::string> captions;
    for (const auto& box : shown.messages)
        if (box.second != "Failed downloading game definitions")
            captions.push_back(box.second);
    for (const auto& box : shown.systemMessages)
        captions.push_back(box.second);
    return captions;
}

}  // namespace

TEST_F(StateListTest, EveryGameOfTheStateFileIsARowRefreshedWithTheStatusCheck)
{
    WriteWholeFile(dir.file("Velmor.state"), TwoGames);
    Start();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Demo Game\t0.10\t15.12.2025 18.30\tPatching done\t15.12.2025 20.30\t",
                          "Other\t2.1\t15.12.2025 18.31\tPatch held back\t\t",
                      }));

    // The service's next run rewrites the file; the next tick shows it.
    WriteWholeFile(dir.file("Velmor.state"), "<velmor_state><game name=\"Demo Game\" version=\"0.11\" last_check=\"1765830600\" "
                              "outcome=\"Patching failed\" patch=\"p\" next_check=\"1765837800\" /></velmor_state>");
    view.Tick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Demo Game\t0.11\t15.12.2025 20.30\tPatching failed\t15.12.2025 22.30\t"}));

    // The file gone: an empty list, and no box.
    std::remove(dir.file("Velmor.state").c_str());
    view.Tick();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Boxes(view), std::vector<std::string>());
}

TEST_F(StateListTest, TimesBeyond2038ShowAsTheyAre)
{
    WriteWholeFile(dir.file("Velmor.state"), "<velmor_state><game name=\"A\" version=\"1\" last_check=\"2208988805\" "
                                             "outcome=\"No new patch\" patch=\"\" next_check=\"2209078800\" /></velmor_state>");
    Start();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A\t1\t1.1.2040 0.00\tNo new patch\t2.1.2040 1.00\t"}));
}

// The year shows: a check planned for next year is not one for this year.
TEST_F(StateListTest, TimesShowWithTheirYearInTheUsersLocaleOrAsNumbers)
{
    struct {
        const char* what;
        const char* unixTime;
        bool localeWrites;
        const char* shown;
    } cases[] = {
        {"the locale's date and time", "1765823400", true, "15.12.2025 18.30"},
        {"a system that writes no date", "1765823400", false, "2025-12-15 18:30"},
        {"never", "0", true, ""},
        {"no time at all", "soon", true, ""},
        {"before 1970", "-5", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dates.writes = c.localeWrites;
        EXPECT_EQ(ServiceStateRows::LocalTime(c.unixTime, dates), c.shown);
    }
}

TEST_F(StateListTest, AStateFileThatCannotBeReadShowsAnEmptyList)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> rows;
    } cases[] = {
        {"cut off", std::string(TwoGames).substr(0, 120), {}},
        {"not XML", "Velmor", {}},
        {"another document", "<velmor><games><game name=\"A\" /></games></velmor>", {}},
        {"empty", "", {}},
        {"oversized", "<velmor_state>" + std::string(300 * 1024, ' ') + "<game name=\"A\" /></velmor_state>", {}},
        {"fields missing or not numbers", "<velmor_state><game name=\"A\" last_check=\"soon\" /></velmor_state>",
         {"A\t\t\t\t\t"}},
        {"line breaks and tabs that would add columns or lines",
         "<velmor_state><game name=\"A&#9;B\" version=\"1\t2\" outcome=\"x\r\ny\" /></velmor_state>",
         {"A&#9;B\t1 2\t\tx  y\t\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        FakeView freshView(MainWindowLayout::Design());
        WriteWholeFile(fresh.file("Velmor.state"), c.content);
        TfrmMain form(freshView, scm, web, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        EXPECT_EQ(freshView.Items(TfrmMain::lvStates), c.rows);
        EXPECT_EQ(Boxes(freshView), std::vector<std::string>());
    }
}

TEST_F(StateListTest, ADownloadShowsHowFarItHasComeAndAWaitingGameWhy)
{
    WriteWholeFile(dir.file("Velmor.state"),
                   "<velmor_state>"
                   "<game name=\"Big\" version=\"1.0\" last_check=\"1765823400\" outcome=\"Downloading\" patch=\"p\" "
                   "next_check=\"1765830600\" held=\"1395864371\" size=\"3221225472\" rate=\"3355443\" "
                   "time_left=\"545\" />"
                   "<game name=\"Waits\" version=\"2.0\" last_check=\"1765823400\" outcome=\"Patch waiting\" patch=\"q\" "
                   "next_check=\"1765830600\" detail=\"Game.exe was running\" />"
                   "</velmor_state>");
    Start();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Big\t1.0\t15.12.2025 18.30\tDownloading 43 %\t15.12.2025 20.30\t1331.2 of 3072.0 MB, 3.2 MB/s, 10 min left",
                          "Waits\t2.0\t15.12.2025 18.30\tPatch waiting\t15.12.2025 20.30\tGame.exe was running",
                      }));
}

TEST_F(StateListTest, AnUnchangedFileLeavesTheListAlone)
{
    WriteWholeFile(dir.file("Velmor.state"), TwoGames);
    Start();
    // A refill every second would make the list flicker and lose the
    // administrator's selection.
    view.AddItem(TfrmMain::lvStates, "marker");
    // The file has two games. The marker survives as a third row only if the tick did not clear
    // and refill the list.
    view.Tick();
    EXPECT_EQ(Rows().size(), 3u);
}
