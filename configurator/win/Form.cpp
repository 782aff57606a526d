/*
 * Builds a native window from a FormDesign and turns its Win32 messages into the view's events.
 * The constructor makes the window, then its controls and status bar, and at last fits fonts and
 * places to the DPI. Later calls and messages find a control by its component id in controls_.
 * WindowProc gets the Form from the window's user data and passes the message to Handle, which
 * calls the connected handlers through Raise. An owner makes the form a dialog that Close hides;
 * without one, Close destroys the window and so posts the quit message.
 */
#include "configurator/win/Form.h"

#include "configurator/core/AnchorLayout.h"
#include "configurator/win/ControlClass.h"
#include "configurator/win/MessageLoop.h"
#include "configurator/win/ReportList.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace {

// A spin edit's arrows get the edit's id plus this: seDownloadLimit is 171, so its arrows are
// 1171. WM_NOTIFY subtracts it again to name the edit in the spin event.
const int ArrowsIdOffset = 1000;
// In the design's pixels. It is taken off the edit's width, so that edit and arrows together fill
// the width the design gives.
const int SpinArrowsWidth = 17;
// WM_DPICHANGED, which the headers name only for Windows 8.1 and later.
const UINT WM_DPICHANGED_MESSAGE = 0x02E0;

void RegisterWindowClass(WNDPROC procedure)
{
    // The class belongs to the process and not to a form: registering the same name for a second
    // form would fail.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The program's own icon (resource 1), large for Alt+Tab and small for
    // the caption; the system's where a program has none.
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
    if (windowClass.hIcon == nullptr)
        windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // This may stay null without harm: Windows then takes the small icon from hIcon.
    windowClass.hIconSm = static_cast<HICON>(LoadImageA(windowClass.hInstance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR));
    // A class brush may be a system colour's index plus one; the one keeps colour index 0 apart
    // from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = Form::kWindowClass;
    if (RegisterClassExA(&windowClass) == 0)
        throw std::runtime_error("RegisterClassEx=" + std::to_string(GetLastError()));
    registered = true;
}

std::string WindowText(HWND window)
{
    // The first length is only an upper bound and leaves out the terminating null, hence the extra
    // character. The count that GetWindowTextA returns is the real one, and the text is cut to it.
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    length = GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The screen's dots per inch: the window's own where the system tells each
// window's (Windows 10 and later), else the system's.
int ScreenDpi(HWND window)
{
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    // Looked up at run time, because a direct import would keep the program from starting on a
    // Windows whose user32.dll lacks the function. The search is made once, and null is remembered
    // too.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (window != nullptr && getDpiForWindow != nullptr) {
        // Zero means that the window is not valid; the system's DPI below then serves instead.
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0)
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : AnchorLayout::kDesignDpi;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : AnchorLayout::kDesignDpi;
}

}  // namespace

