#include "configurator/win/MainWindow.h"

#include "configurator/core/MainWindowLayout.h"

MainWindow::MainWindow(ServiceControl& scm, WebClient& http, PublisherKey& publisherKey, Shell& shell,
                       const LocaleDates& dates, const ConfiguratorSettings& settings, const std::string& modulePath)
    : form(MainWindowLayout::Design(), nullptr), frmMain(form, scm, http, publisherKey, shell, dates, settings, modulePath)
{
}
