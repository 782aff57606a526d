/*
 * Checks the game configuration dialog from the outside: each test prepares an entry, the
 * launcher's file, web answers or folder rights, runs ConfigureGame, and compares the shown
 * fields, the log and the resulting XML. The dialog's data takes one path: the entry names a
 * folder, the launcher's configuration there gives the server list, the chosen server's feed is
 * probed, and the result decides whether OK is enabled. Fake view, web and shell objects stand in
 * for the user interface, the network and Windows, so answers and rights must be set before the
 * call that reads them. Clicks that belong inside the modal dialog are made from the onShowModal
 * callback, because ConfigureGame returns only once that has run.
 */
#include "tests/configurator/core/MainFixture.h"

#include <sys/stat.h>

namespace {

// Names are matched by exact case, so the capitalised Item is in neither the pane nor the server
// list, and the empty element gives no line either. The second address has a capital letter and no
// final slash, which lets the tests tell the text as read from the address as offered.
const char* const LauncherConfig =
    "<info region=\"eu\"><client_ver>0.9</client_ver><patch_info_urls>"
    "<item>http://one.test/</item><item>http://Two.test/patches</item><Item>http://hidden.test/</Item>"
    "<item>http://three.test/</item></patch_info_urls><empty></empty></info>";

// Two links are expected from this feed. The upper-case ITEM is passed over because of its case,
// so its link must not turn up in the log.
const char* const Feed =
    "<rss><channel><title>x</title>"
    "<item><title>p_0.10_0.9_client.pkg</title><link>http://two.test/p/a.pkg</link></item>"
    "<ITEM><link>http://ignored/</link></ITEM>"
    "<item><title>p_0.11_client.pkg</title><link>http://two.test/p/b.pkg</link></item>"
    "</channel></rss>";

// Holds one bare entry for the game Alpha, which a test fills in before calling Configure. Tests
// that run several cases in a loop parse an entry of their own for each case instead, so that
// fields added by one case cannot reach the next.
class GameDialogTest : public MainFixture {
protected:
    void SetUp() override
    {
        Start();
        // The parsed document sits inside the XmlElement, with the entry as its child, so the
        // entry has to be fetched with getChild and is not game itself.
        game.parse("<game name=\"Alpha\" />");
    }

    // A game folder with the launcher's configuration.
    std::string GameFolder(const std::string& config = LauncherConfig)
    {
        std::string folder = dir.file("Game");
        // The result is ignored on purpose of reuse: a second call in the same test finds the
        // folder already there and just writes the configuration again, as the loop over feeds
        // does.
        mkdir(folder.c_str(), 0755);
        WriteWholeFile(folder + "/AlphaLauncher.cfg", config);
        return folder;
    }

    // Gives a reference into game, so children added through it are there when Configure passes
    // the same entry on. The pointer is not checked, which holds because SetUp has parsed a game
    // element.
    XmlElement& Entry() { return *game.getChild("game"); }
    // The second argument is the base name of the launcher's files: the dialog looks for
    // AlphaLauncher.cfg and AlphaLauncher.exe in the game folder.
    void Configure() { dialog->ConfigureGame(Entry(), "AlphaLauncher"); }
    // Reads the entry the dialog is editing, not the one the test prepared, so it makes sense only
    // after ConfigureGame. The field must exist, since the result of getChild is used unchecked;
    // the cast is there to call it on the const entry.
    std::string Field(const char* name)
    {
        return const_cast<XmlElement&>(dialog->GameEntry()).getChild(name)->getValue();
    }
    const std::vector<std::string>& DialogLog() { return dialogView.Lines(TfrmGameConf::memLog); }
    const std::vector<std::string>& Pane() { return dialogView.Lines(TfrmGameConf::memLauncher); }

    XmlElement game;
};

TEST_F(GameDialogTest, BareEntryShowsAnEmptyDialog)
{
    Configure();
    EXPECT_EQ(1, dialogView.modalShown);
    EXPECT_EQ("Velmor - Configuration - Alpha configurator", dialogView.GetText(FormView::form));
    EXPECT_EQ("", dialogView.GetText(TfrmGameConf::edtGameDir));
    EXPECT_EQ("120", dialogView.GetText(TfrmGameConf::seInterval));
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::cbRegion));
    EXPECT_TRUE(dialogView.Items(TfrmGameConf::cbRegion).empty());
    EXPECT_TRUE(Pane().empty());
    std::ostringstream text;
    // Configuring alone completes the entry: the missing fields are appended in the order path,
    // server, interval, and only the interval gets a default value.
    text << dialog->GameEntry();
    EXPECT_EQ("<game name=\"Alpha\">\n  <path />\n  <patch_info_url />\n  <interval>120</interval>\n</game>\n",
              text.str());
}

