// Drives the configurator's windows from outside, the way a user would: it
// finds windows by title and controls by id, clicks, selects and types through
// window messages and reads back what they show. Commands come one per line on
// standard input, fields separated by tabs; every command answers one line,
// "OK" or "ERR", a tab and the result (tabs, CR and LF escaped).

#include "base/UniqueHandle.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The backslash is escaped as well, so that a reader can tell a real tab from a backslash followed
// by a t in the text. Tabs that commands put between several results are escaped here too, which
// leaves the one after the status word as the only bare tab.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Empty fields in the middle are kept, but an empty one at the end is lost: "a", tab, tab, "b"
// gives three fields, while "a", tab gives one. Escapes are not decoded here, so a command's text
// arrives as it was written.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
// process. The returned length leaves out the terminator, and a text beyond 65535 bytes is cut.
std::string Text(HWND window)
{
    char buffer[65536];
    LRESULT length = SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

// Gives an empty string when the window is gone, as the buffer starts out zeroed.
std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Carries the question into the enumeration and the answer out of it. An empty className accepts
// every class, and found must start as null, since it is written only on a match.
struct Search {
    std::string title;
    std::string className;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match
// wins. The title has to match in full, including case.
BOOL CALLBACK FindVisible(HWND window, LPARAM data)
{
    Search& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    if (!search.className.empty() && ClassOf(window) != search.className)
        return TRUE;
    char title[512] = {};
    // For a top-level window of another process this reads the stored caption without sending it a
    // message, so a program that is busy does not hold up the search.
    GetWindowTextA(window, title, sizeof title);
    if (search.title == title) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// Appends to the string behind data. Hidden windows are passed over and the enumeration goes on.
BOOL CALLBACK ListVisible(HWND window, LPARAM data)
{
    if (IsWindowVisible(window)) {
        char title[512] = {};
        GetWindowTextA(window, title, sizeof title);
        std::string& list = *reinterpret_cast<std::string*>(data);
        list += (list.empty() ? "" : "\t") + ClassOf(window) + ":" + title;
    }
    return TRUE;
}

// The process is filled in before the enumeration and serves as the filter; the list collects the
// result.
struct ProcessWindows {
    DWORD process;
    std::string list;
};

// Unlike ListVisible it keeps hidden windows and marks each entry with 1 or 0 at its end, so
// windows that exist without being shown can be found as well.
BOOL CALLBACK ListOfProcess(HWND window, LPARAM data)
{
    ProcessWindows& windows = *reinterpret_cast<ProcessWindows*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == windows.process) {
        char title[512] = {};
        GetWindowTextA(window, title, sizeof title);
        windows.list += (windows.list.empty() ? "" : "\t") + ClassOf(window) + ":" + title + ":" +
                        (IsWindowVisible(window) ? "1" : "0");
    }
    return TRUE;
}

// EnumWindows also returns FALSE when the callback stops it on a match, so its result says nothing
// about failure. The found field decides, and null means no such window.
HWND FindTopLevel(const std::string& title, const std::string& className = std::string())
{
    Search search{title, className, nullptr};
    EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The counterpart of Hex: "1a04c" becomes the handle 0x1A04C. Text that is no number makes stoll
// throw; whether the window still exists is not checked.
HWND Parse(const std::string& text)
{
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::stoll(text, nullptr, 16)));
}

std::string Hex(HWND window)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<INT_PTR>(window)));
    return text;
}

// Id 0 stands for the window itself, which lets commands such as text and enabled work on the
// window too. Any other id must belong to a direct child, as GetDlgItem does not look deeper.
HWND Item(HWND window, const std::string& id)
{
    int number = std::stoi(id);
    if (number == 0)
        return window;
    HWND item = GetDlgItem(window, number);
    if (item == nullptr)
        throw std::runtime_error("no control " + id);
    return item;
}

