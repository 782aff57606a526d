#include "configurator/win/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

const char* const WindowClass = "VelmorForm";
const int ArrowsIdOffset = 1000;
const int SpinArrowsWidth = 17;

void RegisterWindowClass(WNDPROC procedure)
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    if (RegisterClassExA(&windowClass) == 0)
        throw std::runtime_error("RegisterClassEx=" + std::to_string(GetLastError()));
    registered = true;
}

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    length = GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// A report list's row or caption, cut at its tabs; always at least one part.
std::vector<std::string> SplitAtTabs(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '\t')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool IsOurForm(HWND window)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, WindowClass) == 0;
}

}  // namespace

Form::Form(const FormDesign& design, HWND owner) : design_(design), owner_(owner)
{
    RegisterWindowClass(&Form::WindowProc);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_ = CreateFontIndirectA(&metrics.lfMessageFont);

    DWORD style = design.sizeable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    RECT frame = {0, 0, design.clientWidth, design.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    window_ = CreateWindowExA(0, WindowClass, design.caption, style, x, y, width, height, owner, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (window_ == nullptr)
        throw std::runtime_error("CreateWindowEx=" + std::to_string(GetLastError()));
    CreateComponents();
}

Form::~Form()
{
    if (window_ != nullptr) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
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
        const char* className = nullptr;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        switch (c->kind) {
        case ComponentKind::Form:
        case ComponentKind::StatusPanel:
            continue;
        case ComponentKind::Timer:
            timerId_ = c->id;
            timerInterval_ = c->interval;
            controls_[c->id] = Placed{c, nullptr, nullptr};
            SetEnabled(c->id, c->enabled);
            continue;
        case ComponentKind::Button:
            className = "BUTTON";
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case ComponentKind::CheckBox:
            className = "BUTTON";
            style |= BS_AUTOCHECKBOX | WS_TABSTOP;
            break;
        case ComponentKind::GroupBox:
            className = "BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ComponentKind::Label:
            className = "STATIC";
            style |= SS_LEFT;
            break;
        case ComponentKind::Edit:
            className = "EDIT";
            style |= ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ComponentKind::TextEdit:
            className = "EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ComponentKind::SpinEdit:
            className = "EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ComponentKind::Memo:
        case ComponentKind::ScrollingMemo:
            className = "EDIT";
            style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
            if (c->kind == ComponentKind::ScrollingMemo)
                style |= ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ComponentKind::DropDownList:
            className = "COMBOBOX";
            style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
            break;
        case ComponentKind::ReportList:
            className = WC_LISTVIEWA;
            style |= LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        }
        const int width = c->kind == ComponentKind::SpinEdit ? c->width - SpinArrowsWidth : c->width;
        const char* caption = c->kind == ComponentKind::ReportList ? nullptr : c->caption;
        HWND control = CreateWindowExA(exStyle, className, caption, style, c->x, c->y, width, c->height, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->id)), instance, nullptr);
        if (control == nullptr)
            throw std::runtime_error(std::string("CreateWindowEx ") + c->name + "=" + std::to_string(GetLastError()));
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        Placed placed{c, control, nullptr};
        if (c->kind == ComponentKind::SpinEdit) {
            placed.buddy = CreateWindowExA(0, UPDOWN_CLASSA, nullptr,
                                           WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                           c->x + width, c->y, SpinArrowsWidth, c->height, window_,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->id + ArrowsIdOffset)),
                                           instance, nullptr);
            SendMessageA(placed.buddy, UDM_SETRANGE32, 0, 0x7fffffff);
        }
        // A memo holds whatever is logged, not the control's default 32 KiB.
        if (IsMemo(c->kind))
            SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
        if (c->kind == ComponentKind::TextEdit)
            SendMessageA(control, EM_SETLIMITTEXT, 16, 0);
        if (c->kind == ComponentKind::Edit)
            SetWindowSubclass(control, &Form::EditClickProc, 1, reinterpret_cast<DWORD_PTR>(this));
        if (c->kind == ComponentKind::ReportList)
            AddColumns(control, c->caption);
        EnableWindow(control, c->enabled ? TRUE : FALSE);
        controls_[c->id] = placed;
    }
    CreateStatusBar();
}