TEST_F(GameDialogTest, FolderWithLauncherConfigurationFillsEverything)
{
    // The key is the server address with its final slash, followed by rss/. It is spelled as in
    // the launcher's file, so the probe would fail if the stored spelling were requested.
    dialogWeb.bodies["http://Two.test/patches/rss/"] = Feed;
    Entry().addChild("path", GameFolder());
    // Differs from the launcher's second address in case and in the final slash, yet has to be
    // recognised as the same server. The launcher's spelling then replaces it in the entry.
    Entry().addChild("patch_info_url", "HTTP://two.TEST/patches/");
    Configure();
    // The pane shows values as they were read: attributes and plain elements as name=value, the
    // list indented below its name, and the second address still without a slash.
    EXPECT_EQ(std::vector<std::string>({"region=eu", "client_ver=0.9", "patch_info_urls:", " http://one.test/",
                                        " http://Two.test/patches", " http://three.test/"}),
              Pane());
    // The offered addresses do get the final slash, so that rss/ can be appended directly.
    EXPECT_EQ(std::vector<std::string>({"http://one.test/", "http://Two.test/patches/", "http://three.test/"}),
              dialogView.Items(TfrmGameConf::cbRegion));
    EXPECT_EQ("http://Two.test/patches/", dialogView.GetText(TfrmGameConf::cbRegion));
    EXPECT_EQ("http://Two.test/patches/", Field("patch_info_url"));
    EXPECT_EQ(std::vector<std::string>({"http://two.test/p/a.pkg", "http://two.test/p/b.pkg"}), DialogLog());
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::cbRegion));
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));

    // Another server is stored but not probed.
    dialogView.SelectItem(TfrmGameConf::cbRegion, 2);
    dialog->cbRegionSelect();
    EXPECT_EQ("http://three.test/", Field("patch_info_url"));
    // The one request is the probe made by ConfigureGame; a second would mean that selecting a
    // server also probes it.
    EXPECT_EQ(1u, dialogWeb.requests.size());
}

TEST_F(GameDialogTest, UnknownStoredServerSelectsTheFirst)
{
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    Entry().addChild("path", GameFolder());
    // Matches none of the three addresses, so the first one is selected, stored and probed.
    Entry().addChild("patch_info_url", "http://elsewhere.test/");
    Configure();
    EXPECT_EQ("http://one.test/", Field("patch_info_url"));
    // A feed without items still proves the server answers.
    EXPECT_TRUE(DialogLog().empty());
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));
}

// No web answer is registered, so the request for the first server fails.
TEST_F(GameDialogTest, FailedProbeKeepsOkDisabled)
{
    Entry().addChild("path", GameFolder());
    Configure();
    EXPECT_EQ(std::vector<std::string>({"http://one.test/rss/: Failed"}), DialogLog());
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    // The list stays usable after a failed probe, since picking another server is a way out.
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::cbRegion));

    dialogView.SelectItem(TfrmGameConf::cbRegion, 1);
    dialog->cbRegionSelect();
    // Selecting only stores the address. OK follows the last probe, which failed, so it remains
    // disabled until a new probe succeeds.
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));

    // Choosing the folder again probes the server now stored.
    dialogWeb.bodies["http://Two.test/patches/rss/"] = Feed;
    shell.folder = dir.file("Game");
    dialog->btnPathClick();
    // Browsing starts at the folder the entry already holds.
    EXPECT_EQ(dir.file("Game"), shell.browseStartPath);
    EXPECT_EQ("Select the folder where \"Alpha\" is installed.", shell.browseTitles.back());
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    EXPECT_EQ("http://Two.test/patches/", Field("patch_info_url"));
}

