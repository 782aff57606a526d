#include "configurator/core/frm_main.h"

#include "configurator/core/BoundedTextSink.h"
#include "configurator/core/DefinitionsSignature.h"
#include "configurator/core/ScmHandle.h"
#include "configurator/core/ServiceStateRows.h"
#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "base/ServiceControlCodes.h"
#include "base/PlatformError.h"
#include "game/DownloadHours.h"
#include "game/DownloadLimits.h"
#include "game/DownloadSwitches.h"
#include "game/GameDefinition.h"
#include "game/GameEntry.h"
#include "xml/XmlException.h"
#include "configurator/core/frm_game_conf.h"

#include <sstream>

const char* const TfrmMain::ServiceName = "VelmorSvc";
const char* const TfrmMain::ApplicationTitle = "Velmor - Configuration";

namespace {

const std::uint32_t ScManagerQueryLockStatus = 0x10;
const std::uint32_t ScManagerModifyBootConfig = 0x20;
const std::uint32_t ServiceQueryStatusInterrogate = 0x84;
const std::uint32_t ServiceStart = 0x10;
const std::uint32_t ServiceStop = 0x20;
const std::uint32_t ServiceUserDefinedControl = 0x100;
const std::uint32_t NotifyEveryState = 0x27F;
const std::uint32_t WaitIoCompletion = 0xC0;
const std::uint32_t ErrorServiceMarkedForDelete = 1072;
const std::uint32_t ServiceStopped = 1;
const std::uint32_t ServiceRunning = 4;
const std::uint32_t NotificationWait = 10000;
const std::uint32_t PendingRecheckDelay = 250;

// Text mode on Windows stores every line break as CR LF; done here so the
// file is the same whatever the runtime's notion of text mode.
std::string WithCrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

}  // namespace

TfrmMain::TfrmMain(FormView& view_, ServiceControl& scm_, WebClient& http_, PublisherKey& publisherKey_,
                   Shell& shell_, const ConfiguratorSettings& settings_, const std::string& modulePath)
    : view(view_), scm(scm_), http(http_), publisherKey(publisherKey_), shell(shell_), settings(settings_),
      programDir(ProgramDirOf(modulePath)),
      downloadLimit(view_, seDownloadLimit, 0, static_cast<int>(DownloadLimits::kMostKiB)),
      playingLimit(view_, sePlayingLimit, 0, static_cast<int>(DownloadLimits::kMostKiB))
{
    // The start-up's message box pumps the window's messages, the timer's too.
    view.Connect(Handlers());
    scm.SetNotifyHandler([this] { OnServiceNotify(); });
    LoadServiceConfig();
    ShowDownloadLimits();
    ShowDownloadWhen();
    DownloadGameDefs();
    FillGameSelector();
    CheckServiceStatus();
}

FormView::Events TfrmMain::Handlers()
{
    FormView::Events events;
    events.click = [this](int id) {
        switch (id) {
        case btnStart: btnStartClick(); break;
        case btnStop: btnStopClick(); break;
        case btnInstall: btnInstallClick(); break;
        case btnUninstall: btnUninstallClick(); break;
        case btnCheckNow: btnCheckNowClick(); break;
        case btnConfig: btnConfigClick(); break;
        case btnSave: btnSaveClick(); break;
        default:
            if (IsDownloadWhenField(id))
                DownloadWhenChange();
            break;
        }
    };
    events.select = [this](int id) {
        if (id == cbGame)
            cbGameSelect();
    };
    events.change = [this](int id) {
        if (SpinEditOf(id))
            seDownloadLimitsChange();
        else if (IsDownloadWhenField(id))
            DownloadWhenChange();
    };
    events.leave = [this](int id) {
        if (SpinEdit* edit = SpinEditOf(id))
            edit->Normalize();
    };
    events.spin = [this](int id, int delta) {
        if (SpinEdit* edit = SpinEditOf(id))
            edit->Step(delta);
    };
    events.timer = [this](int) { CheckServiceStatus(); };
    events.show = [this] { FormShow(); };
    return events;
}

