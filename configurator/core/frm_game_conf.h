#pragma once

#include "configurator/core/ConfiguratorSettings.h"
#include "configurator/core/FormLayout.h"
#include "configurator/core/FormView.h"
#include "configurator/core/Shell.h"
#include "configurator/core/SpinEdit.h"
#include "configurator/core/WebClient.h"
#include "game/GameEntry.h"
#include "xml/XmlElement.h"

#include <functional>
#include <string>


// The game dialog: the installation folder, the regional patch server and the
// check interval of one game. It edits a private copy of the game entry, which
// reaches the main window's configuration only through OK.
class TfrmGameConf {
public:
    enum Component {
        Label1 = 200,
        edtGameDir,
        btnPath,
        Label2,
        cbRegion,
        Label3,
        seInterval,
        Label4,
        btnOK,
        btnCancel,
        gbLauncher,
        memLauncher,
        memLog,
        cbTrustLauncher,
    };

    static const int IntervalMinimum = 15;
    static const int IntervalMaximum = 10080;
    static const int IntervalDefault = 120;

    // What OK does with the game's entry: the main window keeps it.
    using StoreGameConfig = std::function<void(XmlElement& entry)>;

    TfrmGameConf(FormView& view, WebClient& http, Shell& shell, StoreGameConfig storeGameConfig,
                 const ConfiguratorSettings& settings);

    static const FormDesign& Layout();

    // Prepares the dialog for the entry and shows it modally. A preparation
    // that fails throws PlatformError and shows nothing.
    void ConfigureGame(const XmlElement& entry, const std::string& launcherName);
    void LoadLauncherSettings();

    void btnPathClick();
    void cbRegionSelect();
    void seIntervalChange();
    void cbTrustLauncherClick();
    void btnOKClick();
    void btnCancelClick();

    SpinEdit& Interval() { return interval; }
    const XmlElement& GameEntry() const { return Game; }

private:
    FormView::Events Handlers();
    std::string LauncherPath();
    void AddTrustLine();

    FormView& view;
    WebClient& http;
    Shell& shell;
    StoreGameConfig storeGameConfig;
    ConfiguratorSettings settings;
    SpinEdit interval;

    XmlElement Game;
    // The entry as read from Game, with the user's edits: only it writes Game.
    ::GameEntry Edited;
    std::string LauncherName;
};