// The tooltip window is made when the mouse first comes over the form: it is a
// pop-up, which costs the start-up a desktop window, and a form without hints
// never needs one.
void Form::AddHints()
{
    if (hintsAdded_)
        return;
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
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(placed.window);
        tool.lpszText = const_cast<char*>(placed.design->hint);
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Form::CreateStatusBar()
{
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < design_.componentCount; ++i) {
        const ComponentDesign& c = design_.components[i];
        if (c.kind != ComponentKind::StatusPanel)
            continue;
        right += c.width;
        edges.push_back(right);
    }
    if (edges.empty())
        return;
    statusBar_ = CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageA(statusBar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].kind == ComponentKind::StatusPanel)
            SetText(design_.components[i].id, design_.components[i].caption);
    }
}

void Form::Layout(int width, int height)
{
    if (statusBar_ != nullptr)
        SendMessageA(statusBar_, WM_SIZE, 0, 0);
    const int dx = width - design_.clientWidth;
    const int dy = height - design_.clientHeight;
    for (const auto& entry : controls_) {
        const Placed& placed = entry.second;
        const ComponentDesign& c = *placed.design;
        if (placed.window == nullptr || c.anchors == AnchorTopLeft)
            continue;
        int x = c.x, y = c.y, w = c.width, h = c.height;
        if (c.anchors & AnchorRight) {
            if (c.anchors & AnchorLeft)
                w += dx;
            else
                x += dx;
        }
        if (c.anchors & AnchorBottom) {
            if (c.anchors & AnchorTop)
                h += dy;
            else
                y += dy;
        }
        MoveWindow(placed.window, x, y, w > 0 ? w : 0, h > 0 ? h : 0, TRUE);
    }
}

const Form::Placed& Form::Find(int id) const
{
    auto found = controls_.find(id);
    if (found == controls_.end())
        throw std::logic_error("no component " + std::to_string(id));
    return found->second;
}

HWND Form::Control(int id) const
{
    return id == form ? window_ : Find(id).window;
}

const ComponentDesign* Form::PanelDesign(int id) const
{
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].id == id && design_.components[i].kind == ComponentKind::StatusPanel)
            return &design_.components[i];
    }
    return nullptr;
}

