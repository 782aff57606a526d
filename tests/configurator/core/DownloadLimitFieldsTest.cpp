/*
 * Checks that the two download limits agree between the main window's fields and Velmor.cfg, in
 * both directions. One test starts the window on a file, or on none, and reads the fields; the
 * other types into one field, saves and searches the written text for both limits. The cases of a
 * test share one folder, so a file left by one case is still there for the next.
 */
#include "tests/configurator/core/MainFixture.h"

#include <string>

namespace {

const char* const kWithLimits =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>"
    "<download_limit>300</download_limit><download_limit_playing>40</download_limit_playing><games/></velmor>";

using DownloadLimitFieldsTest = MainFixture;

TEST_F(DownloadLimitFieldsTest, ShowTheSavedLimitsOrTheDefaultsWithoutAChange)
{
    struct Case {
        const char* what;
        const char* saved;  // Velmor.cfg; empty: none
        const char* always;
        const char* playing;
    } const cases[] = {
        {"no file: the default configuration", "", "0", "1024"},
        {"saved limits", kWithLimits, "300", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case without a file must come first: nothing removes Velmor.cfg between cases, so
        // after the other one there would be a file to find.
        if (*c.saved)
            WriteWholeFile(dir.file("Velmor.cfg"), c.saved);
        Start();
        EXPECT_EQ(view.GetText(TfrmMain::seDownloadLimit), c.always);
        EXPECT_EQ(view.GetText(TfrmMain::sePlayingLimit), c.playing);
        EXPECT_FALSE(Enabled(TfrmMain::btnSave));
        // The same value typed otherwise is no change either.
        view.SetText(TfrmMain::sePlayingLimit, std::string("0") + c.playing);
        // "01024" is still 1024, so the comparison has to be by number; comparing the texts would
        // enable Save here.
        EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    }
}

TEST_F(DownloadLimitFieldsTest, ATypedLimitIsSavedBoundedWithTheOther)
{
    struct Case {
        int field;
        const char* typed;
        const char* savedAlways;   // as Velmor.cfg holds it after Save
        const char* savedPlaying;
    } const cases[] = {
        {TfrmMain::seDownloadLimit, "512", "512", "40"},
        {TfrmMain::sePlayingLimit, "0", "300", "0"},
        {TfrmMain::seDownloadLimit, "-5", "0", "40"},
        {TfrmMain::sePlayingLimit, "fast", "300", "0"},
        {TfrmMain::seDownloadLimit, "2000000", "1048576", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        // Written anew for each case, because the save of the case before has changed the limits
        // in it.
        WriteWholeFile(dir.file("Velmor.cfg"), kWithLimits);
        Start();
        view.SetText(c.field, c.typed);
        ASSERT_TRUE(Enabled(TfrmMain::btnSave));
        main->btnSaveClick();
        const std::string saved = ReadWholeFile(dir.file("Velmor.cfg"));
        // What is saved is the bounded number, not the typed text: -5 and "fast" become 0, and
        // 2000000 becomes 1048576. The limit that was not typed must keep its saved value.
        EXPECT_NE(saved.find(std::string("<download_limit>") + c.savedAlways + "</download_limit>"), std::string::npos)
            << saved;
        EXPECT_NE(saved.find(std::string("<download_limit_playing>") + c.savedPlaying + "</download_limit_playing>"),
                  std::string::npos)
            << saved;
    }
}

}  // namespace
