#include "service/core/UpdateRun.h"

#include "base/RecordedUserMessages.h"
#include "tests/support/EndlessLog.h"
#include "tests/support/PatchBytes.h"
#include "base/SecurityDescriptorText.h"
#include "service/core/LauncherLogWatch.h"
#include "service/core/SpaceReserve.h"
#include "service/core/ResumeRecord.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGame = "C:\\Games\\Demo";
const std::string kUpdates = kGame + "\\Updates";
const std::string kConfig = kGame + "\\Demo.cfg";
const std::string kLog = kGame + "\\Demo.log";
const std::string kServer = "http://patches.example/eu/";
const std::string kStep = "demo_0.10_0.9_client.pkg";
const std::string kFinal = kUpdates + "\\" + kStep;
const std::string kTemporary = kFinal + ".download";
const std::string kRecord = kTemporary + ".record";

std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Another build under the same title: no byte in the place of the first's.
std::string Reissued(std::size_t size)
{
    std::string bytes = PatchBytes(size);
    for (char& c : bytes)
        c = static_cast<char>(c ^ 0x5A);
    return bytes;
}

std::string ConfigAt(const std::string& version)
{
    return "<info><client_ver>" + version + "</client_ver></info>";
}

// The game's folder in memory: its files by full name, and the names that
// lead out of it.
class FakeFolder : public UpdateRun::GameFolder {
public:
    class File : public UpdateRun::OpenFile {
    public:
        File(FakeFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {}
        ~File() override
        {
            if (discarded_)
                folder_.files.erase(name_);
        }
        void Write(const char* data, std::size_t size) override
        {
            if (folder_.fullAfter >= 0 &&
                static_cast<long long>(folder_.files[name_].size() + size) > folder_.fullAfter)
                throw PlatformError("There is not enough space on the disk");
            folder_.files[name_].append(data, size);
        }
        long long Size() const override { return static_cast<long long>(folder_.files[name_].size()); }
        void Discard() override { discarded_ = true; }

    private:
        FakeFolder& folder_;
        std::string name_;
        bool discarded_ = false;
    };

    bool Exists(const std::string& file) override { return files.count(file) != 0; }
    std::unique_ptr<UpdateRun::OpenFile> Create(const std::string& file) override
    {
        Refuse(file);
        files[file].clear();
        return std::unique_ptr<UpdateRun::OpenFile>(new File(*this, file));
    }
    std::unique_ptr<UpdateRun::OpenFile> Resume(const std::string& file) override
    {
        Refuse(file);
        return std::unique_ptr<UpdateRun::OpenFile>(new File(*this, file));
    }
    std::unique_ptr<std::istream> OpenToRead(const std::string& file) override
    {
        Refuse(file);
        if (file == kLog && endlessLog != nullptr)
            return std::unique_ptr<std::istream>(new std::istream(endlessLog));
        if (!Exists(file))
            return nullptr;
        return std::unique_ptr<std::istream>(new std::istringstream(files[file]));
    }
    std::string ExistingRefusal(const std::string& file) override { return RefusalOf(file); }
    unsigned long RenameInside(const std::string& file, const std::string& newName) override
    {
        Refuse(file);
        const std::string target = file.substr(0, file.rfind('\\') + 1) + newName;
        if (Exists(target))
            return 183;
        files[target] = files[file];
        files.erase(file);
        return 0;
    }
    long long FreeBytes(const std::string& folder) override
    {
        spaceAskedFor.push_back(folder);
        return freeBytes;
    }

    std::map<std::string, std::string> files;
    std::set<std::string> leadingOut;
    // Read in place of the launcher's log, when set.
    std::streambuf* endlessLog = nullptr;
    long long fullAfter = -1;
    long long freeBytes = 1LL << 40;
    std::vector<std::string> spaceAskedFor;

private:
    std::string RefusalOf(const std::string& file) const
    {
        return leadingOut.count(file) ? file + " leads out of " + kGame : "";
    }
    void Refuse(const std::string& file) const
    {
        const std::string refusal = RefusalOf(file);
        if (!refusal.empty())
            throw PlatformError(refusal);
    }
};

// A patch server: the feed, and patch files served with ranges. Every request
// is kept with its options.
class FakeServer : public HttpRequests {
public:
    struct Request {
        std::string url;
        HttpRequestOptions options;
        bool head;
    };

    void Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, false});
        if (onGet)
            onGet();
        if (patchBusy != 0)
            throw HttpError("Status " + std::to_string(patchBusy), patchBusy, retryAfter);
        const std::string& body = Patch(url);
        HttpHead head = HeadOf(body);
        std::size_t from = 0;
        if (Ranged(body, options)) {
            from = std::stoul(options.range.substr(6));
            if (from >= body.size())
                throw HttpError("Status 416", 416);
            head.status = 206;
            head.contentRange =
                "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size());
        }
        head.contentLength = static_cast<long long>(body.size() - from);
        if (announcedLength != 0)
            head.contentLength = announcedLength;
        sink.Begin(head);
        // A body cut short arrives as if whole, as the system's client reports it.
        const std::size_t end = cutAt >= 0 ? std::min(body.size(), static_cast<std::size_t>(cutAt)) : body.size();
        for (std::size_t at = from; at < end;) {
            const std::size_t piece = pieceSize != 0 ? std::min(pieceSize, end - at) : end - at;
            sink.Write(body.data() + at, piece);
            at += piece;
            if (onPiece)
                onPiece();
        }
    }
    HttpHead GetHead(const std::string& url, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, true});
        if (onHead)
            onHead();
        if (probeFails)
            throw HttpError("Status 500 Internal Server Error", 500);
        const std::string& body = Patch(url);
        HttpHead head = HeadOf(body);
        if (Ranged(body, options)) {
            head.status = 206;
            head.contentLength = 1;
            head.contentRange = "bytes 0-0/" + std::to_string(body.size());
        } else {
            head.contentLength = static_cast<long long>(body.size());
        }
        return head;
    }
    HttpTextAnswer GetText(const std::string& url, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, false});
        HttpTextAnswer answer;
        if (url == kServer + "rss.sig" && !signature.empty()) {
            answer.text = answer.bytes = signature;
            return answer;
        }
        if (url != feedUrl || feedFails)
            throw HttpError("Status 404 Not Found", 404);
        if (feedBusy != 0)
            throw HttpError("Status " + std::to_string(feedBusy), feedBusy, retryAfter);
        answer.validators.etag = "\"feed-1\"";
        if (options.ifChanged.etag == answer.validators.etag) {
            answer.notModified = true;
        } else {
            answer.text = feed;
            answer.bytes = FeedBytes();
        }
        return answer;
    }
    void Disconnect() override {}

    void Publish(const std::string& title, const std::string& bytes)
    {
        patches[kServer + "files/" + title] = bytes;
        feed = "<rss><channel><item><title>" + title + "</title><link>" + kServer + "files/x</link></item>"
               "</channel></rss>";
    }
    // What the server sends, before the client's decoding drops the byte
    // order mark: what the publisher signed.
    std::string FeedBytes() const { return "\xEF\xBB\xBF" + feed; }
    int RequestsFor(const std::string& title) const
    {
        int count = 0;
        for (const Request& request : requests)
            count += request.url == kServer + "files/" + title ? 1 : 0;
        return count;
    }

    std::string feedUrl = kServer + "rss/";
    std::string feed = "<rss><channel></channel></rss>";
    // Served beside the feed; empty: none.
    std::string signature;
    std::map<std::string, std::string> patches;
    std::vector<Request> requests;
    bool feedFails = false;
    bool ignoreRange = false;
    // Answers a range whatever If-Range says.
    bool ignoreIfRange = false;
    bool sendsETag = true;
    long long cutAt = -1;
    // The Content-Length the patch's answer announces instead of its own:
    // -1 for none; 0 keeps the true one.
    long long announcedLength = 0;
    bool probeFails = false;
    // A status with which the feed or the patch request fails, and the
    // Retry-After it carries.
    int feedBusy = 0;
    int patchBusy = 0;
    std::string retryAfter;
    std::function<void()> onGet;
    std::function<void()> onHead;
    // The body in pieces of this size (0: one piece), each followed by
    // onPiece.
    std::size_t pieceSize = 0;
    std::function<void()> onPiece;

    // Each version of a file has its own.
    static std::string ETagOf(const std::string& body)
    {
        return "\"" + std::to_string(std::hash<std::string>()(body)) + "\"";
    }
    // A 200's head for the whole file, as the first answer of a download.
    HttpHead HeadOf(const std::string& body) const
    {
        HttpHead head;
        head.status = 200;
        head.contentLength = static_cast<long long>(body.size());
        if (sendsETag)
            head.validators.etag = ETagOf(body);
        return head;
    }

