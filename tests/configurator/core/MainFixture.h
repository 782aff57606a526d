#pragma once

#include "configurator/core/ConfiguratorSettings.h"
#include "tests/configurator/core/FakeLocaleDates.h"
#include "tests/configurator/core/FakePublisherKey.h"
#include "tests/configurator/core/FakeServiceControl.h"
#include "tests/configurator/core/FakeShell.h"
#include "tests/configurator/core/FakeView.h"
#include "tests/configurator/core/FakeWebClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "configurator/core/frm_game_conf.h"
#include "configurator/core/MainWindowLayout.h"
#include "configurator/core/frm_main.h"

#include <gtest/gtest.h>

#include <memory>

// The main window and the game dialog over fakes, with ProgramDir a fresh
// directory. Start() runs the window's construction.
class MainFixture : public ::testing::Test {
protected:
    static const char* DefinitionsUrl() { return "http://defs.test:8080/software/Velmor/Velmorcfg.cfg"; }

    MainFixture() : view(MainWindowLayout::Design()), dialogView(TfrmGameConf::Layout())
    {
        settings.host = "defs.test:8080";
        settings.supportEmail = "help@velmor.test";
    }

    void Start()
    {
        main.reset(new TfrmMain(view, scm, web, publisherKey, shell, dates, settings, dir.file("Velmorcfg.exe")));
        dialog.reset(new TfrmGameConf(dialogView, dialogWeb, shell,
                                      [this](XmlElement& entry) { main->StoreGameConfig(entry); }, settings));
        main->OnConfigureGame([this](const XmlElement& entry, const std::string& launcherName) {
            dialog->ConfigureGame(entry, launcherName);
        });
    }

    // Velmor.cfg as Save writes it after one game was confirmed in the dialog
    // with nothing filled in.
    static std::string SavedWithFreshEntry(const std::string& name)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
               "<velmor>\r\n"
               "  <velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>\r\n"
               "  <games>\r\n"
               "    <game name=\"" + name + "\">\r\n"
               "      <path />\r\n"
               "      <patch_info_url />\r\n"
               "      <interval>120</interval>\r\n"
               "    </game>\r\n"
               "  </games>\r\n"
               "</velmor>\r\n";
    }

    // The panels have ids counted up from sbMain, so Panel(3) reads id sbMain + 3, the text for
    // the service's state.
    std::string Panel(int index) const { return view.GetText(TfrmMain::sbMain + index); }
    bool Enabled(int id) const { return view.IsEnabled(id); }
    const std::vector<std::string>& Log() const { return view.Lines(TfrmMain::memLog); }

    TempDir dir;
    ConfiguratorSettings settings;
    FakeView view;
    FakeView dialogView;
    FakeServiceControl scm;
    FakeWebClient web;
    FakePublisherKey publisherKey;
    FakeWebClient dialogWeb;
    FakeShell shell;
    FakeLocaleDates dates;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmGameConf> dialog;
};
