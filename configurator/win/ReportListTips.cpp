#include "configurator/win/ReportListTips.h"

#include "configurator/core/CellTip.h"

#include <commctrl.h>

namespace {

const UINT_PTR SubclassId = 2;
// A cell's text is read up to this many characters; the state list's are
// far shorter.
const int MaxCellText = 1024;

}  // namespace

ReportListTips::ReportListTips(HWND list) : list_(list)
{
    SetWindowSubclass(list_, &ReportListTips::ListProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

ReportListTips::~ReportListTips()
{
    if (IsWindow(list_))
        RemoveWindowSubclass(list_, &ReportListTips::ListProc, SubclassId);
    if (tooltip_ != nullptr && IsWindow(tooltip_))
        DestroyWindow(tooltip_);
}

std::string ReportListTips::TipAt(POINT point) const
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    if (SendMessageA(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 || hit.iItem < 0)
        return std::string();
    std::string text(MaxCellText, '\0');
    LVITEMA cell = {};
    cell.iSubItem = hit.iSubItem;
    cell.pszText = &text[0];
    cell.cchTextMax = MaxCellText;
    const LRESULT length =
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(hit.iItem), reinterpret_cast<LPARAM>(&cell));
    text.resize(static_cast<std::size_t>(length));
    const int textWidth =
        static_cast<int>(SendMessageA(list_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
    const int columnWidth = static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, hit.iSubItem, 0));
    return CellTip::For(text, textWidth, columnWidth);
}

void ReportListTips::MouseMoved(LPARAM position)
{
    if (tooltip_ == nullptr) {
        tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list_, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        if (tooltip_ == nullptr)
            return;
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = list_;
        tool.uId = reinterpret_cast<UINT_PTR>(list_);
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        // Wide texts wrap instead of running off the screen.
        SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    LVHITTESTINFO hit = {};
    hit.pt = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SendMessageA(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Into another cell: the tip shown goes, and the next asks afresh.
    if (hit.iItem != row_ || hit.iSubItem != column_) {
        row_ = hit.iItem;
        column_ = hit.iSubItem;
        SendMessageA(tooltip_, TTM_POP, 0, 0);
    }
}

LRESULT CALLBACK ReportListTips::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data)
{
    auto* self = reinterpret_cast<ReportListTips*>(data);
    try {
        if (message == WM_MOUSEMOVE) {
            self->MouseMoved(lParam);
        } else if (message == WM_NOTIFY && self->tooltip_ != nullptr &&
                   reinterpret_cast<NMHDR*>(lParam)->hwndFrom == self->tooltip_ &&
                   reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOA) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            self->tip_ = self->TipAt(point);
            reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = &self->tip_[0];
            return 0;
        } else if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, &ReportListTips::ListProc, SubclassId);
        }
    } catch (...) {
        // Nothing may unwind into the list's window procedure.
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
