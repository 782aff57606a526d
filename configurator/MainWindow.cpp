/*
 * Builds the main form, hands it to frmMain as its view, and then routes the form's events to
 * frmMain by component id. The handlers capture this, so the object must not move while the form
 * is alive. They are set after frmMain is constructed, so they can call it at once.
 */
#include "MainWindow.h"

MainWindow::MainWindow(ServiceControl& scm, WebClient& http, Shell& shell, const ConfiguratorSettings& settings,
                       const std::string& modulePath)
    : form(TfrmMain::Layout(), nullptr), frmMain(form, scm, http, shell, settings, modulePath)
{
    form.events.click = [this](int id) {
        switch (id) {
        case TfrmMain::btnStart: frmMain.btnStartClick(); break;
        case TfrmMain::btnStop: frmMain.btnStopClick(); break;
        case TfrmMain::btnInstall: frmMain.btnInstallClick(); break;
        case TfrmMain::btnUninstall: frmMain.btnUninstallClick(); break;
        case TfrmMain::btnConfig: frmMain.btnConfigClick(); break;
        case TfrmMain::btnSave: frmMain.btnSaveClick(); break;
        default: break;
        }
    };
    form.events.select = [this](int id) {
        if (id == TfrmMain::cbGame)
            frmMain.cbGameSelect();
    };
    // The timer's id is not looked at: a tick from whichever timer the form has runs the service
    // check.
    form.events.timer = [this](int) { frmMain.CheckServiceStatus(); };
    form.events.show = [this] { frmMain.FormShow(); };
}
