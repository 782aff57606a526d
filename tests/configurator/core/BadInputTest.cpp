#include "tests/configurator/core/MainFixture.h"

#include <sys/stat.h>

namespace {

// Opens the tag depth times and closes none: Nested("game", 2) gives "<game><game>".
std::string Nested(const char* name, std::size_t depth)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += std::string("<") + name + ">";
    return text;
}

// Hostile or broken documents: not XML, the right root with nothing in it,
// nesting far deeper than any call stack, and a large file.
std::vector<std::string> BadDocuments(const char* root)
{
    std::string huge = std::string("<") + root + "><games>";
    // Stops at the first size of 8 MiB or more. Neither the games element nor the root is ever
    // closed.
    while (huge.size() < 8 * 1024 * 1024)
        huge += "<junk a=\"1\">xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</junk>";
    return {
        "\x89PNG\r\n\x1a\n\x00\x00 binary",
        "<" + std::string(root) + ">",
        std::string("<") + root + "><games>" + Nested("game", 200000),
        "<" + std::string(root) + "><games><game name=\"" + std::string(100000, '"') + "\" /></games>",
        huge,
    };
}

class BadInputTest : public MainFixture {};

TEST_F(BadInputTest, BrokenSavedConfigurationFallsBackAndIsNotTouched)
{
    for (const std::string& bad : BadDocuments("velmor")) {
        TempDir fresh;
        WriteWholeFile(fresh.file("Velmor.cfg"), bad);
        FakeView freshView(MainWindowLayout::Design());
        TfrmMain form(freshView, scm, web, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        EXPECT_EQ("Velmor.cfg ", fresh.listing());
        EXPECT_TRUE(ReadWholeFile(fresh.file("Velmor.cfg")) == bad);
        std::ostringstream text;
        text << form.Config();
        EXPECT_NE(text.str().find("<velmorurl>"), std::string::npos);
    }
}

TEST_F(BadInputTest, BrokenDefinitionsLeaveTheSelectorDisabled)
{
    std::vector<std::string> documents = BadDocuments("velmorcfg");
    // The large one holds no game: listed as an empty selector.
    documents.pop_back();
    for (const std::string& bad : documents) {
        TempDir fresh;
        FakeView freshView(MainWindowLayout::Design());
        FakeWebClient freshWeb;
        freshWeb.bodies[DefinitionsUrl()] = bad;
        TfrmMain form(freshView, scm, freshWeb, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        EXPECT_FALSE(freshView.IsEnabled(TfrmMain::btnConfig));
        EXPECT_EQ("No game definitions loaded", freshView.GetText(TfrmMain::btnConfig));
        EXPECT_EQ("Velmorcfg.cfg ", fresh.listing());
    }
}

TEST_F(BadInputTest, BrokenLauncherConfigurationIsOneLogLine)
{
    Start();
    std::string folder = dir.file("Game");
    mkdir(folder.c_str(), 0755);
    for (const std::string& bad : BadDocuments("info")) {
        WriteWholeFile(folder + "/L.cfg", bad);
        XmlElement entry;
        // The parsed element hangs below entry, so the game is fetched as its child. Its path and
        // the launcher name "L" together lead the dialog to Game/L.cfg.
        entry.parse("<game name=\"A\"><path>" + folder + "</path></game>");
        dialog->ConfigureGame(*entry.getChild("game"), "L");
        // Holds for each document in turn, so lines of the previous ConfigureGame call must be
        // gone by now.
        ASSERT_EQ(1u, dialogView.Lines(TfrmGameConf::memLog).size());
        EXPECT_EQ(0u, dialogView.Lines(TfrmGameConf::memLog)[0].find(folder + "/L.cfg: "));
        EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    }
    EXPECT_EQ("Game ", dir.listing());
}

TEST_F(BadInputTest, BrokenFeedIsAFailedProbe)
{
    Start();
    std::string folder = dir.file("Game");
    mkdir(folder.c_str(), 0755);
    // This launcher configuration is sound, so that the dialog gets as far as probing the feed;
    // "rss/" is added to the listed address.
    WriteWholeFile(folder + "/L.cfg", "<info><patch_info_urls><item>http://s.test/</item></patch_info_urls></info>");
    std::vector<std::string> feeds = BadDocuments("rss");
    // These two are well-formed and fail on content alone: an item without a link, and a misspelt
    // channel element.
    feeds.push_back("<rss><channel><item><title>no link</title></item></channel></rss>");
    feeds.push_back("<rss><chanel /></rss>");
    for (const std::string& bad : feeds) {
        dialogWeb.bodies["http://s.test/rss/"] = bad;
        XmlElement entry;
        entry.parse("<game name=\"A\"><path>" + folder + "</path></game>");
        dialog->ConfigureGame(*entry.getChild("game"), "L");
        EXPECT_EQ("http://s.test/rss/: Failed", dialogView.Lines(TfrmGameConf::memLog).back());
        EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    }
}

// Names that parse as definitions but would rewrite the patterns built from
// them, and the saved file: each is refused with its log line, and the game
// whose name they start with is configured and saved unchanged.
TEST_F(BadInputTest, HostileGameNamesCannotBreakThePatterns)
{
    // Each name holds a quote or an angle bracket, which would end the attribute or the tag it is
    // written into. Three of them begin with the name of the genuine game.
    const std::vector<std::string> hostile = {"Good\"", "Good\" x=\"", "Good\"/>", "A\" launcher=\"L", "A>B", "A\"B"};
    std::string definitions = "<velmorcfg><games>";
    for (const std::string& name : hostile)
        definitions += "<game><name>" + name + "</name><launcher>Evil</launcher></game>";
    web.bodies[DefinitionsUrl()] = definitions + "<game name=\"Good\"><launcher>L</launcher></game></games></velmorcfg>";
    Start();
    ASSERT_EQ(std::vector<std::string>({"Good"}), view.Items(TfrmMain::cbGame));
    ASSERT_EQ(hostile.size(), Log().size());
    for (std::size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(0u, Log()[i].find("Game " + hostile[i] + " not offered: name cannot be written into Velmor.cfg ("))
            << Log()[i];

    std::vector<std::string> configured;
    // Plays the user who presses OK while the dialog is open. It has to be set before
    // btnConfigClick, which shows the dialog and returns only afterwards.
    dialogView.onShowModal = [&] {
        configured.push_back(dialogView.GetText(FormView::form));
        dialog->btnOKClick();
    };
    main->btnConfigClick();
    main->btnSaveClick();

    EXPECT_EQ(std::vector<std::string>({"Velmor - Configuration - Good configurator"}), configured);
    // The refusals fill indexes 0 to 5, so index 6 is the first line logged after them.
    EXPECT_EQ("Good configuration updated", Log()[hostile.size()]);
    EXPECT_EQ("Configuration saved", Log().back());
    EXPECT_EQ(SavedWithFreshEntry("Good"), ReadWholeFile(dir.file("Velmor.cfg")));
}

}  // namespace