// The probe lists the links of the feed's items, in either form; a feed
// without its channel, or with an item that has no link, fails the probe.
TEST_F(GameDialogTest, AFeedThatDoesNotReadFailsTheProbe)
{
    // The third case shows that links are logged while the feed is being read: "a" is already in
    // the log when the second item turns out to have no link. Reading stops there, so "c" is never
    // listed, and the failure line follows.
    struct Case {
        const char* what;
        const char* feed;
        std::vector<std::string> log;
        bool ok;
    } cases[] = {
        {"links of both forms",
         "<rss><channel><item><link>a</link></item><title>t</title><item link='b'/></channel></rss>", {"a", "b"},
         true},
        {"no channel", "<rss><items><item><link>a</link></item></items></rss>", {"http://one.test/rss/: Failed"}, false},
        {"an item without link",
         "<rss><channel><item><link>a</link></item><item><title>t</title></item><item><link>c</link></item>"
         "</channel></rss>",
         {"a", "http://one.test/rss/: Failed"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogWeb.bodies["http://one.test/rss/"] = c.feed;
        XmlElement entry;
        entry.parse("<game name=\"Alpha\"><path>" + GameFolder() + "</path></game>");
        dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
        // The dialog is the same for all cases, so an exact match also shows that ConfigureGame
        // starts with an empty log.
        EXPECT_EQ(c.log, DialogLog());
        EXPECT_EQ(c.ok, dialogView.IsEnabled(TfrmGameConf::btnOK));
    }
}

TEST_F(GameDialogTest, ALauncherOrFolderOthersCanChangeIsPointedOut)
{
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    const std::string folder = GameFolder();
    Entry().addChild("path", folder);
    // Rights are given as security descriptor strings. This one is owned by the administrators and
    // has an entry for the built-in users group (BU), which is the account named in the log.
    const char usersWrite[] = "O:BAG:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)";
    shell.rights[folder + "/AlphaLauncher.exe"] = usersWrite;
    // The access list names just the system and the administrators, but the owner is an ordinary
    // account. Ownership alone must be enough for the folder to be reported.
    shell.rights[folder] = "O:S-1-5-21-1-2-3-1001G:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)";
    shell.rights[folder + "\\Updates"] = usersWrite;
    Configure();
    // Begins with the bracket that closes the account name, so each expected line is path, fixed
    // text, account and then this tail.
    const std::string service = "), and the game's launcher runs with the service's rights";
    // The order is fixed: the launcher, its folder, then Updates.
    EXPECT_EQ(std::vector<std::string>(
                  {folder + "/AlphaLauncher.exe can be changed by accounts that are not administrators (BUILTIN\\Users" + service,
                   folder + " can be changed by accounts that are not administrators (DESKTOP\\alice" + service,
                   folder + "\\Updates can be changed by accounts that are not administrators (BUILTIN\\Users" + service}),
              DialogLog());
    // Only a warning: the game can still be configured.
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));
}

// The administrator's allowance to start a launcher that others can change:
// the entry's trust_launcher field with the text "1", read like every field
// of the entry (the first of its name, attribute or element).
TEST_F(GameDialogTest, TheAllowanceIsShownAsTheEntryHoldsIt)
{
    // Only the exact text "1" ticks the box: "11", "yes", a nested element and a differently
    // capitalised name do not. With duplicates the first one decides, so 0 followed by 1 is
    // unticked and 1 followed by 0 is ticked. An attribute comes before elements, as the last case
    // shows.
    struct Case {
        const char* attributes;  // of the entry
        const char* fields;      // inside the entry, after its path
        bool ticked;
    } cases[] = {
        {"", "", false},
        {"", "<trust_launcher>1</trust_launcher>", true},
        {"", "<trust_launcher>0</trust_launcher>", false},
        {"", "<trust_launcher>yes</trust_launcher>", false},
        {"", "<trust_launcher>11</trust_launcher>", false},
        {"", "<trust_launcher />", false},
        {"", "<Trust_Launcher>1</Trust_Launcher>", false},
        {"", "<trust_launcher><x>1</x></trust_launcher>", false},
        {"", "<trust_launcher>0</trust_launcher><trust_launcher>1</trust_launcher>", false},
        {"", "<trust_launcher>1</trust_launcher><trust_launcher>0</trust_launcher>", true},
        {" trust_launcher=\"1\"", "", true},
        {" trust_launcher=\"0\"", "<trust_launcher>1</trust_launcher>", false},
    };
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    const std::string folder = GameFolder();
    const std::string warning = "Anyone who can change " + folder +
                                "/AlphaLauncher.exe, a folder above it or what it applies from Updates can then act "
                                "with the system's rights.";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + c.fields);
        XmlElement entry;
        entry.parse("<game name=\"Alpha\"" + std::string(c.attributes) + "><path>" + folder + "</path>" + c.fields +
                    "</game>");
        dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
        EXPECT_EQ(c.ticked, dialogView.IsChecked(TfrmGameConf::cbTrustLauncher));
        EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::cbTrustLauncher));
        // The warning is logged as soon as a ticked entry is opened, not only when the user ticks
        // the box. No rights are set here, so no other line is expected.
        EXPECT_EQ(c.ticked ? std::vector<std::string>({warning}) : std::vector<std::string>(), DialogLog());
    }

    // Without a folder there is no launcher to speak of yet.
    XmlElement entry;
    entry.parse("<game name=\"Alpha\"><trust_launcher>1</trust_launcher></game>");
    dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
    EXPECT_TRUE(dialogView.IsChecked(TfrmGameConf::cbTrustLauncher));
    // The box still shows the stored value but cannot be changed, and the warning is left out
    // because it would have no launcher path to name.
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::cbTrustLauncher));
    EXPECT_TRUE(DialogLog().empty());
}