private:
    bool Ranged(const std::string& body, const HttpRequestOptions& options) const
    {
        return !options.range.empty() && !ignoreRange &&
               (ignoreIfRange || options.ifRange.empty() || options.ifRange == ETagOf(body));
    }
    const std::string& Patch(const std::string& url)
    {
        const auto found = patches.find(url);
        if (found == patches.end())
            throw HttpError("Status 404 Not Found", 404);
        return found->second;
    }
};

const char kAdministratorsOnly[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
const char kUsersWrite[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;BU)";

// The launcher and the processes: what runs, whether the program can be held
// and started, and what the started launcher writes into its log and its
// configuration. The trace shows what the run did with it.
class FakeLauncher : public UpdateRun::Launcher {
public:
    explicit FakeLauncher(FakeFolder& folder) : folder_(&folder) {}

    bool ProgramRunning(const std::string& fileName) override { return running.count(fileName) != 0; }
    bool Hold(unsigned long& error) override
    {
        trace.push_back("hold");
        if (!holdRefusal.empty())
            throw PlatformError(holdRefusal);
        error = holdError;
        return holdError == 0;
    }
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override
    {
        for (LauncherTrust::Guard& guard : guards) {
            guard.read = true;
            guard.facts = ReadSecurityDescriptorText(guard.path == kGame ? folderRights : kAdministratorsOnly);
        }
    }
    Started Start() override
    {
        trace.push_back("start");
        Started started;
        started.started = startError == 0;
        started.error = startError;
        started.handedOver = followed_;
        started.followed = followed_;
        if (!started.started)
            return started;
        if (onStart)
            onStart();
        for (const std::string& line : logLines)
            folder_->files[kLog] += Utf16(line + "\r\n");
        if (!versionAfter.empty())
            folder_->files[kConfig] = ConfigAt(versionAfter);
        return started;
    }
    bool WaitForExit(unsigned) override
    {
        if (onWait)
            onWait();
        return exited;
    }
    bool FindRestarted() override { return false; }
    void CloseWindows() override
    {
        trace.push_back("close");
        exited = true;
    }
    void Pause(unsigned) override {}
    void Release() override { trace.push_back("release"); }

    std::set<std::string> running;
    std::string holdRefusal;
    unsigned long holdError = 0;
    unsigned long startError = 0;
    bool followed_ = true;
    const char* folderRights = kAdministratorsOnly;
    std::vector<std::string> logLines{"12:00:00 Applying", "12:00:01 Update complete"};
    std::string versionAfter = "0.10";
    bool exited = false;
    std::function<void()> onWait;
    std::function<void()> onStart;
    std::vector<std::string> trace;

private:
    FakeFolder* folder_;
};

// A signature only the fake key makes, over exactly these bytes.
std::string Signed(const std::string& message)
{
    return "signature " + std::to_string(std::hash<std::string>()(message));
}

class FakeKey : public PublisherSignature {
public:
    bool Verify(const std::string& message, const std::string& derSignature) override
    {
        if (!refusal.empty())
            throw PlatformError(refusal);
        return derSignature == Signed(message);
    }
    std::string refusal;
};

// Any deterministic function of every byte will do: the run's decisions are
// tested here, the digest itself under Wine.
std::string DigestOf(const std::string& bytes)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(std::hash<std::string>()(bytes)));
    return hex + std::string(48, '0');
}

class FakeDigest : public PatchDigest {
public:
    void Update(const char* data, std::size_t size) override { bytes_.append(data, size); }
    std::string Final() override
    {
        const std::string digest = DigestOf(bytes_);
        bytes_.clear();
        return digest;
    }

private:
    std::string bytes_;
};

// What the machine says of its clock, power and line.
class FakeSignals : public DownloadConditions::Signals {
public:
    int LocalSecondOfDay() override { return second; }
    DownloadConditions::Signal OnBattery() override { return battery; }
    DownloadConditions::Signal Metered() override { return metered; }

    int second = 12 * 3600;
    DownloadConditions::Signal battery = DownloadConditions::Signal::No;
    DownloadConditions::Signal metered = DownloadConditions::Signal::No;
};

// Whether a line the cursor saw holds the text.
bool Logged(const LogCursor& cursor, const std::string& text)
{
    for (const LogLine& line : cursor.Lines())
        if (line.message.find(text) != std::string::npos)
            return true;
    return false;
}

class UpdateRunTest : public ::testing::Test {
public:
    // Also between the rows of a table: everything as a new run finds it.
    void SetUp() override
    {
        ClearRecordedUserMessages();
        folder = FakeFolder();
        server = FakeServer();
        launcher = FakeLauncher(folder);
        memory = UpdateRunMemory();
        signedFeeds = false;
        key = FakeKey();
        terminated = false;
        conditions = nullptr;
        awakeTrace.clear();
        clock = 1700000000;
        folder.files[kConfig] = ConfigAt("0.9");
        patch = PatchBytes(3000);
        server.Publish(kStep, patch);
        game.name = "Demo Game";
        game.path = kGame;
        game.patchInfoUrl = kServer;
        game.launcher = "Demo";
        game.exe = "DemoGame.exe";
        game.time = "1700000000";
    }

