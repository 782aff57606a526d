// The configuration the main window edits: the game entries the dialog is
// given and hands back.
#include "configurator/core/ConfigurationDocument.h"

#include "game/GameEntry.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The host agrees with the one given to Load. The entry has three fields, name, path and interval,
// which the first table counts, and the Store test compares this whole text with the file.
const char* const WithAshes =
    "<velmor><velmorurl>http://x/software/Velmor/</velmorurl><games>"
    "<game name=\"Ashes\"><path>C:\\Games\\Ashes</path><interval>45</interval></game></games></velmor>";

// Velmor.cfg, and the document read from it, in a folder of its own.
struct Saved {
    // The file has to be written before Load reads it. With a null text no file is made, so Load
    // falls back on the default configuration.
    explicit Saved(const char* text) : configuration(dir.file("Velmor.cfg"), dir.file("Velmor.tmp"))
    {
        if (text)
            WriteWholeFile(dir.file("Velmor.cfg"), text);
        configuration.Load("http://x");
    }

    // The names of the game entries, in their order.
    std::vector<std::string> Games()
    {
        std::vector<std::string> names;
        // Needs a games element: the default configuration has none until EntryFor adds it, so ask
        // for the names after that call.
        const XmlElement& games = configuration.Velmor().requiredChild("games");
        for (const XmlElement* game = games.firstChild(); game != nullptr; game = game->nextSibling())
            names.push_back(GameEntry::From(*game).name);
        return names;
    }

    // Declared before configuration, whose constructor takes its paths from dir. Members are built
    // in this order and destroyed in reverse, so the folder also outlives the document.
    TempDir dir;
    ConfigurationDocument configuration;
};

// Attributes count as children beside the elements: the saved Ashes entry gives 3 for its name,
// path and interval, a newly added entry 1 for its name.
int FieldCount(const XmlElement& entry)
{
    int fields = 0;
    for (const XmlElement* field = entry.firstChild(); field != nullptr; field = field->nextSibling())
        ++fields;
    return fields;
}

TEST(ConfigurationDocumentTest, EntryForFindsTheGamesEntryOrAddsOneWithItsNameAlone)
{
    struct Case {
        const char* what;
        const char* saved;  // Velmor.cfg; nullptr: none, so the default
        const char* game;
        const char* path;   // the entry's path
        int fields;         // the entry's attributes and elements
        std::vector<std::string> games;
    } const cases[] = {
        {"a saved entry, as it is", WithAshes, "Ashes", "C:\\Games\\Ashes", 3, {"Ashes"}},
        {"another game's, added", WithAshes, "Tides", "", 1, {"Ashes", "Tides"}},
        {"the default has no games: they come with the entry", nullptr, "Ashes", "", 1, {"Ashes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Saved saved(c.saved);
        const XmlElement& entry = saved.configuration.EntryFor(c.game);
        EXPECT_EQ(c.game, GameEntry::From(entry).name);
        EXPECT_EQ(c.path, GameEntry::From(entry).path);
        EXPECT_EQ(c.fields, FieldCount(entry));
        EXPECT_EQ(c.games, saved.Games());
    }
}

TEST(ConfigurationDocumentTest, StoreReplacesTheGamesEntryOrAddsIt)
{
    Saved saved(WithAshes);
    ConfigurationDocument& configuration = saved.configuration;
    XmlElement entry;
    entry.parse("<game name=\"Ashes\"><path>D:\\Ashes</path></game>");
    // Store returns true when it replaced an entry and false when it added one. The parsed game
    // hangs below entry, so that child is passed and not entry itself.
    EXPECT_TRUE(configuration.Store("Ashes", *entry.getChild("game")));
    EXPECT_EQ(std::vector<std::string>({"Ashes"}), saved.Games());
    const GameEntry stored = GameEntry::From(GameEntry::Find(*configuration.Velmor().getChild("games"), "Ashes"));
    EXPECT_EQ("D:\\Ashes", stored.path);
    // The new entry has no interval; if its fields were merged into the old ones, the saved 45
    // would still show here.
    EXPECT_EQ("", stored.interval) << "the whole entry is replaced";

    entry.parse("<game name=\"Tides\"><path>D:\\Tides</path></game>");
    EXPECT_FALSE(configuration.Store("Tides", *entry.getChild("game")));
    EXPECT_EQ(std::vector<std::string>({"Ashes", "Tides"}), saved.Games());
    // Nothing of it reaches the file before Save.
    EXPECT_EQ(WithAshes, ReadWholeFile(saved.dir.file("Velmor.cfg")));
}

}  // namespace
