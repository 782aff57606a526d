/*
 * Joins the game dialog's window to its logic: each handler looks at the component id and calls
 * the matching method of frmGameConf, and ids it does not know are ignored. The form is declared
 * before frmGameConf, so it is already built when the logic's constructor receives it. The
 * handlers capture this, so the object must stay at its address while the form can raise events.
 */
#include "GameConfWindow.h"

GameConfWindow::GameConfWindow(HWND owner, WebClient& http, Shell& shell, TfrmMain& frmMain,
                               const ConfiguratorSettings& settings)
    : form(TfrmGameConf::Layout(), owner), frmGameConf(form, http, shell, frmMain, settings)
{
    form.events.click = [this](int id) {
        switch (id) {
        // A click into the directory edit opens the folder browser just as the button does.
        case TfrmGameConf::btnPath:
        case TfrmGameConf::edtGameDir: frmGameConf.btnPathClick(); break;
        case TfrmGameConf::btnOK: frmGameConf.btnOKClick(); break;
        case TfrmGameConf::btnCancel: frmGameConf.btnCancelClick(); break;
        default: break;
        }
    };
    form.events.select = [this](int id) {
        if (id == TfrmGameConf::cbRegion)
            frmGameConf.cbRegionSelect();
    };
    form.events.change = [this](int id) {
        if (id == TfrmGameConf::seInterval)
            frmGameConf.seIntervalChange();
    };
    form.events.leave = [this](int id) {
        if (id == TfrmGameConf::seInterval)
            frmGameConf.Interval().Normalize();
    };
    form.events.spin = [this](int id, int delta) {
        if (id == TfrmGameConf::seInterval)
            frmGameConf.Interval().Step(delta);
    };
}
