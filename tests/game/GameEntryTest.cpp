/*
 * Checks how a game's entry is read into the plain strings of a GameEntry, edited and written back
 * without losing what else the element holds. From takes whatever is there, Requiring and ForRun
 * throw the XML library's exception for a missing field, and WriteInto merges changed values into
 * the same element. The Entry helper keeps the parsed document alive and gives its text, so the
 * writing tests compare whole elements, including order and form. Find and AddNamed work one level
 * up, on the list of games.
 */
#include "game/GameEntry.h"

#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An entry parsed from text, and its text as the writer gives it.
class Entry {
public:
    explicit Entry(const std::string& text) { document.parse(text); }
    // Refers into document, so what WriteInto changes here shows up in Written. It is valid only
    // as long as this Entry lives.
    XmlElement& Element() { return *document.getChild("game"); }
    std::string Written()
    {
        std::ostringstream text;
        text << Element();
        return text.str();
    }

private:
    XmlElement document;
};

// Puts the fields in a fixed order so that one comparison covers all eight. The rows of the
// reading table must list their values in this same order.
std::vector<std::string> Fields(const GameEntry& e)
{
    return {e.name, e.path, e.patchInfoUrl, e.interval, e.launcher, e.exe, e.trustLauncher, e.time};
}

TEST(GameEntry, ReadsEachFieldInEitherForm)
{
    struct Case {
        const char* text;
        std::vector<std::string> fields;  // name, path, url, interval, launcher, exe, trust, time
    } cases[] = {
        {R"(<game name="A" path="C:\A" patch_info_url="http://p/" interval="120" launcher="L" exe="a.exe"
                 trust_launcher="1" time="7"/>)",
         {"A", "C:\\A", "http://p/", "120", "L", "a.exe", "1", "7"}},
        {"<game><name>A</name><path>C:\\A</path><patch_info_url>http://p/</patch_info_url><interval>120</interval>"
         "<launcher>L</launcher><exe>a.exe</exe><trust_launcher>1</trust_launcher><time>7</time></game>",
         {"A", "C:\\A", "http://p/", "120", "L", "a.exe", "1", "7"}},
        {R"(<game name="A"><name>B</name><interval>5</interval><interval>6</interval><Time>9</Time></game>)",
         {"A", "", "", "5", "", "", "", ""}},
        {"<game><color>red</color></game>", {"", "", "", "", "", "", "", ""}},
    };
    // A missing field reads as an empty string. In the third row the name attribute A wins over
    // the element B, the first interval 5 over the later 6, and Time is not taken for time, since
    // case counts.
    for (const Case& c : cases) {
        Entry entry(c.text);
        EXPECT_EQ(c.fields, Fields(GameEntry::From(entry.Element()))) << c.text;
    }
}

// The failure is the library's own, so each program's message stays as it
// was when it asked for the field itself.
TEST(GameEntry, RequiringFailsLikeTheLibraryForTheFirstMissingField)
{
    struct Case {
        const char* missing;  // nullptr: none is
        // A function, because the rows differ in how they ask: two give Requiring a list, while
        // ForRun brings its own.
        std::function<GameEntry(const XmlElement&)> require;
    } cases[] = {
        {nullptr,
         [](const XmlElement& e) {
             return GameEntry::Requiring(e, {GameField::Name, GameField::Path, GameField::Exe});
         }},
        {"time",
         [](const XmlElement& e) {
             // The entry lacks both time and interval. The failure must be the one for time, which
             // comes earlier in the list.
             return GameEntry::Requiring(e, {GameField::Name, GameField::Time, GameField::Interval});
         }},
        {"launcher", [](const XmlElement& e) { return GameEntry::ForRun(e); }},
    };
    for (const Case& c : cases) {
        Entry entry(R"(<game name="A" path="C:\A"><exe>a.exe</exe><patch_info_url>u</patch_info_url></game>)");
        std::string expected = "none";
        // With nothing missing, expected keeps its "none", and message must keep it too, which
        // shows that nothing was thrown.
        if (c.missing) {
            try {
                entry.Element().getChild(c.missing);
            } catch (const XmlException& e) {
                expected = e.message;
            }
        }
        std::string message = "none";
        try {
            // In the failing rows the call throws before the comparison, so the path is compared
            // only where the entry is complete.
            EXPECT_EQ("C:\\A", c.require(entry.Element()).path);
        } catch (const XmlException& e) {
            message = e.message;
        }
        EXPECT_EQ(expected, message) << (c.missing ? c.missing : "none");
    }
}

