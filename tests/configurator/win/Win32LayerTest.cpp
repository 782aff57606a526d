// The Win32 side of the configurator under Wine: the form layer built from a
// real design, the service control manager and the shell.

#include "base/UniqueHandle.h"
#include "configurator/win/DeferredForm.h"
#include "configurator/win/Form.h"
#include "configurator/win/WinServiceControl.h"
#include "configurator/win/WinShell.h"
#include "configurator/core/frm_game_conf.h"
#include "configurator/core/MainWindowLayout.h"
#include "configurator/core/frm_main.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Windows need a display; without one the form tests have nothing to run on.
bool HaveDesktop()
{
    // STATIC is a window class that Windows registers itself, so the probe needs no preparation.
    // Without WS_VISIBLE nothing appears on the screen; whether the creation succeeds is the whole
    // answer.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr)
        return false;
    DestroyWindow(probe);
    return true;
}

// Base of the tests that open real windows. GTEST_SKIP in SetUp keeps the test body from running,
// so a machine without a display reports these tests as skipped and not as failed.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window classes of the common controls have to be registered before a form creates
        // such a control. The bar classes cover the status bar and the tooltip, the others the
        // spin arrows, the plain controls and the list view.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        if (!HaveDesktop())
            GTEST_SKIP() << "no display";
    }
};

