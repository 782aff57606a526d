/*
 * Runs TDownloader end to end and checks what it leaves behind: the files in Updates, the lines in
 * Velmor.log, the requests the server saw and the events reported. SetUp gives each test a game
 * folder and a server folder named after the test. A test then publishes a feed, may plant a
 * partial download with Hold, and calls Run, which blocks until the run signals its event. The
 * feed comes from nginx in nearly every test, while patches that must fail in a set way come from
 * a LoopbackServer that the feed's link points to. ProgramDir has to be set before the first log
 * line, which the global environment sees to.
 */
#include "service/win/Downloader.h"

#include "tests/http/LoopbackServer.h"
#include "base/ProgramDir.h"
#include "base/UniqueHandle.h"
#include "service/core/ResumeRecord.h"
#include "tests/support/FixtureDir.h"
#include "tests/support/NewLines.h"
#include "tests/support/PatchBytes.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The nginx fixture's folder, as Wine shows it.
std::string StateDir()
{
    return FixtureDir("VELMOR_DOWNLOADER_STATE");
}

// True for a folder as well as a file; a failed query of whatever cause counts as absent.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Velmor.log goes to the fixture's folder; its name is fixed by the first line.
class LogInStateDir : public ::testing::Environment {
public:
    // Google Test calls this before the first test's SetUp, so no run can log earlier. It also
    // owns and deletes the environment object.
    void SetUp() override { ProgramDir = StateDir(); }
};
::testing::Environment* const logEnvironment = ::testing::AddGlobalTestEnvironment(new LogInStateDir);

// The 0.9 in this title is the client_ver that SetUp writes to Launcher.cfg, so the two have to be
// changed together.
const char* const kStep = "p_0.10_0.9_client.pkg";
// The due time handed to each run, which only the state file shows.
const UnixTime kDue = 1700000000;

// One game installed at version 0.9 with its own folder on the patch server
// (root\[<folder>\]<test name>\), and runs of TDownloader over it.
// The events a run reports, as the event log would get them.
class RecordedEvents : public ServiceEvents::Sink {
public:
    // Flattens an event to its id and strings joined by "|", such as "4|<game>|Patching
    // failed|...". The type is dropped, so tests cannot check it here.
    void Write(ServiceEvents::Type, unsigned id, const std::vector<std::string>& strings) override
    {
        std::string text = std::to_string(id);
        for (const std::string& part : strings)
            text += "|" + part;
        written.push_back(text);
    }
    std::vector<std::string> written;
};