void Form::SetText(int id, const std::string& text)
{
    if (id == form) {
        SetWindowTextA(window_, text.c_str());
        return;
    }
    if (const ComponentDesign* panel = PanelDesign(id)) {
        panelTexts_[id] = text;
        int index = 0;
        for (int i = 0; i < design_.componentCount && &design_.components[i] != panel; ++i) {
            if (design_.components[i].kind == ComponentKind::StatusPanel)
                ++index;
        }
        // A tab centres a panel's text; a raised panel pops out.
        std::string shown = panel->panelStyle == PanelCentredRaised ? "\t" + text : text;
        WPARAM how = static_cast<WPARAM>(index) | (panel->panelStyle == PanelCentredRaised ? SBT_POPOUT : 0);
        SendMessageA(statusBar_, SB_SETTEXTA, how, reinterpret_cast<LPARAM>(shown.c_str()));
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
    if (PanelDesign(id) != nullptr) {
        auto found = panelTexts_.find(id);
        return found != panelTexts_.end() ? found->second : std::string();
    }
    const Placed& placed = Find(id);
    if (placed.design->kind == ComponentKind::DropDownList) {
        LRESULT index = SendMessageA(placed.window, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR)
            return std::string();
        LRESULT length = SendMessageA(placed.window, CB_GETLBTEXTLEN, index, 0);
        if (length == CB_ERR)
            return std::string();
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
            KillTimer(window_, static_cast<UINT_PTR>(id));
            if (enabled)
                SetTimer(window_, static_cast<UINT_PTR>(id), timerInterval_, nullptr);
        }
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
    return IsWindowEnabled(placed.window) != FALSE;
}

void Form::SetChecked(int id, bool checked)
{
    SendMessageA(Find(id).window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Form::IsChecked(int id) const
{
    return SendMessageA(Find(id).window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Form::ClearItems(int id)
{
    const Placed& placed = Find(id);
    if (placed.design->kind == ComponentKind::ReportList)
        SendMessageA(placed.window, LVM_DELETEALLITEMS, 0, 0);
    else
        SendMessageA(placed.window, CB_RESETCONTENT, 0, 0);
}

void Form::AddItem(int id, const std::string& text)
{
    const Placed& placed = Find(id);
    if (placed.design->kind != ComponentKind::ReportList) {
        SendMessageA(placed.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    const std::vector<std::string> cells = SplitAtTabs(text);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageA(placed.window, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(cells[0].c_str());
    const LRESULT row = SendMessageA(placed.window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (row < 0)
        return;
    for (std::size_t column = 1; column < cells.size(); ++column) {
        LVITEMA cell = {};
        cell.iSubItem = static_cast<int>(column);
        cell.pszText = const_cast<char*>(cells[column].c_str());
        SendMessageA(placed.window, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
}

// The caption of a report list: "Title=width" per column, separated by tabs.
void Form::AddColumns(HWND list, const char* caption)
{
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const std::vector<std::string> columns = SplitAtTabs(caption);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::size_t equals = columns[i].rfind('=');
        std::string title = columns[i].substr(0, equals);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = &title[0];
        column.cx = equals == std::string::npos ? 80 : std::atoi(columns[i].c_str() + equals + 1);
        column.iSubItem = static_cast<int>(i);
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
}

void Form::SelectItem(int id, int index)
{
    SendMessageA(Find(id).window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form::AddLine(int id, const std::string& line)
{
    HWND memo = Find(id).window;
    const LRESULT length = SendMessageA(memo, WM_GETTEXTLENGTH, 0, 0);
    const std::string added = (length > 0 ? "\r\n" : "") + line;
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    // The caret at the new line's start: the pane shows that line from its
    // first character, not the tail of a line wider than the pane.
    const LRESULT lineStart = length + static_cast<LRESULT>(added.size() - line.size());
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(lineStart), lineStart);
    SendMessageA(memo, EM_SCROLLCARET, 0, 0);
}

void Form::ShowMessage(const std::string& text, const std::string& caption)
{
    MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

void Form::ShowSystemMessage(const std::string& text, const std::string& caption)
{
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
    if (modal_)
        throw std::logic_error("The form is already shown modally");
    modal_ = true;
    if (owner_ != nullptr)
        EnableWindow(owner_, FALSE);
    Show();
    BringToFront();
    MSG message;
    BOOL got = TRUE;
    while (modal_ && (got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        if (!PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (got == 0)
        PostQuitMessage(static_cast<int>(message.wParam));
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
    if (owner_ != nullptr) {
        modal_ = false;
        ShowWindow(window_, SW_HIDE);
    } else {
        DestroyWindow(window_);
    }
}

bool Form::ProcessMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (!PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return true;
}

bool Form::PreTranslate(MSG& message)
{
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    return root != nullptr && IsOurForm(root) && IsDialogMessageA(root, &message);
}

// The application's last line of defence: a handler that throws shows what
// went wrong, and the window goes on working.
template <typename... Args>
void Form::Raise(const std::function<void(Args...)>& handler, Args... args)
{
    if (!handler)
        return;
    try {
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
    if (message == WM_LBUTTONUP) {
        Form* self = reinterpret_cast<Form*>(data);
        const int id = GetDlgCtrlID(window);
        self->Raise(self->events_.click, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Form* self = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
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
        if (found == controls_.end() || lParam == 0)
            break;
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
            const int id = static_cast<int>(header->idFrom) - ArrowsIdOffset;
            const int delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            // The arrows keep no position of their own: the edit's text is the value.
            Raise(events_.spin, id, delta);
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
        if (wParam && !shownOnce_) {
            shownOnce_ = true;
            Raise(events_.show);
        }
        break;
    case WM_SETCURSOR:
        AddHints();
        break;
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DESTROY:
        if (owner_ == nullptr)
            PostQuitMessage(0);
        window_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}
