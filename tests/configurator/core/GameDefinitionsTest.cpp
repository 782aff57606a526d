#include "tests/configurator/core/MainFixture.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

const char* const Definitions =
    "<velmorcfg><games>"
    "<game name=\"Alpha\"><launcher>AlphaLauncher</launcher><exe>alpha.exe</exe></game>"
    "<other name=\"Hidden\" />"
    "<game name=\"Beta\" launcher=\"BetaLauncher\" exe=\"beta.exe\" />"
    "<game name=\"NoLauncher\"><exe>x.exe</exe></game>"
    "</games></velmorcfg>";

class GameDefinitionsTest : public MainFixture {
protected:
    void ServeDefinitions(const std::string& body = Definitions) { web.bodies[DefinitionsUrl()] = body; }
    std::string Written() { return dir.Read("Velmor.cfg"); }
};

TEST_F(GameDefinitionsTest, FirstStartInAnEmptyFolder)
{
    ServeDefinitions();
    Start();
    EXPECT_EQ(std::vector<std::string>({DefinitionsUrl()}), web.requests);
    EXPECT_EQ(Definitions, dir.Read("Velmorcfg.cfg"));
    EXPECT_FALSE(dir.Exists("Velmorcfg.tmp"));
    EXPECT_FALSE(dir.Exists("Velmor.cfg"));
    EXPECT_EQ(std::vector<std::string>({"Alpha", "Beta", "NoLauncher"}), view.Items(TfrmMain::cbGame));
    EXPECT_EQ("Alpha", view.GetText(TfrmMain::cbGame));
    EXPECT_EQ("Setup Alpha", view.GetText(TfrmMain::btnConfig));
    EXPECT_TRUE(Enabled(TfrmMain::cbGame));
    EXPECT_TRUE(Enabled(TfrmMain::btnConfig));
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    EXPECT_FALSE(Enabled(TfrmMain::btnInstall));
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_TRUE(view.messages.empty());

    // The default configuration names the service folder on the maker's host.
    std::ostringstream config;
    config << main->Config();
    EXPECT_NE(config.str().find("<velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>"), std::string::npos);
    EXPECT_EQ(config.str().find("games"), std::string::npos);
}

TEST_F(GameDefinitionsTest, FailedDownloadKeepsTheOldDefinitions)
{
    dir.Write("Velmorcfg.cfg", "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>");
    Start();
    ASSERT_EQ(1u, view.messages.size());
    EXPECT_EQ("Couldn't download game definitions from defs.test:8080", view.messages[0].first);
    EXPECT_EQ("Failed downloading game definitions", view.messages[0].second);
    EXPECT_EQ(std::vector<std::string>({"Old"}), view.Items(TfrmMain::cbGame));
    EXPECT_EQ("Setup Old", view.GetText(TfrmMain::btnConfig));
}

// The status timer runs from creation, and the download's box pumps the
// window's messages: its ticks reach the status check, and only it.
TEST_F(GameDefinitionsTest, TimerTicksWhileTheDownloadBoxIsOpen)
{
    dir.Write("Velmorcfg.cfg", "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>");
    view.ticksPerBox = 3;
    Start();
    EXPECT_EQ(1u, view.messages.size());
    EXPECT_TRUE(view.systemMessages.empty());
    EXPECT_EQ(4, std::count(scm.calls.begin(), scm.calls.end(), "OpenManager 16"));
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_EQ("Setup Old", view.GetText(TfrmMain::btnConfig));
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));
}

TEST_F(GameDefinitionsTest, NoDefinitionsLeaveTheSelectorDisabled)
{
    const char* cases[] = {nullptr, "not xml at all", "<velmorcfg><gamez /></velmorcfg>",
                           "<velmorcfg><games><game><launcher>x</launcher></game></games></velmorcfg>"};
    for (const char* body : cases) {
        SCOPED_TRACE(body ? body : "server down, no file");
        TestDir fresh;
        FakeView freshView(TfrmMain::Layout());
        FakeWebClient freshWeb;
        if (body)
            freshWeb.bodies[DefinitionsUrl()] = body;
        TfrmMain form(freshView, scm, freshWeb, shell, settings, fresh.File("Velmorcfg.exe"));
        EXPECT_FALSE(freshView.IsEnabled(TfrmMain::cbGame));
        EXPECT_FALSE(freshView.IsEnabled(TfrmMain::btnConfig));
        EXPECT_EQ("No game definitions loaded", freshView.GetText(TfrmMain::btnConfig));
    }
}