TEST_F(GameDialogTest, TickingAndUntickingTheAllowanceEditsOnlyThatField)
{
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    const std::string folder = GameFolder();
    shell.rights[folder + "\\Updates"] = "O:BAG:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)";
    XmlElement entry;
    // Earlier fields of that name, in both forms, which the tick replaces.
    entry.parse("<game name=\"Alpha\" trust_launcher=\"0\" color=\"red\"><extra>kept</extra><path>" + folder +
                "</path><trust_launcher>yes</trust_launcher></game>");
    dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
    // The attribute "0" comes first, so the box starts unticked; the toggles below depend on that.
    ASSERT_FALSE(dialogView.IsChecked(TfrmGameConf::cbTrustLauncher));
    const std::string launcher = folder + "/AlphaLauncher.exe";
    // Writes the entry out anew on each call, so it reflects the state after the latest toggle.
    auto written = [this] {
        std::ostringstream text;
        text << dialog->GameEntry();
        return text.str();
    };
    // The part that must stay the same through all toggles. The old attribute is gone from it
    // while color and extra are kept, and the server and interval were added by ConfigureGame.
    const std::string head = "<game name=\"Alpha\" color=\"red\">\n  <extra>kept</extra>\n  <path>" + folder +
                             "</path>\n  <patch_info_url>http://one.test/</patch_info_url>\n"
                             "  <interval>120</interval>\n";

    dialogView.Toggle(TfrmGameConf::cbTrustLauncher);
    // Both earlier forms are replaced by a single element at the end. Had the attribute "0"
    // stayed, it would be read first and the tick would be lost on the next opening.
    EXPECT_EQ(head + "  <trust_launcher>1</trust_launcher>\n</game>\n", written());
    // Updates counts as the service counts it.
    EXPECT_EQ(std::vector<std::string>({folder + "\\Updates can be changed by accounts that are not administrators "
                                                 "(BUILTIN\\Users), and the game's launcher runs with the service's rights",
                                        "Anyone who can change " + launcher +
                                            ", a folder above it or what it applies from Updates can then act with "
                                            "the system's rights."}),
              DialogLog());

    dialogView.Toggle(TfrmGameConf::cbTrustLauncher);
    // Unticking removes the field instead of writing "0", so the entry looks as if the allowance
    // had never been given.
    EXPECT_EQ(head + "</game>\n", written());
    EXPECT_EQ(launcher + " runs as the player at the console, with the player's rights, while accounts other than "
                         "administrators can change it, a folder above it or what it applies from Updates.",
              DialogLog().back());

    // Choosing the folder again keeps what was set.
    dialogView.Toggle(TfrmGameConf::cbTrustLauncher);
    shell.folder = folder;
    dialog->btnPathClick();
    EXPECT_TRUE(dialogView.IsChecked(TfrmGameConf::cbTrustLauncher));
    // The folder click goes through the configuration again, and must neither drop the field nor
    // add a second one.
    EXPECT_EQ(head + "  <trust_launcher>1</trust_launcher>\n</game>\n", written());
}

