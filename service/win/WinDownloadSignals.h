#pragma once

#include "service/core/DownloadConditions.h"

// The machine's local clock, power source and network cost, as Windows
// tells them now.
class WinDownloadSignals : public DownloadConditions::Signals {
public:
    int LocalSecondOfDay() override;
    DownloadConditions::Signal OnBattery() override;
    DownloadConditions::Signal Metered() override;
};
