#include "configurator/win/MainWindow.h"

MainWindow::MainWindow(ServiceControl& scm, WebClient& http, PublisherKey& publisherKey, Shell& shell,
                       const LocaleDates& dates, const ConfiguratorSettings& settings, const std::string& modulePath)
    : form(TfrmMain::Layout(), nullptr), frmMain(form, scm, http, publisherKey, shell, dates, settings, modulePath)
{
}