    RunOutcome Run()
    {
        UpdateRun::Sides sides{server,
                               folder,
                               launcher,
                               [this] { return terminated; },
                               [this] { return clock; },
                               [this] { return steadyMs; },
                               state.file("Velmor.state"),
                               [this] { return downloadRate; },
                               signedFeeds ? &key : nullptr,
                               [] { return std::unique_ptr<PatchDigest>(new FakeDigest); },
                               conditions,
                               [this](bool awake) { awakeTrace.push_back(awake); },
                               [this](const std::string& except) {
                                   for (const std::string& program : launcher.running)
                                       if (program != except)
                                           return true;
                                   return false;
                               }};
        UpdateRun run(game, memory, sides);
        run.Execute();
        run.SaveState();
        return run.Outcome();
    }

    // The publisher's key is installed, and the feed names the patch's size
    // and digest and is signed.
    void SignFeed(const std::string& itemExtra = "")
    {
        signedFeeds = true;
        server.feed = "<rss><channel><item><title>" + kStep + "</title><link>" + kServer + "files/x</link><size>" +
                      std::to_string(patch.size()) + "</size><sha256>" + DigestOf(patch) + "</sha256>" + itemExtra +
                      "</item></channel></rss>";
        server.signature = Signed(server.FeedBytes());
    }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const RecordedUserMessage& message : RecordedUserMessages())
            captions.push_back(message.caption);
        return captions;
    }
    std::string Message(const std::string& caption) const
    {
        for (const RecordedUserMessage& message : RecordedUserMessages())
            if (message.caption == caption)
                return message.text;
        return "<none>";
    }

    GameEntry game;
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
    FakeKey key;
    TempDir state;
    LogCursor log;
    // What holds the download back; null for nothing.
    DownloadConditions* conditions = nullptr;
    // Each request to keep the machine awake (true) and its end (false).
    std::vector<bool> awakeTrace;
};

TEST_F(UpdateRunTest, APatchIsDownloadedWholeAndAppliedByTheLauncher)
{
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_TRUE(folder.files[kFinal] == patch);
    EXPECT_FALSE(folder.Exists(kTemporary));
    EXPECT_FALSE(folder.Exists(kRecord));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloading new patch", "Patching", "Patching done"}));
    EXPECT_EQ(launcher.trace, (std::vector<std::string>{"hold", "start", "close", "release"}));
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

TEST_F(UpdateRunTest, TheStateFileHoldsTimesBeyond2038)
{
    clock = 2208988805;  // 2040
    game.time = "2208992400";
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("last_check=\"2208988805\""), std::string::npos) << written;
    EXPECT_NE(written.find("next_check=\"2208992400\""), std::string::npos) << written;
}

TEST_F(UpdateRunTest, TheFeedDecidesWhetherAnythingIsFetched)
{
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;
        RunOutcome outcome;
        int patchRequests;
        std::string logged;
    } cases[] = {
        {"feed fails", [](UpdateRunTest& t) { t.server.feedFails = true; }, RunOutcome::FeedNotRead, 0,
         "Could not download http://patches.example/eu/rss/: Status 404 Not Found"},
        {"feed not rss", [](UpdateRunTest& t) { t.server.feed = "<html><body/></html>"; }, RunOutcome::FeedNotRead, 0,
         "XmlException: "},
        {"nothing newer", [](UpdateRunTest& t) { t.folder.files[kConfig] = ConfigAt("0.10"); },
         RunOutcome::NoNewPatch, 0, "Checking for patches for Demo Game"},
        {"held back",
         [](UpdateRunTest& t) {
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", kStep, false);
         },
         RunOutcome::PatchHeldBack, 0, "failed 3 times in a row for Demo Game: not downloaded or applied again"},
        {"held back under another spelling of its versions",
         [](UpdateRunTest& t) {
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", i % 2 ? "demo_0.010_0.09_client.pkg" : kStep, false);
         },
         RunOutcome::PatchHeldBack, 0, "failed 3 times in a row for Demo Game: not downloaded or applied again"},
        {"already downloaded", [](UpdateRunTest& t) { t.folder.files[kFinal] = "there"; }, RunOutcome::PatchWaiting, 0,
         "Checking for patches for Demo Game"},
        {"an http patch in a feed read over https",
         [](UpdateRunTest& t) {
             t.game.patchInfoUrl = "HTTPS://patches.example/eu/";
             t.server.feedUrl = t.game.patchInfoUrl + "rss/";
         },
         RunOutcome::NoNewPatch, 0,
         "Patch passed over, link not over https in a feed read over https: " + kStep + " (" + kStep + ")"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const LogCursor cursor;
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(server.RequestsFor(kStep), c.patchRequests);
        EXPECT_TRUE(launcher.trace.empty());
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
    }
}

TEST_F(UpdateRunTest, AnUnchangedFeedIsTakenFromTheKeptCopy)
{
    folder.files[kFinal] = "there";
    Run();
    Run();
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].options.ifChanged.etag, "\"feed-1\"");
    EXPECT_GE(log.Find("The feed of Demo Game is unchanged, using the kept copy"), 0);
}

TEST_F(UpdateRunTest, OnlyTheWholePatchGetsItsFinalName)
{
    struct {
        const char* what;
        std::string held;  // the temporary file before the run; "-" for none
        bool ignoreRange;
        long long cutAt;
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
        EXPECT_EQ(server.requests[1].options.range, c.range);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
        // Nothing but the whole patch reaches the launcher.
        EXPECT_EQ(launcher.trace.empty(), !c.whole);
    }
}

TEST_F(UpdateRunTest, AResumedDownloadContinuesOnlyTheVersionItStartedFrom)
{
    const std::string first = patch;
    struct {
        const char* what;
        std::string served;  // the patch on the server at the second run
        const char* record;  // beside the 1000 bytes held: "first", "none", "junk"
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
        EXPECT_EQ(asked.ifRange, c.resumed && c.sendsETag ? FakeServer::ETagOf(first) : "");
        EXPECT_TRUE(asked.rateLimit);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
    }
}

TEST_F(UpdateRunTest, AFailedWriteFailsTheDownloadAndKeepsWhatWasWritten)
{
    folder.fullAfter = 1000;
    EXPECT_EQ(Run(), RunOutcome::DownloadFailed);
    EXPECT_EQ(folder.files[kTemporary].size(), 0u);
    EXPECT_EQ(Message("Download failed"), kStep + "\r\nThere is not enough space on the disk");
    EXPECT_FALSE(folder.Exists(kFinal));
}

