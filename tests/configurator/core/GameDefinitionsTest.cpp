/*
 * Drives the main window through its start, the setup of a game and the save, on real files in
 * temporary folders with a fake web client, service and key. Starting the window downloads the
 * definitions into Velmorcfg.cfg, checks their signature if a key is installed and fills the game
 * list; setting up a game changes the configuration in memory, and Save writes it to Velmor.cfg.
 * Many tests break one of these steps and check that the previous file survives whole and that the
 * user is told. The fault guards act on the whole process or on a real file, so they must end
 * before the results are read.
 */
#include "tests/configurator/core/MainFixture.h"

#include "http/BodySizeLimit.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Covers the forms a definition may take: Alpha holds its values in elements, Beta in attributes.
// The element named other must be skipped, and NoLauncher is still listed, because its missing
// launcher matters only when it is set up.
const char* const Definitions =
    "<velmorcfg><games>"
    "<game name=\"Alpha\"><launcher>AlphaLauncher</launcher><exe>alpha.exe</exe></game>"
    "<other name=\"Hidden\" />"
    "<game name=\"Beta\" launcher=\"BetaLauncher\" exe=\"beta.exe\" />"
    "<game name=\"NoLauncher\"><exe>x.exe</exe></game>"
    "</games></velmorcfg>";

