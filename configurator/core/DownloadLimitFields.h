#pragma once

#include "configurator/core/ConfigurationDocument.h"
#include "configurator/core/FormView.h"
#include "configurator/core/SpinEdit.h"

// The main window's download limits, always and while a game is played: the
// fields show the configuration's limits, and a limit the user changes goes
// into it.
class DownloadLimitFields {
public:
    explicit DownloadLimitFields(FormView& view);

    // The field with that id, or none.
    SpinEdit* Of(int id);
    void Show(ConfigurationDocument& configuration);
    // Takes the fields' values into the configuration; returns whether that
    // changed it.
    bool TakeChange(ConfigurationDocument& configuration);

private:
    SpinEdit always_;
    SpinEdit playing_;
    bool showing_ = false;
};