TEST_F(GameDefinitionsTest, ExistingConfigurationIsKeptOrReplacedByTheDefault)
{
    struct Case {
        const char* file;
        bool kept;
    } cases[] = {
        {"<velmor><velmorurl>u</velmorurl><games><game name=\"Alpha\"><path>C:\\A</path></game></games></velmor>", true},
        {"<velmor><games><game name=\"Alpha\" /></games></velmor>", false},
        {"<velmor><velmorurl>u</velmorurl></velmor>", false},
        {"<velmor><velmorurl>u</velmorurl><games>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestDir fresh;
        fresh.Write("Velmor.cfg", c.file);
        FakeView freshView(TfrmMain::Layout());
        TfrmMain form(freshView, scm, web, shell, settings, fresh.File("Velmorcfg.exe"));
        std::ostringstream text;
        text << form.Config();
        EXPECT_EQ(c.kept, text.str().find("Alpha") != std::string::npos) << text.str();
        EXPECT_EQ(c.file, fresh.Read("Velmor.cfg"));
    }
}

TEST_F(GameDefinitionsTest, ConfigureOkAndSaveWritesTheEntryWithCrLf)
{
    ServeDefinitions();
    Start();
    dialogView.onShowModal = [this] {
        EXPECT_EQ("Velmor - Configuration - Alpha configurator", dialogView.GetText(FormView::form));
        dialog->btnOKClick();
    };
    main->btnConfigClick();
    EXPECT_EQ(1, dialogView.modalShown);
    EXPECT_EQ(std::vector<std::string>({"Alpha configuration updated"}), Log());
    EXPECT_TRUE(Enabled(TfrmMain::btnSave));
    EXPECT_FALSE(dir.Exists("Velmor.cfg"));

    main->btnSaveClick();
    EXPECT_EQ("Configuration saved", Log().back());
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    EXPECT_TRUE(Enabled(TfrmMain::btnInstall));
    EXPECT_EQ(SavedWithFreshEntry("Alpha"), Written());
}

TEST_F(GameDefinitionsTest, CancelLeavesABareEntryThatTheNextSaveWrites)
{
    ServeDefinitions();
    Start();
    dialogView.onShowModal = [this] { dialog->btnCancelClick(); };
    main->btnConfigClick();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    view.SelectItem(TfrmMain::cbGame, 1);
    main->cbGameSelect();
    EXPECT_EQ("Setup Beta", view.GetText(TfrmMain::btnConfig));
    dialogView.onShowModal = [this] { dialog->btnOKClick(); };
    main->btnConfigClick();
    main->btnSaveClick();
    EXPECT_NE(Written().find("<game name=\"Alpha\" />"), std::string::npos) << Written();
    EXPECT_NE(Written().find("<game name=\"Beta\">"), std::string::npos) << Written();
}

TEST_F(GameDefinitionsTest, ConfigFailuresAreLogged)
{
    ServeDefinitions();
    Start();
    view.AddItem(TfrmMain::cbGame, "Unknown");
    view.SelectItem(TfrmMain::cbGame, 3);
    main->btnConfigClick();
    ASSERT_EQ(1u, Log().size());
    EXPECT_EQ(0u, Log()[0].find("XML: Can't configure Unknown:\r\n")) << Log()[0];
    std::ostringstream config;
    config << main->Config();
    EXPECT_EQ(config.str().find("Unknown"), std::string::npos);

    view.SelectItem(TfrmMain::cbGame, 2);
    main->btnConfigClick();
    EXPECT_EQ("XML: Can't configure NoLauncher:\r\nlauncher", Log().back());
    config.str("");
    config << main->Config();
    EXPECT_NE(config.str().find("<game name=\"NoLauncher\" />"), std::string::npos);
    EXPECT_EQ(0, dialogView.modalShown);
}

TEST_F(GameDefinitionsTest, StoreAddsAnEntryThatIsNotThereYet)
{
    Start();
    XmlElement entry;
    entry.parse("<game name=\"Gamma\"><path>C:\\G</path></game>");
    main->StoreGameConfig(*entry.getChild("game"));
    EXPECT_EQ("Gamma configuration added", Log().back());
    main->StoreGameConfig(*entry.getChild("game"));
    EXPECT_EQ("Gamma configuration updated", Log().back());
    main->btnSaveClick();
    EXPECT_NE(Written().find("<path>C:\\G</path>"), std::string::npos);
}

TEST_F(GameDefinitionsTest, SaveThatCannotWriteKeepsSaveEnabled)
{
    ServeDefinitions();
    // A directory in the file's place: the open fails for every user.
    ASSERT_EQ(0, mkdir(dir.File("Velmor.cfg").c_str(), 0755));
    Start();
    dialogView.onShowModal = [this] { dialog->btnOKClick(); };
    main->btnConfigClick();
    main->btnSaveClick();
    EXPECT_EQ("Could not save configuration", Log().back());
    EXPECT_TRUE(Enabled(TfrmMain::btnSave));
}

}  // namespace
