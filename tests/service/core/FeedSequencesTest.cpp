/*
 * Tests the store that remembers, for each game, the highest accepted feed sequence and the time
 * it was accepted. Load ties the store to a file and reads it, Accept raises a game's entry and
 * writes the file, and Highest looks an entry up or returns null. The file has one line per game,
 * "sequence time name", and is taken whole or not at all. Memory and file can differ, when a name
 * does not fit the format or the file cannot be written.
 */
#include "service/core/FeedSequences.h"

#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

TEST(FeedSequences, TheHighestOfEachGameOutlivesARestartAndOnlyEverRises)
{
    TempDir dir;
    const std::string file = dir.file("Velmor.sequences");
    FeedSequences sequences;
    // A missing file yields a message, not a failure: the store stays usable and the next Accept
    // creates the file.
    EXPECT_EQ(sequences.Load(file), file + " does not exist yet: no signed feed has been accepted before");
    EXPECT_EQ(sequences.Highest("Demo Game"), nullptr);
    EXPECT_TRUE(sequences.Accept("Demo Game", 5, 1000));
    EXPECT_TRUE(sequences.Accept("Other Game", 2, 1100));
    // Equal and lower leave the file as it was.
    EXPECT_TRUE(sequences.Accept("Demo Game", 5, 2000));
    // The result is true for a lower sequence too, so it does not tell whether the entry was
    // raised.
    EXPECT_TRUE(sequences.Accept("Demo Game", 3, 3000));
    // The time stays 1000, not 2000 or 3000: it belongs to the sequence that set the highest.
    EXPECT_EQ(ReadWholeFile(file), "5 1000 Demo Game\n2 1100 Other Game\n");
    EXPECT_EQ(sequences.Accept("Demo Game", 9223372036854775807, 4000), true);

    FeedSequences restarted;
    EXPECT_EQ(restarted.Load(file), "");
    ASSERT_NE(restarted.Highest("Demo Game"), nullptr);
    EXPECT_EQ(restarted.Highest("Demo Game")->sequence, 9223372036854775807);
    EXPECT_EQ(restarted.Highest("Demo Game")->at, 4000);
    EXPECT_EQ(restarted.Highest("Other Game")->sequence, 2);
    // Nothing but the file itself may remain in the folder after the writes.
    EXPECT_EQ(dir.listing(), "Velmor.sequences ");
}

TEST(FeedSequences, AFileThatDoesNotReadStartsEmpty)
{
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a line without a name", "5 1000\n"},
        {"an empty name", "5 1000 \n"},
        {"a letter in the sequence", "5a 1000 Demo Game\n"},
        {"a sign", "-5 1000 Demo Game\n"},
        {"a sequence beyond 63 bits", "9223372036854775808 1000 Demo Game\n"},
        {"a cut last line", "5 1000 Demo Game\n6 1000 Other"},
        {"a game twice", "5 1000 Demo Game\n6 1000 Demo Game\n"},
        {"an empty line", "5 1000 Demo Game\n\n"},
        {"over the size bound", std::string(FeedSequences::kMaxFileBytes + 1, '1')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("Velmor.sequences");
        // A valid line comes first, so a missing Third Game below proves that one bad line
        // discards the whole file. The cut row needs this strictness: without its newline, "6 1000
        // Other" would pass for a complete entry with a shorter name.
        WriteWholeFile(file, "7 1000 Third Game\n" + c.text);
        FeedSequences sequences;
        EXPECT_NE(sequences.Load(file), "");
        EXPECT_EQ(sequences.Highest("Third Game"), nullptr);
        EXPECT_EQ(sequences.Highest("Demo Game"), nullptr);
    }
}

TEST(FeedSequences, TheFileStaysBounded)
{
    TempDir dir;
    const std::string file = dir.file("Velmor.sequences");
    FeedSequences sequences;
    sequences.Load(file);
    // A name the file cannot hold counts in memory only.
    EXPECT_TRUE(sequences.Accept("Two\nLines", 3, 10));
    EXPECT_TRUE(sequences.Accept(std::string(FeedSequences::kMaxNameBytes + 1, 'n'), 3, 10));
    EXPECT_EQ(sequences.Highest("Two\nLines")->sequence, 3);
    EXPECT_EQ(ReadWholeFile(file), "");
    // Past the most games, the one accepted longest ago goes.
    for (std::size_t i = 0; i < FeedSequences::kMaxGames; ++i)
        ASSERT_TRUE(sequences.Accept("Game " + std::to_string(i), 1, 100 + static_cast<UnixTime>(i)));
    // The two memory-only entries have time 10 and go first when the limit is passed; Game 0, with
    // time 100, is the oldest left until Newest arrives.
    EXPECT_NE(sequences.Highest("Game 0"), nullptr);
    EXPECT_EQ(sequences.Highest("Two\nLines"), nullptr);
    ASSERT_TRUE(sequences.Accept("Newest", 1, 5000));
    EXPECT_EQ(sequences.Highest("Game 0"), nullptr);
    FeedSequences restarted;
    EXPECT_EQ(restarted.Load(file), "");
    EXPECT_NE(restarted.Highest("Newest"), nullptr);
    // The name is written out, so this check needs kMaxGames to be at least 256.
    EXPECT_NE(restarted.Highest("Game 255"), nullptr);
    // A full store must stay within the bound, or its own file would be rejected by the next Load.
    EXPECT_LE(ReadWholeFile(file).size(), FeedSequences::kMaxFileBytes);
}

TEST(FeedSequences, AFileThatCannotBeWrittenKeepsTheHighestInMemory)
{
    TempDir dir;
    FeedSequences sequences;
    sequences.Load(dir.file("missing-folder/Velmor.sequences"));
    // False means that the entry was not saved, not that the sequence was refused; the next line
    // finds it in memory.
    EXPECT_FALSE(sequences.Accept("Demo Game", 5, 1000));
    EXPECT_EQ(sequences.Highest("Demo Game")->sequence, 5);
}
