/*
 * Runs whole patch checks for a demo game against a fake server, folder and launcher, and compares
 * the outcome with the requests made, the log, the state file and what the player was told. Tables
 * with independent rows call SetUp for each row, change one condition and call Run. The test of
 * feed sequences keeps one fixture through all its rows instead, because each feed is judged
 * against the one accepted before it. Signing is switched on by SignFeed; without that call the
 * feed is read with no key.
 */
#include "service/core/FeedCheck.h"

#include "service/core/ResumeRecord.h"
#include "tests/service/core/RunFixture.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DemoGame;

// The feed check, through whole runs: whether the feed is read, what is
// selected from it, what a signed one lets through, and the waits a busy
// server asks for.
class FeedCheckTest : public RunFixture {};

TEST_F(FeedCheckTest, TheFeedDecidesWhetherAnythingIsFetched)
{
    struct {
        const char* what;
        std::function<void(RunFixture&)> arrange;
        RunOutcome outcome;
        int patchRequests;
        std::string logged;
    } cases[] = {
        {"feed fails", [](RunFixture& t) { t.server.feedFails = true; }, RunOutcome::FeedNotRead, 0,
         "Could not download http://patches.example/eu/rss/: Status 404 Not Found"},
        {"feed not rss", [](RunFixture& t) { t.server.feed = "<html><body/></html>"; }, RunOutcome::FeedNotRead, 0,
         "XmlException: "},
        {"nothing newer", [](RunFixture& t) { t.folder.files[kConfig] = ConfigAt("0.10"); },
         RunOutcome::NoNewPatch, 0, "Checking for patches for Demo Game"},
        {"held back",
         [](RunFixture& t) {
             // The failures are put straight into memory instead of being played through runs;
             // false marks a failed attempt.
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", kStep, false);
         },
         RunOutcome::PatchHeldBack, 0, "failed 3 times in a row for Demo Game: not downloaded or applied again"},
        {"held back under another spelling of its versions",
         [](RunFixture& t) {
             // Odd turns record the other spelling, so the limit is reached only if both spellings
             // count as the same patch.
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", i % 2 ? "demo_0.010_0.09_client.pkg" : kStep, false);
         },
         RunOutcome::PatchHeldBack, 0, "failed 3 times in a row for Demo Game: not downloaded or applied again"},
        {"already downloaded", [](RunFixture& t) { t.folder.files[kFinal] = "there"; }, RunOutcome::PatchWaiting, 0,
         "Checking for patches for Demo Game"},
        {"an http patch in a feed read over https",
         [](RunFixture& t) {
             // The scheme in capitals must still count as https. The link inside the feed stays
             // http, and that is why the patch is passed over.
             t.game.patchInfoUrl = "HTTPS://patches.example/eu/";
             t.server.feedUrl = t.game.patchInfoUrl + "rss/";
         },
         RunOutcome::NoNewPatch, 0,
         "Patch passed over, link not over https in a feed read over https: " + kStep + " (" + kStep + ")"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp only once for the whole test, so it is called again here to keep
        // one row's changes out of the next.
        SetUp();
        // Taken anew for each row, so that a line logged by an earlier row cannot satisfy this
        // one.
        const LogCursor cursor;
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(server.RequestsFor(kStep), c.patchRequests);
        EXPECT_TRUE(launcher.trace.empty());
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
    }
}

TEST_F(FeedCheckTest, AnUnchangedFeedIsTakenFromTheKeptCopy)
{
    // With the patch already in place both runs stop after the feed, which makes one request each.
    // The second request carries the etag of the first answer.
    folder.files[kFinal] = "there";
    Run();
    Run();
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].options.ifChanged.etag, "\"feed-1\"");
    EXPECT_GE(log.Find("The feed of Demo Game is unchanged, using the kept copy"), 0);
}

