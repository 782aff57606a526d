#pragma once

#include "configurator/core/FormLayout.h"

// The main window's design: its components with their places, anchors and
// first states, by the ids of TfrmMain.
class MainWindowLayout {
public:
    static const FormDesign& Design();
};