// Google Test builds a new fixture object for each test, so memory, recorded events and
// feedsServed start fresh, while a test that calls Run twice keeps them between its runs.
class DownloaderRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing is created
        // relative to an empty path.
        ASSERT_FALSE(StateDir().empty()) << "run through ctest: the fixture sets VELMOR_DOWNLOADER_STATE";
        // Reading with >> drops the line end that may follow the address in the file.
        std::istringstream url(ReadWholeFile(StateDir() + "\\base_url"));
        url >> base;
        ASSERT_FALSE(base.empty());
        // The test's name serves as game name, folder name, part of the URL and exe name, which
        // keeps tests apart on disk and in the request log.
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        gameDir = StateDir() + "\\games\\" + name;
        updates = gameDir + "\\Updates";
        // CreateDirectoryA fails for a folder that exists, so files left by an earlier pass stop
        // the test here instead of changing its result.
        ASSERT_TRUE(CreateDirectoryA(gameDir.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(updates.c_str(), nullptr));
        WriteWholeFile(gameDir + "\\Launcher.cfg", "<info><client_ver>0.9</client_ver></info>");
        // 307217 bytes. The number is odd, so a transfer in blocks of an even size ends with a
        // short one.
        patch = PatchBytes(300 * 1024 + 17);
        ServeFrom("");
    }

    // Serves this test's feed and patches under root\[<folder>\]<name>\.
    void ServeFrom(const std::string& folder)
    {
        // For folder "norange" and test T this gives root\norange\T on disk and <base>norange/T/
        // as address. CreateDirectoryA makes just the last folder of a path, so root\norange has
        // to exist beforehand.
        served = StateDir() + "\\root\\" + (folder.empty() ? "" : folder + "\\") + name;
        serverUrl = base + (folder.empty() ? "" : folder + "/") + name + "/";
        CreateDirectoryA(served.c_str(), nullptr);
        CreateDirectoryA((served + "\\rss").c_str(), nullptr);
    }

    // Replaces the whole feed. The items are inserted as they are, after the channel's title, and
    // the run fetches the file by asking for <serverUrl>rss/.
    void ServeFeed(const std::string& items)
    {
        const std::string file = served + "\\rss\\index.xml";
        WriteWholeFile(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>" +
                                 name + "</title>" + items + "</channel></rss>");
        // nginx's ETag and Last-Modified are the file's size and second of
        // change: each feed gets a second of its own, so that a changed feed
        // of the same size never passes for the one before.
        const UniqueHandle stamped(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(stamped);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        // FILETIME counts units of 100 ns in two 32-bit halves, so they are joined for the sum and
        // 10000000 is one second. Two feeds written within the same second get stamps 1 s and 2 s
        // ahead, which still differ in the second that nginx compares.
        ULARGE_INTEGER changed{{now.dwLowDateTime, now.dwHighDateTime}};
        changed.QuadPart += ++feedsServed * 10000000ULL;
        const FILETIME stamp{changed.LowPart, changed.HighPart};
        // The null arguments leave the creation and access times as they are.
        ASSERT_TRUE(SetFileTime(stamped.get(), nullptr, nullptr, &stamp));
    }
    // Nothing is escaped: title and link must already be fit to stand in XML.
    static std::string Item(const std::string& title, const std::string& link)
    {
        return "<item><title>" + title + "</title><link>" + link + "</link></item>";
    }
    // The feed links to any.bin, which is not written here. The run is expected to ask for the
    // file named by the title in the link's folder, so the patch is stored as kStep.
    void ServeStepPatch()
    {
        ServeFeed(Item(kStep, serverUrl + "any.bin"));
        WriteWholeFile(served + "\\" + kStep, patch);
    }

    // Returns the element by value because the document it is parsed into ends with this function.
    // The launcher's name leads to Launcher.cfg and Launcher.exe in gameDir, and only the first of
    // them is created.
    XmlElement EntryFor(const std::string& patchInfoUrl)
    {
        XmlElement document;
        document.parse("<game><name>" + name + "</name><launcher>Launcher</launcher><exe>" + name +
                       ".exe</exe><patch_info_url>" + patchInfoUrl + "</patch_info_url><path>" + gameDir +
                       "</path></game>");
        return *document.getChild("game");
    }

    // One whole run; the launcher is not installed, so a run that downloaded
    // something ends at the failed launcher start.
    void Run(const std::string& patchInfoUrl)
    {
        // Declared before the run so that it outlives it. The run is destroyed when this function
        // returns, so the line its destructor logs is there when the test looks for it.
        AutoResetEvent done;
        TDownloader run(done, EntryFor(patchInfoUrl), kDue, CurrentUnixTime, memory, events);
        ASSERT_EQ(done.Wait(30000), WaitResult::Signaled);
    }
    void Run() { Run(serverUrl); }

    std::string Final() const { return updates + "\\" + kStep; }
    // Bytes stay under this name until the patch is known to be whole; the record of the answer
    // they came from lies beside it with ".record" added.
    std::string Temporary() const { return Final() + ".download"; }
    // Bytes held from an earlier run, and the record of the answer they came
    // from: a patch of this size with this ETag (none: no validator).
    void Hold(const std::string& bytes, std::size_t size, const std::string& etag = "")
    {
        WriteWholeFile(Temporary(), bytes);
        HttpHead first;
        first.status = 200;
        // The size of the whole patch, not of the bytes held: a test that plants 1000 bytes still
        // passes 307217 here.
        first.contentLength = static_cast<long long>(size);
        first.validators.etag = etag;
        WriteWholeFile(Temporary() + ".record", ResumeRecord::Of(first).Text());
    }

    // Ends in "/", since names are appended to it directly.
    std::string base;
    std::string name;
    std::string gameDir;
    std::string updates;
    std::string served;
    std::string serverUrl;
    std::string patch;
    unsigned long long feedsServed = 0;
    // Handed to every run of a test, as the service would keep it between two checks of the same
    // game.
    UpdateRunMemory memory;
    RecordedEvents recorded;
    // Declared after recorded, which it is given at construction: members are built in the order
    // of their declaration.
    ServiceEvents events{recorded, CurrentUnixTime};
    // Created with the fixture, before the test's first run. A test with several runs makes a
    // further reader just before the run it wants to see alone.
    NewLines log{StateDir() + "\\Velmor.log"};
    NewLines requests{StateDir() + "\\nginx\\access.log"};
};

}