// Memory in the target process for messages whose pointers Windows does not
// carry across processes.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        // Reserving and freeing memory needs the operation right, and copying needs the read and
        // write rights.
        process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (!process_)
            throw std::runtime_error("OpenProcess failed");
        // Fresh pages are filled with zeros, so Read() finds an empty string if the target writes
        // nothing into the block.
        address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (address_ == nullptr)
            throw std::runtime_error("VirtualAllocEx failed");
    }
    // MEM_RELEASE demands a size of 0 and frees the whole block. The process handle is still open
    // here because members are destroyed after this body.
    ~RemoteBuffer() { VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE); }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    // The address is valid only in the target process. It is meant to travel in a message and must
    // not be followed here.
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    // Copies the terminator too, hence the + 1. Both have to fit into the size given to the
    // constructor.
    void Write(const std::string& text)
    {
        WriteProcessMemory(process_.get(), address_, text.c_str(), text.size() + 1, nullptr);
    }
    void Write(const void* data, std::size_t size) { WriteProcessMemory(process_.get(), address_, data, size, nullptr); }
    void Read(void* data, std::size_t size) { ReadProcessMemory(process_.get(), address_, data, size, nullptr); }
    // Fetches the whole block and cuts it at the first zero. Without a zero, find gives npos and
    // substr keeps everything.
    std::string Read()
    {
        std::string text(size_, '\0');
        ReadProcessMemory(process_.get(), address_, &text[0], size_, nullptr);
        return text.substr(0, text.find('\0'));
    }

private:
    std::size_t size_;
    UniqueHandle process_;
    void* address_;
};

std::string ItemText(HWND comboBox, LRESULT index)
{
    // Wine carries the wide text across processes, not the 8-bit one.
    LRESULT length = SendMessageW(comboBox, CB_GETLBTEXTLEN, index, 0);
    // CB_ERR answers an index that the list does not have.
    if (length == CB_ERR)
        return "";
    // The length leaves out the terminator, but CB_GETLBTEXT writes one: "Demo" has length 4 and
    // needs 5 characters. The resize afterwards removes it again.
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    length = SendMessageW(comboBox, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&wide[0]));
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    // Leaves room for two bytes per wide character, as a double-byte code page may need. The
    // length is passed explicitly, so no terminator is written and size is the exact number of
    // bytes.
    std::string text(wide.size() * 2 + 1, '\0');
    int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0],
                                   static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return text;
}

// Finds the bar by its window class among the direct children, so the caller needs no id for it.
HWND StatusBar(HWND window)
{
    HWND bar = FindWindowExA(window, nullptr, STATUSCLASSNAMEA, nullptr);
    if (bar == nullptr)
        throw std::runtime_error("no status bar");
    return bar;
}

// The text of a message box is held by a static control. Its icon may sit in another one without
// text, which is why empty ones are left out.
BOOL CALLBACK CollectStatics(HWND window, LPARAM data)
{
    if (ClassOf(window) == "Static") {
        std::string text = Text(window);
        if (!text.empty())
            reinterpret_cast<std::vector<std::string>*>(data)->push_back(text);
    }
    return TRUE;
}

// The process is the filter set by TipsOf, and shown receives the matches in the order of the
// enumeration.
struct Tips {
    DWORD process;
    std::vector<HWND> shown;
};

BOOL CALLBACK CollectTips(HWND window, LPARAM data)
{
    Tips& tips = *reinterpret_cast<Tips*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A tooltip window goes on existing while it is hidden, so being visible is part of the test.
    // The class comes last because it is the costlier question.
    if (process == tips.process && IsWindowVisible(window) && ClassOf(window) == TOOLTIPS_CLASSA)
        tips.shown.push_back(window);
    return TRUE;
}

// The tooltips that the process of window shows.
std::vector<HWND> TipsOf(HWND window)
{
    Tips tips{0, {}};
    GetWindowThreadProcessId(window, &tips.process);
    EnumWindows(&CollectTips, reinterpret_cast<LPARAM>(&tips));
    return tips.shown;
}

std::string TipText(HWND tip)
{
    // The wide text: Wine carries it across processes.
    wchar_t wide[1024] = {};
    // For the wide message the size counts characters and not bytes, terminator included.
    const LRESULT length = SendMessageW(tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(wide));
    char text[2048] = {};
    // One byte is held back and the buffer starts as zeros, so the text is terminated whatever its
    // length. An empty tip converts nothing and gives an empty string.
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), text, sizeof text - 1, nullptr, nullptr);
    return text;
}

