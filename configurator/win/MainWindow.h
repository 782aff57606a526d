#pragma once

#include "configurator/win/Form.h"
#include "configurator/core/frm_main.h"

// The main form's window: builds the controls, then lets TfrmMain connect its
// handlers and do its start-up work.
class MainWindow {
public:
    MainWindow(ServiceControl& scm, WebClient& http, PublisherKey& publisherKey, Shell& shell,
               const LocaleDates& dates, const ConfiguratorSettings& settings, const std::string& modulePath);

    Form form;
    TfrmMain frmMain;
};