TEST_F(DownloaderRun, NewDownloadGetsItsFinalNameAndStartsPatching)
{
    ServeStepPatch();
    // Without its trailing "/" the server address gets one.
    Run(base + name);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 300 KB strings on a mismatch.
    EXPECT_TRUE(ReadWholeFile(Final()) == patch);
    EXPECT_FALSE(Exists(Temporary()));

    EXPECT_NE(log.Find("Downloader.cpp("), "");
    EXPECT_NE(log.Find(":TDownloader::Execute Checking for patches for " + name), "");
    EXPECT_NE(log.Find(":TDownloader::Execute Downloading new patch: " + serverUrl + kStep), "");
    // No Launcher.exe exists in gameDir, so the attempt to start it fails. The line still proves
    // that the run got past the download and on to patching.
    EXPECT_NE(log.Find(":TDownloader::ApplyPatches Failed to start patching using " + gameDir +
                       "\\Launcher.exe. GetLastError="),
              "");
    EXPECT_NE(log.Find(":~TDownloader::TDownloader "), "");
    // The administrators hear of the launcher that did not start.
    ASSERT_EQ(recorded.written.size(), 1u);
    // rfind with position 0 finds a match only at the very start, so comparing it with 0 means
    // "begins with". The text after the prefix is left open.
    EXPECT_EQ(recorded.written[0].rfind("4|" + name + "|Patching failed|", 0), 0u) << recorded.written[0];

    // Exactly one request for the feed and one for the patch, in that order; "range=-" stands for
    // a request without a Range header.
    const std::vector<std::string> lines = requests.Get();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("GET /" + name + "/rss/ 200 range=- ua=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/1.0 bytes="), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("GET /" + name + "/" + kStep + " 200 range=- ", 0), 0u) << lines[1];
}

TEST_F(DownloaderRun, PartialFileIsResumedWithARange)
{
    ServeStepPatch();
    // Bytes 0 to 999 are held, so the request has to start at byte 1000. The record has no ETag,
    // and the matching size alone is enough to resume.
    Hold(patch.substr(0, 1000), patch.size());
    Run();
    EXPECT_TRUE(ReadWholeFile(Final()) == patch);
    EXPECT_FALSE(Exists(Temporary()));
    EXPECT_FALSE(Exists(Temporary() + ".record"));
    EXPECT_NE(log.Find(":TDownloader::Execute Continuing download: " + serverUrl + kStep), "");
    EXPECT_NE(requests.Find("GET /" + name + "/" + kStep + " 206 range=bytes=1000- "), "");
}

TEST_F(DownloaderRun, PartialFileOfAnotherVersionStartsOver)
{
    ServeStepPatch();
    // The held bytes are all 'X' and not a start of the patch, so any of them kept in the final
    // file would make the comparison fail.
    Hold(std::string(1000, 'X'), patch.size(), "\"another-version\"");
    Run();
    EXPECT_TRUE(ReadWholeFile(Final()) == patch) << ReadWholeFile(Final()).size() << " bytes";
    EXPECT_FALSE(Exists(Temporary() + ".record"));
    // The server's copy is not the one named: it sends all of it.
    EXPECT_NE(requests.Find("GET /" + name + "/" + kStep + " 200 range=bytes=1000- "), "");
    EXPECT_NE(log.Find("starts over"), "");
}

TEST_F(DownloaderRun, ServerIgnoringTheRangeMakesTheFileStartOver)
{
    ServeFrom("norange");
    ServeStepPatch();
    // The record names no ETag, so here it is the server's folder and not a changed version that
    // brings a 200 to a ranged request. Appending that answer would give 1000 + 307217 = 308217
    // bytes, which is why the size is printed on failure.
    Hold(std::string(1000, 'X'), patch.size());
    Run();
    EXPECT_TRUE(ReadWholeFile(Final()) == patch) << ReadWholeFile(Final()).size() << " bytes";
    EXPECT_NE(requests.Find(" 200 range=bytes=1000- "), "");
    EXPECT_NE(log.Find("starts over"), "");
}

