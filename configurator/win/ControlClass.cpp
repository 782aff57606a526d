/*
 * Looks up the Win32 window class and styles that Form gives CreateWindowExA for a component kind.
 * The search runs through one constant table, and a kind without a row gives nullptr, which Form
 * takes as a component to skip.
 */
#include "configurator/win/ControlClass.h"

#include <commctrl.h>

const ControlClass* ControlClass::Of(ComponentKind kind)
{
    // Static, so the pointers handed out stay valid after the call. Four kinds of edit and three
    // kinds of button share a window class and differ in their style bits alone, so the class name
    // does not tell the kind.
    static const ControlClass classes[] = {
        {ComponentKind::Button, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0},
        {ComponentKind::CheckBox, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {ComponentKind::GroupBox, "BUTTON", BS_GROUPBOX, 0},
        {ComponentKind::Label, "STATIC", SS_LEFT, 0},
        {ComponentKind::Edit, "EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {ComponentKind::TextEdit, "EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {ComponentKind::SpinEdit, "EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {ComponentKind::Memo, "EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE},
        {ComponentKind::ScrollingMemo, "EDIT",
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE},
        {ComponentKind::DropDownList, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
        {ComponentKind::ReportList, WC_LISTVIEWA, LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP,
         WS_EX_CLIENTEDGE},
    };
    for (const ControlClass& c : classes)
        if (c.kind == kind)
            return &c;
    return nullptr;
}
