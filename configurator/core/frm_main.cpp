#include "configurator/core/frm_main.h"

#include "configurator/core/DefinitionsDownload.h"
#include "configurator/core/ServiceStateRows.h"
#include "base/ProgramDir.h"
#include "base/PlatformError.h"
#include "base/ServiceControlCodes.h"
#include "game/GameDefinition.h"
#include "game/GameEntry.h"
#include "xml/XmlException.h"

#include <fstream>

const char* const TfrmMain::ServiceName = ServiceControlCodes::kServiceName;
const char* const TfrmMain::ApplicationTitle = "Velmor - Configuration";

TfrmMain::TfrmMain(FormView& view_, ServiceControl& scm_, WebClient& http_, PublisherKey& publisherKey_,
                   Shell& shell_, const LocaleDates& dates_, const ConfiguratorSettings& settings_,
                   const std::string& modulePath)
    : view(view_), http(http_), publisherKey(publisherKey_), shell(shell_), dates(dates_),
      settings(settings_),
      programDir(ProgramDirOf(modulePath)), servicePanel(view_, scm_, shell_, programDir, [this] { CheckServiceStatus(); }),
      configuration(FilePath("Velmor.cfg"), FilePath("Velmor.tmp")), limitFields(view_), whenFields(view_)
{
    // The start-up's message box pumps the window's messages, the timer's too.
    view.Connect(Handlers());
    const std::string dropped = configuration.Load(settings.BaseAddress());
    if (!dropped.empty())
        view.AddLine(memLog, dropped);
    limitFields.Show(configuration);
    whenFields.Show(configuration);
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
            if (DownloadWhenFields::IsField(id))
                DownloadWhenChange();
            break;
        }
    };
    events.select = [this](int id) {
        if (id == cbGame)
            cbGameSelect();
    };
    events.change = [this](int id) {
        if (limitFields.Of(id))
            seDownloadLimitsChange();
        else if (DownloadWhenFields::IsField(id))
            DownloadWhenChange();
    };
    events.leave = [this](int id) {
        if (SpinEdit* edit = limitFields.Of(id))
            edit->Normalize();
    };
    events.spin = [this](int id, int delta) {
        if (SpinEdit* edit = limitFields.Of(id))
            edit->Step(delta);
    };
    events.timer = [this](int) { CheckServiceStatus(); };
    events.show = [this] { FormShow(); };
    return events;
}

// Cuts the path at its last separator of either kind: "C:\Velmor\conf.exe" gives "C:\Velmor". A
// bare file name gives an empty string.
std::string TfrmMain::ProgramDirOf(const std::string& modulePath)
{
    std::string::size_type slash = modulePath.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::string();
    return modulePath.substr(0, slash);
}

// Names a file beside the program, so that the configuration, state and definition files do not
// depend on the current directory.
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

void TfrmMain::seDownloadLimitsChange()
{
    if (limitFields.TakeChange(configuration))
        view.SetEnabled(btnSave, true);
}

void TfrmMain::DownloadWhenChange()
{
    if (whenFields.TakeChange(configuration))
        view.SetEnabled(btnSave, true);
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
        const XmlElement entry = configuration.EntryFor(gameName);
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
    const bool updated = configuration.Store(gameName, entry);
    view.AddLine(memLog, gameName + (updated ? " configuration updated" : " configuration added"));
    view.SetEnabled(btnSave, true);
}

void TfrmMain::btnSaveClick()
{
    if (configuration.Save()) {
        view.SetEnabled(btnSave, false);
        view.AddLine(memLog, "Configuration saved");
    } else {
        view.AddLine(memLog, "Could not save configuration");
    }
    CheckServiceStatus();
}