Form::Form(const FormDesign& design, HWND owner) : design_(design), owner_(owner)
{
    RegisterWindowClass(&Form::WindowProc);
    // The message font as the system gives it, for the system's DPI.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        baseFont_ = metrics.lfMessageFont;
    else
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof baseFont_, &baseFont_);
    // The DPI that baseFont_'s height is measured for. ApplyDpi scales from this pair, so the two
    // must stay together.
    baseFontDpi_ = ScreenDpi(nullptr);
    dpi_ = baseFontDpi_;

    DWORD style = design.sizeable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // The design gives the client area, but CreateWindowExA wants the outer size.
    // AdjustWindowRectEx moves left and top below zero, so the width is right minus left, not
    // right alone.
    RECT frame = {0, 0, AnchorLayout::Scaled(design.clientWidth, dpi_), AnchorLayout::Scaled(design.clientHeight, dpi_)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // The last argument reaches WindowProc with WM_NCCREATE and ties the window to this object.
    // Messages sent before the call returns find window_ not yet set and get the default handling,
    // so Handle never sees a half-made form.
    window_ = CreateWindowExA(0, kWindowClass, design.caption, style, x, y, width, height, owner, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (window_ == nullptr)
        throw std::runtime_error("CreateWindowEx=" + std::to_string(GetLastError()));
    // A window on another monitor than the primary has that monitor's.
    dpi_ = ScreenDpi(window_);
    // The controls are first made at the design's own coordinates. ApplyDpi then gives them font
    // and place, and it needs both the controls and the status bar, so it comes second.
    CreateComponents();
    ApplyDpi();
}

Form::~Form()
{
    if (window_ != nullptr) {
        // With the user data cleared, the messages that DestroyWindow sends no longer reach this
        // object, and its WM_DESTROY branch posts no quit message. A window closed earlier has
        // already set window_ to null.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // Deleted after the window, since the controls use this font until they are gone.
    if (font_ != nullptr)
        DeleteObject(font_);
}

void Form::CreateComponents()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Group boxes go last: they lie below the controls they frame.
    std::vector<const ComponentDesign*> order;
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].kind != ComponentKind::GroupBox)
            order.push_back(&design_.components[i]);
    }
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].kind == ComponentKind::GroupBox)
            order.push_back(&design_.components[i]);
    }
    for (const ComponentDesign* c : order) {
        if (c->kind == ComponentKind::Timer) {
            // There is room for one timer's id and interval: a second timer in the design would
            // replace them.
            timerId_ = c->id;
            timerInterval_ = c->interval;
            // A timer has no window, but SetEnabled looks it up through Find, so the entry must be
            // there before the call.
            controls_[c->id] = Placed{c, nullptr, nullptr};
            SetEnabled(c->id, c->enabled);
            continue;
        }
        const ControlClass* native = ControlClass::Of(c->kind);
        if (native == nullptr)
            continue;
        const char* className = native->className;
        // WS_CLIPSIBLINGS keeps a control from painting over one that lies above it, such as the
        // buttons inside a group box.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | native->style;
        const DWORD exStyle = native->exStyle;
        const int width = c->kind == ComponentKind::SpinEdit ? c->width - SpinArrowsWidth : c->width;
        // A report list's caption describes its columns and goes to ReportList::AddColumns; it is
        // not window text.
        const char* caption = c->kind == ComponentKind::ReportList ? nullptr : c->caption;
        // For a child window the menu argument carries its id, which comes back in WM_COMMAND and
        // from GetDlgCtrlID.
        HWND control = CreateWindowExA(exStyle, className, caption, style, c->x, c->y, width, c->height, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->id)), instance, nullptr);
        if (control == nullptr)
            throw std::runtime_error(std::string("CreateWindowEx ") + c->name + "=" + std::to_string(GetLastError()));
        Placed placed{c, control, nullptr};
        if (c->kind == ComponentKind::SpinEdit) {
            // The arrows are not tied to the edit as its buddy in the Win32 sense, so a press
            // changes no text by itself. It arrives as UDN_DELTAPOS in Handle, and the spin
            // handler decides what follows.
            placed.buddy = CreateWindowExA(0, UPDOWN_CLASSA, nullptr,
                                           WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                           c->x + width, c->y, SpinArrowsWidth, c->height, window_,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->id + ArrowsIdOffset)),
                                           instance, nullptr);
            // The control starts with a range from 100 down to 0, in which the up arrow counts
            // down. A low end of 0 and a high end above it set the directions right.
            SendMessageA(placed.buddy, UDM_SETRANGE32, 0, 0x7fffffff);
        }
        // A memo holds whatever is logged, not the control's default 32 KiB.
        if (IsMemo(c->kind))
            SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
        // The limit of 16 characters holds for what the user types or pastes; SetText can still
        // put in a longer text.
        if (c->kind == ComponentKind::TextEdit)
            SendMessageA(control, EM_SETLIMITTEXT, 16, 0);
        // An edit control sends its parent no notification of a click, so EditClickProc watches
        // the mouse for these read-only fields.
        if (c->kind == ComponentKind::Edit)
            SetWindowSubclass(control, &Form::EditClickProc, 1, reinterpret_cast<DWORD_PTR>(this));
        if (c->kind == ComponentKind::ReportList) {
            ReportList::AddColumns(control, c->caption);
            cellTips_.push_back(std::make_unique<ReportListTips>(control));
        }
        EnableWindow(control, c->enabled ? TRUE : FALSE);
        // Entered last: a notification sent while the control is being set up finds no entry in
        // Handle and raises no event.
        controls_[c->id] = placed;
    }
    statusBar_ = std::make_unique<StatusBar>(design_, window_);
}

