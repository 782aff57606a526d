#pragma once

#include "game/DownloadHours.h"
#include "game/DownloadSwitches.h"

#include <cstdint>
#include <functional>
#include <string>

// Whether a patch may download, or a launcher start, now. Patches download
// within the download hours of local time, not on battery power and not over
// a metered connection, unless the configuration allows either; a check the
// player asked for is not held to the hours. A signal that cannot be read
// holds nothing back: a machine whose power or network cost Windows cannot
// tell must still be kept up to date.
class DownloadConditions {
public:
    enum class Signal { No, Yes, Unknown };

    // What the machine says now.
    class Signals {
    public:
        virtual ~Signals() = default;
        // Seconds since local midnight.
        virtual int LocalSecondOfDay() = 0;
        virtual Signal OnBattery() = 0;
        virtual Signal Metered() = 0;
    };

    // The signals from what Windows reports (read: whether it could be
    // asked). GetSystemPowerStatus's ACLineStatus: 0 is battery, 1 mains,
    // anything else unknown. INetworkCostManager::GetCost's flags: anything
    // but unrestricted alone is metered; 0 is Windows' own "unknown".
    static Signal OnBatteryFrom(bool read, unsigned acLineStatus);
    static Signal MeteredFrom(bool read, unsigned long cost);

    // What the service logged once per service run: a signal that cannot be
    // read, and the download hours' value that could not be.
    struct Told {
        bool batteryUnread = false;
        bool meteredUnread = false;
        std::string hoursUnread;
    };

    enum class Hold { None, Hours, Battery, Metered };

    // What Velmor.cfg in directory says as a run starts: no hours and both
    // switches off when it cannot be read.
    struct Configured {
        DownloadHours hours;
        DownloadSwitches switches;
        // The download hours' value that does not read, empty when it does.
        std::string hoursUnread;
    };
    static Configured Read(const std::string& directory);

    // How long an answer of the signals holds while a download runs: they
    // are not asked at every piece of the body.
    static constexpr std::uint64_t kCheckEveryMs = 5000;

    // Logs, once per service run, what could not be read.
    // now: the schedule's clock, for when the hours begin.
    DownloadConditions(const Configured& configured, Signals& signals, bool playerAsked, Told& told,
                       std::function<std::uint64_t()> steadyMs, std::function<std::int64_t()> now);

    // What holds a download back now, reading the signals; Hours first.
    Hold ForDownload();
    // The same for a download in flight, with the signals asked at most
    // every kCheckEveryMs, ForDownload's reading included.
    Hold WhileDownloading();
    // A launcher waits only for the hours.
    Hold ForLauncher();
    // Why, in the player's words: "the download hours begin at 01:00".
    std::string Reason(Hold hold) const;
    // When the hours begin next, on the schedule's clock: now within them.
    std::int64_t HoursBegin();

private:
    bool OutsideHours();
    bool Holds(Signal signal, bool allowed, bool& toldUnread, const char* what);

    Configured configured_;
    Signals& signals_;
    bool playerAsked_;
    Told& told_;
    std::function<std::uint64_t()> steadyMs_;
    std::function<std::int64_t()> now_;
    bool checked_ = false;
    std::uint64_t checkedMs_ = 0;
    Hold lastHold_ = Hold::None;
};
