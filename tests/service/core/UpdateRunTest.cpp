#include "service/core/UpdateRun.h"

#include "tests/service/core/RunFixture.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DemoGame;

// The run as a whole: its steps in their order, and a game it cannot run.
class UpdateRunTest : public RunFixture {};

TEST_F(UpdateRunTest, APatchIsDownloadedWholeAndAppliedByTheLauncher)
{
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_TRUE(folder.files[kFinal] == patch);
    EXPECT_FALSE(folder.Exists(kTemporary));
    EXPECT_FALSE(folder.Exists(kRecord));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloading new patch", "Patching", "Patching done"}));
    EXPECT_EQ(launcher.trace, (std::vector<std::string>{"hold", "hold patch", "start", "close", "release"}));
    // The feed was a plain request; the patch one without a range.
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_TRUE(server.requests[0].options.ifChanged.empty());
    EXPECT_EQ(server.requests[1].options.range, "");
    // Only the patch is held to the download limit, which it asks as it goes.
    EXPECT_FALSE(server.requests[0].options.rateLimit);
    ASSERT_TRUE(server.requests[1].options.rateLimit);
    downloadRate = 4096;
    EXPECT_EQ(server.requests[1].options.rateLimit(), 4096);
    // The lines keep the places the log has always named.
    EXPECT_GE(log.Find("Downloading new patch: " + kServer + "files/" + kStep, "TDownloader::Execute"), 0);
    EXPECT_GE(log.Find(">12:00:01 Update complete<", "TDownloader::IsPatchingDone"), 0);
    EXPECT_GE(log.Find("The patching of Demo Game is done. You can now start playing.", "TDownloader::ApplyPatches"), 0);
    EXPECT_EQ(log.Lines().front().file, "Downloader.cpp");
    // The state file tells the outcome and the version reached.
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("version=\"0.10\""), std::string::npos) << written;
    EXPECT_NE(written.find("outcome=\"Patching done\""), std::string::npos) << written;
    EXPECT_NE(written.find("next_check=\"1700000000\""), std::string::npos) << written;
}

TEST_F(UpdateRunTest, AGameWhoseVersionCannotBeReadHasNoRun)
{
    folder.files[kConfig] = "<info></info>";
    const RunSides sides{server,
                         folder,
                         launcher,
                         [] { return false; },
                         [] { return std::uint64_t(0); },
                         state.file("Velmor.state"),
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr};
    const UnixClock clockAtZero = [] { return UnixTime(0); };
    EXPECT_THROW(UpdateRun(game, due, clockAtZero, memory, sides), XmlException);
    folder.leadingOut.insert(kConfig);
    try {
        UpdateRun run(game, due, clockAtZero, memory, sides);
        FAIL() << "read through a link";
    } catch (const XmlException& error) {
        EXPECT_EQ(error.message, "The launcher's configuration is not read: " + kConfig + " leads out of " + kGame);
    }
}
