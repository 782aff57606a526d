/*
 * Creates the form under its owner window first, then the TfrmGameConf that works on it.
 */
#include "configurator/win/GameConfWindow.h"

GameConfWindow::GameConfWindow(HWND owner, WebClient& http, Shell& shell, TfrmMain& frmMain,
                               const ConfiguratorSettings& settings)
    : form(TfrmGameConf::Layout(), owner), frmGameConf(form, http, shell, frmMain, settings)
{
}
