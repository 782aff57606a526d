/*
 * Tests MergeGameList, which loads the user's entries from Velmor.cfg and completes them with the
 * launcher and exe defined for the same name in Velmorcfg.cfg. It returns the number of completed
 * entries and leaves the others in the list without those fields. The list passed in is both input
 * and output: due times in it carry over by name, so calling Merge twice on the fixture's list
 * plays two consecutive cycles. With a key, the definitions must also match the signature kept
 * beside them. Several tests read the log to see the reason for a failure.
 */
#include "service/core/GameListMerge.h"

#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/DemoGame.h"
#include "tests/support/FakeKey.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const UnixTime kNow = 1700000000;

// The odd entries each serve a case: Alpha is defined twice, Tool is both a tool and a game, Texty
// has text of its own, and NoExe and NoLauncher lack one field. Beta uses child elements where the
// others use attributes. Changing an entry here affects many tests.
const char* const kDefinitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<velmorcfg>
  <games>
    <tool name="Tool" launcher="ToolLauncher" exe="tool.exe"/>
    <game name="Texty" launcher="TextyLauncher" exe="texty.exe">own text</game>
    <game name="Alpha" launcher="AlphaLauncher" exe="alpha.exe"/>
    <game name="Beta">
      <launcher>BetaLauncher</launcher>
      <exe>beta.exe</exe>
    </game>
    <game name="Alpha" launcher="SecondAlpha" exe="second.exe"/>
    <game name="NoExe" launcher="NoExeLauncher"/>
    <game name="NoLauncher" exe="nolauncher.exe"/>
    <game name="Tom &amp; Jerry" launcher="TomLauncher" exe="tom.exe"/>
    <game name="Jack's" launcher="JackLauncher" exe="jack.exe"/>
    <game name="Tool" launcher="ToolGameLauncher" exe="toolgame.exe"/>
  </games>
</velmorcfg>
)";

std::string Configuration(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velmor>\n"
           "  <velmorurl>http://maker.example/software/Velmor/</velmorurl>\n"
           "  <games>\n" + entries + "  </games>\n</velmor>\n";
}

// A field's value, or "-" when the entry has none; looks without moving the
// cursor of the list.
std::string Field(XmlElement& entry, const std::string& field)
{
    // Attributes are children as well, so one search covers both ways of writing a field; the
    // first match wins.
    for (std::size_t i = 0; i < entry.childCount(); ++i)
        if (entry.childAt(i)->name == field)
            return entry.childAt(i)->value;
    // Differs from a field that is present but empty, which gives "".
    return "-";
}

// The index counts attributes of the games element too, so the first entry is not at 0 when there
// are any. Tests assert childCount before relying on an index.
XmlElement& Entry(XmlElement& list, std::size_t index)
{
    return *list.childAt(index);
}

// Gives a test its own folder and an empty list. The list lives through the whole test, so a
// second Merge sees the times left by the first.
class GameListMerge : public ::testing::Test {
protected:
    void Write(const std::string& configuration, const std::string& definitions = kDefinitions)
    {
        WriteWholeFile(dir.file("Velmor.cfg"), configuration);
        WriteWholeFile(dir.file("Velmorcfg.cfg"), definitions);
    }
    // Passes no key, so the definitions are used without looking at a signature.
    int Merge(UnixTime now = kNow) { return MergeGameList(dir.path(), list, now); }

    TempDir dir;
    XmlElement list;
};

}

