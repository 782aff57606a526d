#pragma once

#include "xml/XmlElement.h"

// The three switches of Velmor.cfg on what may hold a patch back, under
// `velmor`, each "1" for on and anything else (or nothing) for off: a
// download may start on battery power, on a metered connection, and the
// machine may be woken at the start of the download hours.
struct DownloadSwitches {
    static constexpr const char* kOnBatteryName = "download_on_battery";
    static constexpr const char* kOnMeteredName = "download_on_metered";
    static constexpr const char* kWakeName = "wake_for_download";

    bool onBattery = false;
    bool onMetered = false;
    bool wakeForDownload = false;

    static DownloadSwitches From(const XmlElement& velmor);
    // Writes all three, "1" or "0", each into the first element of its name,
    // added at the end when there is none.
    void WriteInto(XmlElement& velmor) const;

    bool operator==(const DownloadSwitches& other) const
    {
        return onBattery == other.onBattery && onMetered == other.onMetered &&
               wakeForDownload == other.wakeForDownload;
    }
};
