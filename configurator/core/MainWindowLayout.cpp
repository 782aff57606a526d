/*
 * Holds the main window's design as constant data: a table with one row per component, and a form
 * record that points at it. The ids in the rows are those by which the service panel and the
 * download fields address the same components through FormView, so a row's id and kind must go on
 * matching the calls made on it. Nothing is created here; the form layer reads the record and
 * builds the windows.
 */
#include "configurator/core/MainWindowLayout.h"

#include "configurator/core/frm_main.h"

// Both tables are static, so the reference and the component pointer in it stay valid after the
// return, and each call gives the same design. The enabled flags match the rules applied later:
// the two times and the wake start disabled because the hours' check box starts unticked, and
// Check now waits for a look that finds the service running.
const FormDesign& MainWindowLayout::Design()
{
    // Places count from the form, not from the group box around a component: btnStart has x 18
    // inside a box at x 8. AnchorMiddle shares out added height: with 100 pixels more, lvStates
    // grows from 104 to 154, the fields below it move down 50, and memLog moves down 50 and grows
    // from 86 to 136. The columns of lvStates add up to 740 of its 744 pixels. The status panels
    // take six consecutive ids from sbMain on: the even offsets are fixed titles, and ServicePanel
    // writes to offsets 1, 3 and 5.
    static const ComponentDesign components[] = {
        {FormView::form, ComponentKind::Form, "frmMain", "Velmor - Configurator", nullptr, true, 0, 0, 760, 437, AnchorTopLeft},
        {TfrmMain::gbService, ComponentKind::GroupBox, "gbService", "Service control box", nullptr, true, 8, 4, 184, 120, AnchorTopLeft},
        {TfrmMain::btnStart, ComponentKind::Button, "btnStart", "Start", nullptr, true, 18, 24, 78, 25, AnchorTopLeft},
        {TfrmMain::btnStop, ComponentKind::Button, "btnStop", "Stop", nullptr, true, 104, 24, 78, 25, AnchorTopLeft},
        {TfrmMain::btnInstall, ComponentKind::Button, "btnInstall", "Install", "Install the Tolvex service", false, 18, 56, 78, 25, AnchorTopLeft},
        {TfrmMain::btnUninstall, ComponentKind::Button, "btnUninstall", "Uninstall", "Uninstall the Tolvex service", true, 104, 56, 78, 25, AnchorTopLeft},
        {TfrmMain::btnCheckNow, ComponentKind::Button, "btnCheckNow", "Check now", "Check every game for patches now", false, 18, 88, 164, 25, AnchorTopLeft},
        {TfrmMain::gbGameSelector, ComponentKind::GroupBox, "gbGameSelector", "Game selector", nullptr, true, 200, 4, 552, 120, AnchorLeft | AnchorTop | AnchorRight},
        {TfrmMain::cbGame, ComponentKind::DropDownList, "cbGame", "", nullptr, false, 210, 24, 532, 200, AnchorLeft | AnchorTop | AnchorRight},
        {TfrmMain::btnConfig, ComponentKind::Button, "btnConfig", "No game definitions loaded", nullptr, false, 210, 56, 532, 25, AnchorLeft | AnchorTop | AnchorRight},
        {TfrmMain::lvStates, ComponentKind::ReportList, "lvStates", "Game=116\tVersion=58\tLast check=112\tOutcome=112\tNext check=112\tDetails=230", nullptr, true, 8, 130, 744, 104, AnchorLeft | AnchorTop | AnchorRight | AnchorMiddle},
        {TfrmMain::lblDownloadLimit, ComponentKind::Label, "lblDownloadLimit", "Download limit (KiB/s, 0 = none)", nullptr, true, 8, 244, 196, 16, AnchorLeft | AnchorMiddle},
        {TfrmMain::seDownloadLimit, ComponentKind::SpinEdit, "seDownloadLimit", "0", nullptr, true, 206, 240, 88, 23, AnchorLeft | AnchorMiddle},
        {TfrmMain::lblPlayingLimit, ComponentKind::Label, "lblPlayingLimit", "While playing", nullptr, true, 310, 244, 90, 16, AnchorLeft | AnchorMiddle},
        {TfrmMain::sePlayingLimit, ComponentKind::SpinEdit, "sePlayingLimit", "1024", nullptr, true, 404, 240, 88, 23, AnchorLeft | AnchorMiddle},
        {TfrmMain::cbDownloadHours, ComponentKind::CheckBox, "cbDownloadHours", "Download and patch only between", nullptr, true, 8, 272, 226, 20, AnchorLeft | AnchorMiddle},
        {TfrmMain::edtHoursStart, ComponentKind::TextEdit, "edtHoursStart", "01:00", nullptr, false, 238, 270, 56, 23, AnchorLeft | AnchorMiddle},
        {TfrmMain::lblHoursAnd, ComponentKind::Label, "lblHoursAnd", "and", nullptr, true, 302, 274, 28, 16, AnchorLeft | AnchorMiddle},
        {TfrmMain::edtHoursEnd, ComponentKind::TextEdit, "edtHoursEnd", "07:00", nullptr, false, 334, 270, 56, 23, AnchorLeft | AnchorMiddle},
        {TfrmMain::cbWakeForDownload, ComponentKind::CheckBox, "cbWakeForDownload", "Wake the computer for them", nullptr, false, 404, 272, 220, 20, AnchorLeft | AnchorMiddle},
        {TfrmMain::cbOnBattery, ComponentKind::CheckBox, "cbOnBattery", "Download on battery power", nullptr, true, 8, 298, 226, 20, AnchorLeft | AnchorMiddle},
        {TfrmMain::cbOnMetered, ComponentKind::CheckBox, "cbOnMetered", "Download over a metered connection", nullptr, true, 238, 298, 260, 20, AnchorLeft | AnchorMiddle},
        {TfrmMain::memLog, ComponentKind::Memo, "memLog", "", nullptr, true, 8, 326, 658, 86, AnchorLeft | AnchorRight | AnchorBottom | AnchorMiddle},
        {TfrmMain::btnSave, ComponentKind::Button, "btnSave", "Save", nullptr, false, 674, 326, 78, 25, AnchorRight | AnchorMiddle},
        {TfrmMain::sbMain + 0, ComponentKind::StatusPanel, "sbMain[0]", "Velmor", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelCentredRaised},
        {TfrmMain::sbMain + 1, ComponentKind::StatusPanel, "sbMain[1]", "---", nullptr, true, 0, 0, 120, 0, AnchorTopLeft, PanelPlain},
        {TfrmMain::sbMain + 2, ComponentKind::StatusPanel, "sbMain[2]", "Status", nullptr, true, 0, 0, 44, 0, AnchorTopLeft, PanelCentredRaised},
        {TfrmMain::sbMain + 3, ComponentKind::StatusPanel, "sbMain[3]", "", nullptr, true, 0, 0, 200, 0, AnchorTopLeft, PanelPlain},
        {TfrmMain::sbMain + 4, ComponentKind::StatusPanel, "sbMain[4]", "PID", nullptr, true, 0, 0, 36, 0, AnchorTopLeft, PanelCentredRaised},
        {TfrmMain::sbMain + 5, ComponentKind::StatusPanel, "sbMain[5]", "", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelPlain},
        {TfrmMain::timCheckStatus, ComponentKind::Timer, "timCheckStatus", "", nullptr, true, 0, 0, 0, 0, AnchorTopLeft, PanelPlain, 1000},
    };
    // The client size repeats the form's own row, 760 by 437, so the two must be changed together.
    // The count comes from the array's size, so a new row is included without another edit.
    static const FormDesign design = {"Velmor - Configurator", TfrmMain::ApplicationTitle, 760, 437, true, components,
                                  static_cast<int>(sizeof components / sizeof components[0])};
    return design;
}
