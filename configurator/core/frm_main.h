#pragma once

#include "configurator/core/ConfigurationDocument.h"
#include "configurator/core/ConfiguratorSettings.h"
#include "configurator/core/DownloadLimitFields.h"
#include "configurator/core/DownloadWhenFields.h"
#include "configurator/core/FormView.h"
#include "configurator/core/LocaleDates.h"
#include "configurator/core/PublisherKey.h"
#include "configurator/core/ServiceControl.h"
#include "configurator/core/ServicePanel.h"
#include "configurator/core/Shell.h"
#include "configurator/core/WebClient.h"
#include "xml/XmlElement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The configurator's main window: it connects the view's events to its parts
// (the service control box, the configuration and its download fields, the
// state list) and holds the game selector. It decides; its view draws.
class TfrmMain {
public:
    // Component ids of the main window.
    enum Component {
        sbMain = 100,  // panels sbMain + 0 .. sbMain + 5
        memLog = 110,
        gbService = 120,
        btnStart,
        btnStop,
        btnInstall,
        btnUninstall,
        btnCheckNow,
        btnSave = 130,
        gbGameSelector = 140,
        cbGame,
        btnConfig,
        timCheckStatus = 150,
        lvStates = 160,
        lblDownloadLimit = 170,
        seDownloadLimit,
        lblPlayingLimit,
        sePlayingLimit,
        cbDownloadHours = 180,
        edtHoursStart,
        lblHoursAnd,
        edtHoursEnd,
        cbOnBattery,
        cbOnMetered,
        cbWakeForDownload,
    };

    static const char* const ServiceName;
    static const char* const ApplicationTitle;

    // Finds ProgramDir from the module path, then loads the configuration,
    // downloads and lists the game definitions (checked by the publisher's
    // key when one is installed), and checks the service.
    TfrmMain(FormView& view, ServiceControl& scm, WebClient& http, PublisherKey& publisherKey, Shell& shell,
             const LocaleDates& dates, const ConfiguratorSettings& settings, const std::string& modulePath);

    // What Setup does with the chosen game's entry: the game dialog shows it.
    using ConfigureGame = std::function<void(const XmlElement& entry, const std::string& launcherName)>;
    void OnConfigureGame(ConfigureGame configure) { configureGame = std::move(configure); }

    void FormShow();
    void CheckServiceStatus();
    void btnStartClick();
    void btnStopClick();
    void btnInstallClick();
    void btnUninstallClick();
    void btnCheckNowClick();
    void cbGameSelect();
    void btnConfigClick();
    void btnSaveClick();
    // A download limit was changed: it goes into the configuration, to be
    // saved with Save.
    void seDownloadLimitsChange();
    // The download hours or a switch was changed by the user: into the
    // configuration, to be saved with Save.
    void DownloadWhenChange();
    void StoreGameConfig(XmlElement& entry);

    // Drive and directory of a module path, without a trailing backslash.
    static std::string ProgramDirOf(const std::string& modulePath);

    const XmlElement& Config() const { return configuration.Document(); }

private:
    FormView::Events Handlers();
    void DownloadGameDefs();
    void FillGameSelector();
    std::string FilePath(const char* name) const;
    void ShowGameStates();

    FormView& view;
    WebClient& http;
    PublisherKey& publisherKey;
    Shell& shell;
    const LocaleDates& dates;
    ConfiguratorSettings settings;
    std::string programDir;
    ServicePanel servicePanel;
    ConfigureGame configureGame;

    ConfigurationDocument configuration;
    DownloadLimitFields limitFields;
    DownloadWhenFields whenFields;
    XmlElement GameDefs;
    // The state list's rows as last shown: the list is refilled only when
    // the service's state file says something new.
    std::vector<std::string> shownStates;
};