TEST_F(DownloaderRun, PartialFileHoldingTheWholePatchIsCompleted)
{
    ServeStepPatch();
    // All 307217 bytes are held, so the run asks from byte 307217, one past the last, and the
    // server answers 416. That alone does not show the file is right, so a request for bytes=0-0
    // follows, whose 206 tells the total size. Held and total agree, and the file gets its final
    // name.
    Hold(patch, patch.size());
    Run();
    EXPECT_TRUE(ReadWholeFile(Final()) == patch);
    EXPECT_FALSE(Exists(Temporary()));
    EXPECT_NE(requests.Find(" 416 range=bytes=" + std::to_string(patch.size()) + "- "), "");
    EXPECT_NE(requests.Find(" 206 range=bytes=0-0 "), "");
    EXPECT_NE(log.Find(std::string(kStep) + " was complete already"), "");
    // A patch found complete is applied like one just downloaded.
    EXPECT_NE(log.Find("Failed to start patching using "), "");
}

TEST_F(DownloaderRun, PartialFileLargerThanThePatchStartsOver)
{
    ServeStepPatch();
    // Four bytes too many: 307221 held against 307217. This run only removes the file and fails;
    // the fresh download is left to a later run, so neither name exists afterwards.
    Hold(patch + "more", patch.size());
    Run();
    EXPECT_FALSE(Exists(Final()));
    EXPECT_FALSE(Exists(Temporary()));
    EXPECT_NE(log.Find(":TDownloader::Execute Download failed: The file holds " + std::to_string(patch.size() + 4) +
                       " bytes, more than the patch's " + std::to_string(patch.size()) + ": it starts over"),
              "");
    EXPECT_EQ(log.Find("Failed to start patching"), "");
}

TEST_F(DownloaderRun, ExistingFinalFileIsNeitherRequestedNorApplied)
{
    ServeStepPatch();
    // The content is deliberately not the patch: an existing final name is enough for the run to
    // leave the file alone.
    WriteWholeFile(Final(), "already here");
    Run();
    EXPECT_EQ(ReadWholeFile(Final()), "already here");
    // The one request is for the feed.
    EXPECT_EQ(requests.Get().size(), 1u);
    EXPECT_EQ(log.Find("Downloading new patch"), "");
    EXPECT_EQ(log.Find("Starting "), "");
}

TEST_F(DownloaderRun, FileNamesThatCouldLeaveUpdatesAreNeverWritten)
{
    // Joined to Updates, this title would resolve to a file in gameDir, which is where the test
    // looks for it. The second item starts with the device name nul, which Windows reserves even
    // with an extension, and the third has the device name CON as its link.
    const std::string outside = "..\\escaped_0.11_0.9_client.pkg";
    ServeFeed(Item(outside, serverUrl + "x") + Item("nul.p_0.12_0.9_client.pkg", serverUrl + "x") +
              Item("p_0.13_client.pkg", "CON"));
    Run();
    EXPECT_FALSE(Exists(gameDir + "\\escaped_0.11_0.9_client.pkg"));
    EXPECT_FALSE(Exists(gameDir + "\\escaped_0.11_0.9_client.pkg.download"));
    // One line for each of the three items, and no patch request follows.
    EXPECT_EQ(log.Count(":TDownloader::getValidPatches Patch passed over, "), 3);
    EXPECT_EQ(requests.Get().size(), 1u);
    EXPECT_EQ(log.Find("Downloading new patch"), "");
}

// Text from the feed is quoted in the log as one line of bounded length.
TEST_F(DownloaderRun, FeedTextInLogLinesIsPrintableAndCut)
{
    // A step patch under a long name, and an item passed over whose title
    // holds a bare CR before text that looks like a line of the log.
    const std::string longStep = std::string(180, 'l') + "_0.10_0.9_client.pkg";
    // If the CR went into the log unchanged, the text after it could pass for an entry of its own.
    const std::string forged = "q\r1700000000.0000000001 1(1) Downloader.cpp(1):TDownloader::Execute " +
                               std::string(300, 'f') + "_0.11_0.9_client.pkg";
    ServeFeed(Item(longStep, serverUrl + "any.bin") + Item(forged, serverUrl + "any.bin"));
    Run();

    const std::string started = log.Find(":TDownloader::Execute Downloading new patch: ");
    // The title is 180 + 20 = 200 characters, so with the address before it the text exceeds 200
    // and is cut there, with "..." added. The '\r' is the log line's own ending.
    const std::string shown = (serverUrl + longStep).substr(0, 200) + "...\r";
    ASSERT_GE(started.size(), shown.size());
    EXPECT_EQ(started.substr(started.size() - shown.size()), shown);

    const std::string passed = log.Find(":TDownloader::getValidPatches Patch passed over, ");
    // The only CR left is the one that ends the line; the one in the title shows as '?'.
    EXPECT_EQ(passed.find('\r'), passed.size() - 1) << passed;
    EXPECT_NE(passed.find(": q?1700000000.0000000001 1(1) "), std::string::npos) << passed;
    // Three f's, three dots, the bracket and the CR make the eight characters compared: the
    // title's tail was cut off.
    EXPECT_EQ(passed.substr(passed.size() - 8), "fff...)\r");
    EXPECT_LT(passed.size(), 600u);
}