// The disk takes only the first bytes of any file written while it lives, as
// a full disk does: the write past them fails.
class DiskFullAfter {
public:
    // Past the limit the system sends SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead. It is ignored before the limit is lowered,
    // so no write can meet the limit unprepared.
    explicit DiskFullAfter(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFullAfter()
    {
        // The limit goes back first: with the old handler restored before it, a write in between
        // could still end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly while another guard
    // is at work.
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_;
    void (*oldHandler_)(int);
};

// The file may not be replaced, renamed or removed, even by root, until the
// guard ends.
class Immutable {
public:
    // Needs root and a file system that knows the immutable flag; where chattr fails, the
    // expectation reports it. The file must exist already.
    explicit Immutable(const std::string& path) : path_(path)
    {
        EXPECT_EQ(0, std::system(("chattr +i '" + path_ + "'").c_str()));
    }
    // The flag has to be gone before the temporary folder is deleted, or the file could not be
    // removed. So the guard must end before its folder does.
    ~Immutable() { std::system(("chattr -i '" + path_ + "'").c_str()); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

private:
    std::string path_;
};

class GameDefinitionsTest : public MainFixture {
protected:
    void ServeDefinitions(const std::string& body = Definitions) { web.bodies[DefinitionsUrl()] = body; }
    std::string Written() { return ReadWholeFile(dir.file("Velmor.cfg")); }

    // A folder of one case of a table: one file with its previous content,
    // and a download that serves the definitions.
    struct Fresh {
        // The members are built before this body runs, so the folder and the web client are ready
        // to use here. The window is not started yet, which leaves a test free to change the
        // served bodies first.
        Fresh(const char* file, const std::string& previous) : view(MainWindowLayout::Design())
        {
            web.bodies[DefinitionsUrl()] = Definitions;
            WriteWholeFile(folder.file(file), previous);
        }
        TempDir folder;
        FakeView view;
        FakeWebClient web;
    };
    // Gives the window its own folder, view and web client, but the fixture's service, key, shell,
    // dates and settings, which therefore carry over from case to case. The configuration files
    // are found beside the program's path; no program has to lie there. Keep fresh alive as long
    // as the returned form.
    std::unique_ptr<TfrmMain> StartIn(Fresh& fresh)
    {
        return std::make_unique<TfrmMain>(fresh.view, scm, fresh.web, publisherKey, shell, dates, settings, fresh.folder.file("Velmorcfg.exe"));
    }
};

TEST_F(GameDefinitionsTest, FirstStartInAnEmptyFolder)
{
    ServeDefinitions();
    Start();
    // A single request: with no publisher's key installed, no signature is asked for.
    EXPECT_EQ(std::vector<std::string>({DefinitionsUrl()}), web.requests);
    EXPECT_EQ(Definitions, ReadWholeFile(dir.file("Velmorcfg.cfg")));
    EXPECT_FALSE(FileExists(dir.file("Velmorcfg.tmp")));
    // The default configuration exists only in memory until the user saves.
    EXPECT_FALSE(FileExists(dir.file("Velmor.cfg")));
    EXPECT_EQ(std::vector<std::string>({"Alpha", "Beta", "NoLauncher"}), view.Items(TfrmMain::cbGame));
    EXPECT_EQ("Alpha", view.GetText(TfrmMain::cbGame));
    EXPECT_EQ("Setup Alpha", view.GetText(TfrmMain::btnConfig));
    EXPECT_TRUE(Enabled(TfrmMain::cbGame));
    EXPECT_TRUE(Enabled(TfrmMain::btnConfig));
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    EXPECT_TRUE(Enabled(TfrmMain::btnInstall));
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_TRUE(view.messages.empty());

    // The default configuration names the service folder on the maker's host.
    std::ostringstream config;
    config << main->Config();
    EXPECT_NE(config.str().find("<velmorurl>http://defs.test:8080/software/Velmor/</velmorurl>"), std::string::npos);
    // The default has no games element at all; it comes with the first entry.
    EXPECT_EQ(config.str().find("games"), std::string::npos);
}

// Each name is judged by its own rule: a backslash makes a path of the launcher, and com1.exe is a
// reserved device name in spite of its extension. A launcher that is missing altogether is no bad
// name, so NoLauncher stays in the list.
TEST_F(GameDefinitionsTest, ADefinitionWhoseNamesAreNotPlainFileNamesIsNotOffered)
{
    ServeDefinitions("<velmorcfg><games>"
                     "<game name=\"Up\" launcher=\"..\\..\\Windows\\System32\\cmd\" exe=\"up.exe\" />"
                     "<game name=\"Alpha\" launcher=\"AlphaLauncher\" exe=\"alpha.exe\" />"
                     "<game name=\"Device\"><launcher>DeviceLauncher</launcher><exe>com1.exe</exe></game>"
                     "<game name=\"NoLauncher\"><exe>x.exe</exe></game>"
                     "</games></velmorcfg>");
    Start();
    EXPECT_EQ(std::vector<std::string>({"Alpha", "NoLauncher"}), view.Items(TfrmMain::cbGame));
    EXPECT_EQ("Setup Alpha", view.GetText(TfrmMain::btnConfig));
    const std::vector<std::string> expected = {
        "Game Up not offered: launcher \"..\\..\\Windows\\System32\\cmd\" is not a plain file name (character '\\')",
        "Game Device not offered: exe \"com1.exe\" is not a plain file name (reserved device name)"};
    // Looks for each line anywhere in the log, so neither their order nor other lines matter here.
    for (const std::string& line : expected)
        EXPECT_NE(Log().end(), std::find(Log().begin(), Log().end(), line)) << line;
}

// Velmor.cfg stores the name as it is: a name that would rewrite the file
// (the next entry swallowed, an attribute added) is not offered.
TEST_F(GameDefinitionsTest, ANameThatCannotBeWrittenIntoTheConfigurationIsNotOffered)
{
    // Each name stands where its character can be read: a quotation mark would end the attribute,
    // so that name is an element, while '<' would open a tag in an element's text, so that name is
    // an attribute.
    ServeDefinitions("<velmorcfg><games>"
                     "<game><name>Tom & Jerry</name><launcher>TomLauncher</launcher><exe>tom.exe</exe></game>"
                     "<game><name>Say \"hi\"</name><launcher>SayLauncher</launcher><exe>say.exe</exe></game>"
                     "<game name=\"Less<Than\" launcher=\"LessLauncher\" exe=\"less.exe\" />"
                     "<game><name>More>Than</name><launcher>MoreLauncher</launcher><exe>more.exe</exe></game>"
                     "<game><name>Tab\tbed</name><launcher>TabLauncher</launcher><exe>tab.exe</exe></game>"
                     "<game name=\"Alpha\" launcher=\"AlphaLauncher\" exe=\"alpha.exe\" />"
                     "</games></velmorcfg>");
    Start();
    EXPECT_EQ(std::vector<std::string>({"Alpha"}), view.Items(TfrmMain::cbGame));
    const std::vector<std::string> expected = {
        "Game Tom & Jerry not offered: name cannot be written into Velmor.cfg (character '&')",
        "Game Say \"hi\" not offered: name cannot be written into Velmor.cfg (character '\"')",
        "Game Less<Than not offered: name cannot be written into Velmor.cfg (character '<')",
        "Game More>Than not offered: name cannot be written into Velmor.cfg (character '>')",
        "Game Tab\tbed not offered: name cannot be written into Velmor.cfg (control character 0x09)"};
    // Compares the whole log: one line for each refused game, in the order of the definitions, and
    // none for Alpha.
    EXPECT_EQ(expected, Log());
}

// A Velmor.cfg past the size cap is dropped like a broken one, but with a
// line saying why; one at the cap is read.
TEST_F(GameDefinitionsTest, AConfigurationPastTheSizeCapIsReplacedByTheDefaultWithALogLine)
{
    for (const std::size_t size : {XmlElement::defaultLoadLimit, XmlElement::defaultLoadLimit + 1}) {
        SCOPED_TRACE(size);
        std::string file = "<velmor><velmorurl>u</velmorurl><games><game name=\"Alpha\"><note></note></game></games></velmor>";
        // Pads the note with spaces up to the wanted size. The 6 is the length of "<note>", so
        // they go just behind the tag and the file stays well formed; its size is the only thing
        // that differs between the two runs.
        file.insert(file.find("<note>") + 6, std::string(size - file.size(), ' '));
        TempDir fresh;
        WriteWholeFile(fresh.file("Velmor.cfg"), file);
        FakeView freshView(MainWindowLayout::Design());
        TfrmMain form(freshView, scm, web, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        std::ostringstream text;
        text << form.Config();
        const bool kept = size == XmlElement::defaultLoadLimit;
        EXPECT_EQ(kept, text.str().find("Alpha") != std::string::npos);
        const std::vector<std::string> tooLarge = {fresh.file("Velmor.cfg") +
                                                   ": File too large (more than 1048576 bytes)"};
        // The web client serves nothing here, so the start also fails to download. That is told in
        // a box and not in the log, which leaves the log empty for the file that was kept.
        EXPECT_EQ(kept ? std::vector<std::string>() : tooLarge, freshView.Lines(TfrmMain::memLog));
        // Falling back on the default must not touch the file itself; only a save may replace it.
        EXPECT_EQ(file, ReadWholeFile(fresh.file("Velmor.cfg")));
    }
}

// A failed download says why, in the client's words, and what to do; Cancel
// goes on with what there is.
TEST_F(GameDefinitionsTest, FailedDownloadSaysWhyAndWhatToDoAndKeepsTheOldDefinitions)
{
    const std::string failed = "Couldn't download game definitions from defs.test:8080: ";
    const std::string reach = "Check that this computer is online and can reach defs.test:8080, then choose Retry. ";
    struct {
        const char* what;
        const char* previous;  // Velmorcfg.cfg before, or none
        std::string box;
    } cases[] = {
        {"with earlier definitions", "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>",
         failed + "HTTP status 404.\r\n\r\n" + reach + "Cancel goes on with the games downloaded before."},
        {"on a first start", nullptr,
         failed + "HTTP status 404.\r\n\r\n" + reach +
             "Cancel goes on without games: none can be set up until they are downloaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        if (c.previous)
            WriteWholeFile(fresh.file("Velmorcfg.cfg"), c.previous);
        FakeView freshView(MainWindowLayout::Design());
        FakeWebClient down;
        TfrmMain form(freshView, scm, down, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        // One box means one try: the view has no answerRetry, so the box is answered with Cancel.
        ASSERT_EQ(1u, freshView.messages.size());
        EXPECT_EQ(c.box, freshView.messages[0].first);
        EXPECT_EQ("Failed downloading game definitions", freshView.messages[0].second);
        // Even after a failed download the list is filled from the file on disk, so the earlier
        // game can still be set up.
        EXPECT_EQ(c.previous ? std::vector<std::string>({"Old"}) : std::vector<std::string>(),
                  freshView.Items(TfrmMain::cbGame));
        EXPECT_EQ(c.previous ? "Setup Old" : "No game definitions loaded", freshView.GetText(TfrmMain::btnConfig));
    }
}

// Retry asks again, as often as the user chooses it; the definitions that
// come then are taken as on any start.
TEST_F(GameDefinitionsTest, RetryDownloadsTheDefinitionsAgain)
{
    int asked = 0;
    view.answerRetry = [&] {
        // The first Retry still meets the failing server and the second finds the definitions.
        // With the try at the start that makes three requests but only two boxes, since the last
        // try succeeds.
        if (++asked == 2)
            ServeDefinitions();
        return true;
    };
    Start();
    EXPECT_EQ(std::vector<std::string>(3, DefinitionsUrl()), web.requests);
    EXPECT_EQ(2u, view.messages.size());
    EXPECT_EQ(Definitions, ReadWholeFile(dir.file("Velmorcfg.cfg")));
    EXPECT_EQ(std::vector<std::string>({"Alpha", "Beta", "NoLauncher"}), view.Items(TfrmMain::cbGame));
}

// With the publisher's key installed, definitions are kept only when the
// signature beside them verifies over the bytes received; without it,
// nothing is asked or checked.
TEST_F(GameDefinitionsTest, DefinitionsAreKeptOnlyWhenTheirSignatureVerifies)
{
    const std::string previous = "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>";
    // The signature's address is that of the definitions with ".sig" added; the local copy is
    // named in the same way.
    const std::string signatureUrl = std::string(DefinitionsUrl()) + ".sig";
    // DER as openssl writes it: SEQUENCE { INTEGER r, INTEGER s }, 32 bytes each.
    const std::string valid = "\x30\x44\x02\x20" + std::string(32, '\x11') + "\x02\x20" + std::string(32, '\x22');
    // Flips the lowest bit of one byte. Byte 30 of the definitions turns the A of Alpha into '@',
    // which is still good XML; byte 20 of the signature lies within r, at bytes 4 to 35, and still
    // reads; byte 0 turns the SEQUENCE tag 0x30 into 0x31, which does not. So each case fails at
    // the step it names.
    auto changed = [](std::string text, std::size_t at) {
        text[at] = static_cast<char>(text[at] ^ 0x01);
        return text;
    };
    const std::string definitions = Definitions;
    const char* const notVerified = "the definitions' signature does not verify with the publisher's key";
    struct Case {
        const char* what;
        bool installed;
        const char* unusable;      // the key's fault, if any
        std::string served;        // the definitions on the server
        bool hasSignature;              // a signature lies beside them
        std::string signature;
        // Compared only as the beginning of the box's text, so a case may stop short of the
        // reader's exact words, as the one with the broken DER does. The overlong signature is 70
        // valid bytes and 955 zeros, 1025 in all, one more than allowed.
        std::string refusal;       // what the box adds; empty: kept
    } cases[] = {
        {"signed", true, "", definitions, true, valid, ""},
        {"one byte of the definitions changed", true, "", changed(definitions, 30), true, valid, notVerified},
        {"one byte of the signature's r changed", true, "", definitions, true, changed(valid, 20), notVerified},
        {"the signature's DER broken", true, "", definitions, true, changed(valid, 0),
         "the definitions' signature cannot be read: "},
        {"no signature", true, "", definitions, false, "",
         "the definitions' signature could not be fetched: HTTP status 404"},
        {"a signature past its bound", true, "", definitions, true, valid + std::string(1024 - valid.size() + 1, '\0'),
         "the definitions' signature could not be fetched: Answer too large: over 1024 bytes"},
        {"the key unusable", true, "the key file holds no P-256 public key", definitions, true, valid,
         "the definitions' signature cannot be checked: the key file holds no P-256 public key"},
        {"no key, a signature that would not verify", false, "", changed(definitions, 30), true, changed(valid, 20), ""},
        {"no key, no signature", false, "", definitions, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh fresh("Velmorcfg.cfg", previous);
        fresh.web.bodies[DefinitionsUrl()] = c.served;
        if (c.hasSignature)
            fresh.web.bodies[signatureUrl] = c.signature;
        // The key belongs to the fixture and outlives the case, so every field is set each time;
        // otherwise the previous case's fault would linger.
        publisherKey.installed = c.installed;
        publisherKey.unusable = c.unusable;
        // The fake key accepts these exact bytes with r all 0x11 and s all 0x22, the numbers
        // inside valid. It is set to the unchanged definitions even when the server sends changed
        // ones.
        publisherKey.signedMessage = definitions;
        publisherKey.signature.r.fill(0x11);
        publisherKey.signature.s.fill(0x22);

        // The form is dropped again at once: all that is checked below happens while it is being
        // constructed.
        StartIn(fresh);

        const std::vector<std::string> asked = c.installed ? std::vector<std::string>({DefinitionsUrl(), signatureUrl})
                                                           : std::vector<std::string>({DefinitionsUrl()});
        // The definitions are asked for first and the signature after them, and each only once.
        EXPECT_EQ(asked, fresh.web.requests);
        // The signature that verified is kept beside the definitions, for
        // the service to check again.
        const bool keptSigned = c.installed && c.refusal.empty();
        // The listing shows that a refusal leaves neither a temporary file nor a signature behind.
        // A signature is not kept without a key either, as nothing has verified it.
        EXPECT_EQ(keptSigned ? "Velmorcfg.cfg Velmorcfg.cfg.sig " : "Velmorcfg.cfg ", fresh.folder.listing());
        if (c.refusal.empty()) {
            EXPECT_TRUE(fresh.view.messages.empty());
            EXPECT_EQ(c.served, ReadWholeFile(fresh.folder.file("Velmorcfg.cfg")));
            if (keptSigned) {
                EXPECT_EQ(c.signature, ReadWholeFile(fresh.folder.file("Velmorcfg.cfg.sig")));
            }
            continue;
        }
        // Refused definitions must not reach the disk or the list: the old file and its game stay
        // in use.
        EXPECT_EQ(previous, ReadWholeFile(fresh.folder.file("Velmorcfg.cfg")));
        EXPECT_EQ(std::vector<std::string>({"Old"}), fresh.view.Items(TfrmMain::cbGame));
        ASSERT_EQ(1u, fresh.view.messages.size());
        const std::string box = "Couldn't download game definitions from defs.test:8080: " + c.refusal;
        EXPECT_EQ(box, fresh.view.messages[0].first.substr(0, box.size()));
        // Trying again may help; the publisher should hear of it if not.
        EXPECT_NE(std::string::npos, fresh.view.messages[0].first.find(
                                         "They may have been changed on their way. Choose Retry; if this stays, "
                                         "write to help@velmor.test. Cancel goes on with the games downloaded before."));
        EXPECT_EQ("Failed downloading game definitions", fresh.view.messages[0].second);
    }
}

TEST_F(GameDefinitionsTest, DefinitionsOverTheTextLimitFailLikeAFailedDownload)
{
    WriteWholeFile(dir.file("Velmorcfg.cfg"), "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>");
    std::string huge = Definitions;
    // The padding is an XML comment, so the text stays well formed and only its size can be the
    // reason for the refusal. The padding alone has as many bytes as the limit, so with the
    // definitions the body is certainly over it.
    huge += "<!--" + std::string(static_cast<std::size_t>(kMaxTextAnswerBytes), 'x') + "-->";
    ServeDefinitions(huge);
    Start();
    ASSERT_EQ(1u, view.messages.size());
    EXPECT_EQ("Failed downloading game definitions", view.messages[0].second);
    EXPECT_EQ(std::vector<std::string>({"Old"}), view.Items(TfrmMain::cbGame));
    EXPECT_FALSE(FileExists(dir.file("Velmorcfg.tmp")));
}

// The status timer runs from creation, and the download's box pumps the
// window's messages: its ticks reach the status check, and only it.
TEST_F(GameDefinitionsTest, TimerTicksWhileTheDownloadBoxIsOpen)
{
    WriteWholeFile(dir.file("Velmorcfg.cfg"), "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>");
    view.ticksPerBox = 3;
    Start();
    EXPECT_EQ(1u, view.messages.size());
    // A failed download is no fault of the service, so the ticks must not bring up a system
    // message.
    EXPECT_TRUE(view.systemMessages.empty());
    // Each status check looks at the service once.
    EXPECT_EQ(4, std::count(scm.calls.begin(), scm.calls.end(), "Look"));
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_EQ("Setup Old", view.GetText(TfrmMain::btnConfig));
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));
}

TEST_F(GameDefinitionsTest, NoDefinitionsLeaveTheSelectorDisabled)
{
    // Four ways to end without games: no download and no file, a text that is not XML, no games
    // element, and a game without a name. All must look the same to the user.
    const char* cases[] = {nullptr, "not xml at all", "<velmorcfg><gamez /></velmorcfg>",
                           "<velmorcfg><games><game><launcher>x</launcher></game></games></velmorcfg>"};
    for (const char* body : cases) {
        SCOPED_TRACE(body ? body : "server down, no file");
        TempDir fresh;
        FakeView freshView(MainWindowLayout::Design());
        FakeWebClient freshWeb;
        if (body)
            freshWeb.bodies[DefinitionsUrl()] = body;
        TfrmMain form(freshView, scm, freshWeb, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        EXPECT_FALSE(freshView.IsEnabled(TfrmMain::cbGame));
        EXPECT_FALSE(freshView.IsEnabled(TfrmMain::btnConfig));
        EXPECT_EQ("No game definitions loaded", freshView.GetText(TfrmMain::btnConfig));
    }
}

// A configuration is kept only if it parses and has both velmorurl and games. The refused ones
// lack the address, lack the games, or break off before the closing tags.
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
        TempDir fresh;
        WriteWholeFile(fresh.file("Velmor.cfg"), c.file);
        FakeView freshView(MainWindowLayout::Design());
        TfrmMain form(freshView, scm, web, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        std::ostringstream text;
        text << form.Config();
        EXPECT_EQ(c.kept, text.str().find("Alpha") != std::string::npos) << text.str();
        // A refused file stays as it is on disk; only a save would write over it.
        EXPECT_EQ(c.file, ReadWholeFile(fresh.file("Velmor.cfg")));
    }
}

TEST_F(GameDefinitionsTest, ConfigureOkAndSaveWritesTheEntryWithCrLf)
{
    ServeDefinitions();
    Start();
    // Runs while the dialog is shown, so it has to be set before the click that opens it. It plays
    // the user, and the click returns once it has pressed OK.
    dialogView.onShowModal = [this] {
        EXPECT_EQ("Velmor - Configuration - Alpha configurator", dialogView.GetText(FormView::form));
        dialog->btnOKClick();
    };
    main->btnConfigClick();
    EXPECT_EQ(1, dialogView.modalShown);
    EXPECT_EQ(std::vector<std::string>({"Alpha configuration updated"}), Log());
    EXPECT_TRUE(Enabled(TfrmMain::btnSave));
    // OK changes only the configuration in memory and enables Save; the file comes with
    // btnSaveClick.
    EXPECT_FALSE(FileExists(dir.file("Velmor.cfg")));

    main->btnSaveClick();
    EXPECT_EQ("Configuration saved", Log().back());
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    EXPECT_TRUE(Enabled(TfrmMain::btnInstall));
    EXPECT_EQ(SavedWithFreshEntry("Alpha"), Written());
}

// Opening the dialog already adds an entry with the game's name alone, and Cancel does not take it
// back. It does not count as a change, so Save stays disabled until Beta is confirmed, and that
// save then writes both entries.
TEST_F(GameDefinitionsTest, CancelLeavesABareEntryThatTheNextSaveWrites)
{
    ServeDefinitions();
    Start();
    dialogView.onShowModal = [this] { dialog->btnCancelClick(); };
    main->btnConfigClick();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(Enabled(TfrmMain::btnSave));
    view.SelectItem(TfrmMain::cbGame, 1);
    // Called by hand, because the fake's SelectItem raises no event.
    main->cbGameSelect();
    EXPECT_EQ("Setup Beta", view.GetText(TfrmMain::btnConfig));
    dialogView.onShowModal = [this] { dialog->btnOKClick(); };
    main->btnConfigClick();
    main->btnSaveClick();
    // The closed tag shows that Alpha's entry holds nothing but its name, while Beta's has a start
    // tag with content to follow.
    EXPECT_NE(Written().find("<game name=\"Alpha\" />"), std::string::npos) << Written();
    EXPECT_NE(Written().find("<game name=\"Beta\">"), std::string::npos) << Written();
}

TEST_F(GameDefinitionsTest, ConfigFailuresAreLogged)
{
    ServeDefinitions();
    Start();
    view.AddItem(TfrmMain::cbGame, "Unknown");
    // Index 3 is the item just added, behind the three games of the definitions.
    view.SelectItem(TfrmMain::cbGame, 3);
    main->btnConfigClick();
    ASSERT_EQ(1u, Log().size());
    EXPECT_EQ(0u, Log()[0].find("XML: Can't configure Unknown:\r\n")) << Log()[0];
    std::ostringstream config;
    config << main->Config();
    // A game without a definition fails before an entry is made for it. NoLauncher below has a
    // definition, so its bare entry is already there when the missing launcher is noticed.
    EXPECT_EQ(config.str().find("Unknown"), std::string::npos);

    view.SelectItem(TfrmMain::cbGame, 2);
    main->btnConfigClick();
    EXPECT_EQ("XML: Can't configure NoLauncher:\r\nlauncher", Log().back());
    // Empties the stream, or the earlier text would still be searched below.
    config.str("");
    config << main->Config();
    EXPECT_NE(config.str().find("<game name=\"NoLauncher\" />"), std::string::npos);
    EXPECT_EQ(0, dialogView.modalShown);
}

TEST_F(GameDefinitionsTest, StoreAddsAnEntryThatIsNotThereYet)
{
    // No definitions are served, so this also shows that storing and saving an entry do not depend
    // on them.
    Start();
    XmlElement entry;
    entry.parse("<game name=\"Gamma\"><path>C:\\G</path></game>");
    main->StoreGameConfig(*entry.getChild("game"));
    EXPECT_EQ("Gamma configuration added", Log().back());
    // The same entry a second time finds the one just added, so the log line changes from added to
    // updated.
    main->StoreGameConfig(*entry.getChild("game"));
    EXPECT_EQ("Gamma configuration updated", Log().back());
    main->btnSaveClick();
    EXPECT_NE(Written().find("<path>C:\\G</path>"), std::string::npos);
}

// A save that fails at any step leaves the previous file byte for byte, and
// says so as every failed save does.
TEST_F(GameDefinitionsTest, SaveThatFailsLeavesThePreviousFileWhole)
{
    const std::string previous = "<velmor><velmorurl>u</velmorurl><games><game name=\"Old\" /></games></velmor>";
    struct Case {
        const char* name;
        // Where the previous content lies, and what breaks the save.
        const char* previousFile;
        // Only a folder planted in the temporary file's place stays.
        bool temporaryLeft;
        // Gets the save as a function to call while the fault is in place. The guards inside end
        // when it returns, so the checks afterwards read an undisturbed disk.
        std::function<void(TempDir&, std::function<void()>)> breakSave;
    } cases[] = {
        {"the disk fills halfway through the file", "Velmor.cfg", false,
         [](TempDir&, std::function<void()> save) {
             // The new file is longer than 64 bytes, so the write fails partway and a partial file
             // has to be cleaned up.
             DiskFullAfter full(64);
             save();
         }},
        {"the temporary file cannot be made", "Velmor.cfg", true,
         [](TempDir& folder, std::function<void()> save) {
             // A folder of that name cannot be opened for writing, and the file put inside keeps
             // it from being removed as if it were a leftover temporary file.
             ASSERT_EQ(0, mkdir(folder.file("Velmor.tmp").c_str(), 0755));
             WriteWholeFile(folder.file("Velmor.tmp/inside"), "");
             save();
         }},
        {"the folder refuses the replacement", "Velmor.cfg", false,
         [](TempDir& folder, std::function<void()> save) {
             // The temporary file can still be written beside it; it is the last step, putting it
             // in the old file's place, that fails.
             Immutable locked(folder.file("Velmor.cfg"));
             save();
         }},
        {"a folder stands in the file's place", "Velmor.cfg/inside", false,
         [](TempDir& folder, std::function<void()> save) {
             // Moves the old content into a folder that takes the file's name. A file cannot be
             // renamed over a folder, and previousFile tells the check where the content now lies.
             const std::string content = ReadWholeFile(folder.file("Velmor.cfg"));
             std::remove(folder.file("Velmor.cfg").c_str());
             ASSERT_EQ(0, mkdir(folder.file("Velmor.cfg").c_str(), 0755));
             WriteWholeFile(folder.file("Velmor.cfg/inside"), content);
             save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh("Velmor.cfg", previous);
        std::unique_ptr<TfrmMain> form = StartIn(fresh);
        XmlElement entry;
        entry.parse("<game name=\"Alpha\"><path>C:\\A</path></game>");
        // Gives the save something new to write, so a file that was replaced after all would
        // differ from previous.
        form->StoreGameConfig(*entry.getChild("game"));

        c.breakSave(fresh.folder, [&] { form->btnSaveClick(); });

        EXPECT_EQ(previous, ReadWholeFile(fresh.folder.file(c.previousFile)));
        EXPECT_EQ("Could not save configuration", fresh.view.Lines(TfrmMain::memLog).back());
        // Save stays enabled, so the change is not lost and the user can try again once the cause
        // is gone.
        EXPECT_TRUE(fresh.view.IsEnabled(TfrmMain::btnSave));
        EXPECT_EQ(c.temporaryLeft, FileExists(fresh.folder.file("Velmor.tmp")));
    }
}

TEST_F(GameDefinitionsTest, SaveLeavesOnlyTheFile)
{
    WriteWholeFile(dir.file("Velmor.cfg"), "<velmor><velmorurl>u</velmorurl><games /></velmor>");
    ServeDefinitions();
    Start();
    dialogView.onShowModal = [this] { dialog->btnOKClick(); };
    main->btnConfigClick();
    main->btnSaveClick();
    EXPECT_EQ("Configuration saved", Log().back());
    EXPECT_NE(Written().find("<game name=\"Alpha\">"), std::string::npos) << Written();
    // No temporary file remains, and no signature either, since no key is installed.
    EXPECT_EQ("Velmor.cfg Velmorcfg.cfg ", dir.listing());
}

// A download that fails at any step leaves the previous definitions byte for
// byte, and the same box as a download that never started.
TEST_F(GameDefinitionsTest, DownloadThatFailsLeavesThePreviousDefinitionsWhole)
{
    const std::string previous = "<velmorcfg><games><game name=\"Old\" /></games></velmorcfg>";
    struct Case {
        const char* name;
        // Like breakSave above, but what it is given is the whole start of the window, because the
        // download happens there.
        std::function<void(TempDir&, std::function<void()>)> breakDownload;
    } cases[] = {
        {"the disk fills halfway through the file",
         [](TempDir&, std::function<void()> start) {
             // The definitions are longer than 64 bytes, so the limit cuts the file off while it
             // is being written.
             DiskFullAfter full(64);
             start();
         }},
        {"the folder refuses the replacement",
         [](TempDir& folder, std::function<void()> start) {
             Immutable locked(folder.file("Velmorcfg.cfg"));
             start();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh("Velmorcfg.cfg", previous);

        c.breakDownload(fresh.folder, [&] { StartIn(fresh); });

        EXPECT_EQ(previous, ReadWholeFile(fresh.folder.file("Velmorcfg.cfg")));
        // The partial or finished temporary file must be gone in both cases, with the old
        // definitions alone in the folder.
        EXPECT_EQ("Velmorcfg.cfg ", fresh.folder.listing());
        ASSERT_EQ(1u, fresh.view.messages.size());
        // Not the network's fault: the box says where to look.
        const std::string file = fresh.folder.file("Velmorcfg.cfg");
        // Both faults end in the same words: the download itself went well, so the advice concerns
        // the disk and the file instead of the connection.
        EXPECT_EQ("Couldn't download game definitions from defs.test:8080: Could not replace " + file +
                      ".\r\n\r\nCheck that the disk has room and that " + file +
                      " can be written, then choose Retry. Cancel goes on with the games downloaded before.",
                  fresh.view.messages[0].first);
        EXPECT_EQ("Failed downloading game definitions", fresh.view.messages[0].second);
        EXPECT_EQ(std::vector<std::string>({"Old"}), fresh.view.Items(TfrmMain::cbGame));
    }
}

}  // namespace
