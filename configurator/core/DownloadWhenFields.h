#pragma once

#include "configurator/core/ConfigurationDocument.h"
#include "configurator/core/FormView.h"

// The main window's fields for when patches download: the download hours,
// and the switches for battery power, metered connections and the wake. They
// show the configuration's values, and what the user changes goes into it.
class DownloadWhenFields {
public:
    explicit DownloadWhenFields(FormView& view);

    static bool IsField(int id);
    void Show(ConfigurationDocument& configuration);
    // Takes the fields' values into the configuration; returns whether that
    // changed it.
    bool TakeChange(ConfigurationDocument& configuration);

private:
    // Returns whether the hours are ticked.
    bool EnableHoursFields();

    FormView& view_;
    bool showing_ = false;
};
