#include "configurator/win/WinShell.h"

#include "game/GameEntry.h"
#include "win32/AccountDatabase.h"
#include "win32/FileSecurity.h"
#include "win32/ShellStart.h"
#include "base/UniqueHandle.h"
#include "xml/XmlElement.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

// Borrows the arguments of BrowseForFolder, which stay valid because the dialog is modal and
// closes before that call returns.
struct BrowseData {
    XmlElement* game;
    const std::string* launcherName;
};

// COM for this thread, undone only when this call did it (S_OK or S_FALSE).
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        // S_FALSE means COM was already set up on this thread, yet it still has to be balanced. A
        // failure such as RPC_E_CHANGED_MODE must not be, or another user's initialisation would
        // be undone.
        if (result_ == S_OK || result_ == S_FALSE)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

// Lets the user pick only a folder that holds the game's launcher program.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM item, LPARAM data)
{
    try {
        const BrowseData& browse = *reinterpret_cast<const BrowseData*>(data);
        if (message == BFFM_INITIALIZED) {
            const std::string path = GameEntry::From(*browse.game).path;
            // TRUE says that the last argument is a path text and not an item list.
            SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        } else if (message == BFFM_SELCHANGED) {
            char folder[MAX_PATH] = {};
            SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(item), folder);
            // For the folder C:\Games\One and the launcher name Start, this looks for
            // C:\Games\One\Start.exe.
            const std::string launcher = std::string(folder) + "\\" + *browse.launcherName + ".exe";
            const bool valid = PathFileExistsA(launcher.c_str()) == 1;
            SendMessageA(window, BFFM_ENABLEOK, 0, valid ? 1 : 0);
            SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(valid ? L"OK" : L"Invalid"));
        }
    } catch (...) {
        // Nothing may unwind into the shell.
    }
    return 0;
}

}  // namespace

bool WinShell::ShellRun(const std::string& program, const std::string& parameters, bool wait)
{
    UniqueHandle process;
    ShellStart(program, parameters, nullptr, "runas", process);
    // Waits ten seconds at most and ignores how the wait ended: a true result means that the
    // program started, not that it finished.
    if (wait && process)
        WaitForSingleObject(process.get(), 10000);
    return static_cast<bool>(process);
}

bool WinShell::BrowseForFolder(const std::string& title, XmlElement& game, const std::string& launcherName,
                               std::string& folder)
{
    BrowseData data = {&game, &launcherName};
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&data);

    // The new dialog style needs COM on this thread. Declared before chosen, the apartment is also
    // left only after chosen is destroyed.
    ComApartment apartment;
    const ItemList chosen(SHBrowseForFolderA(&info));
    // Null means the user cancelled; folder then keeps its old text, as it does when the item has
    // no path.
    if (!chosen)
        return false;
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen.get(), path))
        return false;
    folder = path;
    return true;
}

void WinShell::ReadRights(std::vector<LauncherTrust::Guard>& guards)
{
    for (LauncherTrust::Guard& guard : guards)
        guard.read = ReadFileSecurity(guard.path, guard.facts, guard.error);
}

AccountLookup WinShell::LookupAccount(const std::string& sid)
{
    return ::LookupAccount(sid);
}
