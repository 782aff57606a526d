#pragma once

#include <windows.h>

#include <string>

// A tooltip for a report list that shows the whole text of the cell under the
// mouse when its column cuts it. Made on the mouse's first move over the
// list: a pop-up costs the start-up a desktop window.
class ReportListTips {
public:
    explicit ReportListTips(HWND list);
    ~ReportListTips();
    ReportListTips(const ReportListTips&) = delete;
    ReportListTips& operator=(const ReportListTips&) = delete;

private:
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclass,
                                     DWORD_PTR data);
    void MouseMoved(LPARAM position);
    // The tip for the cell under the mouse, or empty.
    std::string TipAt(POINT point) const;

    HWND list_;
    HWND tooltip_ = nullptr;
    int row_ = -1;
    int column_ = -1;
    std::string tip_;  // what the tooltip shows, kept while it shows
};