// The window on the screen, with the tooltips its process shows over it.
void Screenshot(HWND window, const std::string& file)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // A tooltip may reach past the edge of the window, so the picture grows to the smallest
    // rectangle that holds them all.
    for (HWND tip : TipsOf(window)) {
        RECT tipRect;
        GetWindowRect(tip, &tipRect);
        UnionRect(&rect, &rect, &tipRect);
    }
    // A maximised window's frame lies off the screen, where nothing can be read.
    const RECT screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // On a screen of 1024 by 768, a window from -4,-4 to 1028,772 is cut to 0,0 to 1024,768.
    IntersectRect(&rect, &rect, &screenRect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Must be made compatible with the screen. A new memory context holds a one-pixel monochrome
    // bitmap, and one compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies what the screen shows in this place, so another window lying on top appears in the
    // picture.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height orders the rows from bottom to top, as is usual in a BMP file.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row of a BMP is padded to a multiple of four bytes: a width of 5 takes 15 bytes and is
    // stored as 16.
    const DWORD stride = ((width * 3 + 3) / 4) * 4;
    std::vector<char> pixels(stride * height);
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    // With 24 bits per pixel there is no colour table, so the pixels follow straight after the two
    // headers.
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    // Binary mode matters: in text mode each byte 10 in the pixels would gain a 13 before it.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + file);
    std::fwrite(&header, sizeof header, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    std::fclose(out);
}

// Moves the mouse onto the middle of a list view's cell, as a user's hand
// does: the list and its tooltip see the moves that the system makes of it.
void HoverCell(HWND list, int row, int column)
{
    RECT cell = {};
    // The message takes its question in the rectangle that it later fills: top holds the column,
    // counted from 0, and left the part wanted. Asking for the label matters in column 0, where
    // the full bounds would span the whole row.
    cell.top = column;
    cell.left = LVIR_LABEL;
    RemoteBuffer remote(list, sizeof cell);
    remote.Write(&cell, sizeof cell);
    if (!SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), remote.Address()))
        throw std::runtime_error("no cell " + std::to_string(row) + "," + std::to_string(column));
    // The list has overwritten the question with the cell's rectangle, in its own client
    // coordinates.
    remote.Read(&cell, sizeof cell);
    POINT middle = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    // SetCursorPos wants screen coordinates. A cell from 100 to 180 gives the middle 140, which is
    // then shifted by where the list stands on the screen.
    ClientToScreen(list, &middle);
    // From beside the cell onto it: a move within the cell, not a jump.
    SetCursorPos(middle.x - 4, middle.y);
    // Gives the list time to see the first position; two moves in quick succession could reach it
    // as a single one.
    Sleep(50);
    SetCursorPos(middle.x, middle.y);
}

// A list view's rows, columns apart by tabs and rows by line breaks. Its
// texts live in the configurator's memory, so the item and the buffer are
// placed there, and read back from there.
std::string ListRows(HWND list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(list, &process);
    UniqueHandle target(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process));
    if (!target)
        throw std::runtime_error("cannot open the list's process");
    const SIZE_T textSize = 512;
    // One block serves for both: the LVITEMA at its start and the text buffer right behind it.
    char* remote = static_cast<char*>(
        VirtualAllocEx(target.get(), nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE));
    if (remote == nullptr)
        throw std::runtime_error("cannot place the item in the list's process");
    // These queries carry no pointers, so they work across processes as they are. The number of
    // columns comes from the header control.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const LRESULT columns = SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    const LRESULT rows = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    std::string result;
    for (LRESULT row = 0; row < rows; ++row) {
        for (LRESULT column = 0; column < columns; ++column) {
            LVITEMA item = {};
            item.iSubItem = static_cast<int>(column);
            // The item is put together here, but its text pointer must be an address in the list's
            // process, since the list is the one to write there.
            item.pszText = remote + sizeof(LVITEMA);
            item.cchTextMax = static_cast<int>(textSize);
            char text[textSize] = {};
            WriteProcessMemory(target.get(), remote, &item, sizeof item, nullptr);
            // Clears the buffer for each cell, so that a query which yields nothing does not bring
            // back the text of the cell before.
            WriteProcessMemory(target.get(), remote + sizeof(LVITEMA), text, textSize, nullptr);
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
            // Leaves the last byte of the zeroed local buffer alone, so the text is terminated
            // even if the remote one is full.
            ReadProcessMemory(target.get(), remote + sizeof(LVITEMA), text, textSize - 1, nullptr);
            result += (column ? "\t" : "") + std::string(text);
        }
        // The break stands between rows and not after the last: two rows give one break, and an
        // empty list gives an empty string.
        result += row + 1 < rows ? "\n" : "";
    }
    VirtualFreeEx(target.get(), remote, 0, MEM_RELEASE);
    return result;
}