TEST_F(FeedCheckTest, ABusyServerSetsTheGamesNextCheck)
{
    // The clock stands at 1700000000. A Retry-After of 120 gives 1700000120, before the due time
    // of 1700000600, so the schedule stands. One of 999999 seconds is cut to 86400, which lies
    // after the due time and replaces it. The date in the second row is also 120 seconds ahead.
    // Only 503 and 429 are heeded here: the rows with 500 and 404 send the same header and get no
    // wait.
    struct {
        const char* what;
        int feedStatus;
        int patchStatus;
        const char* retryAfter;
        RunOutcome outcome;
        UnixTime wait;  // asked of the schedule; 0 for none
        UnixTime next;  // in the state file, the run being due 600 s from now
    } cases[] = {
        {"feed 503, seconds, before the due time", 503, 0, "120", RunOutcome::FeedNotRead, 1700000120, 1700000600},
        {"feed 429, a date", 429, 0, "Tue, 14 Nov 2023 22:15:20 GMT", RunOutcome::FeedNotRead, 1700000120,
         1700000600},
        {"patch 503, capped at a day", 0, 503, "999999", RunOutcome::DownloadFailed, 1700000000 + 86400,
         1700000000 + 86400},
        {"503 without Retry-After", 503, 0, "", RunOutcome::FeedNotRead, 0, 1700000600},
        {"503 with garbage", 503, 0, "later", RunOutcome::FeedNotRead, 0, 1700000600},
        {"500 with Retry-After", 500, 0, "120", RunOutcome::FeedNotRead, 0, 1700000600},
        {"404 patch with Retry-After", 0, 404, "120", RunOutcome::DownloadFailed, 0, 1700000600},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        server.feedBusy = c.feedStatus;
        server.patchBusy = c.patchStatus;
        server.retryAfter = c.retryAfter;
        due = clock + 600;
        const LogCursor cursor;
        EXPECT_EQ(Run(), c.outcome);
        // The state file shows the next check as the schedule will keep it.
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        EXPECT_NE(written.find("next_check=\"" + std::to_string(c.next) + "\""), std::string::npos) << written;
        // The wait is remembered even where it does not move the next check: in the first row
        // 1700000120 is kept although next_check stays at 1700000600.
        EXPECT_EQ(memory.ServerWait("Demo Game"), c.wait);
        const int logged = cursor.Find("The server asks Velmor to wait: the next check of Demo Game is in " +
                                           std::to_string(c.wait - 1700000000) + " seconds",
                                       "TDownloader::Execute");
        EXPECT_EQ(logged >= 0, c.wait != 0);
    }
}

