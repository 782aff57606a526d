/*
 * Checks when downloads are allowed: the hours window and the battery, metered and wake switches,
 * read from Velmor.cfg into the main window and written back. The first test compares the fields
 * with the saved elements or their defaults. The second makes one change as the user would and
 * looks at the Save button first, then at the saved text. Input that makes no valid window of
 * hours has to leave Save disabled, so those cases end before the save.
 */
#include "tests/configurator/core/MainFixture.h"

#include <functional>
#include <string>

namespace {

const char* const kPlain =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>"
    "<games/></velmor>";
// Has no battery element on purpose, so one file shows saved values and a default together.
const char* const kNight =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>"
    "<download_hours>23:00-06:30</download_hours><download_on_metered>1</download_on_metered>"
    "<wake_for_download>1</wake_for_download><games/></velmor>";

using DownloadWhenFieldsTest = MainFixture;

bool Holds(const std::string& saved, const std::string& text)
{
    return saved.find(text) != std::string::npos;
}

}  // namespace

TEST_F(DownloadWhenFieldsTest, ShowTheSavedHoursAndSwitchesOrTheirDefaultsWithoutAChange)
{
    struct Case {
        const char* what;
        const char* saved;
        bool hours;
        const char* start;
        const char* end;
        bool battery, metered, wake;
    } const cases[] = {
        {"no file: the default configuration", "", false, "01:00", "07:00", false, false, false},
        {"none saved", kPlain, false, "01:00", "07:00", false, false, false},
        {"saved", kNight, true, "23:00", "06:30", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text means no file. That case has to stay first, since later cases leave their
        // Velmor.cfg in the shared folder.
        if (*c.saved)
            WriteWholeFile(dir.file("Velmor.cfg"), c.saved);
        Start();
        EXPECT_EQ(view.IsChecked(TfrmMain::cbDownloadHours), c.hours);
        EXPECT_EQ(view.GetText(TfrmMain::edtHoursStart), c.start);
        EXPECT_EQ(view.GetText(TfrmMain::edtHoursEnd), c.end);
        // The times and the wake only mean something with hours.
        EXPECT_EQ(Enabled(TfrmMain::edtHoursStart), c.hours);
        // The fake's Toggle does nothing on a disabled check box, so wake can be ticked only once
        // the hours are.
        EXPECT_EQ(Enabled(TfrmMain::cbWakeForDownload), c.hours);
        EXPECT_EQ(view.IsChecked(TfrmMain::cbOnBattery), c.battery);
        EXPECT_EQ(view.IsChecked(TfrmMain::cbOnMetered), c.metered);
        EXPECT_EQ(view.IsChecked(TfrmMain::cbWakeForDownload), c.wake);
        // Filling the fields at the start must not count as an edit, even where defaults are shown
        // for elements the file lacks.
        EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    }
}

TEST_F(DownloadWhenFieldsTest, WhatTheUserSetsIsSavedAndTimesThatDoNotReadAreNot)
{
    struct Case {
        const char* what;
        const char* saved;
        std::function<void(FakeView&)> change;
        bool saveEnabled;
        const char* holds;      // in Velmor.cfg after Save
        // Guards against leftovers: unticking the hours must write an empty element with no trace
        // of 23:00, and allowing battery must not add hours to a file that had none.
        const char* holdsNot;
    } const cases[] = {
        {"hours ticked: the times shown", kPlain, [](FakeView& v) { v.Toggle(TfrmMain::cbDownloadHours); }, true,
         "<download_hours>01:00-07:00</download_hours>", "<download_on_battery>1"},
        {"hours unticked: always", kNight, [](FakeView& v) { v.Toggle(TfrmMain::cbDownloadHours); }, true,
         "<download_hours />", "23:00"},
        {"a time typed", kNight, [](FakeView& v) { v.SetText(TfrmMain::edtHoursEnd, "05:15"); }, true,
         "<download_hours>23:00-05:15</download_hours>", "06:30"},
        {"a time half typed", kNight, [](FakeView& v) { v.SetText(TfrmMain::edtHoursEnd, "5:1"); }, false, "", ""},
        {"a window without length", kNight, [](FakeView& v) { v.SetText(TfrmMain::edtHoursEnd, "23:00"); }, false,
         "", ""},
        {"battery allowed", kPlain, [](FakeView& v) { v.Toggle(TfrmMain::cbOnBattery); }, true,
         "<download_on_battery>1</download_on_battery>", "<download_hours>"},
        {"metered forbidden again", kNight, [](FakeView& v) { v.Toggle(TfrmMain::cbOnMetered); }, true,
         "<download_on_metered>0</download_on_metered>", "<download_on_metered>1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from its own file, whatever the previous case saved.
        WriteWholeFile(dir.file("Velmor.cfg"), c.saved);
        Start();
        c.change(view);
        EXPECT_EQ(Enabled(TfrmMain::btnSave), c.saveEnabled);
        // There is nothing to look for in the file when Save is disabled: "5:1" is no complete
        // time, and 23:00 to 23:00 is a window without length.
        if (!c.saveEnabled)
            continue;
        main->btnSaveClick();
        const std::string saved = ReadWholeFile(dir.file("Velmor.cfg"));
        EXPECT_TRUE(Holds(saved, c.holds)) << saved;
        EXPECT_FALSE(Holds(saved, c.holdsNot)) << saved;
    }
}
