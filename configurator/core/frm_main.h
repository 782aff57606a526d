#pragma once

#include "configurator/core/ConfiguratorSettings.h"
#include "configurator/core/FormLayout.h"
#include "configurator/core/FormView.h"
#include "configurator/core/PublisherKey.h"
#include "configurator/core/ServiceControl.h"
#include "configurator/core/SpinEdit.h"
#include "configurator/core/Shell.h"
#include "configurator/core/WebClient.h"
#include "xml/XmlElement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TfrmGameConf;

// The configurator's main window: the service control box, the game selector
// and the saved configuration. It decides; its view draws.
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

    // The window's design.
    static const FormDesign& Layout();

    static const char* const ServiceName;
    static const char* const ApplicationTitle;

    // Finds ProgramDir from the module path, then loads the configuration,
    // downloads and lists the game definitions (checked by the publisher's
    // key when one is installed), and checks the service.
    TfrmMain(FormView& view, ServiceControl& scm, WebClient& http, PublisherKey& publisherKey, Shell& shell,
             const ConfiguratorSettings& settings, const std::string& modulePath);

    void SetGameConf(TfrmGameConf* gameConf) { frmGameConf = gameConf; }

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
    void OnServiceNotify();
    void ShowFailMessage(const std::string& caption, const std::string& text);

    static std::string ServiceStateName(std::uint32_t state);
    // Drive and directory of a module path, without a trailing backslash.
    static std::string ProgramDirOf(const std::string& modulePath);

    const std::string& ProgramDir() const { return programDir; }
    const XmlElement& Config() const { return ServiceConfig; }
    SpinEdit& DownloadLimit() { return downloadLimit; }
    SpinEdit& PlayingLimit() { return playingLimit; }

private:
    FormView::Events Handlers();
    void LoadServiceConfig();
    void ShowDownloadLimits();
    void ShowDownloadWhen();
    // Returns whether the hours are ticked.
    bool EnableHoursFields();
    static bool IsDownloadWhenField(int id);
    SpinEdit* SpinEditOf(int id);
    void DownloadGameDefs();
    void FillGameSelector();
    std::string FilePath(const char* name) const;
    bool SavedConfigHasGames() const;
    void ControlService(bool start);
    // Opens the service with access and runs the request on it; a failure
    // shows its box, named after the call that failed. True when all went through.
    bool RequestService(std::uint32_t access, const char* call,
                        const std::function<bool(ServiceControl::Handle)>& request);
    void CheckUntilSettled(ServiceControl::Handle manager);
    std::uint32_t CheckServiceOnce(ServiceControl::Handle manager);
    void ShowNotInstalled();
    void ShowInstallationState(ServiceControl::Handle service);
    void ShowDeliveredNotification();
    void ShowMarkedForDeletion();
    std::uint32_t ShowServiceState(const ServiceControl::Status& status);
    void ShowGameStates();

    FormView& view;
    ServiceControl& scm;
    WebClient& http;
    PublisherKey& publisherKey;
    Shell& shell;
    ConfiguratorSettings settings;
    std::string programDir;
    TfrmGameConf* frmGameConf = nullptr;

    SpinEdit downloadLimit;
    SpinEdit playingLimit;
    bool showingLimits = false;
    bool showingWhen = false;

    XmlElement ServiceConfig;
    XmlElement GameDefs;
    // The state list's rows as last shown: the list is refilled only when
    // the service's state file says something new.
    std::vector<std::string> shownStates;
};
