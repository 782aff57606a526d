// A stand-in for a game's launcher: a top-level window that applies the patch
// files in Updates, writes its progress and an end marker to its log, and
// closes on a close request. Its scenario file (see Scenario.h) makes it fail,
// restart itself or misbehave the ways a real launcher might.
#include "tests/launcher/LauncherLog.h"
#include "tests/launcher/Patcher.h"
#include "tests/launcher/Scenario.h"
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

const char kRestartedSwitch[] = "/restarted";
const UINT_PTR kPatchTimer = 1;

// WinMain owns the one instance, and the window keeps a bare pointer to it, so it must outlive the
// window and stay at its address.
struct Launcher {
    std::string exePath;
    std::string dir;
    std::string base;  // file name without extension: the stem of .cfg, .log and .scenario
    bool restarted = false;
    Scenario scenario;
    // Names no file until DescribeSelf replaces it, so nothing should be logged before that.
    LauncherLog log{""};
    DWORD startTick = 0;
};

Launcher DescribeSelf(const char* commandLine)
{
    Launcher self;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    self.exePath = path;
    const auto slash = self.exePath.find_last_of('\\');
    self.dir = self.exePath.substr(0, slash);
    const std::string file = self.exePath.substr(slash + 1);
    self.base = file.substr(0, file.find_last_of('.'));
    self.restarted = std::strstr(commandLine, kRestartedSwitch) != nullptr;
    self.scenario = Scenario::Load(self.dir + "\\" + self.base + ".scenario");
    self.log = LauncherLog(self.dir + "\\" + self.base + ".log");
    self.startTick = GetTickCount();
    return self;
}

// True means only that the process was created; its later success is not awaited.
bool StartNewCopy(const Launcher& self)
{
    // The quotes keep a path with blanks in one piece. The switch is what DescribeSelf looks for
    // in the new copy.
    std::string commandLine = "\"" + self.exePath + "\" " + kRestartedSwitch;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(self.exePath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        self.dir.c_str(), &startup, &started))
        return false;
    // The owners release both handles on return; the new process runs on regardless.
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    return true;
}

// Writes the scenario's end marker; an error replaces "Update complete" when
// the patch files could not be applied.
void FinishPatching(const Launcher& self)
{
    switch (self.scenario.outcome) {
    case Scenario::Outcome::Complete: {
        const Patcher patcher(self.dir, self.dir + "\\" + self.base + ".cfg", self.log, self.scenario.raiseVersion);
        // With no_apply the patcher is not called and the update still counts as complete. With
        // keep_version it runs but leaves the version, and the marker is the same.
        const bool applied = !self.scenario.applyUpdates || patcher.ApplyAll();
        self.log.Line(applied ? "Update complete" : "ERROR: the patch files could not be applied");
        break;
    }
    case Scenario::Outcome::Error:
        self.log.Line("ERROR: the patch file is damaged");
        break;
    case Scenario::Outcome::Stop:
        self.log.Line("Stop update process");
        break;
    case Scenario::Outcome::None:
        // An ordinary line, not an end marker.
        self.log.Line("Giving up without a word");
        break;
    }
}

// The work a launcher does once it is up: restart, or patch and report.
void RunPatchStep(HWND window, const Launcher& self)
{
    if (self.scenario.restart && !self.restarted) {
        self.log.Line("restart launcher: " + self.exePath);
        if (!StartNewCopy(self))
            self.log.Line("ERROR: could not start a new copy, error " + std::to_string(GetLastError()));
        DestroyWindow(window);
        return;
    }
    self.log.Line("Patching started");
    if (self.scenario.longLineMiB != 0) {
        // Each character becomes one 2-byte UTF-16 unit.
        self.log.Line(std::string(self.scenario.longLineMiB * 512u * 1024u, 'x'));
    }
    if (self.scenario.manyLinesMiB != 0)
        self.log.Lines("Applying part of the patch", self.scenario.manyLinesMiB);
    if (!self.scenario.line.empty())
        self.log.Line(self.scenario.line);
    FinishPatching(self);
    if (self.scenario.exitAfterMarker)
        DestroyWindow(window);
}

void HandleCloseRequest(HWND window, const Launcher& self)
{
    // Unsigned subtraction gives the right span even when the tick count wraps round between the
    // two readings. With ignore_close=3, requests are ignored while elapsed is below 3000 ms.
    const DWORD elapsed = GetTickCount() - self.startTick;
    if (elapsed < self.scenario.ignoreCloseSeconds * 1000) {
        self.log.Line("Close request ignored");
        return;
    }
    self.log.Line("Close request received, closing");
    DestroyWindow(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_NCCREATE has stored the pointer, and some messages arrive before that, hence
    // the checks below.
    auto* self = reinterpret_cast<Launcher*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The pointer is the last argument of CreateWindowA. The message still goes on to
        // DefWindowProcA, whose result lets creation continue.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_TIMER:
        if (self && wParam == kPatchTimer) {
            // A timer repeats until killed; stopping it first makes the patch step run once.
            KillTimer(window, kPatchTimer);
            RunPatchStep(window, *self);
        }
        return 0;
    case WM_CLOSE:
        if (self)
            HandleCloseRequest(window, *self);
        // Not passed on, because DefWindowProcA would destroy the window even when the request is
        // to be ignored.
        return 0;
    case WM_DESTROY:
        // Ends the message loop in WinMain, whichever path destroyed the window.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A failed class registration is not reported here; it shows as a null window, which WinMain logs.
HWND CreateMainWindow(HINSTANCE instance, Launcher& self)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "VelmorTestLauncher";
    RegisterClassA(&windowClass);
    return CreateWindowA(windowClass.lpszClassName, self.base.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, 360, 120, nullptr, nullptr, instance, &self);
}

// Where it was started: its current folder and the window station and
// desktop its windows go to, for the tests to see whose start it was.
std::string Surroundings()
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    char station[256] = {};
    char desktop[256] = {};
    DWORD needed = 0;
    GetUserObjectInformationA(GetProcessWindowStation(), UOI_NAME, station, sizeof station - 1, &needed);
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktop, sizeof desktop - 1, &needed);
    return std::string("Running in ") + folder + " on " + station + "\\" + desktop;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    Launcher self = DescribeSelf(commandLine);
    self.log.Line(self.restarted ? "Launcher restarted" : "Launcher started");
    self.log.Line(Surroundings());
    HWND window = CreateMainWindow(instance, self);
    if (!window) {
        self.log.Line("ERROR: no window, error " + std::to_string(GetLastError()));
        return 1;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    const unsigned delay = self.restarted ? self.scenario.restartedDelaySeconds : self.scenario.patchDelaySeconds;
    SetTimer(window, kPatchTimer, delay * 1000 + 1, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    self.log.Line("Launcher closed");
    return 0;
}