std::string TfrmMain::ProgramDirOf(const std::string& modulePath)
{
    std::string::size_type slash = modulePath.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::string();
    return modulePath.substr(0, slash);
}

std::string TfrmMain::FilePath(const char* name) const
{
    return JoinPath(programDir, name);
}

void TfrmMain::FormShow()
{
    view.BringToFront();
}

std::string TfrmMain::ServiceStateName(std::uint32_t state)
{
    switch (state) {
    case 1: return "Not running";
    case 2: return "Starting...";
    case 3: return "Stopping...";
    case 4: return "Running";
    case 5: return "About to continue...";
    case 6: return "Pausing...";
    case 7: return "Paused";
    default: return "Unknown service state";
    }
}

void TfrmMain::ShowFailMessage(const std::string& caption, const std::string& text)
{
    view.ShowSystemMessage(text, caption);
}

void TfrmMain::OnServiceNotify()
{
    std::uint32_t status = scm.NotificationStatus();
    if (status != 0 && status != ErrorServiceMarkedForDelete)
        view.AddLine(memLog, "Unknown callback");
}

// Install needs a saved configuration: the file on disk, not the one being
// edited, must list a game.
bool TfrmMain::SavedConfigHasGames() const
{
    try {
        XmlElement saved;
        saved.load(FilePath("Velmor.cfg"));
        XmlElement games(*saved.getChild("velmor")->getChild("games"));
        games.getFirst();
        return !games.atEnd();
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmMain::CheckServiceStatus()
{
    view.SetEnabled(timCheckStatus, false);
    {
        ScmHandle manager(scm, scm.OpenManager(ScManagerQueryLockStatus));
        if (!manager)
            ShowFailMessage("Fail", "OpenSCManager=" + std::to_string(scm.LastError()));
        else
            CheckUntilSettled(manager.get());
    }
    ShowGameStates();
    view.SetEnabled(timCheckStatus, true);
}

void TfrmMain::ShowGameStates()
{
    std::vector<std::string> rows = ServiceStateRows::Read(FilePath("Velmor.state"));
    if (rows == shownStates)
        return;
    view.ClearItems(lvStates);
    for (const std::string& row : rows)
        view.AddItem(lvStates, row);
    shownStates.swap(rows);
}

// A service on its way between states is looked at again until it has
// arrived, with the window's messages processed between the passes.
void TfrmMain::CheckUntilSettled(ServiceControl::Handle manager)
{
    std::uint32_t delay;
    while ((delay = CheckServiceOnce(manager)) != 0) {
        // The window was closed meanwhile: the program ends, not the wait.
        if (!view.ProcessMessages())
            return;
        scm.Sleep(delay);
    }
}

// One pass with its own service handle; returns the pause before the next
// pass, 0 when the service has settled or cannot be looked at.
std::uint32_t TfrmMain::CheckServiceOnce(ServiceControl::Handle manager)
{
    ScmHandle service(scm, scm.OpenServiceByName(manager, ServiceName, ServiceQueryStatusInterrogate));
    if (!service) {
        ShowNotInstalled();
        return 0;
    }
    view.SetEnabled(btnInstall, false);
    ShowInstallationState(service.get());
    // No notification fills the record of a service marked for deletion: ask
    // directly.
    if (scm.NotificationStatus() == ErrorServiceMarkedForDelete && !scm.QueryStatus(service.get())) {
        ShowFailMessage("Fail", "QueryServiceStatusEx=" + std::to_string(scm.LastError()));
        return 0;
    }
    return ShowServiceState(scm.RecordedStatus());
}

void TfrmMain::ShowNotInstalled()
{
    view.SetText(sbMain + 1, "Not installed");
    view.SetText(sbMain + 3, "");
    view.SetText(sbMain + 5, "");
    view.SetEnabled(btnStop, false);
    view.SetEnabled(btnCheckNow, false);
    view.SetEnabled(btnStart, false);
    view.SetEnabled(btnUninstall, false);
    view.SetEnabled(btnInstall, SavedConfigHasGames());
}

// Registers for the service's status; the system answers at once with the
// current one, delivered during the alertable wait.
void TfrmMain::ShowInstallationState(ServiceControl::Handle service)
{
    const std::uint32_t registered = scm.NotifyStatusChange(service, NotifyEveryState);
    if (registered == 0) {
        ShowDeliveredNotification();
    } else if (registered == ErrorServiceMarkedForDelete) {
        scm.SetNotificationStatus(ErrorServiceMarkedForDelete);
        ShowMarkedForDeletion();
    } else {
        view.SetText(sbMain + 1, "Error=" + std::to_string(registered));
    }
}

void TfrmMain::ShowDeliveredNotification()
{
    if (scm.WaitAlertable(NotificationWait) != WaitIoCompletion) {
        view.AddLine(memLog, "NotifyServiceStatusChange timeout");
        return;
    }
    const std::uint32_t status = scm.NotificationStatus();
    if (status == 0) {
        view.SetText(sbMain + 1, "Installed");
        view.SetEnabled(btnUninstall, true);
    } else if (status == ErrorServiceMarkedForDelete) {
        ShowMarkedForDeletion();
    } else {
        view.SetText(sbMain + 1, std::to_string(status));
    }
}

void TfrmMain::ShowMarkedForDeletion()
{
    view.SetText(sbMain + 1, "Marked for deletion");
    view.SetEnabled(btnUninstall, false);
}

// Returns the pause before the next pass: none once running or stopped.
std::uint32_t TfrmMain::ShowServiceState(const ServiceControl::Status& status)
{
    view.SetText(sbMain + 3, ServiceStateName(status.currentState));
    view.SetText(sbMain + 5, status.processId != 0 ? std::to_string(status.processId) : "");
    const bool running = status.currentState == ServiceRunning;
    const bool stopped = status.currentState == ServiceStopped;
    view.SetEnabled(btnStop, running);
    view.SetEnabled(btnCheckNow, running);
    view.SetEnabled(btnStart, stopped);
    return running || stopped ? 0 : PendingRecheckDelay;
}

bool TfrmMain::RequestService(std::uint32_t access, const char* call,
                              const std::function<bool(ServiceControl::Handle)>& request)
{
    ScmHandle manager(scm, scm.OpenManager(ScManagerModifyBootConfig));
    if (!manager) {
        ShowFailMessage("Fail", "OpenSCManager=" + std::to_string(scm.LastError()));
        return false;
    }
    ScmHandle service(scm, scm.OpenServiceByName(manager.get(), ServiceName, access));
    if (!service) {
        ShowFailMessage("Fail", "OpenService=" + std::to_string(scm.LastError()));
        return false;
    }
    if (!request(service.get())) {
        ShowFailMessage("Fail", std::string(call) + "=" + std::to_string(scm.LastError()));
        return false;
    }
    return true;
}

void TfrmMain::ControlService(bool start)
{
    if (start)
        RequestService(ServiceStart, "StartService", [this](ServiceControl::Handle service) { return scm.Start(service); });
    else
        RequestService(ServiceStop, "ControlService", [this](ServiceControl::Handle service) { return scm.Stop(service); });
    CheckServiceStatus();
}

void TfrmMain::btnStartClick()
{
    ControlService(true);
}

void TfrmMain::btnStopClick()
{
    ControlService(false);
}

void TfrmMain::btnInstallClick()
{
    if (shell.ShellRun(FilePath("Velmor.exe"), "/INSTALL /SILENT", true)) {
        btnStartClick();
        CheckServiceStatus();
    }
}

void TfrmMain::btnUninstallClick()
{
    if (view.IsEnabled(btnStop))
        btnStopClick();
    if (shell.ShellRun(FilePath("Velmor.exe"), "/UNINSTALL /SILENT", true))
        CheckServiceStatus();
}

// The service checks every game in its next pass instead of at each game's time.
void TfrmMain::btnCheckNowClick()
{
    const bool sent = RequestService(ServiceUserDefinedControl, "ControlService", [this](ServiceControl::Handle service) {
        return scm.SendControl(service, ServiceControlCodes::kCheckEveryGameNow);
    });
    if (sent)
        view.AddLine(memLog, "Asked the service to check every game now");
    CheckServiceStatus();
}

void TfrmMain::LoadServiceConfig()
{
    try {
        try {
            try {
                ServiceConfig.load(FilePath("Velmor.cfg"));
            } catch (const XmlException& error) {
                // Dropped like a broken file, with a line saying why: it
                // may well look sound to the user.
                if (error.code == XmlException::FileTooLarge)
                    view.AddLine(memLog, FilePath("Velmor.cfg") + ": " + error.message);
                throw;
            }
            ServiceConfig.getChild("velmor")->getChild("velmorurl");
            ServiceConfig.getChild("velmor")->getChild("games");
        } catch (const std::exception&) {
            ServiceConfig.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>" +
                                settings.BaseAddress() + "/software/Velmor/</velmorurl></velmor>");
        }
    } catch (const std::exception&) {
        ServiceConfig.clearChildren();
    }
}

SpinEdit* TfrmMain::SpinEditOf(int id)
{
    return id == seDownloadLimit ? &downloadLimit : id == sePlayingLimit ? &playingLimit : nullptr;
}

void TfrmMain::ShowDownloadLimits()
{
    try {
        const DownloadLimits limits = DownloadLimits::From(*ServiceConfig.getChild("velmor"));
        // The first field shown must not be taken, beside the other one not
        // yet shown, for a change.
        showingLimits = true;
        downloadLimit.SetValue(static_cast<int>(limits.alwaysKiB));
        playingLimit.SetValue(static_cast<int>(limits.playingKiB));
        showingLimits = false;
    } catch (const XmlException&) {
        // No configuration at all: the fields keep their defaults, and Save
        // has nothing to write them into.
    }
}

void TfrmMain::seDownloadLimitsChange()
{
    if (showingLimits)
        return;
    try {
        XmlElement& velmor = *ServiceConfig.getChild("velmor");
        DownloadLimits limits;
        limits.alwaysKiB = downloadLimit.Value();
        limits.playingKiB = playingLimit.Value();
        // Showing the values read is no change: a configuration that names
        // no limits stays as it is until the user sets one.
        const DownloadLimits held = DownloadLimits::From(velmor);
        if (held.alwaysKiB == limits.alwaysKiB && held.playingKiB == limits.playingKiB)
            return;
        limits.WriteInto(velmor);
        view.SetEnabled(btnSave, true);
    } catch (const XmlException&) {
        // No configuration to hold the value.
    }
}

bool TfrmMain::IsDownloadWhenField(int id)
{
    return id == cbDownloadHours || id == edtHoursStart || id == edtHoursEnd || id == cbOnBattery ||
           id == cbOnMetered || id == cbWakeForDownload;
}

void TfrmMain::ShowDownloadWhen()
{
    try {
        const XmlElement& velmor = *ServiceConfig.getChild("velmor");
        std::string unread;
        const DownloadHours hours = DownloadHours::From(velmor, unread);
        const DownloadSwitches switches = DownloadSwitches::From(velmor);
        // Setting the fields is no change of the user's.
        showingWhen = true;
        view.SetChecked(cbDownloadHours, !hours.Always());
        if (!hours.Always()) {
            view.SetText(edtHoursStart, hours.StartText());
            view.SetText(edtHoursEnd, hours.EndText());
        }
        view.SetChecked(cbOnBattery, switches.onBattery);
        view.SetChecked(cbOnMetered, switches.onMetered);
        view.SetChecked(cbWakeForDownload, switches.wakeForDownload);
        showingWhen = false;
    } catch (const XmlException&) {
        // No configuration: the fields keep their design's state.
        showingWhen = false;
    }
    EnableHoursFields();
}

// The times and the wake mean something only with the hours.
bool TfrmMain::EnableHoursFields()
{
    const bool hoursSet = view.IsChecked(cbDownloadHours);
    for (int id : {edtHoursStart, edtHoursEnd, cbWakeForDownload})
        view.SetEnabled(id, hoursSet);
    return hoursSet;
}

void TfrmMain::DownloadWhenChange()
{
    if (showingWhen)
        return;
    const bool hoursSet = EnableHoursFields();
    try {
        XmlElement& velmor = *ServiceConfig.getChild("velmor");
        // Times being typed that do not read yet leave the saved window.
        DownloadHours hours;
        const bool hoursRead =
            !hoursSet || DownloadHours::Parse(view.GetText(edtHoursStart) + "-" + view.GetText(edtHoursEnd), hours);
        DownloadSwitches switches;
        switches.onBattery = view.IsChecked(cbOnBattery);
        switches.onMetered = view.IsChecked(cbOnMetered);
        switches.wakeForDownload = view.IsChecked(cbWakeForDownload);
        // Showing the values read is no change: a configuration that names
        // none of them stays as it is until the user sets one.
        std::string unread;
        bool changed = false;
        if (hoursRead && hours.Text() != DownloadHours::From(velmor, unread).Text()) {
            hours.WriteInto(velmor);
            changed = true;
        }
        if (!(switches == DownloadSwitches::From(velmor))) {
            switches.WriteInto(velmor);
            changed = true;
        }
        if (changed)
            view.SetEnabled(btnSave, true);
    } catch (const XmlException&) {
        // No configuration to hold the values.
    }
}

// The definitions are checked whole in memory, and exactly the bytes checked
// take the previous file's place.
void TfrmMain::DownloadGameDefs()
{
    const std::string url = settings.BaseAddress() + "/software/Velmor/Velmorcfg.cfg";
    const std::string failed = "Couldn't download game definitions from " + settings.host;
    try {
        BoundedTextSink received(kMaxTextAnswerBytes);
        http.Get(url, received);
        const std::string refusal = DefinitionsSignature(http, publisherKey).Refusal(url, received.Text());
        if (!refusal.empty()) {
            view.ShowMessage(failed + ": " + refusal, "Failed downloading game definitions");
            return;
        }
        if (!ReplaceFileWith(FilePath("Velmorcfg.cfg"), FilePath("Velmorcfg.tmp"), received.Text()))
            throw PlatformError("Could not replace " + FilePath("Velmorcfg.cfg"));
    } catch (const std::exception&) {
        view.ShowMessage(failed, "Failed downloading game definitions");
    }
}

void TfrmMain::FillGameSelector()
{
    try {
        GameDefs.load(FilePath("Velmorcfg.cfg"));
        XmlElement games(*GameDefs.getChild("velmorcfg")->getChild("games"));
        view.ClearItems(cbGame);
        for (XmlElement* child = games.getFirst(); !games.atEnd(); child = games.getNext()) {
            if (child->name != "game")
                continue;
            // The service joins launcher and exe to the game's folder and
            // searches for them as processes, and Velmor.cfg stores the name
            // as it is: a definition that could misuse either is not offered.
            const GameDefinition definition = GameDefinition::Requiring(*child, {"name"});
            const std::string fault = definition.Fault();
            if (fault.empty())
                view.AddItem(cbGame, definition.name);
            else
                view.AddLine(memLog, "Game " + definition.name + " not offered: " + fault);
        }
        view.SetEnabled(cbGame, true);
        view.SetEnabled(btnConfig, true);
        view.SelectItem(cbGame, 0);
        cbGameSelect();
    } catch (const std::exception&) {
        // The selector stays as it is: disabled, or with the names read so far.
    }
}

void TfrmMain::cbGameSelect()
{
    view.SetText(btnConfig, "Setup " + view.GetText(cbGame));
}

void TfrmMain::btnConfigClick()
{
    const std::string gameName = view.GetText(cbGame);
    try {
        XmlElement& definition = GameDefinition::Find(*GameDefs.getChild("velmorcfg")->getChild("games"), gameName);
        XmlElement entry;
        try {
            entry = GameEntry::Find(*ServiceConfig.getChild("velmor")->getChild("games"), gameName);
        } catch (...) {
            entry = GameEntry::AddNamed(*ServiceConfig.getChild("velmor")->query("games"), gameName);
        }
        const std::string launcherName = *GameDefinition::Requiring(definition, {"launcher"}).launcher;
        if (frmGameConf == nullptr)
            throw PlatformError("The game dialog does not exist");
        frmGameConf->ConfigureGame(entry, launcherName);
    } catch (const PlatformError& error) {
        view.AddLine(memLog, "VCL: Can't configure " + gameName + ":\r\n" + error.what());
    } catch (const XmlException& error) {
        view.AddLine(memLog, "XML: Can't configure " + gameName + ":\r\n" + error.message);
    } catch (...) {
        view.AddLine(memLog, "FUK: Can't configure " + gameName);
    }
}

void TfrmMain::StoreGameConfig(XmlElement& entry)
{
    const std::string gameName = GameEntry::Requiring(entry, {"name"}).name;
    XmlElement& games = *ServiceConfig.query("velmor")->query("games");
    XmlElement* target;
    try {
        target = &GameEntry::Find(games, gameName);
        view.AddLine(memLog, gameName + " configuration updated");
    } catch (const XmlException&) {
        target = games.addChild("game", "");
        view.AddLine(memLog, gameName + " configuration added");
    }
    *target = entry;
    view.SetEnabled(btnSave, true);
}

void TfrmMain::btnSaveClick()
{
    bool saved = false;
    try {
        std::ostringstream text;
        text << ServiceConfig;
        saved = ReplaceFileWith(FilePath("Velmor.cfg"), FilePath("Velmor.tmp"), WithCrLf(text.str()));
    } catch (const std::exception&) {
        saved = false;
    }
    if (saved) {
        view.SetEnabled(btnSave, false);
        view.AddLine(memLog, "Configuration saved");
    } else {
        view.AddLine(memLog, "Could not save configuration");
    }
    CheckServiceStatus();
}

const FormDesign& TfrmMain::Layout()
{
    static const ComponentDesign components[] = {
        {FormView::form, ComponentKind::Form, "frmMain", "Velmor - Configurator", nullptr, true, 0, 0, 760, 437, AnchorTopLeft},
        {gbService, ComponentKind::GroupBox, "gbService", "Service control box", nullptr, true, 8, 4, 184, 120, AnchorTopLeft},
        {btnStart, ComponentKind::Button, "btnStart", "Start", nullptr, true, 18, 24, 78, 25, AnchorTopLeft},
        {btnStop, ComponentKind::Button, "btnStop", "Stop", nullptr, true, 104, 24, 78, 25, AnchorTopLeft},
        {btnInstall, ComponentKind::Button, "btnInstall", "Install", "Install the Tolvex service", false, 18, 56, 78, 25, AnchorTopLeft},
        {btnUninstall, ComponentKind::Button, "btnUninstall", "Uninstall", "Uninstall the Tolvex service", true, 104, 56, 78, 25, AnchorTopLeft},
        {btnCheckNow, ComponentKind::Button, "btnCheckNow", "Check now", "Check every game for patches now", false, 18, 88, 164, 25, AnchorTopLeft},
        {gbGameSelector, ComponentKind::GroupBox, "gbGameSelector", "Game selector", nullptr, true, 200, 4, 552, 120, AnchorTopLeft},
        {cbGame, ComponentKind::DropDownList, "cbGame", "", nullptr, false, 210, 24, 532, 200, AnchorTopLeft},
        {btnConfig, ComponentKind::Button, "btnConfig", "No game definitions loaded", nullptr, false, 210, 56, 532, 25, AnchorTopLeft},
        {lvStates, ComponentKind::ReportList, "lvStates", "Game=116\tVersion=58\tLast check=76\tOutcome=112\tNext check=76\tDetails=302", nullptr, true, 8, 130, 744, 104, AnchorTopLeft},
        {lblDownloadLimit, ComponentKind::Label, "lblDownloadLimit", "Download limit (KiB/s, 0 = none)", nullptr, true, 8, 244, 196, 16, AnchorTopLeft},
        {seDownloadLimit, ComponentKind::SpinEdit, "seDownloadLimit", "0", nullptr, true, 206, 240, 88, 23, AnchorTopLeft},
        {lblPlayingLimit, ComponentKind::Label, "lblPlayingLimit", "While playing", nullptr, true, 310, 244, 90, 16, AnchorTopLeft},
        {sePlayingLimit, ComponentKind::SpinEdit, "sePlayingLimit", "1024", nullptr, true, 404, 240, 88, 23, AnchorTopLeft},
        {cbDownloadHours, ComponentKind::CheckBox, "cbDownloadHours", "Download and patch only between", nullptr, true, 8, 272, 226, 20, AnchorTopLeft},
        {edtHoursStart, ComponentKind::TextEdit, "edtHoursStart", "01:00", nullptr, false, 238, 270, 56, 23, AnchorTopLeft},
        {lblHoursAnd, ComponentKind::Label, "lblHoursAnd", "and", nullptr, true, 302, 274, 28, 16, AnchorTopLeft},
        {edtHoursEnd, ComponentKind::TextEdit, "edtHoursEnd", "07:00", nullptr, false, 334, 270, 56, 23, AnchorTopLeft},
        {cbWakeForDownload, ComponentKind::CheckBox, "cbWakeForDownload", "Wake the computer for them", nullptr, false, 404, 272, 220, 20, AnchorTopLeft},
        {cbOnBattery, ComponentKind::CheckBox, "cbOnBattery", "Download on battery power", nullptr, true, 8, 298, 226, 20, AnchorTopLeft},
        {cbOnMetered, ComponentKind::CheckBox, "cbOnMetered", "Download over a metered connection", nullptr, true, 238, 298, 260, 20, AnchorTopLeft},
        {memLog, ComponentKind::Memo, "memLog", "", nullptr, true, 8, 326, 658, 86, AnchorTopLeft},
        {btnSave, ComponentKind::Button, "btnSave", "Save", nullptr, false, 674, 326, 78, 25, AnchorTopLeft},
        {sbMain + 0, ComponentKind::StatusPanel, "sbMain[0]", "Velmor", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 1, ComponentKind::StatusPanel, "sbMain[1]", "---", nullptr, true, 0, 0, 120, 0, AnchorTopLeft, PanelPlain},
        {sbMain + 2, ComponentKind::StatusPanel, "sbMain[2]", "Status", nullptr, true, 0, 0, 44, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 3, ComponentKind::StatusPanel, "sbMain[3]", "", nullptr, true, 0, 0, 200, 0, AnchorTopLeft, PanelPlain},
        {sbMain + 4, ComponentKind::StatusPanel, "sbMain[4]", "PID", nullptr, true, 0, 0, 36, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 5, ComponentKind::StatusPanel, "sbMain[5]", "", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelPlain},
        {timCheckStatus, ComponentKind::Timer, "timCheckStatus", "", nullptr, true, 0, 0, 0, 0, AnchorTopLeft, PanelPlain, 1000},
    };
    static const FormDesign design = {"Velmor - Configurator", ApplicationTitle, 760, 437, false, components,
                                  static_cast<int>(sizeof components / sizeof components[0])};
    return design;
}
