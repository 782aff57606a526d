/*
 * Checks how a daily download window and three download switches are read from the children of a
 * velmor element and written back. Velmor wraps a fragment of markup into such an element, and At
 * turns a clock time into seconds of the day. Text from the element goes through From, which falls
 * back to no window and hands out a value it can't read, while the time table feeds bare text to
 * Parse. The writing tests read the element again after WriteInto, so a writer and reader that
 * disagree fail here.
 */
#include "game/DownloadHours.h"
#include "game/DownloadSwitches.h"

#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The child is returned as a copy, because document ends with this call. The fragment goes in
// unescaped, so it must be well-formed markup by itself.
XmlElement Velmor(const std::string& inner)
{
    XmlElement document;
    document.parse("<velmor><velmorurl>http://x/</velmorurl>" + inner + "</velmor>");
    return *document.getChild("velmor");
}

// Serves for a time of day and for a length of time alike: At(0, 59, 59) is 3599, one second short
// of At(1, 0), which is 3600.
int At(int hours, int minutes, int seconds = 0)
{
    return (hours * 60 + minutes) * 60 + seconds;
}

}  // namespace

TEST(DownloadHours, ReadsAWindowOrAlwaysAndNamesAValueNotRead)
{
    struct Case {
        const char* what;
        const char* inner;   // children of velmor besides velmorurl
        const char* text;    // the window read, empty for always
        const char* unread;  // the value named in the log
    } const cases[] = {
        {"missing", "", "", ""},
        {"empty", "<download_hours></download_hours>", "", ""},
        {"a night", "<download_hours>01:00-07:00</download_hours>", "01:00-07:00", ""},
        {"wraps past midnight", "<download_hours>23:00-06:30</download_hours>", "23:00-06:30", ""},
        {"the day's last minute", "<download_hours>00:00-23:59</download_hours>", "00:00-23:59", ""},
        {"as an attribute", "<x download_hours=\"02:15-03:45\"/>", "", ""},
        {"no length", "<download_hours>05:00-05:00</download_hours>", "", "05:00-05:00"},
        {"hour 24", "<download_hours>24:00-06:00</download_hours>", "", "24:00-06:00"},
        {"minute 60", "<download_hours>01:60-06:00</download_hours>", "", "01:60-06:00"},
        {"one digit", "<download_hours>1:00-7:00</download_hours>", "", "1:00-7:00"},
        {"blanks", "<download_hours>01:00 - 07:00</download_hours>", "", "01:00 - 07:00"},
        {"trailing text", "<download_hours>01:00-07:00x</download_hours>", "", "01:00-07:00x"},
        {"twelve-hour clock", "<download_hours>1am-7am</download_hours>", "", "1am-7am"},
        {"another separator", "<download_hours>01:00~07:00</download_hours>", "", "01:00~07:00"},
        {"signs", "<download_hours>-1:00-07:00</download_hours>", "", "-1:00-07:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with text in it, so that the rows expecting "" prove From clears the string and
        // does not just leave it alone.
        std::string unread = "left over";
        const DownloadHours hours = DownloadHours::From(Velmor(c.inner), unread);
        EXPECT_EQ(hours.Text(), c.text);
        // A refused value counts as no window: "05:00-05:00" gives an empty text, Always is true,
        // and the value itself comes back in unread.
        EXPECT_EQ(hours.Always(), std::string(c.text).empty());
        EXPECT_EQ(unread, c.unread);
    }
}

TEST(DownloadHours, HoldsFromItsStartUpToItsEndAcrossMidnight)
{
    struct Case {
        const char* what;
        const char* window;
        int second;          // of the local day
        bool inside;
        // Zero while inside. After the end it runs over midnight to the next start: from 07:00 to
        // 01:00 is 24 - 7 + 1 = 18 hours.
        int untilStart;      // seconds until the window begins
    } const cases[] = {
        {"always", "", At(12, 0), true, 0},
        {"before a night window", "01:00-07:00", At(0, 59, 59), false, 1},
        {"at its start", "01:00-07:00", At(1, 0), true, 0},
        {"inside", "01:00-07:00", At(4, 30), true, 0},
        {"its last second", "01:00-07:00", At(6, 59, 59), true, 0},
        {"at its end", "01:00-07:00", At(7, 0), false, At(18, 0)},
        {"in the evening", "01:00-07:00", At(20, 0), false, At(5, 0)},
        {"wrapping: before", "23:00-06:30", At(22, 59), false, 60},
        {"wrapping: at its start", "23:00-06:30", At(23, 0), true, 0},
        {"wrapping: just before midnight", "23:00-06:30", At(23, 59, 59), true, 0},
        {"wrapping: at midnight", "23:00-06:30", At(0, 0), true, 0},
        {"wrapping: its last second", "23:00-06:30", At(6, 29, 59), true, 0},
        {"wrapping: at its end", "23:00-06:30", At(6, 30), false, At(16, 30)},
        {"wrapping: at noon", "23:00-06:30", At(12, 0), false, At(11, 0)},
        {"from midnight", "00:00-06:00", At(23, 59, 59), false, 1},
        {"to midnight's minute", "22:00-00:00", At(23, 59), true, 0},
        {"to midnight's minute: after", "22:00-00:00", At(0, 0), false, At(22, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadHours hours;
        // The first row passes an empty text, so Parse must accept that too, as a window that
        // always holds.
        ASSERT_TRUE(DownloadHours::Parse(c.window, hours));
        // The start belongs to the window and the end does not: 06:59:59 is inside 01:00-07:00,
        // 07:00:00 is outside. Where the start is later than the end, both the evening and the
        // early morning are inside.
        EXPECT_EQ(hours.Contains(c.second), c.inside);
        EXPECT_EQ(hours.SecondsUntilStart(c.second), c.untilStart);
    }
}

TEST(DownloadHours, WritesItsTextIntoTheElementThereOrANewOne)
{
    XmlElement velmor = Velmor("<download_hours>bad</download_hours><games/>");
    DownloadHours hours;
    ASSERT_TRUE(DownloadHours::Parse("23:05-04:10", hours));
    hours.WriteInto(velmor);
    std::string unread;
    EXPECT_EQ(DownloadHours::From(velmor, unread).Text(), "23:05-04:10");
    EXPECT_STREQ(velmor.getChild("download_hours")->getValue(), "23:05-04:10");
    // A missing child would throw, so this also checks that the neighbouring element survived the
    // write.
    EXPECT_STREQ(velmor.getChild("games")->getValue(), "");

    XmlElement fresh = Velmor("");
    // Having no window is written as an empty element, which the reading table above takes as
    // always.
    DownloadHours().WriteInto(fresh);
    EXPECT_STREQ(fresh.getChild("download_hours")->getValue(), "");
}

TEST(DownloadSwitches, OnlyOneTurnsASwitchOnAndAllThreeAreWritten)
{
    struct Case {
        const char* what;
        const char* inner;
        // Only the text "1" turns a switch on; "yes", "2" and "on" count as off, just as a missing
        // element does.
        bool battery, metered, wake;
    } const cases[] = {
        {"none: all off", "", false, false, false},
        {"all on",
         "<download_on_battery>1</download_on_battery><download_on_metered>1</download_on_metered>"
         "<wake_for_download>1</wake_for_download>",
         true, true, true},
        {"one each", "<download_on_metered>1</download_on_metered>", false, true, false},
        {"other values are off",
         "<download_on_battery>yes</download_on_battery><download_on_metered>2</download_on_metered>"
         "<wake_for_download>on</wake_for_download>",
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlElement velmor = Velmor(c.inner);
        const DownloadSwitches read = DownloadSwitches::From(velmor);
        EXPECT_EQ(read.onBattery, c.battery);
        EXPECT_EQ(read.onMetered, c.metered);
        EXPECT_EQ(read.wakeForDownload, c.wake);
        // Writing the opposite of what was read makes every switch change, so one that WriteInto
        // skipped would keep its old value and fail the comparison. In the "all on" row this means
        // an off must replace a 1 already there.
        DownloadSwitches flipped;
        flipped.onBattery = !c.battery;
        flipped.onMetered = !c.metered;
        flipped.wakeForDownload = !c.wake;
        flipped.WriteInto(velmor);
        EXPECT_TRUE(DownloadSwitches::From(velmor) == flipped);
    }
}
