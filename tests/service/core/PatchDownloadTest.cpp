/*
 * Runs whole updates against the fake server and folder and checks the download step: which range
 * and validator the patch request carries, what stays in the temporary file, and which outcome and
 * message follow. The temporary file and its record belong together: the record tells which
 * version the held bytes are from, and without it they are not continued. A patch that comes
 * through whole goes on to the launcher, so a good download is seen as PatchingDone.
 */
#include "service/core/PatchDownload.h"

#include "service/core/ResumeRecord.h"
#include "service/core/SpaceReserve.h"
#include "tests/service/core/RunFixture.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DemoGame;

// The patch download, through whole runs: what is resumed, what starts over,
// when it pauses, what the space allows, and that only the whole patch gets
// its final name.
class PatchDownloadTest : public RunFixture {};

TEST_F(PatchDownloadTest, OnlyTheWholePatchGetsItsFinalName)
{
    struct {
        const char* what;
        std::string held;  // the temporary file before the run; "-" for none
        bool ignoreRange;
        long long cutAt;
        // The held bytes are 1000, 3000 or 3004 long, and the range starts right after them. At
        // 3000 nothing is missing, and the request still goes out as bytes=3000-. At 3004 the file
        // cannot be a beginning of the patch, so it is dropped with its record, while a download
        // cut at 1200 keeps both.
        const char* range;      // of the patch request
        bool whole;             // renamed into place
        const char* temporary;  // what stays: "kept", "gone"
        const char* logged;
    } cases[] = {
        {"resumed", "first", false, -1, "bytes=1000-", true, "gone", "Continuing download: "},
        {"range ignored", "junk", true, -1, "bytes=1000-", true, "gone", "starts over"},
        {"held whole", "all", false, -1, "bytes=3000-", true, "gone", "was complete already"},
        {"cut short", "-", false, 1200, "", false, "kept", "Download failed: "},
        {"held more than the patch", "more", false, -1, "bytes=3004-", false, "gone", "more than the patch's 3000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The thousand X bytes are not the patch's own, so if the run appended to them after an
        // answer that ignored the range, the comparison with the patch would show it.
        const std::string held = c.held == "first" ? patch.substr(0, 1000)
                                 : c.held == "junk" ? std::string(1000, 'X')
                                 : c.held == "all"  ? patch
                                 : c.held == "more" ? patch + "more"
                                                    : std::string();
        if (c.held != "-")
            folder.files[kTemporary] = held;
        if (c.held != "-")
            folder.files[kRecord] = ResumeRecord::Of(server.HeadOf(patch)).Text();
        server.ignoreRange = c.ignoreRange;
        server.cutAt = c.cutAt;
        const LogCursor cursor;
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome, c.whole ? RunOutcome::PatchingDone : RunOutcome::DownloadFailed);
        EXPECT_EQ(folder.Exists(kFinal), c.whole);
        if (c.whole) {
            EXPECT_TRUE(folder.files[kFinal] == patch);
        }
        EXPECT_EQ(folder.Exists(kTemporary), std::string(c.temporary) == "kept");
        EXPECT_EQ(folder.Exists(kRecord), folder.Exists(kTemporary));
        // The request for the feed comes first, so index 1 is the first one for the patch.
        EXPECT_EQ(server.requests[1].options.range, c.range);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
        // Nothing but the whole patch reaches the launcher.
        EXPECT_EQ(launcher.trace.empty(), !c.whole);
    }
}