// A field keeps its form and place, a new one is appended as an element,
// fields not known here stay, and an empty field leaves the entry's as it
// is. The allowance is written in one form: a changed one replaces every
// field of its name.
TEST(GameEntry, WritesIntoTheEntryKeepingWhatItHolds)
{
    struct Case {
        const char* what;
        const char* before;
        // Runs between From and WriteInto, on the values read; the element itself is not touched
        // until the write.
        std::function<void(GameEntry&)> edit;
        const char* after;
    } cases[] = {
        {"forms and unknown fields kept",
         R"(<game name="A" color="red" path="C:\A"><extra>kept</extra><interval>5</interval></game>)",
         [](GameEntry& e) {
             e.path = "C:\\B";
             e.interval = "10";
             e.time = "7";
         },
         "<game name=\"A\" color=\"red\" path=\"C:\\B\">\n  <extra>kept</extra>\n  <interval>10</interval>\n"
         "  <time>7</time>\n</game>\n"},
        {"empty fields leave the entry's",
         R"(<game name="A" path="C:\A"><interval>5</interval></game>)",
         [](GameEntry& e) {
             e.path.clear();
             e.interval.clear();
         },
         "<game name=\"A\" path=\"C:\\A\">\n  <interval>5</interval>\n</game>\n"},
        {"allowance unchanged stays as written",
         R"(<game name="A" trust_launcher="1"><trust_launcher>0</trust_launcher></game>)", [](GameEntry&) {},
         "<game name=\"A\" trust_launcher=\"1\">\n  <trust_launcher>0</trust_launcher>\n</game>\n"},
        {"empty allowance unchanged stays", "<game name=\"A\"><trust_launcher /><x /></game>", [](GameEntry&) {},
         "<game name=\"A\">\n  <trust_launcher />\n  <x />\n</game>\n"},
        {"allowance given replaces both forms",
         R"(<game name="A" trust_launcher="0"><trust_launcher>yes</trust_launcher><x /></game>)",
         [](GameEntry& e) { e.trustLauncher = "1"; },
         "<game name=\"A\">\n  <x />\n  <trust_launcher>1</trust_launcher>\n</game>\n"},
        {"allowance taken back leaves no field",
         R"(<game name="A" trust_launcher="1"><trust_launcher>0</trust_launcher><x /></game>)",
         [](GameEntry& e) { e.trustLauncher.clear(); }, "<game name=\"A\">\n  <x />\n</game>\n"},
    };
    for (const Case& c : cases) {
        Entry entry(c.before);
        GameEntry read = GameEntry::From(entry.Element());
        c.edit(read);
        // Writes into the element the values came from, which is how an unchanged allowance is
        // told from a changed one. With the attribute 1 and the element 0, From reads 1; written
        // back as 1, both stay. Cleared, both go, whereas a cleared path or interval leaves the
        // entry's value in place.
        read.WriteInto(entry.Element());
        EXPECT_EQ(c.after, entry.Written()) << c.what;
    }
}

TEST(GameEntry, SettingFieldsAreAddedOnlyWhereMissing)
{
    Entry entry(R"(<game name="A" interval="5"><x /></game>)");
    // The interval attribute counts as present, so only path and patch_info_url are added, empty
    // and after the children already there. Other absent fields, such as launcher and exe, are not
    // added.
    GameEntry::AddSettingFields(entry.Element());
    EXPECT_EQ("<game name=\"A\" interval=\"5\">\n  <x />\n  <path />\n  <patch_info_url />\n</game>\n",
              entry.Written());
}

// Entries are found by name as definitions are; a new one holds its name
// alone, as an attribute.
TEST(GameEntry, FoundByNameOrAddedBare)
{
    XmlElement games;
    games.parse(R"(<games><game name="A" path="C:\A"/></games>)");
    XmlElement& list = *games.getChild("games");
    EXPECT_EQ("C:\\A", GameEntry::From(GameEntry::Find(list, "A")).path);
    EXPECT_THROW(GameEntry::Find(list, "B"), XmlException);
    XmlElement& added = GameEntry::AddNamed(list, "B");
    // Comparing addresses shows that AddNamed returns the element inside the list and not a copy,
    // so a caller's edits to it reach the document.
    EXPECT_EQ(&added, &GameEntry::Find(list, "B"));
    std::ostringstream text;
    text << added;
    EXPECT_EQ("<game name=\"B\" />\n", text.str());
}

}  // namespace