TEST_F(DownloaderRun, FeedFailuresAreLoggedWithTheirPrefixAndReason)
{
    LoopbackServer endless(LoopbackServer::Behaviour::EndlessText);
    // Each case is one run with its own patch_info_url. The prefix shows which kind of exception
    // getValidPatches logged, and the reason must appear in the line Execute logs for the same
    // address. The first case works because no feed has been written for this test. The cap of
    // 2097152 bytes is 2 * 1024 * 1024.
    struct Case {
        const char* what;
        std::string url;
        const char* prefix;
        const char* reason;
    } cases[] = {
        {"missing feed", serverUrl, ":TDownloader::getValidPatches Exception: ", " 404 Not Found"},
        {"redirect", base + "redirect/", ":TDownloader::getValidPatches Exception: ", " 302 "},
        {"no rss", serverUrl + "bad/", ":TDownloader::getValidPatches XmlException: ", " not in <"},
        {"endless feed", endless.BaseUrl(), ":TDownloader::getValidPatches Exception: ",
         "Answer too large: over 2097152 bytes"},
    };
    CreateDirectoryA((served + "\\bad").c_str(), nullptr);
    CreateDirectoryA((served + "\\bad\\rss").c_str(), nullptr);
    // Well-formed XML with another root, so parsing succeeds and the failure comes from looking
    // for <rss>.
    WriteWholeFile(served + "\\bad\\rss\\index.xml", "<feed><channel/></feed>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reader for each case, since several cases log the same prefix and an earlier line
        // would satisfy a later check.
        NewLines caseLog(StateDir() + "\\Velmor.log");
        Run(c.url);
        EXPECT_NE(caseLog.Find(c.prefix), "");
        const std::string line = caseLog.Find(":TDownloader::Execute Could not download " + c.url + "rss/: ");
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    // A request for /elsewhere/ would mean that the 302 had been followed instead of reported.
    EXPECT_EQ(requests.Find("/elsewhere/"), "");
}

TEST_F(DownloaderRun, AnUnchangedFeedIsTakenFromTheKeptCopy)
{
    ServeStepPatch();
    Run();
    ASSERT_TRUE(ReadWholeFile(Final()) == patch);

    // Unchanged: answered 304, and the kept text still chooses the patch.
    DeleteFileA(Final().c_str());
    NewLines second(StateDir() + "\\Velmor.log");
    NewLines secondRequests(StateDir() + "\\nginx\\access.log");
    Run();
    EXPECT_NE(second.Find(":TDownloader::getValidPatches The feed of " + name + " is unchanged, using the kept copy"),
              "");
    EXPECT_NE(secondRequests.Find("GET /" + name + "/rss/ 304 "), "");
    EXPECT_TRUE(ReadWholeFile(Final()) == patch);

    // Changed: read and used anew.
    ServeFeed(Item(kStep, serverUrl + "any.bin") + Item("nul.p_0.12_0.9_client.pkg", serverUrl + "x"));
    NewLines third(StateDir() + "\\Velmor.log");
    NewLines thirdRequests(StateDir() + "\\nginx\\access.log");
    Run();
    EXPECT_EQ(third.Find("is unchanged"), "");
    // The item with the nul title is only in the new feed, so its being passed over shows that the
    // new text was read.
    EXPECT_EQ(third.Count(":TDownloader::getValidPatches Patch passed over, "), 1);
    EXPECT_NE(thirdRequests.Find("GET /" + name + "/rss/ 200 "), "");
}

TEST_F(DownloaderRun, BodyCutShortKeepsTheTemporaryName)
{
    LoopbackServer server(LoopbackServer::Behaviour::CloseInBody);
    // The feed still comes from nginx and only the patch from the loopback server, so just the
    // patch transfer is disturbed.
    ServeFeed(Item(kStep, server.BaseUrl() + "x"));
    Run();
    EXPECT_FALSE(Exists(Final()));
    // The bytes that arrived before the connection closed are kept for a later run to resume.
    EXPECT_EQ(ReadWholeFile(Temporary()), std::string(100, 'c'));
    EXPECT_NE(log.Find(":TDownloader::Execute Download failed: "), "");
    EXPECT_EQ(log.Find("Failed to start patching"), "");
}

// Answers whose body is cut short or runs long, or whose head cannot be
// believed: none gives the patch its final name, each fails with its reason,
// and the temporary file stays only where its bytes are a true start of the
// patch, so that the next run resumes it.
TEST_F(DownloaderRun, AnswersThatAreNotTheWholePatchNeverGetTheFinalName)
{
    const std::string whole = PatchBytes(2000);
    // Without a length the body ends where the connection does, so a cut looks like a regular end.
    // The run then needs the total from a second request.
    const std::string closeDelimited = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    // Answers the bytes=0-0 request: one byte of content, and the patch's full size of 2000 after
    // the slash.
    const std::string toldTotal = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-0/2000\r\n"
                                  "Content-Length: 1\r\n\r\n" +
                                  whole.substr(0, 1);
    const std::string partFrom1000 = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-1999/2000\r\n";
    // Differs from an empty string, which stands for a file that exists with no bytes in it.
    const std::string none = "(none)";
    // The chunk size 3e8 is hexadecimal for 1000, and the closing zero chunk is left out.
    // "trailer" adds 7 bytes to 2000, hence 2007. The range 1000-1999 announces 1000 bytes, so
    // 1000 held plus 1000 accepted make the whole patch, yet the surplus still fails the run. In
    // the last case the range's end is the largest signed 64-bit number, so counting its bytes as
    // end - start + 1 would overflow.
    struct Case {
        const char* what;
        std::string held;                  // the temporary file before the run; none: no file
        std::vector<std::string> answers;  // to the download, then to the bytes=0-0 request
        std::string reason;
        std::string left;  // the temporary file after the run; none: removed
    } cases[] = {
        {"chunked 200 cut short", none,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + whole.substr(0, 1000) + "\r\n",
          toldTotal},
         "Transfer ended at byte 1000 of 2000", whole.substr(0, 1000)},
        {"close-delimited 200 cut short, size learnt", none, {closeDelimited + whole.substr(0, 1000), toldTotal},
         "Transfer ended at byte 1000 of 2000", whole.substr(0, 1000)},
        {"close-delimited 200 cut short, size never told", none,
         {closeDelimited + whole.substr(0, 1000), closeDelimited + whole},
         "Size of the patch unknown: neither the answer nor a request for bytes=0-0 told it", ""},
        {"close-delimited 200 longer than the patch", none, {closeDelimited + whole + "trailer", toldTotal},
         "The file holds 2007 bytes, more than the patch's 2000: it starts over", none},
        {"206 carrying more than its range", whole.substr(0, 1000),
         {partFrom1000 + "Connection: close\r\n\r\n" + whole.substr(1000) + std::string(4000, 'x')},
         "Answer body longer than the 1000 bytes announced", whole},
        {"206 whose length is not its range's", whole.substr(0, 1000),
         {partFrom1000 + "Content-Length: 5000\r\n\r\n" + whole.substr(1000) + std::string(4000, 'x')},
         "Content-Length 5000 does not match Content-Range \"bytes 1000-1999/2000\"", whole.substr(0, 1000)},
        {"overflowing Content-Range", none,
         {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9223372036854775807/*\r\nConnection: close\r\n\r\n" +
          whole.substr(0, 100)},
         "Unexpected answer: status 206, Content-Range \"bytes 0-9223372036854775807/*\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one game folder, so what the case before left must go first, the record
        // included.
        DeleteFileA(Final().c_str());
        DeleteFileA(Temporary().c_str());
        DeleteFileA((Temporary() + ".record").c_str());
        if (c.held != none)
            Hold(c.held, whole.size());
        LoopbackServer server(c.answers);
        // Every case has its own server, so the feed is written anew with that server's address.
        ServeFeed(Item(kStep, server.BaseUrl() + "x"));
        NewLines caseLog(StateDir() + "\\Velmor.log");
        Run();
        EXPECT_FALSE(Exists(Final()));
        EXPECT_NE(caseLog.Find(":TDownloader::Execute Download failed: " + c.reason), "");
        if (c.left == none)
            EXPECT_FALSE(Exists(Temporary()));
        else
            EXPECT_TRUE(ReadWholeFile(Temporary()) == c.left) << ReadWholeFile(Temporary()).size() << " bytes";
        EXPECT_EQ(caseLog.Find("Starting "), "");
        const std::vector<std::string> heads = server.Requests();
        // The server plays one answer per request, so equal counts mean that the run made no
        // request more or less than the case foresees.
        EXPECT_EQ(heads.size(), c.answers.size());
        if (heads.size() > 1) {
            EXPECT_NE(heads[1].find("\r\nRange: bytes=0-0\r\n"), std::string::npos) << heads[1];
        }
    }
}

TEST_F(DownloaderRun, DestroyingTheRunBreaksOffAHangingTransfer)
{
    LoopbackServer server(LoopbackServer::Behaviour::StallInBody);
    ServeFeed(Item(kStep, server.BaseUrl() + "x"));
    // Lives outside the block so that it can be checked after the run is destroyed.
    AutoResetEvent done;
    {
        TDownloader run(done, EntryFor(serverUrl), kDue, CurrentUnixTime, memory, events);
        ASSERT_TRUE(server.WaitForRequest(20000));
        // WaitForRequest tells only that the request arrived; the pause lets the ten bytes of the
        // body reach the temporary file.
        Sleep(300);
        const auto start = std::chrono::steady_clock::now();
        // Called directly so that it can be timed. Three seconds is far less than a run waiting
        // out the stalled server would take.
        run.StopAndWait();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    // A run that is broken off signals its event too, so whoever waits on it is not left hanging.
    EXPECT_EQ(done.Wait(0), WaitResult::Signaled);
    EXPECT_FALSE(Exists(Final()));
    EXPECT_EQ(ReadWholeFile(Temporary()), std::string(10, 's'));
    EXPECT_NE(log.Find(":TDownloader::Execute Download failed: "), "");
    EXPECT_EQ(log.Find("Starting "), "");
}

TEST_F(DownloaderRun, ConstructionFailsWithoutWhatTheRunNeeds)
{
    AutoResetEvent done;
    // Complete except for <exe>, so the exception can only be about that.
    XmlElement noExe;
    noExe.parse("<game><name>g</name><launcher>Launcher</launcher><patch_info_url>u</patch_info_url><path>" +
                gameDir + "</path></game>");
    try {
        TDownloader run(done, *noExe.getChild("game"), kDue, CurrentUnixTime, memory, events);
        ADD_FAILURE() << "constructed without exe";
    } catch (const XmlException& error) {
        EXPECT_EQ(error.message, "<exe> not in <game>");
    }

    // From here the entry is complete again and only the launcher's configuration is at fault.
    DeleteFileA((gameDir + "\\Launcher.cfg").c_str());
    try {
        TDownloader run(done, EntryFor(serverUrl), kDue, CurrentUnixTime, memory, events);
        ADD_FAILURE() << "constructed without the launcher's configuration";
    } catch (const XmlException& error) {
        EXPECT_EQ(error.message, "Could not open file");
    }

    // The player may write the launcher's configuration: one past the size
    // cap is not read.
    WriteWholeFile(gameDir + "\\Launcher.cfg", "<info><client_ver>0.9</client_ver>" +
                                                    std::string(XmlElement::defaultLoadLimit, ' ') + "</info>");
    try {
        TDownloader run(done, EntryFor(serverUrl), kDue, CurrentUnixTime, memory, events);
        ADD_FAILURE() << "constructed with an oversize launcher configuration";
    } catch (const XmlException& error) {
        // The padding alone equals the limit and the tags take the file past it. The XML is well
        // formed, so only its size can be the reason.
        EXPECT_EQ(error.code, XmlException::FileTooLarge);
    }
    // No thread ran, so nothing was signalled.
    EXPECT_EQ(done.Wait(0), WaitResult::Timeout);
    EXPECT_EQ(log.Count("Checking for patches"), 0);
}
