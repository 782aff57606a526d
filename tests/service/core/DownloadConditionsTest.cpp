/*
 * Checks how raw power and network-cost readings become a three-way signal, and how the download
 * settings are read from Velmor.cfg and acted on. The first test only feeds values to static
 * converters. The second writes a configuration to a temporary directory, reads it back and hands
 * the result to several DownloadConditions objects in turn, all sharing one Told.
 */
#include "service/core/DownloadConditions.h"

#include "base/ProgramDir.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Signal = DownloadConditions::Signal;

// Noon lies outside 9pm-6am, so a Hold of None below shows that hours which could not be read are
// not applied. Mains power and an unmetered line leave no other cause to hold.
class FixedSignals : public DownloadConditions::Signals {
public:
    int LocalSecondOfDay() override { return 12 * 3600; }
    Signal OnBattery() override { return Signal::No; }
    Signal Metered() override { return Signal::No; }
};

}  // namespace

TEST(DownloadConditions, WhatWindowsReportsBecomesASignal)
{
    // The flags as the network list manager's documentation numbers them.
    const unsigned long unrestricted = 0x1, fixed = 0x2, variable = 0x4, overLimit = 0x10000, congested = 0x20000,
                        roaming = 0x40000;
    // A failed reading gives Unknown whatever value comes with it, so the last row does not become
    // No. Congestion or roaming outweighs unrestricted: 0x1 with 0x20000 gives Yes.
    struct {
        const char* what;
        Signal signal;
        Signal expected;
    } const cases[] = {
        {"battery", DownloadConditions::OnBatteryFrom(true, 0), Signal::Yes},
        {"mains", DownloadConditions::OnBatteryFrom(true, 1), Signal::No},
        {"power unknown to the system", DownloadConditions::OnBatteryFrom(true, 255), Signal::Unknown},
        {"power not read", DownloadConditions::OnBatteryFrom(false, 0), Signal::Unknown},
        {"unrestricted", DownloadConditions::MeteredFrom(true, unrestricted), Signal::No},
        {"fixed", DownloadConditions::MeteredFrom(true, fixed), Signal::Yes},
        {"variable", DownloadConditions::MeteredFrom(true, variable), Signal::Yes},
        {"fixed, over its limit", DownloadConditions::MeteredFrom(true, fixed | overLimit), Signal::Yes},
        {"unrestricted but congested", DownloadConditions::MeteredFrom(true, unrestricted | congested), Signal::Yes},
        {"unrestricted but roaming", DownloadConditions::MeteredFrom(true, unrestricted | roaming), Signal::Yes},
        {"cost unknown to the system", DownloadConditions::MeteredFrom(true, 0), Signal::Unknown},
        {"cost not read", DownloadConditions::MeteredFrom(false, unrestricted), Signal::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.signal, c.expected);
    }
}

TEST(DownloadConditions, VelmorCfgGivesTheHoursAndSwitchesAndABadValueIsLoggedOnce)
{
    TempDir dir;
    WriteWholeFile(dir.file("Velmor.cfg"),
                   "<velmor><velmorurl>x</velmorurl><download_hours>9pm-6am</download_hours>"
                   "<download_on_metered>1</download_on_metered><games/></velmor>");
    const DownloadConditions::Configured configured = DownloadConditions::Read(dir.path());
    // Unreadable hours fall back to any hour, and their text is kept for the log line.
    EXPECT_TRUE(configured.hours.Always());
    EXPECT_EQ(configured.hoursUnread, "9pm-6am");
    EXPECT_TRUE(configured.switches.onMetered);
    EXPECT_FALSE(configured.switches.onBattery);

    const LogCursor log;
    FixedSignals signals;
    DownloadConditions::Told told;
    // Each turn builds a new object, so the complaint can stay at one line only if its having been
    // made outlives the object.
    for (int run = 0; run < 3; ++run) {
        DownloadConditions conditions(configured, signals, false, told, [] { return std::uint64_t(0); },
                                      [] { return std::int64_t(0); });
        EXPECT_EQ(conditions.ForDownload(), DownloadConditions::Hold::None);
    }
    EXPECT_EQ(log.Count("The download hours 9pm-6am in Velmor.cfg are not HH:MM-HH:MM: patches download at any hour"),
              1);

    // Nothing was created under this path, so the defaults apply: any hour and all three switches
    // off.
    const DownloadConditions::Configured missing = DownloadConditions::Read(JoinPath(dir.path(), "none"));
    EXPECT_TRUE(missing.hours.Always());
    EXPECT_FALSE(missing.switches.onBattery || missing.switches.onMetered || missing.switches.wakeForDownload);
}