TEST_F(PatchDownloadTest, AResumedDownloadContinuesOnlyTheVersionItStartedFrom)
{
    const std::string first = patch;
    // A reissue of 1000 bytes has just the size held, so a file judged by its size alone would
    // pass as complete. Without an ETag the size is what is left to compare: 5000 against 3000
    // shows a change, while an equal size is continued with a log line that it could not be
    // verified.
    struct {
        const char* what;
        std::string served;  // the patch on the server at the second run
        const char* record;  // beside the 1000 bytes held: "first", "none", "junk"
        // A server that honours If-Range answers a stale ETag with the whole new file. One that
        // ignores it sends the new version's bytes from 1000 on, so the run must see the change
        // itself, or two versions would be joined under the final name.
        bool ignoreIfRange;
        bool sendsETag;
        bool resumed;        // the first patch request asks for the rest
        const char* logged;
    } cases[] = {
        {"same version", first, "first", false, true, true, "Continuing download: "},
        {"replaced, same size", Reissued(3000), "first", false, true, true, "starts over"},
        {"replaced, larger", Reissued(5000), "first", false, true, true, "starts over"},
        {"replaced, the held size", Reissued(1000), "first", false, true, true, "starts over"},
        {"replaced, same size, If-Range ignored", Reissued(3000), "first", true, true, true,
         "changed on the server: its download starts over"},
        {"replaced, the held size, If-Range ignored", Reissued(1000), "first", true, true, true,
         "changed on the server: its download starts over"},
        {"no validator, same size", first, "first", false, false, true, "could not be verified"},
        {"no validator, larger", Reissued(5000), "first", false, false, true,
         "changed on the server: its download starts over"},
        {"no record", first, "none", false, true, false, "the bytes held are of: its download starts over"},
        {"unreadable record", first, "junk", false, true, false, "the bytes held are of: its download starts over"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        server.sendsETag = c.sendsETag;
        folder.files[kTemporary] = first.substr(0, 1000);
        if (std::string(c.record) == "first")
            folder.files[kRecord] = ResumeRecord::Of(server.HeadOf(first)).Text();
        else if (std::string(c.record) == "junk")
            folder.files[kRecord] = "etag\n\"x\"\n";
        // The replacement is published only after the record was made from the first version, as
        // if the server had changed between two runs.
        server.Publish(kStep, c.served);
        server.ignoreIfRange = c.ignoreIfRange;
        const LogCursor cursor;
        EXPECT_EQ(Run(), RunOutcome::PatchingDone);
        // One version's bytes, whole, under the final name; nothing left.
        EXPECT_TRUE(folder.files[kFinal] == c.served);
        EXPECT_FALSE(folder.Exists(kTemporary));
        EXPECT_FALSE(folder.Exists(kRecord));
        ASSERT_GE(server.requests.size(), 2u);
        const HttpRequestOptions& asked = server.requests[1].options;
        EXPECT_EQ(asked.range, c.resumed ? "bytes=1000-" : "");
        // The validator sent is that of the bytes held, not of the version now on the server, for
        // that is the question If-Range puts.
        EXPECT_EQ(asked.ifRange, c.resumed && c.sendsETag ? FakeServer::ETagOf(first) : "");
        EXPECT_TRUE(asked.rateLimit);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
    }
}

TEST_F(PatchDownloadTest, AFailedWriteFailsTheDownloadAndKeepsWhatWasWritten)
{
    folder.fullAfter = 1000;
    EXPECT_EQ(Run(), RunOutcome::DownloadFailed);
    EXPECT_EQ(folder.files[kTemporary].size(), 0u);
    EXPECT_EQ(Message("Download failed"), kStep + "\r\nThere is not enough space on the disk");
    EXPECT_FALSE(folder.Exists(kFinal));
}

TEST_F(PatchDownloadTest, ThePatchMustLeaveTheReserveFreeBeforeAnyByteIsWritten)
{
    const long long size = 3000;
    struct {
        const char* what;
        // The reserve is 1073741824 bytes. With a patch of 3000, 1073744824 free bytes are just
        // enough and 1073744823 are one too few. With 1000 bytes held only 2000 more are needed,
        // so the limit falls by the same 1000.
        long long freeBytes;
        long long announced;  // 0: the true length; -1: none, the probe tells it
        bool resumed;         // the first 1000 bytes are held
        bool whole;
        const char* text;  // of the "Download failed" message, after the file name
    } cases[] = {
        {"room for the patch and the reserve", kSpaceReserve + size, 0, false, true, ""},
        {"one byte short", kSpaceReserve + size - 1, 0, false, false,
         "Not enough free space for the patch: it needs 3000 bytes (0 MiB) more, 1073744823 bytes (1024 MiB) are "
         "free, and 1073741824 bytes (1024 MiB) must stay free"},
        {"the bytes held need no room", kSpaceReserve + size - 1000, 0, true, true, ""},
        {"an announced length beyond any disk", 1LL << 40, 1LL << 50, false, false,
         "Not enough free space for the patch: it needs 1125899906842624 bytes (1073741824 MiB) more, "
         "1099511627776 bytes (1048576 MiB) are free, and 1073741824 bytes (1024 MiB) must stay free"},
        {"no length: the probe's total, before the body", kSpaceReserve + size - 1, -1, false, false,
         "Not enough free space for the patch: it needs 3000 bytes (0 MiB) more, 1073744823 bytes (1024 MiB) are "
         "free, and 1073741824 bytes (1024 MiB) must stay free"},
        {"no length and the probe tells none", 1LL << 40, -1, false, false,
         "Size of the patch unknown: neither the answer nor a request for bytes=0-0 told it"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        folder.freeBytes = c.freeBytes;
        server.announcedLength = c.announced;
        // Picked by the case's name, so renaming that case means changing this text too, or the
        // probe would answer and the case would test something else.
        server.probeFails = std::string(c.what) == "no length and the probe tells none";
        if (c.resumed) {
            folder.files[kTemporary] = patch.substr(0, 1000);
            folder.files[kRecord] = ResumeRecord::Of(server.HeadOf(patch)).Text();
        }
        // Starts at -1 so that the check for 0 also fails if the probe is never sent.
        long long writtenAtProbe = -1;
        server.onHead = [&] { writtenAtProbe = static_cast<long long>(folder.files[kTemporary].size()); };
        const LogCursor cursor;
        const bool lacksSpace = std::string(c.text).rfind("Not enough free space", 0) == 0;
        EXPECT_EQ(Run(), c.whole       ? RunOutcome::PatchingDone
                         : lacksSpace ? RunOutcome::NotEnoughSpace
                                      : RunOutcome::DownloadFailed);
        // Room is asked for once, and for Updates, where the patch is written. With the size
        // unknown there is nothing to compare, so it is not asked for at all.
        EXPECT_EQ(folder.spaceAskedFor, c.announced == -1 && server.probeFails ? std::vector<std::string>{}
                                                                               : std::vector<std::string>{kUpdates});
        if (c.announced == -1) {
            EXPECT_EQ(writtenAtProbe, 0);
        }
        if (!c.whole) {
            EXPECT_EQ(folder.files[kTemporary], "");
            EXPECT_EQ(Message("Download failed"), kStep + "\r\n" + c.text);
            EXPECT_GE(cursor.Find(std::string("Download failed: ") + c.text, "TDownloader::Execute"), 0);
        }
    }
}

TEST_F(PatchDownloadTest, ThePlayerHearsOfTheMissingSpaceOncePerPatch)
{
    // Just the reserve is free, so no byte may be used. Both runs fail and log it, but told, which
    // is not emptied in between, holds one "Download failed" for the two.
    folder.freeBytes = kSpaceReserve;
    EXPECT_EQ(Run(), RunOutcome::NotEnoughSpace);
    EXPECT_EQ(Run(), RunOutcome::NotEnoughSpace);
    EXPECT_EQ(log.Count("Download failed: Not enough free space for the patch: it needs 3000 bytes (0 MiB) more, "
                        "1073741824 bytes (1024 MiB) are free, and 1073741824 bytes (1024 MiB) must stay free"),
              2);
    // Refused before its first byte, the empty file has no record to go on.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloading new patch", "Download failed", "Downloading new patch"}));
    // Another patch is news again.
    server.Publish("demo_0.11_0.9_client.pkg", patch);
    // Dropping the kept feeds makes the run go by the feed as it is now, with the new patch in it;
    // the rest of the memory stays.
    memory.keptFeeds = KeptFeeds();
    EXPECT_EQ(Run(), RunOutcome::NotEnoughSpace);
    EXPECT_EQ(server.RequestsFor("demo_0.11_0.9_client.pkg"), 1);
    EXPECT_EQ(Captions().back(), "Download failed");
}

TEST_F(PatchDownloadTest, ADownloadPausesWhenItsTimeInTheRunIsUpAndGoesOnInTheNext)
{
    // A piece every 16 minutes: the third comes after the run's half hour.
    server.pieceSize = 1000;
    // Two pieces move the clock by 1920 seconds, past the 1800 that a run allows a download, so
    // 2000 of the 3000 bytes are held.
    server.onPiece = [this] { clock += 16 * 60; };
    const LogCursor cursor;
    EXPECT_EQ(Run(), RunOutcome::DownloadPaused);
    EXPECT_EQ(folder.files[kTemporary], patch.substr(0, 2000));
    EXPECT_TRUE(folder.Exists(kRecord));
    EXPECT_FALSE(folder.Exists(kFinal));
    EXPECT_TRUE(launcher.trace.empty());
    EXPECT_TRUE(Logged(cursor, "Download paused: " + kStep + " has had 30 minutes in this check"));
    EXPECT_TRUE(memory.TakePausedDownload("Demo Game"));
    EXPECT_FALSE(memory.TakePausedDownload("Demo Game"));
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("outcome=\"Download paused\""), std::string::npos) << written;
    // The next check is set to the present time and not to a later one, so the rest of the patch
    // is due at once.
    EXPECT_NE(written.find("next_check=\"" + std::to_string(clock) + "\""), std::string::npos) << written;

    // The next run starts its own half hour and takes the rest.
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_EQ(server.requests.back().options.range, "bytes=2000-");
    EXPECT_FALSE(memory.TakePausedDownload("Demo Game"));
}

TEST_F(PatchDownloadTest, AStopDuringTheDownloadEndsTheRunWithoutApplying)
{
    server.onGet = [this] { terminated = true; };
    // A stop is not a failure of the download, so the run ends as NoNewPatch and leaves no patch
    // under the final name.
    EXPECT_EQ(Run(), RunOutcome::NoNewPatch);
    EXPECT_FALSE(folder.Exists(kFinal));
    EXPECT_TRUE(launcher.trace.empty());
}