TEST_F(UpdateRunTest, ThePatchMustLeaveTheReserveFreeBeforeAnyByteIsWritten)
{
    const long long size = 3000;
    struct {
        const char* what;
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
        server.probeFails = std::string(c.what) == "no length and the probe tells none";
        if (c.resumed) {
            folder.files[kTemporary] = patch.substr(0, 1000);
            folder.files[kRecord] = ResumeRecord::Of(server.HeadOf(patch)).Text();
        }
        long long writtenAtProbe = -1;
        server.onHead = [&] { writtenAtProbe = static_cast<long long>(folder.files[kTemporary].size()); };
        const LogCursor cursor;
        const bool lacksSpace = std::string(c.text).rfind("Not enough free space", 0) == 0;
        EXPECT_EQ(Run(), c.whole       ? RunOutcome::PatchingDone
                         : lacksSpace ? RunOutcome::NotEnoughSpace
                                      : RunOutcome::DownloadFailed);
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

TEST_F(UpdateRunTest, ThePlayerHearsOfTheMissingSpaceOncePerPatch)
{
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
    memory.keptFeeds = KeptFeeds();
    EXPECT_EQ(Run(), RunOutcome::NotEnoughSpace);
    EXPECT_EQ(server.RequestsFor("demo_0.11_0.9_client.pkg"), 1);
    EXPECT_EQ(Captions().back(), "Download failed");
}

TEST_F(UpdateRunTest, ABusyServerSetsTheGamesNextCheck)
{
    struct {
        const char* what;
        int feedStatus;
        int patchStatus;
        const char* retryAfter;
        RunOutcome outcome;
        UnixTime wait;  // asked of the schedule; 0 for none
    } cases[] = {
        {"feed 503, seconds", 503, 0, "120", RunOutcome::FeedNotRead, 1700000120},
        {"feed 429, a date", 429, 0, "Tue, 14 Nov 2023 22:15:20 GMT", RunOutcome::FeedNotRead, 1700000120},
        {"patch 503, capped at a day", 0, 503, "999999", RunOutcome::DownloadFailed, 1700000000 + 86400},
        {"503 without Retry-After", 503, 0, "", RunOutcome::FeedNotRead, 0},
        {"503 with garbage", 503, 0, "later", RunOutcome::FeedNotRead, 0},
        {"500 with Retry-After", 500, 0, "120", RunOutcome::FeedNotRead, 0},
        {"404 patch with Retry-After", 0, 404, "120", RunOutcome::DownloadFailed, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        server.feedBusy = c.feedStatus;
        server.patchBusy = c.patchStatus;
        server.retryAfter = c.retryAfter;
        const LogCursor cursor;
        EXPECT_EQ(Run(), c.outcome);
        // The state file shows the next check as the schedule will keep it.
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        const UnixTime next = c.wait != 0 ? c.wait : 1700000000;
        EXPECT_NE(written.find("next_check=\"" + std::to_string(next) + "\""), std::string::npos) << written;
        EXPECT_EQ(memory.ServerWait("Demo Game"), c.wait);
        const int logged = cursor.Find("The server asks Velmor to wait: the next check of Demo Game is in " +
                                           std::to_string(c.wait - 1700000000) + " seconds",
                                       "TDownloader::Execute");
        EXPECT_EQ(logged >= 0, c.wait != 0);
    }
}

TEST_F(UpdateRunTest, ADownloadPausesWhenItsTimeInTheRunIsUpAndGoesOnInTheNext)
{
    // A piece every 16 minutes: the third comes after the run's half hour.
    server.pieceSize = 1000;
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
    EXPECT_NE(written.find("next_check=\"" + std::to_string(clock) + "\""), std::string::npos) << written;

    // The next run starts its own half hour and takes the rest.
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_EQ(server.requests.back().options.range, "bytes=2000-");
    EXPECT_FALSE(memory.TakePausedDownload("Demo Game"));
}

TEST_F(UpdateRunTest, TheStateFileFollowsTheDownloadAtMostEveryTwoSeconds)
{
    // A piece a second: the state is written as the head comes and again
    // two seconds later, not at every piece.
    server.pieceSize = 1000;
    std::vector<std::string> seen;
    server.onPiece = [this, &seen] {
        seen.push_back(ReadWholeFile(state.file("Velmor.state")));
        steadyMs += 1000;
    };
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    ASSERT_EQ(seen.size(), 3u);
    const std::string started = "outcome=\"Downloading\" patch=\"" + kStep + "\" next_check=\"1700000000\" "
                                "held=\"0\" size=\"3000\" rate=\"-1\" time_left=\"-1\"";
    EXPECT_NE(seen[0].find(started), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_NE(seen[2].find("held=\"3000\" size=\"3000\" rate=\"1500\" time_left=\"0\""), std::string::npos)
        << seen[2];
    // The run's end replaces the progress with the outcome.
    const std::string ended = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(ended.find("outcome=\"Patching done\""), std::string::npos) << ended;
    EXPECT_EQ(ended.find("held="), std::string::npos) << ended;
}

TEST_F(UpdateRunTest, AGameThatWaitsTellsWhyInTheStateFile)
{
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;
        RunOutcome outcome;
        const char* detail;
    } cases[] = {
        {"the game runs", [](UpdateRunTest& t) { t.launcher.running = {"DemoGame.exe"}; }, RunOutcome::PatchWaiting,
         "DemoGame.exe was running: the launcher applies the patch when you start the game"},
        {"downloaded before", [](UpdateRunTest& t) { t.folder.files[kFinal] = "there"; }, RunOutcome::PatchWaiting,
         "Downloaded in an earlier check: the launcher applies it when you start the game"},
        {"launcher not trusted", [](UpdateRunTest& t) { t.launcher.folderRights = kUsersWrite; },
         RunOutcome::LauncherNotTrusted,
         "Accounts that are not administrators can change Demo.exe: start it yourself to patch the game, or let an "
         "administrator allow it"},
        {"no space", [](UpdateRunTest& t) { t.folder.freeBytes = kSpaceReserve; }, RunOutcome::NotEnoughSpace,
         "Not enough free space for the patch: it needs 3000 bytes"},
        {"held back",
         [](UpdateRunTest& t) {
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", kStep, false);
         },
         RunOutcome::PatchHeldBack, "It failed 3 times in a row: start the game's launcher yourself to patch it"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        EXPECT_NE(written.find(std::string("outcome=\"") + RunOutcomeText(c.outcome) + "\""), std::string::npos);
        EXPECT_NE(written.find(std::string("detail=\"") + c.detail), std::string::npos) << written;
    }
}

TEST_F(UpdateRunTest, AStopDuringTheDownloadEndsTheRunWithoutApplying)
{
    server.onGet = [this] { terminated = true; };
    EXPECT_EQ(Run(), RunOutcome::NoNewPatch);
    EXPECT_FALSE(folder.Exists(kFinal));
    EXPECT_TRUE(launcher.trace.empty());
}

TEST_F(UpdateRunTest, NothingIsAppliedWhileTheGameOrItsLauncherRuns)
{
    for (const char* program : {"DemoGame.exe", "Demo.exe"}) {
        SCOPED_TRACE(program);
        SetUp();
        launcher.running = {program};
        EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
        // No box over the game: the newest message waits for its end.
        EXPECT_TRUE(RecordedUserMessages().empty());
        const std::vector<KeptMessages::Message> kept = memory.keptMessages.Take();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].game, "Demo Game");
        EXPECT_EQ(kept[0].caption, "Restart Demo Game");
        EXPECT_EQ(kept[0].text, std::string("I can't patch while ") + program +
                                    " is running. Restart Demo Game to start the patching.");
        EXPECT_TRUE(launcher.trace.empty());
        EXPECT_TRUE(folder.Exists(kFinal));
    }
}

TEST_F(UpdateRunTest, ALauncherOthersCanChangeIsNotStartedUnlessAllowed)
{
    launcher.folderRights = kUsersWrite;
    EXPECT_EQ(Run(), RunOutcome::LauncherNotTrusted);
    EXPECT_EQ(launcher.trace, (std::vector<std::string>{"hold", "release"}));
    EXPECT_TRUE(folder.Exists(kFinal));
    EXPECT_FALSE(folder.Exists(kLog));
    EXPECT_GE(log.Find(kGame + " can be changed by accounts that are not administrators (Users), and the game's "
                               "launcher runs with the service's rights",
                       "TDownloader::ReportChangeableLauncher"),
              0);
    EXPECT_GE(log.Find("Velmor did not start " + kGame + "\\Demo.exe: accounts that are not administrators can "
                       "change it or a folder it lies in (" + kGame + " (Users)), and it would run with the "
                       "system's rights. An administrator can allow it in the game's configuration.",
                       "TDownloader::ApplyPatches"),
              0);
    EXPECT_EQ(Message("Start Demo.exe by hand"),
              kStep + " for Demo Game is downloaded, but Velmor did not start " + kGame + "\\Demo.exe: accounts that "
              "are not administrators can change it or a folder it lies in, and it would run with the system's "
              "rights. Please start Demo.exe yourself to patch Demo Game.");

    // Fetched again, refused again, the player asked once per patch.
    folder.files.erase(kFinal);
    Run();
    EXPECT_EQ(log.Count("Velmor did not start " + kGame + "\\Demo.exe: accounts that are not administrators can "
                        "change it or a folder it lies in (" + kGame + " (Users)), and it would run with the "
                        "system's rights. An administrator can allow it in the game's configuration."),
              2);
    int asked = 0;
    for (const std::string& caption : Captions())
        asked += caption == "Start Demo.exe by hand" ? 1 : 0;
    EXPECT_EQ(asked, 1);

    // The administrator's allowance starts it, the notice kept.
    game.trustLauncher = "1";
    folder.files.erase(kFinal);
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_EQ(log.Count(kGame + " can be changed by accounts that are not administrators (Users), and the game's "
                                "launcher runs with the service's rights"),
              3);
}

TEST_F(UpdateRunTest, ALauncherThatCannotBeUsedFailsThePatching)
{
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;
        RunOutcome outcome;
        const char* text;  // of the "Patching failed" message
        std::vector<std::string> trace;
    } cases[] = {
        {"log leads out", [](UpdateRunTest& t) { t.folder.leadingOut.insert(kLog); }, RunOutcome::LauncherLogUnusable,
         "The launcher's log cannot be used: C:\\Games\\Demo\\Demo.log leads out of C:\\Games\\Demo", {}},
        {"program missing", [](UpdateRunTest& t) { t.launcher.holdError = 2; }, RunOutcome::PatchingFailed,
         "Failed to start patching using C:\\Games\\Demo\\Demo.exe. GetLastError=2", {"hold"}},
        {"program leads out", [](UpdateRunTest& t) { t.launcher.holdRefusal = "Demo.exe leads out"; },
         RunOutcome::PatchingFailed, "The launcher cannot be started: Demo.exe leads out", {"hold"}},
        {"start fails", [](UpdateRunTest& t) { t.launcher.startError = 193; }, RunOutcome::PatchingFailed,
         "Failed to start patching using C:\\Games\\Demo\\Demo.exe. GetLastError=193", {"hold", "start"}},
        {"not followed", [](UpdateRunTest& t) { t.launcher.followed_ = false; }, RunOutcome::PatchingFailed,
         "Started C:\\Games\\Demo\\Demo.exe, but the shell gave no process and no running Demo.exe was found: the "
         "patching is not followed. Please check C:\\Games\\Demo\\Demo.log",
         {"hold", "start"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(Message("Patching failed"), c.text);
        EXPECT_EQ(launcher.trace, c.trace);
    }
}

TEST_F(UpdateRunTest, TheLauncherLogAndTheVersionDecideTheOutcome)
{
    struct {
        const char* what;
        std::vector<std::string> lines;
        std::string versionAfter;
        bool exitsAtOnce;
        bool stop;
        RunOutcome outcome;
        const char* caption;
        const char* text;
    } cases[] = {
        {"stopped by the launcher", {"12:00:00 Stop update process"}, "", false, false, RunOutcome::PatchingFailed,
         "Patching failed", "Update process stopped by Demo.exe itself. Please check C:\\Games\\Demo\\Demo.log"},
        {"error", {"ERROR: disk"}, "", false, false, RunOutcome::PatchingFailed, "Patching failed",
         "Update process stopped by Demo.exe itself. Please check C:\\Games\\Demo\\Demo.log"},
        {"no marker", {"12:00:00 Applying"}, "", true, false, RunOutcome::PatchingFailed, "Patching failed",
         "Demo.exe seems to have terminated without finalizing the patching. Please check C:\\Games\\Demo\\Demo.log"},
        {"version not reached", {"12:00:01 Update complete"}, "", false, false, RunOutcome::PatchingFailed,
         "Patching failed",
         "Demo.exe reported success, but Demo Game is still at version 0.9 instead of the one "
         "demo_0.10_0.9_client.pkg leads to"},
        {"version moved, but below the target", {"12:00:01 Update complete"}, "0.09", false, false,
         RunOutcome::PatchingFailed, "Patching failed",
         "Demo.exe reported success, but Demo Game is still at version 0.09 instead of the one "
         "demo_0.10_0.9_client.pkg leads to"},
        {"version beyond the target", {"12:00:01 Update complete"}, "0.12", false, false, RunOutcome::PatchingDone,
         "Patching done", "The patching of Demo Game is done. You can now start playing."},
        {"stopped by the service", {"12:00:00 Applying"}, "", false, true, RunOutcome::PatchingAborted,
         "Patching aborted", "Velmor is terminating as requested by user"},
        {"launcher gone, its last line beyond the lines a read shows",
         [] {
             std::vector<std::string> lines(kLauncherLogLinesPerRead + 10, "12:00:00 Applying");
             lines.push_back("12:00:01 Update complete");
             return lines;
         }(),
         "0.10", true, false, RunOutcome::PatchingDone, "Patching done",
         "The patching of Demo Game is done. You can now start playing."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        launcher.logLines = c.lines;
        launcher.versionAfter = c.versionAfter;
        launcher.exited = c.exitsAtOnce;
        if (c.stop)
            launcher.onWait = [this] { terminated = true; };
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(Message(c.caption), c.text);
        if (c.outcome != RunOutcome::PatchingDone)
            EXPECT_EQ(Message("Patching done"), "<none>");
        else
            EXPECT_EQ(Message("Patching failed"), "<none>");
        EXPECT_EQ(launcher.trace.back(), "release");
    }
}

TEST_F(UpdateRunTest, ALogThatNeverEndsHoldsUpNeitherThePassNorTheStop)
{
    const std::string line = std::string(100, 'x') + " Applying\r\n";
    // The run's steady clock follows the read: a millisecond per 4 KiB, so
    // that one read's time bound takes this much of the log.
    const long long bytesPerMs = 4096;
    const long long oneRead = bytesPerMs * static_cast<long long>(kLauncherLogReadMs);
    // What the readers' buffers take ahead of the position.
    const long long ahead = 64 * 1024 + 4096;
    struct {
        const char* what;
        // When the stop comes: at that wait, or once that much of the log was read.
        int stopAtWait;
        long long stopAfterBytes;
        int waits;  // the passes' and the one after the close request
    } cases[] = {
        {"stop between passes", 2, -1, 3},
        {"stop while the log is read", -1, 64 * 1024, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EndlessLog endless(line, 16 * oneRead);
        folder.endlessLog = &endless;
        int waits = 0;
        launcher.onWait = [&] {
            if (++waits == c.stopAtWait)
                terminated = true;
        };
        endless.onServe = [&](long long served) {
            steadyMs = static_cast<std::uint64_t>(served / bytesPerMs);
            if (c.stopAfterBytes >= 0 && served >= c.stopAfterBytes)
                terminated = true;
        };
        EXPECT_EQ(Run(), RunOutcome::PatchingAborted);
        EXPECT_EQ(waits, c.waits);
        // One read per pass, cut short by its time or by the stop.
        EXPECT_LE(endless.Served(), (c.stopAfterBytes >= 0 ? c.stopAfterBytes : oneRead) + ahead);
        EXPECT_EQ(Message("Patching aborted"), "Velmor is terminating as requested by user");
    }
}

TEST_F(UpdateRunTest, APatchThatFailsThreeTimesIsHeldBackAndThePlayerToldOnce)
{
    launcher.versionAfter = "";
    for (int i = 0; i < RepeatedFailures::kLimit; ++i) {
        folder.files.erase(kFinal);
        folder.files.erase(kLog);
        launcher.exited = false;
        EXPECT_EQ(Run(), RunOutcome::PatchingFailed);
    }
    EXPECT_EQ(Message("Start Demo.exe by hand"),
              kStep + " could not be applied to Demo Game 3 times in a row. Velmor will not try it again; please "
                      "start Demo.exe by hand to patch Demo Game.");
    folder.files.erase(kFinal);
    EXPECT_EQ(Run(), RunOutcome::PatchHeldBack);
    EXPECT_EQ(server.RequestsFor(kStep), RepeatedFailures::kLimit);
}

TEST_F(UpdateRunTest, AGameWhoseVersionCannotBeReadHasNoRun)
{
    folder.files[kConfig] = "<info></info>";
    UpdateRun::Sides sides{server, folder, launcher, [] { return false; }, [] { return UnixTime(0); },
                           [] { return std::uint64_t(0); }, state.file("Velmor.state"), nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr};
    EXPECT_THROW(UpdateRun(game, memory, sides), XmlException);
    folder.leadingOut.insert(kConfig);
    try {
        UpdateRun run(game, memory, sides);
        FAIL() << "read through a link";
    } catch (const XmlException& error) {
        EXPECT_EQ(error.message, "The launcher's configuration is not read: " + kConfig + " leads out of " + kGame);
    }
}

}

TEST_F(UpdateRunTest, WithThePublishersKeyOnlyWhatItSignedIsApplied)
{
    const std::string url = kServer + "files/" + kStep;
    const std::string passedOver = "Patch passed over, ";
    const std::string badFeed = "Could not download " + kServer + "rss/: the feed's signature ";
    const std::string badPatch = "Download failed: the patch's ";
    const auto resumeFrom = [](UpdateRunTest& t, const std::string& held) {
        t.folder.files[kTemporary] = held;
        t.folder.files[kRecord] = ResumeRecord::Of(t.server.HeadOf(t.patch)).Text();
    };
    // The feed without what lies from one mark to the next, signed so.
    const auto signedWithout = [](UpdateRunTest& t, const char* from, const char* to) {
        std::string& feed = t.server.feed;
        feed.erase(feed.find(from), feed.find(to) - feed.find(from));
        t.server.signature = Signed(t.server.FeedBytes());
    };
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;  // after the feed is signed
        RunOutcome outcome;
        std::string logged;
    } cases[] = {
        {"signed", [](UpdateRunTest&) {}, RunOutcome::PatchingDone, "Downloading new patch"},
        {"resumed", [&](UpdateRunTest& t) { resumeFrom(t, t.patch.substr(0, 1000)); }, RunOutcome::PatchingDone,
         "Continuing download"},
        {"held whole", [&](UpdateRunTest& t) { resumeFrom(t, t.patch); }, RunOutcome::PatchingDone,
         "was complete already"},
        {"resumed, the server sends it all",
         [&](UpdateRunTest& t) {
             resumeFrom(t, std::string(1000, 'X'));
             t.server.ignoreRange = true;
         },
         RunOutcome::PatchingDone, "starts over"},
        {"a byte of the feed changed",
         [](UpdateRunTest& t) { t.server.feed.replace(t.server.feed.find("0.10"), 4, "0.11"); },
         RunOutcome::FeedNotRead, badFeed + "does not verify with the publisher's key"},
        {"a byte of the signature changed", [](UpdateRunTest& t) { t.server.signature.back() ^= 1; },
         RunOutcome::FeedNotRead, badFeed + "does not verify with the publisher's key"},
        {"no signature", [](UpdateRunTest& t) { t.server.signature.clear(); }, RunOutcome::FeedNotRead,
         badFeed + "could not be fetched: Status 404 Not Found"},
        {"a key that cannot be used", [](UpdateRunTest& t) { t.key.refusal = "the publisher's key is not P-256"; },
         RunOutcome::FeedNotRead, badFeed + "could not be checked: the publisher's key is not P-256"},
        {"a byte of the patch changed", [&](UpdateRunTest& t) { t.server.patches[url][1500] ^= 1; },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"held bytes changed",
         [&](UpdateRunTest& t) {
             std::string held = t.patch.substr(0, 1000);
             held[10] ^= 1;
             resumeFrom(t, held);
         },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"held whole, a byte changed",
         [&](UpdateRunTest& t) {
             std::string held = t.patch;
             held[2999] ^= 1;
             resumeFrom(t, held);
         },
         RunOutcome::DownloadFailed, badPatch + "SHA-256 is not the one the signed feed names"},
        {"a longer patch on the server", [&](UpdateRunTest& t) { t.server.patches[url] += "x"; },
         RunOutcome::DownloadFailed,
         badPatch + "size on the server, 3001 bytes, is not the one the signed feed names, 3000"},
        {"no size", [&](UpdateRunTest& t) { signedWithout(t, "<size>", "<sha256>"); },
         RunOutcome::NoNewPatch, passedOver + "no <size> in a signed feed: " + kStep},
        {"no digest", [&](UpdateRunTest& t) { signedWithout(t, "<sha256>", "</item>"); },
         RunOutcome::NoNewPatch, passedOver + "no <sha256> in a signed feed: " + kStep},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const LogCursor cursor;
        SignFeed();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_TRUE(Logged(cursor, c.logged)) << c.logged;
        const bool applied = c.outcome == RunOutcome::PatchingDone;
        EXPECT_EQ(folder.files.count(kFinal), applied ? 1u : 0u);
        if (applied) {
            EXPECT_TRUE(folder.files[kFinal] == patch);
        }
        // Nothing of a refused patch stays to be resumed or applied.
        EXPECT_FALSE(folder.Exists(kTemporary));
        EXPECT_FALSE(folder.Exists(kRecord));
        EXPECT_EQ(launcher.trace.empty(), !applied);
    }
}

TEST_F(UpdateRunTest, AnUnchangedSignedFeedIsCheckedAgainFromItsKeptBytes)
{
    SignFeed();
    folder.files[kFinal] = "there";
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    ASSERT_EQ(server.requests.size(), 4u);
    EXPECT_TRUE(server.requests[2].options.ifChanged.etag == "\"feed-1\"");
    EXPECT_EQ(server.requests[3].url, kServer + "rss.sig");
    EXPECT_EQ(server.requests[3].options.textLimit, 1024);
    server.signature.back() ^= 1;
    EXPECT_EQ(Run(), RunOutcome::FeedNotRead);
}

// The night's window of the tests below, and a time outside it.
const char kNight[] = "01:00-07:00";
const int kNoon = 12 * 3600;
const int kThreeAm = 3 * 3600;

DownloadConditions::Configured Configured(const char* hours, bool onBattery = false, bool onMetered = false)
{
    DownloadConditions::Configured configured;
    EXPECT_TRUE(DownloadHours::Parse(hours, configured.hours));
    configured.switches.onBattery = onBattery;
    configured.switches.onMetered = onMetered;
    return configured;
}

TEST_F(UpdateRunTest, WhatHoldsADownloadBackAndWhatTheConfigurationOrThePlayerLifts)
{
    using Signal = DownloadConditions::Signal;
    const std::string hoursWait = "The download waits: the download hours (01:00-07:00) begin at 01:00";
    struct {
        const char* what;
        const char* hours;
        bool onBattery, onMetered;  // allowed by the configuration
        int second;
        Signal battery, metered;
        bool playerAsked;
        RunOutcome outcome;
        const char* detail;  // the start of the state's detail, or nothing
        long long hoursWaitSeconds;  // -1: the game waits for no hours
    } cases[] = {
        {"within the hours", kNight, false, false, kThreeAm, Signal::No, Signal::No, false, RunOutcome::PatchingDone,
         "", -1},
        {"no hours", "", false, false, kNoon, Signal::No, Signal::No, false, RunOutcome::PatchingDone, "", -1},
        {"outside the hours", kNight, false, false, kNoon, Signal::No, Signal::No, false, RunOutcome::PatchWaiting,
         hoursWait.c_str(), 13 * 3600},
        {"outside the hours, asked by the player", kNight, false, false, kNoon, Signal::No, Signal::No, true,
         RunOutcome::PatchingDone, "", -1},
        {"on battery", "", false, false, kNoon, Signal::Yes, Signal::No, false, RunOutcome::PatchWaiting,
         "The download waits: the machine runs on battery", -1},
        {"on battery, allowed", "", true, false, kNoon, Signal::Yes, Signal::No, false, RunOutcome::PatchingDone, "",
         -1},
        {"on battery, asked by the player", "", false, false, kNoon, Signal::Yes, Signal::No, true,
         RunOutcome::PatchWaiting, "The download waits: the machine runs on battery", -1},
        {"metered", "", false, false, kNoon, Signal::No, Signal::Yes, false, RunOutcome::PatchWaiting,
         "The download waits: the connection is metered", -1},
        {"metered, allowed", "", false, true, kNoon, Signal::No, Signal::Yes, false, RunOutcome::PatchingDone, "", -1},
        {"metered, asked by the player", "", false, false, kNoon, Signal::No, Signal::Yes, true,
         RunOutcome::PatchWaiting, "The download waits: the connection is metered", -1},
        {"power unknown", "", false, false, kNoon, Signal::Unknown, Signal::No, false, RunOutcome::PatchingDone, "",
         -1},
        {"cost unknown", "", false, false, kNoon, Signal::No, Signal::Unknown, false, RunOutcome::PatchingDone, "",
         -1},
        {"the hours before battery", kNight, false, false, kNoon, Signal::Yes, Signal::Yes, false,
         RunOutcome::PatchWaiting, hoursWait.c_str(), 13 * 3600},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FakeSignals signals;
        signals.second = c.second;
        signals.battery = c.battery;
        signals.metered = c.metered;
        DownloadConditions held(Configured(c.hours, c.onBattery, c.onMetered), signals, c.playerAsked,
                                memory.conditionsTold, [this] { return steadyMs; });
        conditions = &held;
        EXPECT_EQ(Run(), c.outcome);
        const bool downloads = c.outcome == RunOutcome::PatchingDone;
        // The feed is read whatever holds the download back.
        EXPECT_GE(server.requests.size(), 1u);
        EXPECT_EQ(server.RequestsFor(kStep), downloads ? 1 : 0);
        EXPECT_EQ(launcher.trace.empty(), !downloads);
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        if (*c.detail) {
            EXPECT_NE(written.find(std::string("detail=\"") + c.detail), std::string::npos) << written;
        }
        EXPECT_EQ(memory.TakeHoursWait("Demo Game"), c.hoursWaitSeconds < 0 ? 0 : clock + c.hoursWaitSeconds);
    }
}

TEST_F(UpdateRunTest, ASignalThatCannotBeReadIsLoggedOncePerServiceRun)
{
    FakeSignals signals;
    signals.battery = DownloadConditions::Signal::Unknown;
    signals.metered = DownloadConditions::Signal::Unknown;
    const LogCursor cursor;
    for (int run = 0; run < 2; ++run) {
        // The same service run: the memory stays.
        folder.files.erase(kFinal);
        folder.files.erase(kLog);
        folder.files[kConfig] = ConfigAt("0.9");
        launcher.exited = false;
        DownloadConditions held(Configured(""), signals, false, memory.conditionsTold, [this] { return steadyMs; });
        conditions = &held;
        EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    }
    EXPECT_EQ(cursor.Count("Windows does not tell whether the machine runs on battery: downloads go on as if it did not"),
              1);
    EXPECT_EQ(cursor.Count("Windows does not tell whether the connection is metered: downloads go on as if it did not"),
              1);
}

TEST_F(UpdateRunTest, APartialDownloadOutsideTheHoursStaysPausedAndAPatchDownloadedWaitsForTheLauncher)
{
    FakeSignals signals;
    signals.second = kNoon;
    folder.files[kTemporary] = patch.substr(0, 1000);
    folder.files[kRecord] = "";
    DownloadConditions held(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; });
    conditions = &held;
    EXPECT_EQ(Run(), RunOutcome::DownloadPaused);
    EXPECT_EQ(folder.files[kTemporary], patch.substr(0, 1000));
    EXPECT_EQ(server.RequestsFor(kStep), 0);

    // Downloaded within the hours, which end before the launcher would start.
    SetUp();
    signals.second = kThreeAm;
    DownloadConditions ending(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; });
    conditions = &ending;
    server.onGet = [&signals] { signals.second = 7 * 3600; };
    // Advanced by a day's interval before the run, as the manager does.
    game.time = std::to_string(clock + 24 * 3600);
    const LogCursor cursor;
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_TRUE(folder.files[kFinal] == patch);
    EXPECT_TRUE(launcher.trace.empty());
    EXPECT_TRUE(Logged(cursor, "The patch for Demo Game waits in Updates: the download hours (01:00-07:00) begin at 01:00"));
    EXPECT_EQ(memory.TakeHoursWait("Demo Game"), clock + 18 * 3600);
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("detail=\"Downloaded: the launcher applies it when the download hours"), std::string::npos)
        << written;
    // The state's next check is the hours' start, before the interval's.
    EXPECT_NE(written.find("next_check=\"" + std::to_string(clock + 18 * 3600) + "\""), std::string::npos) << written;
}

