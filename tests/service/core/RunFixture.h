#pragma once

#include "game/GameEntry.h"
#include "game/RunOutcome.h"
#include "service/core/RunSides.h"
#include "service/core/ServiceEvents.h"
#include "service/core/UpdateRunMemory.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/DemoGame.h"
#include "tests/support/FakeFolder.h"
#include "tests/support/FakeKey.h"
#include "tests/support/FakeLauncher.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Whether a line the cursor saw holds the text.
bool Logged(const LogCursor& cursor, const std::string& text);

// One update run of the demo game against the fakes, as a new run finds
// everything: the run's steps are tested through it.
class RunFixture : public ::testing::Test {
public:
    // A message the player was told.
    struct Told {
        std::string caption;
        std::string text;
    };

    // Also between the rows of a table: everything as a new run finds it.
    void SetUp() override;

    RunSides Sides();
    // Also keeps what the run reports to the administrators' events.
    RunOutcome Run();

    // The publisher's key is installed, and the feed names the patch's size
    // and digest and is signed.
    void SignFeed(const std::string& itemExtra = "");

    std::vector<std::string> Captions() const;
    std::string Message(const std::string& caption) const;

    GameEntry game;
    // As the schedule advanced it for the run.
    UnixTime due = 1700000000;
    FakeFolder folder;
    FakeServer server;
    FakeLauncher launcher{folder};
    UpdateRunMemory memory;
    bool terminated = false;
    UnixTime clock = 1700000000;
    std::uint64_t steadyMs = 0;
    long long downloadRate = 0;
    std::string patch;
    bool signedFeeds = false;
    // What a signed feed's channel says of itself: the game, until when it
    // holds (2023-11-21T22:13:20Z, a week after the clock) and its sequence.
    std::string channelClaims;
    FakeKey key;
    std::vector<Told> told;
    // What holds the download back; null for nothing.
    DownloadConditions* conditions = nullptr;
    // Each request to keep the machine awake (true) and its end (false).
    std::vector<bool> awakeTrace;
    // The launchers the run said it follows, and "" as it stops.
    std::vector<std::string> followed;
    TempDir state;
    LogCursor log;
    ServiceEvents::RunEnd runEnd;
};
