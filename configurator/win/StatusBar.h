#pragma once

#include "configurator/core/FormLayout.h"

#include <windows.h>

#include <map>
#include <string>

// A form's status bar: one part per status panel of its design, each with
// its text, alignment and bevel. Its window is a child of the form's and
// ends with it.
class StatusBar {
public:
    // Makes the bar when the design has panels; else there is none.
    StatusBar(const FormDesign& design, HWND form);

    bool Has(int id) const { return Panel(id) != nullptr; }
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;

    // The panels' widths at the screen's DPI, and the form's font.
    void ApplyDpi(HFONT font, int dpi);
    // Follows the form's new size.
    void Resize();

private:
    const ComponentDesign* Panel(int id) const;

    const FormDesign& design_;
    HWND window_ = nullptr;
    std::map<int, std::string> texts_;
};
