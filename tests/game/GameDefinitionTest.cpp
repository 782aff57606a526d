/*
 * Checks how a game's definition is found by name, read into a GameDefinition and tested for
 * values that could be misused. Find picks the element and Requiring reads it, throwing
 * XmlException when a field on its list is missing; launcher and exe stay optional unless listed.
 * FileNameFault and Fault then work on the finished values alone, so their table builds
 * definitions directly, without any XML.
 */
#include "game/GameDefinition.h"

#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(GameDefinition, ANameCannotRewriteThePattern)
{
    XmlElement document;
    document.parse(R"(<games><game name="A" launcher="AL" exe="a.exe"/><game name="B" launcher="BL" exe="b.exe"/></games>)");
    XmlElement& definitions = *document.getChild("games");
    EXPECT_EQ("BL", GameDefinition::Requiring(GameDefinition::Find(definitions, "B"), {}).launcher.value_or("-"));
    // None of these names a game when compared as plain text. Those with quotes or brackets
    // imitate the markup around the two entries, "b" differs from B only by case, and "C" is
    // absent.
    for (const char* name : {"A\"/><game name=\"B", "A\"/>", "A\" exe=\"a.exe", "B\"", "<B", "B>", "b", "C"})
        EXPECT_THROW(GameDefinition::Find(definitions, name), XmlException) << name;
}

// Each field is the first of its name, in either form, with its whole text:
// what follows a zero byte is checked too.
TEST(GameDefinition, ReadsTheFirstFieldOfEachNameWhole)
{
    XmlElement document;
    // The length is given because the text would otherwise end at the zero byte, after five of its
    // ten characters.
    const std::string exe("a.exe\0..\\b", 10);
    const std::string text =
        "<game launcher=\"L\"><name>N</name><exe>" + exe + "</exe><launcher>M</launcher><name>O</name></game>";
    document.parse(text);
    const GameDefinition definition = GameDefinition::Requiring(*document.getChild("game"), {GameField::Name});
    EXPECT_EQ("N", definition.name);
    // The attribute comes before the launcher element in the entry, so L is taken and M ignored.
    EXPECT_EQ("L", definition.launcher.value_or("-"));
    EXPECT_EQ(exe, definition.exe.value_or("-"));
    // A missing field fails as the library does, in each program's words.
    std::string expected = "none";
    std::string message = "none";
    try {
        // The library's own lookup of the same field supplies the expected words, so the test does
        // not repeat them.
        document.getChild("game")->getChild("time");
    } catch (const XmlException& e) {
        expected = e.message;
    }
    try {
        GameDefinition::Requiring(*document.getChild("game"), {GameField::Name, GameField::Time});
    } catch (const XmlException& e) {
        message = e.message;
    }
    EXPECT_EQ(expected, message);
    // The name element has no fields of its own. With nothing required that is no failure, and
    // both optionals stay unset.
    const GameDefinition bare = GameDefinition::Requiring(*document.getChild("game")->getChild("name"), {});
    EXPECT_FALSE(bare.launcher);
    EXPECT_FALSE(bare.exe);
}

TEST(GameDefinition, FaultsNameTheFirstFieldThatCouldBeMisused)
{
    struct Case {
        const char* name;
        // Unset and empty differ: a definition without a launcher passes, one with an empty
        // launcher is at fault.
        std::optional<std::string> launcher;  // nullopt: the definition has none
        std::optional<std::string> exe;
        const char* fileNameFault;  // the service's: launcher and exe only
        // Say "hi" has two faults, its quote and its empty launcher; this one reports the name,
        // fileNameFault the launcher.
        const char* fault;          // the configurator's: the name first
    } cases[] = {
        {"Alpha", "AlphaLauncher", "alpha.exe", "", ""},
        {"Tom & Jerry", "TomLauncher", "tom.exe", "", "name cannot be written into Velmor.cfg (character '&')"},
        {"Tab\tbed", "TabLauncher", "tab.exe", "", "name cannot be written into Velmor.cfg (control character 0x09)"},
        {"Up", "..\\cmd", "com1.exe", "launcher \"..\\cmd\" is not a plain file name (character '\\')",
         "launcher \"..\\cmd\" is not a plain file name (character '\\')"},
        {"Dev", "DevLauncher", "com1.exe", "exe \"com1.exe\" is not a plain file name (reserved device name)",
         "exe \"com1.exe\" is not a plain file name (reserved device name)"},
        {"Say \"hi\"", "", "x.exe", "launcher \"\" is not a plain file name (",
         "name cannot be written into Velmor.cfg (character '\"')"},
        {"Bare", std::nullopt, std::nullopt, "", ""},
        {"NoLauncher", std::nullopt, "com1.exe", "exe \"com1.exe\" is not a plain file name (reserved device name)",
         "exe \"com1.exe\" is not a plain file name (reserved device name)"},
    };
    for (const Case& c : cases) {
        const GameDefinition definition{c.name, c.launcher, c.exe};
        // Finding the text at position 0 makes this a prefix check, which lets a row leave the
        // reason open.
        EXPECT_EQ(0u, definition.FileNameFault().find(c.fileNameFault)) << c.name;
        // An empty prefix matches any text, so rows without a fault need this second check.
        EXPECT_EQ(std::string(c.fileNameFault).empty(), definition.FileNameFault().empty()) << c.name;
        EXPECT_EQ(c.fault, definition.Fault()) << c.name;
    }
}

}  // namespace