// The allowance reaches Velmor.cfg through OK and Save, as the element form;
// a dialog left with Cancel changes nothing.
TEST_F(GameDialogTest, TheAllowanceIsSavedOnlyThroughOk)
{
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    Entry().addChild("path", GameFolder());
    // Runs while the dialog is shown, so the toggle happens after the entry was loaded and before
    // ConfigureGame returns.
    dialogView.onShowModal = [this] {
        dialogView.Toggle(TfrmGameConf::cbTrustLauncher);
        dialog->btnCancelClick();
    };
    Configure();
    std::ostringstream kept;
    kept << main->Config();
    EXPECT_EQ(std::string::npos, kept.str().find("trust_launcher")) << kept.str();

    dialogView.onShowModal = [this] {
        dialogView.Toggle(TfrmGameConf::cbTrustLauncher);
        dialog->btnOKClick();
    };
    // Opens the same entry again. If the cancelled tick had stayed in it, this toggle would untick
    // the box and the saved file would lack the field.
    Configure();
    // OK hands the entry to the main window; the file is written only by Save.
    main->btnSaveClick();
    const std::string saved = ReadWholeFile(dir.file("Velmor.cfg"));
    // The file uses CRLF line ends and deeper indentation, as the entry is nested in the whole
    // configuration there, unlike the stream output compared in other tests.
    EXPECT_NE(saved.find("<interval>120</interval>\r\n      <trust_launcher>1</trust_launcher>\r\n    </game>"),
              std::string::npos)
        << saved;
}

TEST_F(GameDialogTest, LauncherConfigurationProblemsAreLogged)
{
    // A leading @ stands for the path of the launcher's file, known only at run time. A missing
    // element is reported by its bare name. In the fourth case the list exists but has no item, so
    // the address stays empty and the probe asks for just "rss/", which gives the second line.
    struct Case {
        const char* config;  // nullptr: no file
        std::vector<std::string> log;
        bool regionEnabled;
    } cases[] = {
        {nullptr, {"@: Could not open file"}, false},
        {"<nfo />", {"@: info"}, false},
        {"<info><client_ver>1</client_ver></info>", {"@: patch_info_urls"}, false},
        {"<info><patch_info_urls><url>x</url></patch_info_urls></info>",
         {"@: Regional server not found.", "rss/: Failed"}, false},
        {"<info region=eu><patch_info_urls><item>http://one.test</item></patch_info_urls></info>",
         {"@: Invalid XML document, start '\"' missing."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no file");
        // A new folder for each case keeps a file from an earlier case from being found where none
        // is expected.
        TempDir fresh;
        std::string folder = fresh.path();
        if (c.config)
            WriteWholeFile(fresh.file("AlphaLauncher.cfg"), c.config);
        XmlElement entry;
        entry.parse("<game name=\"Alpha\"><path>" + folder + "</path></game>");
        dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
        std::vector<std::string> expected;
        // Taken by value because the placeholder is replaced in the copy.
        for (std::string line : c.log) {
            if (line[0] == '@')
                line = folder + "/AlphaLauncher.cfg" + line.substr(1);
            expected.push_back(line);
        }
        EXPECT_EQ(expected, DialogLog());
        EXPECT_EQ(c.regionEnabled, dialogView.IsEnabled(TfrmGameConf::cbRegion));
        EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::btnOK));
    }
}

