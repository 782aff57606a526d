#include "configurator/win/GameConfWindow.h"

GameConfWindow::GameConfWindow(HWND owner, WebClient& http, Shell& shell,
                               TfrmGameConf::StoreGameConfig storeGameConfig, const ConfiguratorSettings& settings)
    : form(TfrmGameConf::Layout(), owner), frmGameConf(form, http, shell, std::move(storeGameConfig), settings)
{
}
