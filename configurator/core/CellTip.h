#pragma once

#include <string>

// A report list's cell that its column cuts ("Launcher not tru...") shows its
// whole text in a tooltip; one that fits shows none.
class CellTip {
public:
    // What the list leaves free on each side of a cell's text, in pixels.
    static const int kCellMargin = 6;

    // The tooltip of a cell whose text is textWidth pixels wide in a column
    // columnWidth pixels wide: the whole text when the list cuts it, else
    // empty.
    static std::string For(const std::string& text, int textWidth, int columnWidth);
};