// Carries out one command, whose name is field 0 and whose arguments follow. A missing argument
// makes at() throw and a malformed number makes stoi throw; main catches both and goes on with the
// next command. The result is returned unescaped.
std::string Run(const std::vector<std::string>& f)
{
    const std::string& command = f.at(0);
    if (command == "find") {  // title [class]
        HWND window = FindTopLevel(f.at(1), f.size() > 2 ? f[2] : std::string());
        // Not finding the window is an empty result and no error, so a caller can simply ask again
        // until it appears.
        return window ? Hex(window) : "";
    }
    if (command == "windows") {  // class:title of every visible top-level window
        std::string list;
        EnumWindows(&ListVisible, reinterpret_cast<LPARAM>(&list));
        return list;
    }
    if (command == "toplevel") {  // window: class:title:visible of every top-level window of its process
        ProcessWindows windows{0, std::string()};
        GetWindowThreadProcessId(Parse(f.at(1)), &windows.process);
        EnumWindows(&ListOfProcess, reinterpret_cast<LPARAM>(&windows));
        return windows.list;
    }
    if (command == "text") {  // window id
        HWND item = Item(Parse(f.at(1)), f.at(2));
        // A combo box is read through its selected item, which takes the wide-text path of
        // ItemText. With nothing selected the answer is empty.
        if (ClassOf(item) == "ComboBox") {
            LRESULT index = SendMessageA(item, CB_GETCURSEL, 0, 0);
            return index == CB_ERR ? "" : ItemText(item, index);
        }
        return Text(item);
    }
    if (command == "items") {  // window id
        HWND item = Item(Parse(f.at(1)), f.at(2));
        std::string result;
        LRESULT count = SendMessageA(item, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            result += (i ? "\t" : "") + ItemText(item, i);
        return result;
    }
    if (command == "rows")  // window id: a list view's rows
        return ListRows(Item(Parse(f.at(1)), f.at(2)));
    if (command == "hover") {  // window id row column: the mouse onto a list view's cell
        HoverCell(Item(Parse(f.at(1)), f.at(2)), std::stoi(f.at(3)), std::stoi(f.at(4)));
        return "";
    }
    if (command == "tips") {  // window: the texts of the tooltips its process shows
        std::string texts;
        for (HWND tip : TipsOf(Parse(f.at(1))))
            texts += (texts.empty() ? "" : "\t") + TipText(tip);
        return texts;
    }
    if (command == "enabled")
        return IsWindowEnabled(Item(Parse(f.at(1)), f.at(2))) ? "1" : "0";
    if (command == "visible")
        return IsWindowVisible(Parse(f.at(1))) ? "1" : "0";
    if (command == "click") {  // window id
        HWND window = Parse(f.at(1));
        HWND item = Item(window, f.at(2));
        // Posted, because the handler may open a modal box, and a sent message would keep the
        // driver waiting until that box is closed. The answer therefore means that the click is on
        // its way, not that it has been handled.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(std::stoi(f.at(2)), BN_CLICKED), reinterpret_cast<LPARAM>(item));
        return "";
    }
    if (command == "tick") {  // window id: a click on a check box, which toggles it and notifies
        // Goes to the check box itself. A WM_COMMAND to the window, as click posts it, would
        // notify the form but leave the tick unchanged.
        PostMessageA(Item(Parse(f.at(1)), f.at(2)), BM_CLICK, 0, 0);
        return "";
    }
    if (command == "ticked")  // window id
        return SendMessageA(Item(Parse(f.at(1)), f.at(2)), BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
    if (command == "select") {  // window id index
        HWND window = Parse(f.at(1));
        HWND item = Item(window, f.at(2));
        // CB_SETCURSEL does not notify the parent, so the change is posted separately. The
        // selection is set first, and sent, so that the handler already finds the new item.
        SendMessageA(item, CB_SETCURSEL, std::stoi(f.at(3)), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(std::stoi(f.at(2)), CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
        return "";
    }
    if (command == "settext") {  // window id text
        HWND item = Item(Parse(f.at(1)), f.at(2));
        // An empty text at the end of the line is dropped by Split, so a missing field means that
        // the control is to be emptied.
        const std::string text = f.size() > 3 ? f[3] : std::string();
        SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return "";
    }
    if (command == "panel") {  // window index
        HWND bar = StatusBar(Parse(f.at(1)));
        // Windows does not carry the buffer of SB_GETTEXT across processes, so it has to lie in
        // the bar's own. The panel index counts from 0.
        RemoteBuffer buffer(bar, 1024);
        SendMessageA(bar, SB_GETTEXTA, std::stoi(f.at(2)), buffer.Address());
        return buffer.Read();
    }
    if (command == "message") {  // title: the texts of a message box
        HWND box = FindTopLevel(f.at(1), "#32770");
        if (box == nullptr)
            return "";
        std::vector<std::string> texts;
        EnumChildWindows(box, &CollectStatics, reinterpret_cast<LPARAM>(&texts));
        std::string result;
        for (const std::string& text : texts)
            result += (result.empty() ? "" : "\t") + text;
        // Keeps two cases apart: an empty answer means that no such box is open, "(empty)" that
        // one is open but shows no text.
        return result.empty() ? "(empty)" : result;
    }
    if (command == "press") {  // title button-id: a dialog's button
        HWND box = FindTopLevel(f.at(1), "#32770");
        if (box == nullptr)
            throw std::runtime_error("no dialog " + f.at(1));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(std::stoi(f.at(2)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, std::stoi(f.at(2)))));
        return "";
    }
    if (command == "browse") {  // title path: select a folder in the shell's folder browser
        HWND box = FindTopLevel(f.at(1), "#32770");
        if (box == nullptr)
            throw std::runtime_error("no folder browser " + f.at(1));
        RemoteBuffer path(box, MAX_PATH + 1);
        path.Write(f.at(2));
        // TRUE says that the last argument is a path and not an item list. The message is sent, so
        // the browser has read the path before the buffer is freed at the end of this block.
        SendMessageA(box, BFFM_SETSELECTIONA, TRUE, path.Address());
        return Hex(box);
    }
    if (command == "close") {
        PostMessageA(Parse(f.at(1)), WM_CLOSE, 0, 0);
        return "";
    }
    if (command == "rect") {  // window: client size and screen position
        HWND window = Parse(f.at(1));
        RECT client, outer;
        GetClientRect(window, &client);
        GetWindowRect(window, &outer);
        std::ostringstream out;
        // Six fields: the client width and height, then the left, top, right and bottom of the
        // outer frame on the screen.
        out << client.right << "\t" << client.bottom << "\t" << outer.left << "\t" << outer.top << "\t"
            << outer.right << "\t" << outer.bottom;
        return out.str();
    }
    if (command == "resize") {  // window width height (outer)
        HWND window = Parse(f.at(1));
        RECT outer;
        GetWindowRect(window, &outer);
        // Passes the present position back in, so only the size changes, and the window is neither
        // raised nor activated.
        SetWindowPos(window, nullptr, outer.left, outer.top, std::stoi(f.at(2)), std::stoi(f.at(3)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return "";
    }
    if (command == "maximize") {  // window: as its caption's button does
        ShowWindow(Parse(f.at(1)), SW_MAXIMIZE);
        return "";
    }
    if (command == "childrect") {  // window id: the control's rectangle in client coordinates
        HWND window = Parse(f.at(1));
        HWND item = Item(window, f.at(2));
        RECT rect;
        GetWindowRect(item, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        std::ostringstream out;
        out << rect.left << "\t" << rect.top << "\t" << rect.right - rect.left << "\t" << rect.bottom - rect.top;
        return out.str();
    }
    if (command == "screenshot") {  // window file.bmp
        Screenshot(Parse(f.at(1)), f.at(2));
        return "";
    }
    // Each branch above returns, so only a name that matched none of them gets here.
    throw std::runtime_error("unknown command " + command);
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        // getline removes the LF only. With a sender that ends its lines in CR LF, the CR would
        // otherwise stick to the last field and spoil a title or a class name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An empty line gets no answer, so a caller must not wait for one.
        if (line.empty())
            continue;
        try {
            // endl also flushes, which matters when the output is a pipe: the caller waits for the
            // answer before it sends the next command.
            std::cout << "OK\t" << Escape(Run(Split(line))) << std::endl;
        } catch (const std::exception& error) {
            std::cout << "ERR\t" << Escape(error.what()) << std::endl;
        }
    }
    return 0;
}
