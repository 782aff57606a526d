#include "service/win/WinDownloadSignals.h"

#include "win32/NetworkCost.h"
#include "win32/PowerStatus.h"

#include <windows.h>

int WinDownloadSignals::LocalSecondOfDay()
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    return (local.wHour * 60 + local.wMinute) * 60 + local.wSecond;
}

DownloadConditions::Signal WinDownloadSignals::OnBattery()
{
    unsigned acLineStatus = 0;
    const bool read = ReadAcLineStatus(acLineStatus);
    return DownloadConditions::OnBatteryFrom(read, acLineStatus);
}

DownloadConditions::Signal WinDownloadSignals::Metered()
{
    unsigned long cost = 0;
    const bool read = ReadNetworkCost(cost);
    return DownloadConditions::MeteredFrom(read, cost);
}