TEST_F(UpdateRunTest, ADownloadPausesWhenItsHoursEndOrBatteryOrAMeteredLineBegins)
{
    using Signal = DownloadConditions::Signal;
    struct {
        const char* what;
        std::function<void(FakeSignals&)> change;
        const char* logged;
        bool waitsForHours;
    } cases[] = {
        {"the hours end", [](FakeSignals& s) { s.second = 7 * 3600; },
         "Download paused: " "demo_0.10_0.9_client.pkg" ": the download hours end; it goes on when the download hours "
         "begin again", true},
        {"on battery", [](FakeSignals& s) { s.battery = Signal::Yes; },
         "Download paused: demo_0.10_0.9_client.pkg: the machine runs on battery; it goes on when that ends", false},
        {"metered", [](FakeSignals& s) { s.metered = Signal::Yes; },
         "Download paused: demo_0.10_0.9_client.pkg: the connection is metered; it goes on when that ends", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FakeSignals signals;
        signals.second = 6 * 3600;
        DownloadConditions held(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; });
        conditions = &held;
        // The signals are asked again once 5 s have passed.
        server.pieceSize = 1000;
        int pieces = 0;
        server.onPiece = [&] {
            if (++pieces == 1)
                c.change(signals);
            steadyMs += DownloadConditions::kCheckEveryMs;
        };
        const LogCursor cursor;
        EXPECT_EQ(Run(), RunOutcome::DownloadPaused);
        EXPECT_EQ(folder.files[kTemporary], patch.substr(0, 1000));
        EXPECT_TRUE(folder.Exists(kRecord));
        EXPECT_TRUE(Logged(cursor, c.logged));
        EXPECT_TRUE(launcher.trace.empty());
        // Not at once after the other games, as after the run's half hour.
        EXPECT_FALSE(memory.TakePausedDownload("Demo Game"));
        EXPECT_EQ(memory.TakeHoursWait("Demo Game") != 0, c.waitsForHours);
    }
}

