/*
 * Sets the stage for tests of whole update runs: a fake server, folder and launcher, clocks that a
 * test can move, and a list of what the player is told. SetUp resets the fakes, a test changes
 * what it needs, and Run carries out one update and returns its outcome. The memory lasts from one
 * Run to the next until SetUp replaces it.
 */
#include "tests/service/core/RunFixture.h"

#include "service/core/UpdateRun.h"
#include "tests/support/FakeDigest.h"
#include "tests/support/PatchBytes.h"

#include <memory>

using namespace DemoGame;

bool Logged(const LogCursor& cursor, const std::string& text)
{
    for (const LogLine& line : cursor.Lines())
        if (line.message.find(text) != std::string::npos)
            return true;
    return false;
}

void RunFixture::SetUp()
{
    told.clear();
    conditions = nullptr;
    awakeTrace.clear();
    followed.clear();
    folder = FakeFolder();
    server = FakeServer();
    launcher = FakeLauncher(folder);
    memory = UpdateRunMemory();
    signedFeeds = false;
    channelClaims = "<game>Demo Game</game><expires>2023-11-21T22:13:20Z</expires><sequence>3</sequence>";
    key = FakeKey();
    terminated = false;
    // This is 2023-11-14T22:13:20Z, the same moment as due below. The expiry in the channel's
    // claims lies 604800 seconds, seven days, later.
    clock = 1700000000;
    folder.files[kConfig] = ConfigAt("0.9");
    patch = PatchBytes(3000);
    server.Publish(kStep, patch);
    game = GameEntry();
    game.name = "Demo Game";
    game.path = kGame;
    game.patchInfoUrl = kServer;
    game.launcher = "Demo";
    game.exe = "DemoGame.exe";
    due = 1700000000;
}

RunSides RunFixture::Sides()
{
    // The lambdas read the fixture when they are called, so a test may change terminated or
    // steadyMs during a run. Whether the key is given is decided here, so SignFeed has to come
    // before Run.
    return RunSides{server,
                    folder,
                    launcher,
                    [this] { return terminated; },
                    [this] { return steadyMs; },
                    state.file("Velmor.state"),
                    [this] { return downloadRate; },
                    signedFeeds ? &key : nullptr,
                    [] { return std::unique_ptr<PatchDigest>(new FakeDigest); },
                    [this](const std::string& caption, const std::string& text) { told.push_back({caption, text}); },
                    conditions,
                    [this](bool awake) { awakeTrace.push_back(awake); },
                    [this](const std::string& launcherExe) { followed.push_back(launcherExe); }};
}

RunOutcome RunFixture::Run()
{
    UpdateRun run(game, due, [this] { return clock; }, memory, Sides());
    run.Execute();
    run.SaveState();
    runEnd = run.EventReport();
    return run.Outcome();
}

void RunFixture::SignFeed(const std::string& itemExtra)
{
    signedFeeds = true;
    server.feed = "<rss><channel>" + channelClaims + "<item><title>" + kStep + "</title><link>" + kServer + "files/x</link><size>" +
                  std::to_string(patch.size()) + "</size><sha256>" + DigestOf(patch) + "</sha256>" + itemExtra +
                  "</item></channel></rss>";
    // Signed last, since the signature covers the finished feed. The feed holds the size and
    // digest of patch as it is now, so a later change to patch needs a new call.
    server.signature = Signed(server.FeedBytes());
}

std::vector<std::string> RunFixture::Captions() const
{
    std::vector<std::string> captions;
    for (const Told& message : told)
        captions.push_back(message.caption);
    return captions;
}

std::string RunFixture::Message(const std::string& caption) const
{
    // The first message with the caption wins; a later one with the same caption is not seen here.
    for (const Told& message : told)
        if (message.caption == caption)
            return message.text;
    return "<none>";
}