TEST_F(FormTest, MainFormStartsAsDesigned)
{
    Form form(MainWindowLayout::Design(), nullptr);
    RECT client;
    GetClientRect(form.Handle(), &client);
    // A client rectangle starts at 0,0, so right and bottom are the width and the height
    // themselves.
    EXPECT_EQ(760, client.right);
    EXPECT_EQ(437, client.bottom);
    // It can be resized and maximised.
    EXPECT_EQ(WS_THICKFRAME | WS_MAXIMIZEBOX,
              GetWindowLongA(form.Handle(), GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    EXPECT_EQ("Velmor - Configurator", form.GetText(FormView::form));
    EXPECT_EQ("No game definitions loaded", form.GetText(TfrmMain::btnConfig));
    EXPECT_FALSE(form.IsEnabled(TfrmMain::btnInstall));
    EXPECT_TRUE(form.IsEnabled(TfrmMain::btnUninstall));
    EXPECT_FALSE(form.IsEnabled(TfrmMain::cbGame));
    EXPECT_TRUE(form.IsEnabled(TfrmMain::timCheckStatus));
    // A status bar panel is no window of its own. The form addresses it by a number added to the
    // bar's id, and the same GetText serves controls and panels.
    EXPECT_EQ("---", form.GetText(TfrmMain::sbMain + 1));
    EXPECT_EQ("PID", form.GetText(TfrmMain::sbMain + 4));

    // From here the bar is asked directly, past the form's own methods, to show that the design
    // really reached the Windows control.
    HWND bar = FindWindowExA(form.Handle(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(nullptr, bar);
    int edges[8] = {};
    // SB_GETPARTS returns how many parts the bar has and fills in their right edges. Room for
    // eight lets a bar with a part too many fail on the count without writing past the array.
    ASSERT_EQ(6, SendMessageA(bar, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
    const int expected[6] = {50, 170, 214, 414, 450, 500};
    // The edges add up the panel widths: 50, then 50 + 120 = 170, 170 + 44 = 214, 214 + 200 = 414,
    // 414 + 36 = 450 and 450 + 50 = 500.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], edges[i]) << i;
    char text[64] = {};
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    // A leading tab makes a status bar centre the text of the part, so it belongs to the stored
    // text.
    EXPECT_STREQ("\tVelmor", text);
}

TEST_F(FormTest, ControlsShowWhatTheyAreTold)
{
    Form form(MainWindowLayout::Design(), nullptr);
    form.AddItem(TfrmMain::cbGame, "A");
    form.AddItem(TfrmMain::cbGame, "B");
    // Adding items selects none of them, so the text stays empty until SelectItem. Its index
    // counts from 0, which makes 1 the item "B".
    EXPECT_EQ("", form.GetText(TfrmMain::cbGame));
    form.SelectItem(TfrmMain::cbGame, 1);
    EXPECT_EQ("B", form.GetText(TfrmMain::cbGame));
    // Clearing has to drop the selection along with the items, or the old text would remain on
    // show.
    form.ClearItems(TfrmMain::cbGame);
    EXPECT_EQ("", form.GetText(TfrmMain::cbGame));

    form.AddLine(TfrmMain::memLog, "one");
    form.AddLine(TfrmMain::memLog, "two\r\nthree");
    // A line break stands between lines and not after the last one. Text that holds a break itself
    // becomes two lines, so two calls give three lines here.
    EXPECT_EQ("one\r\ntwo\r\nthree", form.GetText(TfrmMain::memLog));
    // Far more than an edit control takes by default.
    const std::string before = form.GetText(TfrmMain::memLog);
    const std::string line = "http://127.0.0.1:8080/eu/files/patch_0.10_0.9_client.pkg";
    // The line has 56 characters and each call puts a break of two before it, so 2000 calls add
    // 2000 * 58 = 116000 characters to the 15 already there.
    for (int i = 0; i < 2000; ++i)
        form.AddLine(TfrmMain::memLog, line);
    EXPECT_EQ(before.size() + 2000 * (2 + line.size()), form.GetText(TfrmMain::memLog).size());
    // The caret stands before the new line, so that a line wider than the
    // pane is shown from its first character.
    const std::string wide = "start" + std::string(300, 'x') + "end";
    form.AddLine(TfrmMain::memLog, wide);
    HWND memo = form.Control(TfrmMain::memLog);
    // The last line is 5 + 300 + 3 = 308 characters long and has no break after it, so it begins
    // 308 characters before the end of the text.
    const DWORD start = static_cast<DWORD>(form.GetText(TfrmMain::memLog).size() - wide.size());
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // Start and end of the selection are equal when nothing is selected; both then give the
    // position of the caret.
    EXPECT_EQ(start, selStart);
    EXPECT_EQ(start, selEnd);
    // The state list: a row per item, its columns cut at the tabs.
    HWND list = form.Control(TfrmMain::lvStates);
    // The columns belong to the header control inside the list view, so their number is asked
    // there.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(6, SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    form.AddItem(TfrmMain::lvStates, "Demo\t0.10\t12-15 18:30\tDownloading 43 %\t12-15 20:30\t1.0 of 2.0 MB");
    // A text with fewer fields than columns is allowed: the cells after the last field stay empty,
    // as cell(1, 1) shows below.
    form.AddItem(TfrmMain::lvStates, "Other");
    ASSERT_EQ(2, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Reads one cell from the list view itself. The row travels in wParam, while the column and
    // the buffer travel in the item; a plain pointer will do because the list belongs to this
    // process.
    auto cell = [list](int row, int column) {
        char text[64] = {};
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return std::string(text);
    };
    EXPECT_EQ("Demo", cell(0, 0));
    EXPECT_EQ("Downloading 43 %", cell(0, 3));
    EXPECT_EQ("12-15 20:30", cell(0, 4));
    EXPECT_EQ("1.0 of 2.0 MB", cell(0, 5));
    EXPECT_EQ("Other", cell(1, 0));
    EXPECT_EQ("", cell(1, 1));
    form.ClearItems(TfrmMain::lvStates);
    EXPECT_EQ(0, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));

    form.SetText(TfrmMain::sbMain + 5, "4711");
    EXPECT_EQ("4711", form.GetText(TfrmMain::sbMain + 5));
    form.SetEnabled(TfrmMain::timCheckStatus, false);
    EXPECT_FALSE(form.IsEnabled(TfrmMain::timCheckStatus));
}

// The tooltip window is made when the mouse first comes over the form.
TEST_F(FormTest, HintsAreAddedWhenTheMouseFirstComesOverTheForm)
{
    Form form(MainWindowLayout::Design(), nullptr);
    // Looks for the tooltip window that this form owns. A tooltip is a top-level window and not a
    // child of the form, so the search runs over the desktop, each time from the last find
    // onwards, and the owner tells this form's tooltip from those of other windows. With no match
    // the loop ends on null.
    auto tooltip = [&] {
        HWND found = nullptr;
        while ((found = FindWindowExA(nullptr, found, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
            if (GetWindow(found, GW_OWNER) == form.Handle())
                return found;
        }
        return found;
    };
    EXPECT_EQ(nullptr, tooltip());

    HWND install = form.Control(TfrmMain::btnInstall);
    // The system sends WM_SETCURSOR when the mouse moves over a window, and a control's default
    // handling passes it on to its parent. Sending it by hand brings the form the news of the
    // mouse without moving the real pointer.
    SendMessageA(install, WM_SETCURSOR, reinterpret_cast<WPARAM>(install), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HWND hints = tooltip();
    ASSERT_NE(nullptr, hints);
    EXPECT_EQ(3, SendMessageA(hints, TTM_GETTOOLCOUNT, 0, 0));
    char text[80] = {};
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.Handle();
    // A tool is found by its window and its id together. The id here is the handle of the control,
    // so the hint must have been added under that handle for the query to find it.
    tool.uId = reinterpret_cast<UINT_PTR>(form.Control(TfrmMain::btnUninstall));
    tool.lpszText = text;
    SendMessageA(hints, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ("Uninstall the Tolvex service", text);
}

TEST_F(FormTest, DeferredFormMakesItsWindowOnFirstUse)
{
    DeferredForm dialog(TfrmGameConf::Layout(), nullptr);
    // The window is looked up by its title on the whole desktop, so another window with the same
    // title would disturb this check.
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "Velmor - Game configurator"));
    std::vector<int> changes;
    FormView::Events events;
    events.change = [&](int id) { changes.push_back(id); };
    // The handlers are handed over before the first text is set. The list of changes at the end
    // shows that they are in force by the time SetText writes to the edit.
    dialog.Connect(events);
    dialog.SetText(TfrmGameConf::seInterval, "30");
    EXPECT_NE(nullptr, FindWindowA(nullptr, "Velmor - Game configurator"));
    EXPECT_EQ("30", dialog.GetText(TfrmGameConf::seInterval));
    EXPECT_EQ(std::vector<int>({TfrmGameConf::seInterval}), changes);
}

TEST_F(FormTest, SpinEditRaisesChangeOnlyForANewText)
{
    Form form(TfrmGameConf::Layout(), nullptr);
    std::vector<std::string> changes;
    FormView::Events events;
    events.change = [&](int id) { changes.push_back(form.GetText(id)); };
    form.Connect(events);
    // The range is 15 to 10080. Setting 120 leaves no entry in the list, as the edit holds that
    // text already. 5 is raised to 15, which is a new text and gives the one event; setting 15
    // again changes nothing.
    SpinEdit spin(form, TfrmGameConf::seInterval, 15, 10080);
    spin.SetValue(120);
    spin.SetValue(5);
    spin.SetValue(15);
    EXPECT_EQ(std::vector<std::string>({"15"}), changes);
}

// Counts the windows this thread creates while it lives, and refuses them: a
// message box that a fault would show returns at once instead of waiting.
class WindowCatcher {
public:
    // The hook covers the current thread alone, so windows of other threads and programs are not
    // touched. The counter starts at 0 again for each catcher.
    WindowCatcher() : hook_(SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId())) { created = 0; }
    ~WindowCatcher() { UnhookWindowsHookEx(hook_); }
    WindowCatcher(const WindowCatcher&) = delete;
    WindowCatcher& operator=(const WindowCatcher&) = delete;

    // Static because Windows calls the hook as a plain function with no object to go with it. Two
    // catchers alive at once would therefore share one count.
    static int created;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // A value other than 0 returned for HCBT_CREATEWND makes the system give up the window,
        // and the call that wanted it fails. This holds for every window of the thread, not just
        // for message boxes.
        if (code == HCBT_CREATEWND) {
            ++created;
            return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};
int WindowCatcher::created = 0;

// A message that comes before the handlers are connected, or for an event
// nobody handles, does nothing; once connected, it reaches its handler.
TEST_F(FormTest, EventsReachOnlyConnectedHandlers)
{
    struct Case {
        // Serves twice: as the trace that names the failing case and as the first word of the
        // entry expected from the handler, such as "timer" followed by the id.
        const char* event;
        const FormDesign& design;
        UINT message;
        int id;
        WORD code;
    };
    const Case cases[] = {
        {"timer", MainWindowLayout::Design(), WM_TIMER, TfrmMain::timCheckStatus, 0},
        {"click", MainWindowLayout::Design(), WM_COMMAND, TfrmMain::btnSave, BN_CLICKED},
        {"select", MainWindowLayout::Design(), WM_COMMAND, TfrmMain::cbGame, CBN_SELCHANGE},
        {"change", TfrmGameConf::Layout(), WM_COMMAND, TfrmGameConf::seInterval, EN_CHANGE},
        {"leave", TfrmGameConf::Layout(), WM_COMMAND, TfrmGameConf::seInterval, EN_KILLFOCUS},
        {"spin", TfrmGameConf::Layout(), WM_NOTIFY, TfrmGameConf::seInterval, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Form form(c.design, nullptr);
        auto send = [&] {
            if (c.message == WM_TIMER) {
                SendMessageA(form.Handle(), WM_TIMER, static_cast<WPARAM>(c.id), 0);
            } else if (c.message == WM_COMMAND) {
                SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(c.id, c.code),
                             reinterpret_cast<LPARAM>(form.Control(c.id)));
            } else {
                NMUPDOWN arrows = {};
                // The arrows beside an edit are a control of their own, whose id is the edit's id
                // plus 1000. The handler is still expected to receive the id of the edit, so the
                // form has to subtract the 1000 again.
                arrows.hdr.idFrom = static_cast<UINT_PTR>(c.id + 1000);
                arrows.hdr.code = UDN_DELTAPOS;
                arrows.iDelta = 1;
                SendMessageA(form.Handle(), WM_NOTIFY, arrows.hdr.idFrom, reinterpret_cast<LPARAM>(&arrows));
            }
        };
        // Must come after the form: the catcher refuses all new windows of this thread, and the
        // form could not be built while it lives.
        WindowCatcher boxes;
        // SendMessage returns when the form has dealt with the message, so a box raised by it has
        // been counted by the next line.
        send();
        EXPECT_EQ(0, WindowCatcher::created);

        // All six handlers write to the same list. A message that reaches the wrong handler, or
        // two of them, thus fails the comparison with a list of exactly one entry.
        std::vector<std::string> raised;
        FormView::Events events;
        events.click = [&](int id) { raised.push_back("click " + std::to_string(id)); };
        events.select = [&](int id) { raised.push_back("select " + std::to_string(id)); };
        events.change = [&](int id) { raised.push_back("change " + std::to_string(id)); };
        events.leave = [&](int id) { raised.push_back("leave " + std::to_string(id)); };
        events.spin = [&](int id, int) { raised.push_back("spin " + std::to_string(id)); };
        events.timer = [&](int id) { raised.push_back("timer " + std::to_string(id)); };
        form.Connect(events);
        send();
        EXPECT_EQ(std::vector<std::string>({c.event + std::string(" ") + std::to_string(c.id)}), raised);
        EXPECT_EQ(0, WindowCatcher::created);
    }
}

// Answers every box this thread shows as it comes up, after noting its title.
class BoxAnswerer {
public:
    // Clearing here gives each answerer an empty list, so the titles seen in one case do not count
    // in the next.
    BoxAnswerer() : hook_(SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId())) { titles.clear(); }
    ~BoxAnswerer() { UnhookWindowsHookEx(hook_); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    static std::vector<std::string> titles;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE) {
            HWND box = reinterpret_cast<HWND>(wParam);
            char name[16] = {};
            GetClassNameA(box, name, sizeof name);
            // "#32770" is the window class of dialogs and message boxes. The forms themselves also
            // pass through this hook when they are activated and must not be answered.
            if (lstrcmpA(name, "#32770") == 0) {
                char title[128] = {};
                GetWindowTextA(box, title, sizeof title);
                titles.push_back(title);
                // Posted and not sent: the box is only about to be activated here, and it takes
                // the message from the queue once its own message loop runs.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};
std::vector<std::string> BoxAnswerer::titles;

// A handler that throws is reported in a box with the application's title,
// whichever form it belongs to.
TEST_F(FormTest, FailedHandlerIsShownUnderTheApplicationTitle)
{
    struct Case {
        const FormDesign& design;
        int button;
    };
    const Case cases[] = {
        {MainWindowLayout::Design(), TfrmMain::btnSave},
        {TfrmGameConf::Layout(), TfrmGameConf::btnOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design.caption);
        Form form(c.design, nullptr);
        FormView::Events events;
        events.click = [](int) { throw std::runtime_error("broken"); };
        form.Connect(events);
        // Has to be in place before the click. The box is modal, so the SendMessage below returns
        // only after the box has been answered, and by then its title is in the list.
        BoxAnswerer boxes;
        SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(form.Control(c.button)));
        EXPECT_EQ(std::vector<std::string>({"Velmor - Configuration"}), BoxAnswerer::titles);
    }
}

// Closing the main form while a handler pumps messages: the pump says that
// the program ends, and the quit stays for the main loop.
TEST_F(FormTest, ClosingTheMainFormEndsMessageProcessing)
{
    Form form(MainWindowLayout::Design(), nullptr);
    // With nothing waiting that ends the program, the pump reports that work may go on.
    EXPECT_TRUE(form.ProcessMessages());
    PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form.ProcessMessages());
    MSG message;
    // Taking the quit off the queue proves that it was still there. It also keeps it from the
    // following tests, which run on this same thread.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(FormTest, SizeableDialogKeepsItsControlsAnchored)
{
    Form form(TfrmGameConf::Layout(), nullptr);
    EXPECT_NE(0, GetWindowLongA(form.Handle(), GWL_STYLE) & WS_THICKFRAME);
    RECT outer;
    GetWindowRect(form.Handle(), &outer);
    // The size given is the outer one. Frame and caption stay as they are, so the client area
    // grows by the same 100 and 50 pixels.
    SetWindowPos(form.Handle(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER);
    auto place = [&](int id) {
        RECT rect;
        GetWindowRect(form.Control(id), &rect);
        // Turns the rectangle from screen into client coordinates. Passing both corners in one
        // call keeps its width and height.
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    // The anchors are told apart by what the extra 100 by 50 pixels do. The button moves from 588
    // to 688, the edit widens from 574 to 674, the memo grows from 242 to 292 and the label stays
    // at 8. The check box does both: its top goes from 416 to 466 and its width from 608 to 708.
    EXPECT_EQ(588 + 100, place(TfrmGameConf::btnPath).left);
    EXPECT_EQ(574 + 100, place(TfrmGameConf::edtGameDir).right - place(TfrmGameConf::edtGameDir).left);
    EXPECT_EQ(242 + 50, place(TfrmGameConf::memLog).bottom - place(TfrmGameConf::memLog).top);
    EXPECT_EQ(8, place(TfrmGameConf::Label1).left);
    EXPECT_EQ(416 + 50, place(TfrmGameConf::cbTrustLauncher).top);
    EXPECT_EQ(608 + 100, place(TfrmGameConf::cbTrustLauncher).right - place(TfrmGameConf::cbTrustLauncher).left);
}

// The program sets the tick without an event; the user's click changes it
// and raises the click event, whose handler already sees the new state.
TEST_F(FormTest, CheckBoxTicksByProgramAndByClick)
{
    Form form(TfrmGameConf::Layout(), nullptr);
    const int box = TfrmGameConf::cbTrustLauncher;
    std::vector<bool> seen;
    FormView::Events events;
    events.click = [&](int id) {
        if (id == box)
            seen.push_back(form.IsChecked(box));
    };
    form.Connect(events);
    EXPECT_FALSE(form.IsChecked(box));
    EXPECT_FALSE(form.IsEnabled(box));
    EXPECT_EQ("Start the launcher with the system's rights although others can change it (else: as the player)", form.GetText(box));

    form.SetChecked(box, true);
    EXPECT_TRUE(form.IsChecked(box));
    EXPECT_EQ(BST_CHECKED, SendMessageA(form.Control(box), BM_GETCHECK, 0, 0));
    form.SetChecked(box, false);
    EXPECT_FALSE(form.IsChecked(box));
    // None of the SetChecked calls above may have raised a click.
    EXPECT_TRUE(seen.empty());

    // The design leaves the box disabled, and a user can click it only once it is enabled.
    form.SetEnabled(box, true);
    // BM_CLICK toggles the box and notifies the form before it returns. The handler reads the
    // state at that moment, so the list holds true for the first click and false for the second.
    SendMessageA(form.Control(box), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.IsChecked(box));
    SendMessageA(form.Control(box), BM_CLICK, 0, 0);
    EXPECT_FALSE(form.IsChecked(box));
    EXPECT_EQ(std::vector<bool>({true, false}), seen);
}

using Installation = ServiceControl::Installation;

// Puts the failing call and its error number into one string, such as "OpenService=1060", so that
// a single comparison checks both. A request that was accepted gives "none".
std::string Refusal(const std::optional<ServiceControl::Failure>& failure)
{
    return failure ? failure->call + "=" + std::to_string(failure->error) : "none";
}

TEST(WinServiceControlTest, MissingServiceIsNotInstalledAndTakesNoRequest)
{
    WinServiceControl scm("VelmorSvcThatIsNotThere");
    const ServiceControl::Look look = scm.LookAtService();
    EXPECT_EQ(Installation::NotInstalled, look.installation);
    // That the service is missing is a valid answer to a look and no failure, whereas the requests
    // below must report the call that was refused.
    EXPECT_FALSE(look.failure);
    const std::string missing = "OpenService=" + std::to_string(ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(missing, Refusal(scm.Start()));
    EXPECT_EQ(missing, Refusal(scm.Stop()));
    EXPECT_EQ(missing, Refusal(scm.CheckNow()));
}

TEST(WinServiceControlTest, EveryStateOfTheManagerIsNamed)
{
    // The seven states of the manager have the numbers 1 to 7. The last two rows, 0 and 8, lie
    // just outside them and must give Unknown instead of a neighbouring state.
    const std::pair<DWORD, ServiceState> states[] = {
        {SERVICE_STOPPED, ServiceState::Stopped},
        {SERVICE_START_PENDING, ServiceState::StartPending},
        {SERVICE_STOP_PENDING, ServiceState::StopPending},
        {SERVICE_RUNNING, ServiceState::Running},
        {SERVICE_CONTINUE_PENDING, ServiceState::ContinuePending},
        {SERVICE_PAUSE_PENDING, ServiceState::PausePending},
        {SERVICE_PAUSED, ServiceState::Paused},
        {0, ServiceState::Unknown},
        {8, ServiceState::Unknown},
    };
    for (const auto& state : states)
        EXPECT_EQ(state.second, WinServiceControl::StateOf(state.first)) << state.first;
}

// A service registered for the test, whose program is not there; deleted
// when the test ends.
class RegisteredService {
public:
    // Opening the manager with all rights and creating a service takes an administrator. If either
    // step fails, service_ is empty and Created() says so; the constructor itself does not throw
    // for it.
    explicit RegisteredService(const char* name)
        : manager_(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)),
          service_(CreateServiceA(manager_.get(), name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, "C:\\no\\such\\service.exe",
                                  nullptr, nullptr, nullptr, nullptr, nullptr))
    {
    }
    // DeleteService only marks the service, and the manager removes it when the last handle to it
    // is closed. The call stands in the destructor's body because service_ is still open there.
    ~RegisteredService()
    {
        if (service_)
            DeleteService(service_.get());
    }
    RegisteredService(const RegisteredService&) = delete;
    RegisteredService& operator=(const RegisteredService&) = delete;

    bool Created() const { return static_cast<bool>(service_); }

private:
    // The order of these two members matters: they are initialised as declared, and creating the
    // service needs the manager's handle.
    ServiceHandle manager_;
    ServiceHandle service_;
};

TEST(WinServiceControlTest, InstalledServiceIsLookedAtAndAskedThroughTheManager)
{
    RegisteredService registered("VelmorCfgTestService");
    // Without the service the checks below would say nothing, so the test stops here.
    ASSERT_TRUE(registered.Created());
    WinServiceControl scm("VelmorCfgTestService");
    const ServiceControl::Look look = scm.LookAtService();
    EXPECT_EQ(Installation::Installed, look.installation);
    EXPECT_FALSE(look.failure);
    // A service that has just been registered has not run yet: it is stopped and has no process,
    // which the manager reports as id 0.
    EXPECT_EQ(ServiceState::Stopped, look.state);
    EXPECT_EQ(0u, look.processId);
    // Each request opens the service with the right it needs: the manager
    // gets as far as the request itself.
    EXPECT_EQ(0u, Refusal(scm.Start()).rfind("StartService=", 0)) << Refusal(scm.Start());
    // A stopped service refuses every control with this error. Getting it from ControlService, and
    // not an error from OpenService, shows that the service was opened first.
    const std::string notRunning = "ControlService=" + std::to_string(ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(notRunning, Refusal(scm.Stop()));
    EXPECT_EQ(notRunning, Refusal(scm.CheckNow()));
}

TEST(WinShellTest, MissingProgramStartsNothingAndShowsNoBox)
{
    WinShell shell;
    const DWORD began = GetTickCount();
    EXPECT_FALSE(shell.ShellRun("C:\\no\\such\\program.exe", "/INSTALL /SILENT", true));
    // A box would wait for somebody to close it and so run past the ten seconds. The unsigned
    // difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
    EXPECT_LT(GetTickCount() - began, 10000u);
}

}  // namespace
