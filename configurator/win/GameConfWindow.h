#pragma once

#include "configurator/win/DeferredForm.h"
#include "configurator/core/frm_game_conf.h"

// The game dialog's window, owned by the main window and hidden until
// TfrmGameConf shows it; its controls are made when it is first used.
class GameConfWindow {
public:
    GameConfWindow(HWND owner, WebClient& http, Shell& shell, TfrmGameConf::StoreGameConfig storeGameConfig,
                   const ConfiguratorSettings& settings);

    DeferredForm form;
    TfrmGameConf frmGameConf;
};