TEST_F(UpdateRunTest, TheMachineIsKeptAwakeOnlyWhileAPatchDownloadsOrIsAppliedOnEveryPath)
{
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;
        RunOutcome outcome;
        std::vector<bool> awake;
    } cases[] = {
        {"downloaded and applied", [](UpdateRunTest&) {}, RunOutcome::PatchingDone, {true, false, true, false}},
        {"no new patch", [](UpdateRunTest& t) { t.folder.files[kConfig] = ConfigAt("0.10"); },
         RunOutcome::NoNewPatch, {}},
        {"the download fails", [](UpdateRunTest& t) { t.server.patches.clear(); }, RunOutcome::DownloadFailed,
         {true, false}},
        {"stopped while downloading", [](UpdateRunTest& t) { t.server.onGet = [&t] { t.terminated = true; }; },
         RunOutcome::NoNewPatch, {true, false}},
        {"stopped while applying", [](UpdateRunTest& t) {
             t.launcher.logLines = {"12:00:00 Applying"};
             t.launcher.onWait = [&t] { t.terminated = true; };
         },
         RunOutcome::PatchingAborted, {true, false, true, false}},
        {"the launcher does not start", [](UpdateRunTest& t) { t.launcher.startError = 2; }, RunOutcome::PatchingFailed,
         {true, false, true, false}},
        {"the game runs", [](UpdateRunTest& t) { t.launcher.running = {"DemoGame.exe"}; }, RunOutcome::PatchWaiting,
         {true, false}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(awakeTrace, c.awake);
    }
}