// The player may write the launcher's configuration; the chosen address
// goes into Velmor.cfg as it is. One that would rewrite that file is listed
// in the pane as read but not offered.
TEST_F(GameDialogTest, ServerAddressesThatCannotBeWrittenIntoTheConfigurationAreNotOffered)
{
    dialogWeb.bodies["http://two.test/rss/"] = "<rss><channel /></rss>";
    // The list also has an attribute named item, which counts as a server and comes first. Of the
    // seven addresses two can be offered; the others each contain one character that is refused:
    // <, &, a double quote, > or a control character.
    Entry().addChild("path", GameFolder(
        "<info><patch_info_urls item=\"http://one.test/<!--\">"
        "<item>http://two.test/</item><item>http://q.test/?a=1&b=2</item><item>http://\"q\".test/</item>"
        "<item>http://q.test/></item><item>http://q.test/\x01/</item><item>http://three.test/</item>"
        "</patch_info_urls></info>"));
    // Equals a refused address with the slash added. As that one is not offered, the stored server
    // counts as unknown and the first offered one takes its place.
    Entry().addChild("patch_info_url", "http://q.test/?a=1&b=2/");
    Configure();
    EXPECT_EQ(std::vector<std::string>({"http://two.test/", "http://three.test/"}),
              dialogView.Items(TfrmGameConf::cbRegion));
    EXPECT_EQ("http://two.test/", Field("patch_info_url"));
    const std::string cfg = dir.file("Game") + "/AlphaLauncher.cfg: Regional server ";
    const std::string tail = " not offered: it cannot be written into Velmor.cfg (";
    // Refused addresses are logged in file order and as they were read, without an added slash.
    // Each line names the character that caused the refusal, a control character by its code.
    EXPECT_EQ(std::vector<std::string>({
                  cfg + "http://one.test/<!--" + tail + "character '<')",
                  cfg + "http://q.test/?a=1&b=2" + tail + "character '&')",
                  cfg + "http://\"q\".test/" + tail + "character '\"')",
                  cfg + "http://q.test/>" + tail + "character '>')",
                  cfg + "http://q.test/\x01/" + tail + "control character 0x01)",
              }),
              DialogLog());
    // One line is the heading of the list, which leaves seven: the refused addresses are shown in
    // the pane too.
    EXPECT_EQ(7u, Pane().size() - 1);
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));
}

// The folder goes into Velmor.cfg as it is: one that would rewrite that file
// is not taken, and the entry keeps the folder it had.
TEST_F(GameDialogTest, AFolderThatCannotBeWrittenIntoTheConfigurationIsNotTaken)
{
    dialogWeb.bodies["http://one.test/rss/"] = "<rss><channel /></rss>";
    Entry().addChild("path", GameFolder());
    Configure();
    // Noted before the click, so the comparison below shows that a refused folder causes no new
    // probe.
    const std::size_t requests = dialogWeb.requests.size();
    shell.folder = "C:\\Games\\Tom & Jerry";
    dialog->btnPathClick();
    EXPECT_EQ(dir.file("Game"), Field("path"));
    EXPECT_EQ(dir.file("Game"), dialogView.GetText(TfrmGameConf::edtGameDir));
    EXPECT_EQ("Folder C:\\Games\\Tom & Jerry not taken: it cannot be written into Velmor.cfg (character '&')",
              DialogLog().back());
    EXPECT_EQ(requests, dialogWeb.requests.size());
    // The earlier successful probe still applies, because nothing in the entry has changed.
    EXPECT_TRUE(dialogView.IsEnabled(TfrmGameConf::btnOK));
}

// A launcher configuration past the size cap fails like a broken one, and
// the log says it is too large.
TEST_F(GameDialogTest, ALauncherConfigurationPastTheSizeCapIsNotRead)
{
    std::string config = LauncherConfig;
    // Pads with spaces right after the opening tag, whose length is 7, so the XML stays well
    // formed and size is the one reason to refuse it. The total becomes the limit plus one:
    // 1048576 allowed, 1048577 written.
    config.insert(config.find("<empty>") + 7, std::string(XmlElement::defaultLoadLimit + 1 - config.size(), ' '));
    Entry().addChild("path", GameFolder(config));
    Configure();
    EXPECT_EQ(std::vector<std::string>(
                  {dir.file("Game") + "/AlphaLauncher.cfg: File too large (more than 1048576 bytes)"}),
              DialogLog());
    // Nothing is taken from the part that would have fitted: no pane lines, no servers and so no
    // probe.
    EXPECT_TRUE(Pane().empty());
    EXPECT_FALSE(dialogView.IsEnabled(TfrmGameConf::cbRegion));
    EXPECT_TRUE(dialogWeb.requests.empty());
}

