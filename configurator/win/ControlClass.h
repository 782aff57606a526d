#pragma once

#include "configurator/core/FormLayout.h"

#include <windows.h>

// The native control that shows a component kind: its window class and
// styles, beside what every child control has. Forms, status panels and
// timers have none.
struct ControlClass {
    ComponentKind kind;
    const char* className;
    DWORD style;
    DWORD exStyle;

    // nullptr for a kind without a control of its own.
    static const ControlClass* Of(ComponentKind kind);
};
