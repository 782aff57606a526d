#pragma once

#include "Form.h"
#include "frm_game_conf.h"

// The game dialog's window, owned by the main window and hidden until
// TfrmGameConf shows it.
class GameConfWindow {
public:
    GameConfWindow(HWND owner, WebClient& http, Shell& shell, TfrmMain& frmMain,
                   const ConfiguratorSettings& settings);

    Form form;
    TfrmGameConf frmGameConf;
};
