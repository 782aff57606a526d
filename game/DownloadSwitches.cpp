#include "game/DownloadSwitches.h"

#include "xml/XmlException.h"

#include <string>

namespace {

bool ReadSwitch(const XmlElement& velmor, const char* name)
{
    // Lookups move the element's cursor: they run on a copy.
    XmlElement copy(velmor);
    try {
        return std::string(copy.getChild(name)->getValue()) == "1";
    } catch (const XmlException&) {
        return false;
    }
}

}  // namespace

DownloadSwitches DownloadSwitches::From(const XmlElement& velmor)
{
    DownloadSwitches switches;
    switches.onBattery = ReadSwitch(velmor, kOnBatteryName);
    switches.onMetered = ReadSwitch(velmor, kOnMeteredName);
    switches.wakeForDownload = ReadSwitch(velmor, kWakeName);
    return switches;
}

void DownloadSwitches::WriteInto(XmlElement& velmor) const
{
    velmor.query(kOnBatteryName)->value = onBattery ? "1" : "0";
    velmor.query(kOnMeteredName)->value = onMetered ? "1" : "0";
    velmor.query(kWakeName)->value = wakeForDownload ? "1" : "0";
}