TEST_F(GameListMerge, MergesEveryDefinedEntryWithTheCycleStartTime)
{
    Write(Configuration(R"(    <game name="Alpha">
      <path>C:\Games\Alpha</path>
      <patch_info_url>http://patch.example/alpha/</patch_info_url>
      <interval>120</interval>
    </game>
    <game name="Beta"/>
)"));
    EXPECT_EQ(2, Merge());
    ASSERT_EQ(2u, list.childCount());
    // The list becomes the games element itself, not the root of the configuration.
    EXPECT_EQ("games", list.name);
    EXPECT_EQ("AlphaLauncher", Field(Entry(list, 0), "launcher"));
    EXPECT_EQ("alpha.exe", Field(Entry(list, 0), "exe"));
    EXPECT_EQ("1700000000", Field(Entry(list, 0), "time"));
    EXPECT_EQ("C:\\Games\\Alpha", Field(Entry(list, 0), "path"));
    EXPECT_EQ("BetaLauncher", Field(Entry(list, 1), "launcher"));
    EXPECT_EQ("beta.exe", Field(Entry(list, 1), "exe"));
    EXPECT_EQ("1700000000", Field(Entry(list, 1), "time"));
}

TEST_F(GameListMerge, WhichEntriesMerge)
{
    struct Case {
        const char* what;
        std::string entry;
        const char* launcher;  // "-": the entry did not merge
    };
    // The names with quotes or angle brackets must be compared whole. Cut at its quote, the name
    // Alpha" exe="alpha.exe would read as Alpha with a matching exe and find a definition that it
    // does not name.
    const std::vector<Case> cases = {
        {"fields as attributes",
         R"(<game name="Alpha" path="C:\A" patch_info_url="http://p/" interval="120"/>)", "AlphaLauncher"},
        {"name as a child element", "<game><name>Alpha</name><interval>5</interval></game>", "AlphaLauncher"},
        {"any element name counts as an entry", R"(<entry name="Beta"/>)", "BetaLauncher"},
        {"first of two definitions", R"(<game name="Alpha"/>)", "AlphaLauncher"},
        {"ampersand compared byte for byte", R"(<game name="Tom &amp; Jerry"/>)", "TomLauncher"},
        {"single quote in the name", R"(<game name="Jack's"/>)", "JackLauncher"},
        {"only game definitions are found", R"(<game name="Tool"/>)", "ToolGameLauncher"},
        {"letter case differs", R"(<game name="alpha"/>)", "-"},
        {"no name", R"(<game path="C:\A"/>)", "-"},
        {"no definition", R"(<game name="Gamma"/>)", "-"},
        {"definition without exe", R"(<game name="NoExe"/>)", "-"},
        {"definition without launcher", R"(<game name="NoLauncher"/>)", "-"},
        {"definition with text of its own", R"(<game name="Texty"/>)", "-"},
        {"name closing the pattern early", R"(<game><name>Alpha"/></name></game>)", "-"},
        {"name adding a condition", R"(<game><name>Alpha" exe="alpha.exe</name></game>)", "-"},
        {"quote only", R"(<game name='Alpha"'/>)", "-"},
        {"greater-than", "<game><name>Alpha></name></game>", "-"},
        {"less-than", R"(<game name="Al<pha"/>)", "-"},
    };
    for (const Case& c : cases) {
        Write(Configuration(c.entry));
        const int count = Merge();
        // An entry that does not merge still stays in the list.
        ASSERT_EQ(1u, list.childCount()) << c.what;
        XmlElement& entry = Entry(list, 0);
        EXPECT_EQ(c.launcher, Field(entry, "launcher")) << c.what;
        if (std::string(c.launcher) == "-") {
            EXPECT_EQ(0, count) << c.what;
            // A merge is all or nothing: NoExe has a launcher in its definition, yet the entry
            // gets neither that nor a time.
            EXPECT_EQ("-", Field(entry, "exe")) << c.what;
            EXPECT_EQ("-", Field(entry, "time")) << c.what;
        } else {
            EXPECT_EQ(1, count) << c.what;
            EXPECT_EQ("1700000000", Field(entry, "time")) << c.what;
        }
    }
}

// One bad field fails the game as a whole. The values cover path separators, a drive prefix,
// Windows device names with and without an extension, characters not allowed in file names, an
// empty name, and names ending in a dot.
TEST_F(GameListMerge, ALauncherOrExeThatIsNotAPlainFileNameFailsTheGame)
{
    const char* hostile[] = {"..\\..\\Windows\\System32\\cmd", "a/b", "C:x", "NUL", "com1.exe", "a<b", "", "..",
                             "x.", "a\tb"};
    for (const char* field : {"launcher", "exe"}) {
        for (const char* value : hostile) {
            const std::string what = std::string(field) + " \"" + value + "\"";
            std::string definition = R"(<game name="Bad" launcher="BadLauncher" exe="bad.exe"/>)";
            const std::string plain = std::string(field) == "launcher" ? "BadLauncher" : "bad.exe";
            // Swaps the good value for the bad one in place. For the launcher, this turns
            // launcher="BadLauncher" into, say, launcher="a/b" and leaves exe="bad.exe" valid, so
            // just the field under test can be the cause.
            definition.replace(definition.find(plain), plain.size(), value);
            Write(Configuration(R"(<game name="Bad"/>)"),
                  "<velmorcfg><games>" + definition + "</games></velmorcfg>");
            // Created right before the merge, so Lines returns what this merge logged and not the
            // lines of earlier rows.
            LogCursor log;
            EXPECT_EQ(0, Merge()) << what;
            ASSERT_EQ(1u, list.childCount()) << what;
            EXPECT_EQ("-", Field(Entry(list, 0), "launcher")) << what;
            EXPECT_EQ("-", Field(Entry(list, 0), "time")) << what;
            const std::vector<LogLine> lines = log.Lines();
            // Exactly one line: the valid field next to the bad one must not be reported.
            ASSERT_EQ(1u, lines.size()) << what;
            EXPECT_EQ("MergeGameList", lines[0].function) << what;
            // Position 0 means the message begins with the game and the field, which tells the
            // user what to correct.
            EXPECT_EQ(0u, lines[0].message.find("Game Bad: " + std::string(field) + " \"")) << what;
            EXPECT_NE(std::string::npos, lines[0].message.find("is not a plain file name (")) << what;
        }
    }
}

TEST_F(GameListMerge, ExistingFieldsKeepTheirFormAndAreOverwritten)
{
    Write(Configuration(R"(<game name="Alpha" launcher="stale" time="5"><exe>stale.exe</exe></game>)"));
    EXPECT_EQ(1, Merge());
    XmlElement& entry = Entry(list, 0);
    // Name, launcher, time and exe: a merge that appended its values instead of replacing the old
    // ones would leave more children, and a lookup would still find the stale ones first.
    ASSERT_EQ(4u, entry.childCount());
    EXPECT_TRUE(entry.childAt(1)->isAttribute);
    EXPECT_EQ("AlphaLauncher", entry.childAt(1)->value);
    EXPECT_TRUE(entry.childAt(2)->isAttribute);
    // The list was empty before this merge, so there is no earlier due time and the 5 from the
    // file gives way to the cycle start.
    EXPECT_EQ("1700000000", entry.childAt(2)->value) << "a time in the file is not the previous cycle's";
    EXPECT_FALSE(entry.childAt(3)->isAttribute);
    EXPECT_EQ("alpha.exe", entry.childAt(3)->value);
}

TEST_F(GameListMerge, ABrokenEntryDoesNotStopTheEntriesAfterIt)
{
    Write(R"(<velmor><games note="attribute on games">
      <game name="Alpha"/>
      <game/>
      <game name="Gamma"/>
      <game><name>Beta" exe="beta.exe</name></game>
      <game name="NoExe"/>
      <game name="Beta"/>
    </games></velmor>)");
    EXPECT_EQ(2, Merge());
    // Six entries and the note attribute, which takes index 0 and moves Alpha to 1 and the last
    // Beta to 6.
    ASSERT_EQ(7u, list.childCount()) << "every entry stays in the list";
    EXPECT_EQ("note", Entry(list, 0).name);
    EXPECT_EQ("AlphaLauncher", Field(Entry(list, 1), "launcher"));
    for (std::size_t i : {2u, 3u, 4u, 5u})
        EXPECT_EQ("-", Field(Entry(list, i), "time")) << i;
    EXPECT_EQ("BetaLauncher", Field(Entry(list, 6), "launcher"));
    EXPECT_EQ("1700000000", Field(Entry(list, 6), "time"));
}

TEST_F(GameListMerge, DueTimesCarryOverFromThePreviousCycle)
{
    Write(Configuration(R"(<game name="Alpha"/><game name="Beta"/><game name="Gamma"/>)"));
    // Gamma has no definition yet, so two of the three entries merge and Gamma gets no time.
    ASSERT_EQ(2, Merge(1000));
    // The download manager advanced Alpha, past 2038.
    list.childAt(0)->getChild("time")->value = "2208992400";

    // Between the cycles the user adds Gamma's definition and a new game.
    Write(Configuration(R"(<game name="Gamma"/><game name="Beta"/><game name="Alpha"/>)"),
          std::string(kDefinitions).replace(std::string(kDefinitions).find("<tool"), 0,
                                            R"(<game name="Gamma" launcher="G" exe="g.exe"/>)"));
    // The entries now stand in reverse order, so times can follow only by name. By position, Gamma
    // would take over Alpha's 2208992400 instead of starting at 2000.
    EXPECT_EQ(3, Merge(2000));
    EXPECT_EQ("2000", Field(Entry(list, 0), "time")) << "Gamma had no time before";
    // Beta keeps 1000 rather than the new cycle's 2000: a merge must not push back a time that is
    // already set.
    EXPECT_EQ("1000", Field(Entry(list, 1), "time"));
    EXPECT_EQ("2208992400", Field(Entry(list, 2), "time"));
}

// The nameless entry comes first in the previous list, so a search that stopped or failed there
// would lose Alpha's 4600 and give 2000.
TEST_F(GameListMerge, PreviousTimesAreFoundPastEntriesWithoutName)
{
    Write(Configuration(R"(<game path="C:\nameless"/><game name="Alpha"/>)"));
    ASSERT_EQ(1, Merge(1000));
    list.childAt(1)->getChild("time")->value = "4600";
    EXPECT_EQ(1, Merge(2000));
    EXPECT_EQ("4600", Field(Entry(list, 1), "time"));
}

TEST_F(GameListMerge, ANonNumericPreviousTimeReadsAsZero)
{
    Write(Configuration(R"(<game name="Alpha"/>)"));
    ASSERT_EQ(1, Merge(1000));
    list.childAt(0)->getChild("time")->value = "soon";
    EXPECT_EQ(1, Merge(2000));
    // An unreadable time is not the same as a missing one: it becomes 0, whereas a missing one
    // would become the cycle start, 2000.
    EXPECT_EQ("0", Field(Entry(list, 0), "time"));
}

namespace {

// The levels are opened but never closed. For the nested entries below, 100000 times the six bytes
// of "<game>" is about 600000 bytes, under the load limit of 1048576, so it is the depth that gets
// tested.
std::string Nested(const std::string& head, const std::string& level, int depth)
{
    std::string text = head;
    text.reserve(head.size() + level.size() * depth);
    for (int i = 0; i < depth; ++i)
        text += level;
    return text;
}

}

TEST_F(GameListMerge, BadFilesGiveNoValidGamesAndStayUntouched)
{
    const std::string goodConfiguration = Configuration(R"(<game name="Alpha"/>)");
    struct Case {
        const char* what;
        bool definitionsFile;   // which of the two files is bad
        // A non-null value says just that the file exists; its bytes come from text.
        const char* content;    // nullptr: the file is missing
        std::string text;
    };
    // The binary row gives its length of 7 because it holds a zero byte, at which a plain C string
    // would end after two bytes.
    const std::vector<Case> cases = {
        {"missing", false, nullptr, ""},
        {"empty", false, "", ""},
        {"truncated in a tag", false, "", "<velmor><games><game name=\"Alp"},
        {"truncated in an attribute", false, "", "<velmor><games><game name=\"Alpha"},
        {"not XML", false, "", "Alpha = C:\\Games\\Alpha\r\n"},
        {"broken tag", false, "", "<velmor><><games>"},
        {"binary", false, "", std::string("\xff\xfe\0<\x01\x02>", 7)},
        {"default configuration, no games", false, "",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>http://m/software/Velmor/</velmorurl></velmor>"},
        {"no velmor", false, "", "<games><game name=\"Alpha\"/></games>"},
        {"deeply nested entries", false, "", Nested("<velmor><games>", "<game>", 100000)},
        {"missing", true, nullptr, ""},
        {"empty", true, "", ""},
        {"truncated", true, "", "<velmorcfg><games><game name=\"Alpha\" launcher=\"AlphaLauncher\" ex"},
        {"not XML", true, "", "{\"games\": []}"},
        {"entry without fields", true, "", "<velmorcfg><games><game name=\"Alpha\"/></games></velmorcfg>"},
        {"no games", true, "", "<velmorcfg/>"},
        {"deeply nested definitions", true, "",
         Nested("<velmorcfg><games>", "<game name=\"Alpha\">", 100000)},
    };
    for (const Case& c : cases) {
        const std::string bad = c.content ? c.text : "";
        const std::string good = c.definitionsFile ? goodConfiguration : std::string(kDefinitions);
        const std::string badPath = dir.file(c.definitionsFile ? "Velmorcfg.cfg" : "Velmor.cfg");
        const std::string goodPath = dir.file(c.definitionsFile ? "Velmor.cfg" : "Velmorcfg.cfg");
        // Both files are set anew for each row, since the previous row may have damaged or removed
        // either of them.
        WriteWholeFile(goodPath, good);
        if (c.content)
            WriteWholeFile(badPath, bad);
        else
            RemoveFile(badPath);

        // A bad file may end in an exception or in a count of 0, and both pass. Starting at -1
        // keeps a merge that never set the count from looking like a 0.
        int count = -1;
        try {
            count = Merge();
        } catch (const std::exception&) {
            count = 0;
        }
        const std::string label = std::string(c.definitionsFile ? "Velmorcfg.cfg " : "Velmor.cfg ") + c.what;
        EXPECT_EQ(0, count) << label;
        // Merging must not repair, rewrite or create configuration: the good file and the bad one
        // have to keep their exact bytes.
        EXPECT_EQ(good, ReadWholeFile(goodPath)) << label;
        if (c.content) {
            EXPECT_EQ(bad, ReadWholeFile(badPath)) << label;
        }
    }
}

TEST_F(GameListMerge, AConfigurationThatFailsToLoadLeavesTheListAsItWas)
{
    Write(Configuration(R"(<game name="Alpha"/>)"));
    ASSERT_EQ(1, Merge(1000));
    WriteWholeFile(dir.file("Velmor.cfg"), "<velmor><games><a b></games></velmor>");
    EXPECT_THROW(Merge(2000), std::exception);
    ASSERT_EQ(1u, list.childCount());
    // The due time survives the failed cycle, so a later merge with a readable file can still
    // carry it over.
    EXPECT_EQ("1000", Field(Entry(list, 0), "time"));
}

// A valid file grown past the cap by one byte of an unknown field fails like
// a broken one, and the log says which file was too large.
TEST_F(GameListMerge, AFilePastTheSizeCapFailsLikeABrokenOneWithALogLine)
{
    // The note field has no meaning to the merge, so it can be padded to any size without changing
    // the result.
    const std::string entry = R"(<game name="Alpha"><note></note></game>)";
    const std::size_t cap = XmlElement::defaultLoadLimit;
    for (const bool definitionsFile : {false, true}) {
        for (const std::size_t size : {cap, cap + 1}) {
            std::string configuration = Configuration(entry);
            std::string definitions = kDefinitions;
            std::string& grown = definitionsFile ? definitions : configuration;
            const std::string at = definitionsFile ? "<games>" : "<note>";
            // Pads with spaces up to the exact size: the file gets size minus its present length,
            // inserted right after the chosen tag, where they do not disturb the XML.
            grown.insert(grown.find(at) + at.size(), std::string(size - grown.size(), ' '));
            ASSERT_EQ(size, grown.size());
            // Gives the list a known earlier state, Beta with time 1000, to tell a kept list from
            // a replaced one.
            Write(Configuration(R"(<game name="Beta"/>)"));
            ASSERT_EQ(1, Merge(1000));
            Write(configuration, definitions);
            const std::string file = dir.file(definitionsFile ? "Velmorcfg.cfg" : "Velmor.cfg");
            LogCursor log;
            // A file of exactly the limit still loads, and without a log line; one byte more
            // fails.
            if (size == cap) {
                EXPECT_EQ(1, Merge(2000)) << file;
                EXPECT_TRUE(log.Lines().empty()) << file;
                continue;
            }
            EXPECT_THROW(Merge(2000), XmlException) << file;
            // Only a cap on Velmor.cfg leaves the previous list.
            ASSERT_EQ(1u, list.childCount()) << file;
            // The configuration is loaded first. If the definitions then fail, the list already
            // holds the new Alpha entry without a time; if the configuration itself fails, the old
            // Beta entry with 1000 is still there.
            EXPECT_EQ(definitionsFile ? "-" : "1000", Field(Entry(list, 0), "time")) << file;
            const std::vector<LogLine> lines = log.Lines();
            ASSERT_EQ(1u, lines.size()) << file;
            EXPECT_EQ("MergeGameList", lines[0].function);
            // The limit is spelled out here, so a change of XmlElement::defaultLoadLimit has to be
            // matched in this text.
            EXPECT_EQ(file + ": File too large (more than 1048576 bytes)", lines[0].message);
        }
    }
}

// Loading, merging and finally destroying the list must all cope with 100000 levels, which code
// that recurses once per level might not survive. Unlike the bare nested entries above, the outer
// entry has a name, so it merges.
TEST_F(GameListMerge, DeepNestingInsideAnEntryIsCarried)
{
    Write(Configuration(Nested("<game name=\"Alpha\">", "<x>", 100000)));
    EXPECT_EQ(1, Merge());
    EXPECT_EQ("AlphaLauncher", Field(Entry(list, 0), "launcher"));
}

TEST_F(GameListMerge, WithThePublishersKeyOnlyDefinitionsWhoseKeptSignatureVerifiesMerge)
{
    const std::string configuration = Configuration("    <game name=\"Alpha\"/>\n");
    const std::string definitions = kDefinitions;
    const std::string notUsed = dir.file("Velmorcfg.cfg") + " is not used: ";
    struct {
        const char* what;
        // Runs after the definitions and their signature are written, with the path of the
        // definitions and the key, so a row can spoil any one of the three.
        std::function<void(const std::string&, FakeKey&)> arrange;
        int merged;
        std::string logged;  // empty: nothing
    } cases[] = {
        {"signed", [](const std::string&, FakeKey&) {}, 1, ""},
        {"a byte changed after signing",
         [&](const std::string& file, FakeKey&) {
             // Makes ElphaLauncher of AlphaLauncher. The file stays valid XML of the same length
             // with a plain file name, so nothing but the signature check can reject it.
             WriteWholeFile(file, std::string(definitions).replace(definitions.find("AlphaLauncher"), 1, "E"));
         },
         0, notUsed + "its kept signature does not verify with the publisher's key"},
        {"no kept signature", [](const std::string& file, FakeKey&) { std::remove((file + ".sig").c_str()); }, 0,
         notUsed + "its kept signature " + dir.file("Velmorcfg.cfg") + ".sig cannot be read"},
        {"a signature over the bound",
         [&](const std::string& file, FakeKey&) { WriteWholeFile(file + ".sig", std::string(1025, 's')); }, 0,
         notUsed + "its kept signature " + dir.file("Velmorcfg.cfg") + ".sig cannot be read"},
        {"a key that cannot be used", [](const std::string&, FakeKey& key) { key.refusal = "the key is gone"; }, 0,
         notUsed + "its kept signature could not be checked: the key is gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LogCursor cursor;
        Write(configuration, definitions);
        // Signs the unchanged definitions; a row that alters the file afterwards therefore leaves
        // a signature that no longer fits.
        WriteWholeFile(dir.file("Velmorcfg.cfg.sig"), DemoGame::Signed(definitions));
        FakeKey key;
        c.arrange(dir.file("Velmorcfg.cfg"), key);
        // Empties the list so that a row cannot profit from what an earlier one merged.
        list = XmlElement();
        int merged = -1;
        try {
            merged = MergeGameList(dir.path(), list, kNow, &key);
        } catch (const XmlException&) {
            // Rejected definitions may surface as an exception; this counts as nothing merged, and
            // the log check below tells the reasons apart.
            merged = 0;
        }
        EXPECT_EQ(merged, c.merged);
        if (!c.logged.empty()) {
            EXPECT_GE(cursor.Find(c.logged, "MergeGameList"), 0) << c.logged;
        }
    }
    // Without a key, the same changed bytes merge as they always did.
    WriteWholeFile(dir.file("Velmorcfg.cfg.sig"), "not a signature");
    // The signature file now holds plain text, and the merge still succeeds because without a key
    // it is not consulted.
    EXPECT_EQ(Merge(), 1);
}