TEST_F(UpdateRunTest, WhileAGameIsPlayedOnlyTheNewestMessageIsKeptAndTheRunsOwnLauncherDoesNotCount)
{
    launcher.running = {"Other.exe"};
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_TRUE(RecordedUserMessages().empty());
    const std::vector<KeptMessages::Message> kept = memory.keptMessages.Take();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].caption, "Patching done");
    EXPECT_EQ(kept[0].text, "The patching of Demo Game is done. You can now start playing.");

    // The launcher the run started is no player's.
    SetUp();
    launcher.logLines = {"12:00:00 restart launcher: now"};
    launcher.exited = true;
    launcher.onStart = [this] { launcher.running.insert("Demo.exe"); };
    EXPECT_EQ(Run(), RunOutcome::PatchingFailed);
    EXPECT_EQ(Message("Patching"), "Starting to patch Demo Game");
    EXPECT_EQ(Message("The Quorvane patcher restarted"), "Demo.exe restarted itself. Reconnecting...");
    EXPECT_EQ(Message("Reconnecting failed").find("Connecting to the restarted Demo.exe failed"), 0u);

    // A message shown makes the one kept for the game stale.
    SetUp();
    memory.keptMessages.Keep("Demo Game", "Download failed", "an older failure");
    memory.keptMessages.Keep("Other Game", "Patching done", "another game's");
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    const std::vector<KeptMessages::Message> left = memory.keptMessages.Take();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].game, "Other Game");
}

TEST_F(UpdateRunTest, ReadsThatFollowAtOnceShowNoMoreLinesAPassThanOneReadDid)
{
    const std::string line = std::string(100, 'x') + " Applying\r\n";
    EndlessLog endless(line, 1LL << 30);
    folder.endlessLog = &endless;
    // A millisecond per 4 KiB read: each read is cut at its second.
    endless.onServe = [this](long long served) { steadyMs = static_cast<std::uint64_t>(served / 4096); };
    int waits = 0;
    // Five reads within one pass's ten seconds, then the stop.
    launcher.onWait = [&] {
        if (++waits == 5)
            terminated = true;
    };
    const LogCursor cursor;
    EXPECT_EQ(Run(), RunOutcome::PatchingAborted);
    int shown = 0;
    int notShownLines = 0;
    for (const LogLine& logged : cursor.Lines()) {
        shown += logged.message.rfind(">", 0) == 0;
        notShownLines += logged.message.find(" more lines of the log were read but are not shown") != std::string::npos;
    }
    EXPECT_EQ(shown, static_cast<int>(kLauncherLogLinesPerRead));
    EXPECT_EQ(notShownLines, 4) << "one per read that read any";
}