// The tooltip window is made when the mouse first comes over the form: it is a
// pop-up, which costs the start-up a desktop window, and a form without hints
// never needs one.
void Form::AddHints()
{
    if (hintsAdded_)
        return;
    // Set before anything can fail, because WM_SETCURSOR comes with nearly every mouse move and
    // would otherwise repeat the attempt each time.
    hintsAdded_ = true;
    const ComponentDesign* const end = design_.components + design_.componentCount;
    if (std::none_of(design_.components, end, [](const ComponentDesign& c) { return c.hint != nullptr; }))
        return;
    // Owned by the form, so it ends with it.
    HWND tooltip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (tooltip == nullptr)
        return;
    for (const auto& entry : controls_) {
        const Placed& placed = entry.second;
        if (placed.window == nullptr || placed.design->hint == nullptr)
            continue;
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        // The tool is named by its window handle in uId instead of by a rectangle, so it follows
        // the control when Layout moves it. TTF_SUBCLASS lets the tooltip see the control's mouse
        // messages by itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(placed.window);
        tool.lpszText = const_cast<char*>(placed.design->hint);
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Form::Layout(int width, int height)
{
    // WM_SIZE compares with these three values and skips a layout that would change nothing.
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    laidOutDpi_ = dpi_;
    if (statusBar_)
        statusBar_->Resize();
    const int arrowsWidth = AnchorLayout::Scaled(SpinArrowsWidth, dpi_);
    for (const auto& entry : controls_) {
        const Placed& placed = entry.second;
        if (placed.window == nullptr)
            continue;
        // The place comes from the design and the present size, not from where the control is now,
        // so repeated resizing adds up no rounding errors.
        const AnchorLayout::Rect place = AnchorLayout::Place(*placed.design, design_, width, height, dpi_);
        if (placed.buddy == nullptr) {
            MoveWindow(placed.window, place.x, place.y, place.width, place.height, TRUE);
            continue;
        }
        // A spin edit's arrows keep their width at its right end.
        const int editWidth = place.width > arrowsWidth ? place.width - arrowsWidth : 0;
        // With arrows 34 wide, a place of 160 leaves 126 for the edit and the arrows start at x +
        // 126. A place no wider than the arrows leaves the edit a width of 0, not a negative one.
        MoveWindow(placed.window, place.x, place.y, editWidth, place.height, TRUE);
        MoveWindow(placed.buddy, place.x + editWidth, place.y, arrowsWidth, place.height, TRUE);
    }
    // What the controls left behind, group boxes' frames among it.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Everything the design gives in pixels follows the screen's DPI: the font,
// the report lists' columns, the status bar's panels, and the places.
void Form::ApplyDpi()
{
    LOGFONTA scaled = baseFont_;
    // Scaled from the first font each time, so moving between monitors adds up no rounding. A
    // height of -12 taken at 96 DPI becomes -18 at 144; the negative sign, which asks for a
    // character height, is kept.
    scaled.lfHeight = MulDiv(baseFont_.lfHeight, dpi_, baseFontDpi_);
    HFONT font = CreateFontIndirectA(&scaled);
    for (const auto& entry : controls_) {
        const Placed& placed = entry.second;
        if (placed.window == nullptr)
            continue;
        SendMessageA(placed.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (placed.design->kind == ComponentKind::ReportList)
            ReportList::ScaleColumns(placed.window, placed.design->caption, dpi_);
    }
    statusBar_->ApplyDpi(font, dpi_);
    // WM_SETFONT hands over the handle and makes no copy, so the old font may go only when every
    // control has the new one. The first call has no old font.
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    RECT client;
    GetClientRect(window_, &client);
    // Called directly, because a DPI change that leaves the window's size as it was brings no
    // WM_SIZE.
    Layout(client.right, client.bottom);
}

// Throws for an id without an entry. Status panels are among these, since they have no native
// control, so SetText and GetText must ask the status bar first.
const Form::Placed& Form::Find(int id) const
{
    auto found = controls_.find(id);
    if (found == controls_.end())
        throw std::logic_error("no component " + std::to_string(id));
    return found->second;
}

// The id form stands for the window itself and has no entry in controls_. For a timer the result
// is null.
HWND Form::Control(int id) const
{
    return id == form ? window_ : Find(id).window;
}

void Form::SetText(int id, const std::string& text)
{
    if (id == form) {
        SetWindowTextA(window_, text.c_str());
        return;
    }
    if (statusBar_->Has(id)) {
        statusBar_->SetText(id, text);
        return;
    }
    HWND control = Find(id).window;
    // Only a real change reaches the control, so its change event means one.
    if (WindowText(control) != text)
        SetWindowTextA(control, text.c_str());
}

std::string Form::GetText(int id) const
{
    if (id == form)
        return WindowText(window_);
    if (statusBar_->Has(id))
        return statusBar_->Text(id);
    const Placed& placed = Find(id);
    if (placed.design->kind == ComponentKind::DropDownList) {
        // The text is read from the chosen list item; with nothing chosen the result is empty.
        LRESULT index = SendMessageA(placed.window, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR)
            return std::string();
        LRESULT length = SendMessageA(placed.window, CB_GETLBTEXTLEN, index, 0);
        if (length == CB_ERR)
            return std::string();
        // CB_GETLBTEXTLEN does not count the terminating null that CB_GETLBTEXT writes, so the
        // buffer is one longer and then cut back.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        SendMessageA(placed.window, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
    return WindowText(placed.window);
}

void Form::SetEnabled(int id, bool enabled)
{
    const Placed& placed = Find(id);
    if (placed.design->kind == ComponentKind::Timer) {
        // A destroyed form's timer would become a timer of the thread.
        if (window_ != nullptr) {
            // Stopped first in either case, so enabling a timer that already runs starts its
            // interval anew.
            KillTimer(window_, static_cast<UINT_PTR>(id));
            if (enabled)
                SetTimer(window_, static_cast<UINT_PTR>(id), timerInterval_, nullptr);
        }
        // Windows cannot be asked whether a timer runs, so IsEnabled answers from this record. It
        // is kept even when the window is gone.
        enabledTimers_[id] = enabled;
        return;
    }
    EnableWindow(placed.window, enabled ? TRUE : FALSE);
    if (placed.buddy != nullptr)
        EnableWindow(placed.buddy, enabled ? TRUE : FALSE);
}

bool Form::IsEnabled(int id) const
{
    const Placed& placed = Find(id);
    if (placed.design->kind == ComponentKind::Timer) {
        auto found = enabledTimers_.find(id);
        return found != enabledTimers_.end() && found->second;
    }
    // This is the control's own state: while a modal dialog has the whole form disabled, its
    // controls still count as enabled.
    return IsWindowEnabled(placed.window) != FALSE;
}

void Form::SetChecked(int id, bool checked)
{
    // BM_SETCHECK sends no BN_CLICKED, so setting a box from code raises no click event; the
    // user's click does.
    SendMessageA(Find(id).window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Form::IsChecked(int id) const
{
    return SendMessageA(Find(id).window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Form::ClearItems(int id)
{
    const Placed& placed = Find(id);
    // Anything but a report list is taken for a drop-down list here and in AddItem, so these calls
    // suit just those two kinds.
    if (placed.design->kind == ComponentKind::ReportList)
        SendMessageA(placed.window, LVM_DELETEALLITEMS, 0, 0);
    else
        SendMessageA(placed.window, CB_RESETCONTENT, 0, 0);
}

void Form::AddItem(int id, const std::string& text)
{
    const Placed& placed = Find(id);
    if (placed.design->kind != ComponentKind::ReportList) {
        // The list is made without CBS_SORT, so items keep the order they were added in, and
        // SelectItem's index counts in that order from 0.
        SendMessageA(placed.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    ReportList::AddRow(placed.window, text);
}

void Form::SelectItem(int id, int index)
{
    // An index of -1 clears the choice. CB_SETCURSEL sends no CBN_SELCHANGE, so the select event
    // stays for the user's own choices.
    SendMessageA(Find(id).window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form::AddLine(int id, const std::string& line)
{
    HWND memo = Find(id).window;
    const LRESULT length = SendMessageA(memo, WM_GETTEXTLENGTH, 0, 0);
    const std::string added = (length > 0 ? "\r\n" : "") + line;
    // An empty selection at the end makes EM_REPLACESEL append. The line break goes before each
    // line but the first, so the memo has no empty last line.
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(length), length);
    // FALSE keeps the addition out of the undo buffer. Read-only memos accept this message too,
    // since the style stops just the user's typing.
    SendMessageA(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    // The caret at the new line's start: the pane shows that line from its
    // first character, not the tail of a line wider than the pane.
    const LRESULT lineStart = length + static_cast<LRESULT>(added.size() - line.size());
    // If the memo held 10 characters and the line is "abc", 5 are added and the caret goes to 12,
    // just behind the line break.
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(lineStart), lineStart);
    SendMessageA(memo, EM_SCROLLCARET, 0, 0);
}

void Form::ShowMessage(const std::string& text, const std::string& caption)
{
    // The owner is whichever window of this thread is active, so the box also blocks a dialog that
    // is open above this form. It may be null.
    MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

bool Form::AskRetry(const std::string& text, const std::string& caption)
{
    // Cancel, Esc and closing the box all give false.
    return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

void Form::ShowSystemMessage(const std::string& text, const std::string& caption)
{
    // Without an owner, the box disables none of the program's windows while it is shown.
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void Form::BringToFront()
{
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
}

void Form::Show()
{
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void Form::ShowModal()
{
    // A second call would start a loop inside the first, and one Close would then end both.
    if (modal_)
        throw std::logic_error("The form is already shown modally");
    modal_ = true;
    // The disabled owner is what makes the dialog modal: it takes no mouse or keyboard input until
    // it is enabled again below.
    if (owner_ != nullptr)
        EnableWindow(owner_, FALSE);
    Show();
    BringToFront();
    // Messages are handled in here until Close clears modal_, so the caller's next statement runs
    // after the dialog is closed.
    MessageLoop::RunWhile(modal_);
    modal_ = false;
    // The owner first, so that the focus goes back to it and not elsewhere.
    if (owner_ != nullptr) {
        EnableWindow(owner_, TRUE);
        SetForegroundWindow(owner_);
    }
    ShowWindow(window_, SW_HIDE);
}

void Form::Close()
{
    // A dialog keeps its window and the controls' contents for the next ShowModal. A form without
    // an owner goes for good: WM_DESTROY posts the quit message and sets window_ to null, though
    // the object itself lives on.
    if (owner_ != nullptr) {
        modal_ = false;
        ShowWindow(window_, SW_HIDE);
    } else {
        DestroyWindow(window_);
    }
}

bool Form::ProcessMessages()
{
    return MessageLoop::ProcessPending();
}

// The application's last line of defence: a handler that throws shows what
// went wrong, and the window goes on working.
template <typename... Args>
void Form::Raise(const std::function<void(Args...)>& handler, Args... args)
{
    // An event that nobody has connected is passed over; calling an empty std::function would
    // throw.
    if (!handler)
        return;
    try {
        // Handlers run inside a window procedure that Windows called, and an exception must not
        // unwind through the system's own frames. Both branches below therefore stop it here.
        handler(args...);
    } catch (const std::exception& error) {
        MessageBoxA(window_, error.what(), design_.applicationTitle, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(window_, "", design_.applicationTitle, MB_OK | MB_ICONERROR);
    }
}

LRESULT CALLBACK Form::EditClickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data)
{
    // The click is raised when the button is released. The message still goes on to
    // DefSubclassProc, without which the edit would keep the mouse captured after a selection.
    if (message == WM_LBUTTONUP) {
        Form* self = reinterpret_cast<Form*>(data);
        const int id = GetDlgCtrlID(window);
        self->Raise(self->events_.click, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE brings the pointer given to CreateWindowExA. It is stored at once, so later
    // messages can find their Form; the few that come earlier, such as WM_GETMINMAXINFO, find null
    // and get the default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Form* self = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The second test covers the time before the constructor has stored window_ and the time after
    // WM_DESTROY has cleared it.
    if (self == nullptr || self->window_ != window)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        auto found = controls_.find(id);
        // An lParam of 0 means a menu or an accelerator, not a control, whose notifications bring
        // its window handle.
        if (found == controls_.end() || lParam == 0)
            break;
        // Codes have a meaning only within a window class: 1 is CBN_SELCHANGE from a combo box but
        // BN_PAINT from a button. So the kind is tested together with the code.
        const ComponentKind kind = found->second.design->kind;
        if ((kind == ComponentKind::Button || kind == ComponentKind::CheckBox) && code == BN_CLICKED)
            Raise(events_.click, id);
        else if (kind == ComponentKind::DropDownList && code == CBN_SELCHANGE)
            Raise(events_.select, id);
        else if ((kind == ComponentKind::SpinEdit || kind == ComponentKind::TextEdit) && code == EN_CHANGE)
            Raise(events_.change, id);
        else if (kind == ComponentKind::SpinEdit && code == EN_KILLFOCUS)
            Raise(events_.leave, id);
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == UDN_DELTAPOS) {
            // Arrows with the id 1171 give 171, the edit they stand beside. The handler thus gets
            // an id it can use with GetText and SetText.
            const int id = static_cast<int>(header->idFrom) - ArrowsIdOffset;
            const int delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            // The arrows keep no position of their own: the edit's text is the value.
            Raise(events_.spin, id, delta);
            // TRUE refuses the step, so the control's own position stays where it was.
            return TRUE;
        }
        break;
    }
    case WM_TIMER: {
        const int id = static_cast<int>(wParam);
        if (id == timerId_)
            Raise(events_.timer, id);
        return 0;
    }
    case WM_SHOWWINDOW:
        // A true wParam means shown and not hidden. The show event comes once in the form's life:
        // a dialog opened a second time does not raise it again.
        if (wParam && !shownOnce_) {
            shownOnce_ = true;
            Raise(events_.show);
        }
        break;
    case WM_SETCURSOR:
        // A control passes WM_SETCURSOR to its parent first, so this comes for the mouse over a
        // control as well. The default handling still has to follow, since it sets the cursor.
        AddHints();
        break;
    case WM_SIZE:
        // The first show tells again the size the controls were placed for.
        if (LOWORD(lParam) != laidOutWidth_ || HIWORD(lParam) != laidOutHeight_ || dpi_ != laidOutDpi_)
            Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO: {
        // Never smaller than designed: the anchored panes would overlap.
        RECT frame = {0, 0, AnchorLayout::Scaled(design_.clientWidth, dpi_),
                      AnchorLayout::Scaled(design_.clientHeight, dpi_)};
        // The limits are for the outer window, so the frame is added to the scaled client size,
        // from the style the window has now.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)), FALSE, 0);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = frame.right - frame.left;
        limits->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
    }
    case WM_DPICHANGED_MESSAGE: {
        // Moved to a monitor of another scale: the system suggests the place.
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        // dpi_ must be set by now: SetWindowPos sends WM_GETMINMAXINFO and WM_SIZE before it
        // returns, and both branches reckon with it.
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyDpi();
        return 0;
    }
    case WM_CLOSE:
        // The default handling would destroy the window, and a dialog could then not be shown
        // again; Close tells the two cases apart.
        Close();
        return 0;
    case WM_DESTROY:
        // Only a form without an owner ends the application's message loop; the end of a dialog's
        // window must not.
        if (owner_ == nullptr)
            PostQuitMessage(0);
        // The handle is about to become invalid. Null keeps the destructor from destroying it
        // twice and SetEnabled from starting a timer, and the messages still to come go to
        // DefWindowProcA.
        window_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}