TEST_F(GameDialogTest, IntervalIsBroughtIntoRangeAndStored)
{
    // The range is 15 to 10080, with 120 for text that gives no number or gives 0. So 5 and -7
    // become 15, and 20000 and the number too long for an integer become 10080. Leading blanks and
    // trailing letters are ignored, as in "  300xyz". The second case already shows 15 beforehand:
    // the entry must be corrected even when the shown text does not change.
    struct Case {
        const char* stored;
        const char* shownBefore;
        const char* shown;
        const char* kept;
    } cases[] = {
        {"5", "120", "15", "15"},
        {"5", "15", "15", "15"},
        {"20000", "120", "10080", "10080"},
        {"", "120", "120", "120"},
        {"abc", "15", "120", "120"},
        {"0", "120", "120", "120"},
        {"  300xyz", "120", "300", "300"},
        {"-7", "120", "15", "15"},
        {"99999999999999999999", "120", "10080", "10080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Sets what the field shows before the entry is opened, which must have no influence on
        // the result.
        dialogView.SetText(TfrmGameConf::seInterval, c.shownBefore);
        XmlElement entry;
        entry.parse("<game name=\"Alpha\"><interval>" + std::string(c.stored) + "</interval></game>");
        dialog->ConfigureGame(*entry.getChild("game"), "AlphaLauncher");
        EXPECT_EQ(c.shown, dialogView.GetText(TfrmGameConf::seInterval));
        EXPECT_EQ(c.kept, Field("interval"));
    }
}

TEST_F(GameDialogTest, TypedIntervalIsStoredOnEveryChange)
{
    Configure();
    dialogView.SetText(TfrmGameConf::seInterval, "300");
    EXPECT_EQ("300", Field("interval"));
    dialogView.SetText(TfrmGameConf::seInterval, "abc");
    // Typed text without a number is stored as the minimum of 15, whereas the same text in a
    // stored entry gives 120.
    EXPECT_EQ("15", Field("interval"));
    // Brings the shown text in line with the range, here replacing "abc" by 15.
    dialog->Interval().Normalize();
    EXPECT_EQ("15", dialogView.GetText(TfrmGameConf::seInterval));
    // A step below the minimum has no effect, while the step up from 15 is both shown and stored.
    dialog->Interval().Step(-1);
    EXPECT_EQ("15", dialogView.GetText(TfrmGameConf::seInterval));
    dialog->Interval().Step(1);
    EXPECT_EQ("16", Field("interval"));
}

TEST_F(GameDialogTest, CancelledBrowserChangesNothing)
{
    Configure();
    shell.chooses = false;
    dialog->btnPathClick();
    EXPECT_EQ("", Field("path"));
    EXPECT_EQ("", dialogView.GetText(TfrmGameConf::edtGameDir));
}

TEST_F(GameDialogTest, NamelessEntryFailsWithItsXmlText)
{
    XmlElement nameless;
    nameless.parse("<game><path>C:\\X</path></game>");
    try {
        dialog->ConfigureGame(*nameless.getChild("game"), "L");
        FAIL() << "no exception";
    } catch (const PlatformError& error) {
        // The message is the entry's XML between angle brackets. The missing fields are already
        // there but the interval is still empty, so the name is checked after the fields are
        // created and before the default is filled in.
        EXPECT_EQ(std::string("<<game>\n  <path>C:\\X</path>\n  <patch_info_url />\n  <interval />\n"
                              "</game>\n>"),
                  error.what());
    }
    // The exception comes before the dialog is shown, so the user never sees one without a game
    // name.
    EXPECT_EQ(0, dialogView.modalShown);
}

TEST_F(GameDialogTest, OkStoresTheWholeEntryInTheMainWindow)
{
    dialogWeb.bodies["http://one.test/rss/"] = Feed;
    Entry().addChild("extra", "kept");
    shell.folder = GameFolder();
    // Plays the user's part in a workable order: the folder click loads the servers and probes the
    // first, which enables OK, then the interval is typed and the entry accepted.
    dialogView.onShowModal = [this] {
        dialog->btnPathClick();
        dialogView.SetText(TfrmGameConf::seInterval, "45");
        dialog->btnOKClick();
    };
    Configure();
    EXPECT_EQ(1, dialogView.closed);
    EXPECT_EQ("Alpha configuration added", Log().back());
    std::ostringstream text;
    text << main->Config();
    // The unknown field extra survives and keeps its place before path, because new fields are
    // appended. The server is the first of the list, as none was stored, and 45 replaces the
    // default interval.
    EXPECT_NE(text.str().find("<game name=\"Alpha\">\n      <extra>kept</extra>\n      <path>" + dir.file("Game") +
                              "</path>\n      <patch_info_url>http://one.test/</patch_info_url>\n"
                              "      <interval>45</interval>"),
              std::string::npos)
        << text.str();
}

}  // namespace