TEST_F(FeedCheckTest, WithThePublishersKeyOnlyWhatItSignedIsApplied)
{
    const std::string url = kServer + "files/" + kStep;
    const std::string passedOver = "Patch passed over, ";
    const std::string badFeed = "Could not download " + kServer + "rss/: the feed's signature ";
    const std::string badPatch = "Download failed: the patch's ";
    // Leaves the folder as an interrupted download would, with the bytes held and the record to
    // resume by. The record is made from the true patch even when the held bytes were altered, so
    // the resume goes ahead and the digest has to find the alteration.
    const auto resumeFrom = [](RunFixture& t, const std::string& held) {
        t.folder.files[kTemporary] = held;
        t.folder.files[kRecord] = ResumeRecord::Of(t.server.HeadOf(t.patch)).Text();
    };
    // The feed without what lies from one mark to the next, signed so.
    const auto signedWithout = [](RunFixture& t, const char* from, const char* to) {
        // Signing again after the cut keeps the signature valid, so the row tests the missing
        // element and not a broken signature. The text at the second mark itself stays.
        std::string& feed = t.server.feed;
        feed.erase(feed.find(from), feed.find(to) - feed.find(from));
        t.server.signature = Signed(t.server.FeedBytes());
    };
    struct {
        const char* what;
        std::function<void(RunFixture&)> arrange;  // after the feed is signed
        RunOutcome outcome;
        std::string logged;
    } cases[] = {
        {"signed", [](RunFixture&) {}, RunOutcome::PatchingDone, "Downloading new patch"},
        {"resumed", [&](RunFixture& t) { resumeFrom(t, t.patch.substr(0, 1000)); }, RunOutcome::PatchingDone,
         "Continuing download"},
        {"held whole", [&](RunFixture& t) { resumeFrom(t, t.patch); }, RunOutcome::PatchingDone,
         "was complete already"},
        {"resumed, the server sends it all",
         [&](RunFixture& t) {
             // The held bytes are all wrong, but the server ignores the range and sends the whole
             // patch. The run succeeds only if both the held bytes and any digest begun over them
             // are dropped.
             resumeFrom(t, std::string(1000, 'X'));
             t.server.ignoreRange = true;
         },
         RunOutcome::PatchingDone, "starts over"},
        {"a byte of the feed changed",
         [](RunFixture& t) { t.server.feed.replace(t.server.feed.find("0.10"), 4, "0.11"); },
         RunOutcome::FeedNotRead, badFeed + "does not verify with the publisher's key"},
        {"a byte of the signature changed", [](RunFixture& t) { t.server.signature.back() ^= 1; },
         RunOutcome::FeedNotRead, badFeed + "does not verify with the publisher's key"},
        {"no signature", [](RunFixture& t) { t.server.signature.clear(); }, RunOutcome::FeedNotRead,
         badFeed + "could not be fetched: Status 404 Not Found"},
        {"a key that cannot be used", [](RunFixture& t) { t.key.refusal = "the publisher's key is not P-256"; },
         RunOutcome::FeedNotRead, badFeed + "could not be checked: the publisher's key is not P-256"},
        {"a byte of the patch changed", [&](RunFixture& t) { t.server.patches[url][1500] ^= 1; },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"held bytes changed",
         [&](RunFixture& t) {
             // The bytes fetched after these are correct, so the change is found only because the
             // digest covers the held part as well as the new one.
             std::string held = t.patch.substr(0, 1000);
             held[10] ^= 1;
             resumeFrom(t, held);
         },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"a byte flipped by another program while the held part is read",
         [&](RunFixture& t) {
             resumeFrom(t, t.patch.substr(0, 1000));
             // The hook attempts a write to the held file from outside just as the run reads it.
             // The run must still finish, and the final file is compared with the patch below, so
             // the flipped byte must not end up in it.
             t.folder.onRead = [&t](const std::string& file) {
                 std::string flipped = t.folder.files[file];
                 flipped[10] ^= 1;
                 if (file == kTemporary)
                     t.folder.WrittenByAnother(file, flipped);
             };
         },
         RunOutcome::PatchingDone, "Continuing download"},
        {"held whole, a byte changed",
         [&](RunFixture& t) {
             std::string held = t.patch;
             // The patch has 3000 bytes, so this is the last one. Nothing is left to fetch, yet
             // the held file must still be digested before it is applied.
             held[2999] ^= 1;
             resumeFrom(t, held);
         },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"a longer patch on the server", [&](RunFixture& t) { t.server.patches[url] += "x"; },
         RunOutcome::DownloadFailed,
         badPatch + "size on the server, 3001 bytes, is not the one the signed feed names, 3000"},
        {"no size", [&](RunFixture& t) { signedWithout(t, "<size>", "<sha256>"); },
         RunOutcome::NoNewPatch, passedOver + "no <size> in a signed feed: " + kStep},
        {"no digest", [&](RunFixture& t) { signedWithout(t, "<sha256>", "</item>"); },
         RunOutcome::NoNewPatch, passedOver + "no <sha256> in a signed feed: " + kStep},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const LogCursor cursor;
        // Signing comes before the row's change, so altered feed or patch bytes no longer agree
        // with what was signed.
        SignFeed();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
        // Only a feed the key refuses is an administrator's event; a missing
        // signature or an unusable key is the feed not read.
        EXPECT_EQ(runEnd.feedRefused, c.logged.find("does not verify") != std::string::npos);
        const bool applied = c.outcome == RunOutcome::PatchingDone;
        EXPECT_EQ(folder.files.count(kFinal), applied ? 1u : 0u);
        if (applied) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 3000
            // bytes.
            EXPECT_TRUE(folder.files[kFinal] == patch);
        }
        // Nothing of a refused patch stays to be resumed or applied.
        EXPECT_FALSE(folder.Exists(kTemporary));
        EXPECT_FALSE(folder.Exists(kRecord));
        EXPECT_EQ(launcher.trace.empty(), !applied);
    }
}

TEST_F(FeedCheckTest, AnUnchangedSignedFeedIsCheckedAgainFromItsKeptBytes)
{
    SignFeed();
    folder.files[kFinal] = "there";
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    // Each run makes two requests, the feed and then its signature, so indexes 2 and 3 belong to
    // the second run.
    ASSERT_EQ(server.requests.size(), 4u);
    EXPECT_TRUE(server.requests[2].options.ifChanged.etag == "\"feed-1\"");
    EXPECT_EQ(server.requests[3].url, kServer + "rss.sig");
    EXPECT_EQ(server.requests[3].options.textLimit, 1024);
    // The feed itself is unchanged, but its signature is fetched and verified on every run, so a
    // kept copy is refused once the signature no longer fits.
    server.signature.back() ^= 1;
    EXPECT_EQ(Run(), RunOutcome::FeedNotRead);
}

