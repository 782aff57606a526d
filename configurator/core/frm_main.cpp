#include "configurator/core/frm_main.h"

#include "configurator/core/DefinitionsDownload.h"
#include "configurator/core/ServiceStateRows.h"
#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "base/PlatformError.h"
#include "base/ServiceControlCodes.h"
#include "game/DownloadHours.h"
#include "game/DownloadLimits.h"
#include "game/DownloadSwitches.h"
#include "game/GameDefinition.h"
#include "game/GameEntry.h"
#include "xml/XmlException.h"

#include <fstream>
#include <sstream>

const char* const TfrmMain::ServiceName = ServiceControlCodes::kServiceName;
const char* const TfrmMain::ApplicationTitle = "Velmor - Configuration";

namespace {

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
                   Shell& shell_, const LocaleDates& dates_, const ConfiguratorSettings& settings_,
                   const std::string& modulePath)
    : view(view_), http(http_), publisherKey(publisherKey_), shell(shell_), dates(dates_),
      settings(settings_),
      programDir(ProgramDirOf(modulePath)), servicePanel(view_, scm_, shell_, programDir, [this] { CheckServiceStatus(); }),
      downloadLimit(view_, seDownloadLimit, 0, static_cast<int>(DownloadLimits::kMostKiB)),
      playingLimit(view_, sePlayingLimit, 0, static_cast<int>(DownloadLimits::kMostKiB))
{
    // The start-up's message box pumps the window's messages, the timer's too.
    view.Connect(Handlers());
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

void TfrmMain::CheckServiceStatus()
{
    view.SetEnabled(timCheckStatus, false);
    servicePanel.CheckService();
    ShowGameStates();
    view.SetEnabled(timCheckStatus, true);
}

void TfrmMain::btnStartClick()
{
    servicePanel.btnStartClick();
}

void TfrmMain::btnStopClick()
{
    servicePanel.btnStopClick();
}

void TfrmMain::btnInstallClick()
{
    servicePanel.btnInstallClick();
}

void TfrmMain::btnUninstallClick()
{
    servicePanel.btnUninstallClick();
}

void TfrmMain::btnCheckNowClick()
{
    servicePanel.btnCheckNowClick();
}

void TfrmMain::ShowGameStates()
{
    std::vector<std::string> rows = ServiceStateRows::Read(FilePath("Velmor.state"), dates);
    if (rows == shownStates)
        return;
    view.ClearItems(lvStates);
    for (const std::string& row : rows)
        view.AddItem(lvStates, row);
    shownStates.swap(rows);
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

// A failed download says why and offers another try: on a first start
// without network the game list would otherwise stay empty until the next
// start.
void TfrmMain::DownloadGameDefs()
{
    const DefinitionsDownload download(http, publisherKey, settings, programDir);
    DefinitionsDownload::Failure failure;
    while ((failure = download.Once()).kind != DefinitionsDownload::Failure::None) {
        if (!view.AskRetry(download.FailureText(failure, std::ifstream(FilePath("Velmorcfg.cfg")).good()),
                           "Failed downloading game definitions"))
            return;
    }
}

void TfrmMain::FillGameSelector()
{
    try {
        GameDefs.load(FilePath("Velmorcfg.cfg"));
        const XmlElement& games = GameDefs.requiredChild("velmorcfg").requiredChild("games");
        view.ClearItems(cbGame);
        for (const XmlElement* child = games.firstChild(); child != nullptr; child = child->nextSibling()) {
            if (child->name != "game")
                continue;
            // The service joins launcher and exe to the game's folder and
            // searches for them as processes, and Velmor.cfg stores the name
            // as it is: a definition that could misuse either is not offered.
            const GameDefinition definition = GameDefinition::Requiring(*child, {GameField::Name});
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
        const std::string launcherName = *GameDefinition::Requiring(definition, {GameField::Launcher}).launcher;
        if (!configureGame)
            throw PlatformError("The game dialog does not exist");
        configureGame(entry, launcherName);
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
    const std::string gameName = GameEntry::Requiring(entry, {GameField::Name}).name;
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
        {gbGameSelector, ComponentKind::GroupBox, "gbGameSelector", "Game selector", nullptr, true, 200, 4, 552, 120, AnchorLeft | AnchorTop | AnchorRight},
        {cbGame, ComponentKind::DropDownList, "cbGame", "", nullptr, false, 210, 24, 532, 200, AnchorLeft | AnchorTop | AnchorRight},
        {btnConfig, ComponentKind::Button, "btnConfig", "No game definitions loaded", nullptr, false, 210, 56, 532, 25, AnchorLeft | AnchorTop | AnchorRight},
        {lvStates, ComponentKind::ReportList, "lvStates", "Game=116\tVersion=58\tLast check=112\tOutcome=112\tNext check=112\tDetails=230", nullptr, true, 8, 130, 744, 104, AnchorLeft | AnchorTop | AnchorRight | AnchorMiddle},
        {lblDownloadLimit, ComponentKind::Label, "lblDownloadLimit", "Download limit (KiB/s, 0 = none)", nullptr, true, 8, 244, 196, 16, AnchorLeft | AnchorMiddle},
        {seDownloadLimit, ComponentKind::SpinEdit, "seDownloadLimit", "0", nullptr, true, 206, 240, 88, 23, AnchorLeft | AnchorMiddle},
        {lblPlayingLimit, ComponentKind::Label, "lblPlayingLimit", "While playing", nullptr, true, 310, 244, 90, 16, AnchorLeft | AnchorMiddle},
        {sePlayingLimit, ComponentKind::SpinEdit, "sePlayingLimit", "1024", nullptr, true, 404, 240, 88, 23, AnchorLeft | AnchorMiddle},
        {cbDownloadHours, ComponentKind::CheckBox, "cbDownloadHours", "Download and patch only between", nullptr, true, 8, 272, 226, 20, AnchorLeft | AnchorMiddle},
        {edtHoursStart, ComponentKind::TextEdit, "edtHoursStart", "01:00", nullptr, false, 238, 270, 56, 23, AnchorLeft | AnchorMiddle},
        {lblHoursAnd, ComponentKind::Label, "lblHoursAnd", "and", nullptr, true, 302, 274, 28, 16, AnchorLeft | AnchorMiddle},
        {edtHoursEnd, ComponentKind::TextEdit, "edtHoursEnd", "07:00", nullptr, false, 334, 270, 56, 23, AnchorLeft | AnchorMiddle},
        {cbWakeForDownload, ComponentKind::CheckBox, "cbWakeForDownload", "Wake the computer for them", nullptr, false, 404, 272, 220, 20, AnchorLeft | AnchorMiddle},
        {cbOnBattery, ComponentKind::CheckBox, "cbOnBattery", "Download on battery power", nullptr, true, 8, 298, 226, 20, AnchorLeft | AnchorMiddle},
        {cbOnMetered, ComponentKind::CheckBox, "cbOnMetered", "Download over a metered connection", nullptr, true, 238, 298, 260, 20, AnchorLeft | AnchorMiddle},
        {memLog, ComponentKind::Memo, "memLog", "", nullptr, true, 8, 326, 658, 86, AnchorLeft | AnchorRight | AnchorBottom | AnchorMiddle},
        {btnSave, ComponentKind::Button, "btnSave", "Save", nullptr, false, 674, 326, 78, 25, AnchorRight | AnchorMiddle},
        {sbMain + 0, ComponentKind::StatusPanel, "sbMain[0]", "Velmor", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 1, ComponentKind::StatusPanel, "sbMain[1]", "---", nullptr, true, 0, 0, 120, 0, AnchorTopLeft, PanelPlain},
        {sbMain + 2, ComponentKind::StatusPanel, "sbMain[2]", "Status", nullptr, true, 0, 0, 44, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 3, ComponentKind::StatusPanel, "sbMain[3]", "", nullptr, true, 0, 0, 200, 0, AnchorTopLeft, PanelPlain},
        {sbMain + 4, ComponentKind::StatusPanel, "sbMain[4]", "PID", nullptr, true, 0, 0, 36, 0, AnchorTopLeft, PanelCentredRaised},
        {sbMain + 5, ComponentKind::StatusPanel, "sbMain[5]", "", nullptr, true, 0, 0, 50, 0, AnchorTopLeft, PanelPlain},
        {timCheckStatus, ComponentKind::Timer, "timCheckStatus", "", nullptr, true, 0, 0, 0, 0, AnchorTopLeft, PanelPlain, 1000},
    };
    static const FormDesign design = {"Velmor - Configurator", ApplicationTitle, 760, 437, true, components,
                                  static_cast<int>(sizeof components / sizeof components[0])};
    return design;
}