TEST_F(FeedCheckTest, ASignedFeedOutOfDateIsRefusedAndThePlayerToldOncePerGame)
{
    const std::string refused = "Could not download " + kServer + "rss/: ";
    const std::string words = "The publisher's feed for Demo Game is out of date, so Velmor cannot tell whether a "
                             "newer patch exists";
    folder.files[kFinal] = "there";
    TempDir programDir;
    // No such file exists yet. Loading from this path also makes it the place where accepted
    // sequences are written, as the check after the first run shows.
    memory.feedSequences.Load(programDir.file("Velmor.sequences"));
    SignFeed();
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    // A line holds the sequence, the time the feed was accepted and the game's name.
    EXPECT_EQ(ReadWholeFile(programDir.file("Velmor.sequences")), "3 1700000000 Demo Game\n");

    // The order of the rows matters. Sequence 3 is already accepted, so 3 passes again and 2 is
    // refused. The expired feed names the very second the clock shows, 1700000000, so a feed is
    // out of date from its expiry time on and not just after it. That row tells the player
    // nothing, because the row before already did for this game.
    struct {
        const char* what;
        std::string claims;
        RunOutcome outcome;
        std::string logged;
        bool toldNow;
    } cases[] = {
        {"the same sequence again", "<game>Demo Game</game><expires>2023-11-21T22:13:20Z</expires><sequence>3</sequence>",
         RunOutcome::PatchWaiting, "", false},
        {"an older one served again",
         "<game>Demo Game</game><expires>2023-11-21T22:13:20Z</expires><sequence>2</sequence>",
         RunOutcome::FeedOutOfDate,
         refused + "the feed, sequence 2, is older than the feed accepted on 2023-11-14T22:13:20Z, sequence 3", true},
        {"expired", "<game>Demo Game</game><expires>2023-11-14T22:13:20Z</expires><sequence>3</sequence>",
         RunOutcome::FeedOutOfDate, refused + "the feed expired at 2023-11-14T22:13:20Z", false},
        {"another game's", "<game>Other Game</game><expires>2023-11-21T22:13:20Z</expires><sequence>3</sequence>",
         RunOutcome::FeedNotRead, refused + "the feed is signed for Other Game", false},
        {"no sequence", "<game>Demo Game</game><expires>2023-11-21T22:13:20Z</expires>", RunOutcome::FeedNotRead,
         refused + "the feed names no <sequence>", false},
        {"a newer one", "<game>Demo Game</game><expires>2023-11-21T22:13:20Z</expires><sequence>4</sequence>",
         RunOutcome::PatchWaiting, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LogCursor cursor;
        // Empties only the list of messages shown, not the run's memory of having told the player,
        // so a repeated message would appear here.
        told.clear();
        channelClaims = c.claims;
        SignFeed();
        // A feed the server changed, not a kept copy.
        memory.keptFeeds = KeptFeeds();
        EXPECT_EQ(Run(), c.outcome);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
        }
        EXPECT_EQ(Message("Feed out of date"), c.toldNow ? words : "<none>");
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        // Holds in both directions: a feed signed for another game or lacking a sequence is
        // refused too, but must not be shown as out of date.
        EXPECT_EQ(written.find("outcome=\"Feed out of date\"") != std::string::npos,
                  c.outcome == RunOutcome::FeedOutOfDate)
            << written;
        // A refusal as out of date is an administrator's event too.
        EXPECT_EQ(runEnd.feedRefused, c.outcome == RunOutcome::FeedOutOfDate);
    }
    // The refused feeds left the record at 3; only the accepted sequence 4 moved it.
    EXPECT_EQ(ReadWholeFile(programDir.file("Velmor.sequences")), "4 1700000000 Demo Game\n");
    // Another game's staleness is its own to tell.
    told.clear();
    // No sequence was accepted for this name before, so 1 is not too old and the expiry alone
    // causes the refusal.
    game.name = "Other Game";
    channelClaims = "<game>Other Game</game><expires>2023-11-14T22:13:20Z</expires><sequence>1</sequence>";
    SignFeed();
    EXPECT_EQ(Run(), RunOutcome::FeedOutOfDate);
    EXPECT_NE(Message("Feed out of date").find("for Other Game"), std::string::npos);
}

TEST_F(FeedCheckTest, FeedAndSignatureRequestsAskCachesToRevalidateAndPatchRequestsDoNot)
{
    SignFeed();
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    // The feed, its signature and the patch make at least three requests. Without this check the
    // loop would also pass on an empty list.
    ASSERT_GE(server.requests.size(), 3u);
    for (const FakeServer::Request& request : server.requests) {
        SCOPED_TRACE(request.url);
        // The signature is included because a stale one from a cache would not fit a newer feed.
        EXPECT_EQ(request.options.revalidate, request.url == kServer + "rss/" || request.url == kServer + "rss.sig");
    }
}

TEST_F(FeedCheckTest, WithoutAKeyTheFeedNeedsNoClaims)
{
    const LogCursor cursor;
    // SignFeed is not called here, so the feed's lack of a game, expiry or sequence does not stop
    // the patch, and no sequence is recorded for later feeds to be measured against.
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_TRUE(memory.feedSequences.Text().empty());
}
