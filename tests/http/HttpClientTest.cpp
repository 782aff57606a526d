/*
 * Drives HttpClient against two kinds of server: nginx, set up outside the tests, for ordinary
 * answers, and a LoopbackServer made in the test for broken, slow or silent ones. A RecordingSink
 * receives the head and then the body of a Get, while nginx's access log or the loopback server's
 * own record shows what was really sent. Tests that must act during a request run it through
 * GetInBackground and wait on the sink's event or the future. Disconnect is final for a client, so
 * tests that use it never share theirs.
 */
#include "http/HttpClient.h"

#include "http/BodySizeLimit.h"

#include "tests/http/LoopbackServer.h"
#include "tests/support/FixtureDir.h"
#include "tests/support/NewLines.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The nginx fixture's folder, as Wine shows it.
std::string StateDir()
{
    return FixtureDir("VELMOR_HTTP_STATE");
}

// An empty string leaves its header out. ifRange goes out only together with a range, as the last
// row of the request header table checks.
HttpRequestOptions RangeOptions(const std::string& range, const std::string& ifRange = "")
{
    HttpRequestOptions options;
    options.range = range;
    options.ifRange = ifRange;
    return options;
}

// Makes the request conditional on a copy already held: the etag is sent as If-None-Match and
// lastModified as If-Modified-Since.
HttpRequestOptions IfChanged(const HttpValidators& kept)
{
    HttpRequestOptions options;
    options.ifChanged = kept;
    return options;
}

// Takes the options by value so that it can wrap another helper's result, as in
// Revalidated(IfChanged(kept)). The flag adds Cache-Control: max-age=0 to the request.
HttpRequestOptions Revalidated(HttpRequestOptions options)
{
    options.revalidate = true;
    return options;
}

// Keeps all that a request delivers. Its members are filled on the thread that runs Get and have
// no lock, so a test with a background request must wait for headArrived before reading the head,
// and for the future before reading the body.
class RecordingSink : public HttpBodySink {
public:
    void Begin(const HttpHead& h) override
    {
        // Counted, not just flagged: 1 shows that Begin came exactly once, 0 that an answer was
        // refused before it reached the sink.
        ++begins;
        head = h;
        // Set after the head is stored, so whoever waits for the event finds the head complete.
        SetEvent(headArrived.get());
    }
    void Write(const char* data, std::size_t size) override
    {
        // Counts the writes that come while no Begin has been seen, which must stay at zero.
        writesBeforeBegin += begins == 0 ? 1 : 0;
        // The size is passed on because the data is binary and may hold zero bytes. A body may
        // come in several pieces, which are joined here in order.
        body.append(data, size);
    }

    int begins = 0;
    int writesBeforeBegin = 0;
    HttpHead head;
    std::string body;
    // A manual-reset event, not set at first. Once set it stays so, and a wait that begins after
    // the head has arrived returns at once.
    UniqueHandle headArrived{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

class NginxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test goes on with an
        // empty folder or address.
        ASSERT_FALSE(StateDir().empty()) << "run through ctest: the nginx fixture sets VELMOR_HTTP_STATE";
        std::istringstream url(ReadWholeFile(StateDir() + "\\base_url"));
        // Reading with >> drops a line end after the address. The tests append their paths
        // directly, so the address must end in a slash.
        url >> base;
        ASSERT_FALSE(base.empty());
        blob = ReadWholeFile(StateDir() + "\\root\\blob.bin");
        // The range tests start as far in as byte 3000000, and the disconnect tests need a body
        // too long to arrive in one piece.
        ASSERT_GT(blob.size(), 3u * 1024 * 1024);
    }

    std::string base;
    std::string blob;
    // Made anew for each test along with the fixture. Take gives the lines added since the last
    // look, which is why tests can count the requests of a single step.
    NewLines log{StateDir() + "\\nginx\\access.log"};
};

TEST_F(NginxTest, WholeFileArrivesByteIdenticalAfterItsHead)
{
    HttpClient client;
    RecordingSink sink;
    client.Get(base + "blob.bin", sink, HttpRequestOptions());
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.writesBeforeBegin, 0);
    EXPECT_EQ(sink.head.status, 200);
    EXPECT_EQ(sink.head.contentLength, static_cast<long long>(blob.size()));
    EXPECT_EQ(sink.head.contentRange, "");
    EXPECT_EQ(sink.head.contentType, "application/octet-stream");
    // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of binary
    // data.
    EXPECT_TRUE(sink.body == blob) << "body differs; " << sink.body.size() << " bytes";
    std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix check. A lone dash
    // after range= stands for a request without that header.
    EXPECT_EQ(lines[0].rfind("GET /blob.bin 200 range=- ", 0), 0u) << lines[0];
}

TEST_F(NginxTest, RangeAsksForPartOfTheBody)
{
    struct Case {
        const char* range;
        std::size_t first;
        // The last byte is included, as in Content-Range: 100 to 199 is 199 - 100 + 1 = 100 bytes.
        // An open range such as "bytes=3000000-" ends at blob.size() - 1.
        std::size_t last;
    };
    const Case cases[] = {
        {"bytes=100-199", 100, 199},
        {"bytes=3000000-", 3000000, blob.size() - 1},
        {"bytes=3145800-", 3145800, blob.size() - 1},
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        RecordingSink sink;
        client.Get(base + "blob.bin", sink, RangeOptions(c.range));
        EXPECT_EQ(sink.head.status, 206);
        EXPECT_EQ(sink.head.contentRange, "bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + "/" +
                                              std::to_string(blob.size()));
        EXPECT_EQ(sink.head.contentLength, static_cast<long long>(c.last - c.first + 1));
        EXPECT_TRUE(sink.body == blob.substr(c.first, c.last - c.first + 1));
        std::vector<std::string> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u);
        // The field after the range is part of the search, so a longer range that merely begins
        // with the same text does not match.
        EXPECT_NE(lines[0].find(std::string(" range=") + c.range + " ua="), std::string::npos) << lines[0];
    }
}

// The server sends the range only while its copy is the one the validator
// names; otherwise the whole body, which the caller must then take from the
// start.
TEST_F(NginxTest, IfRangeGetsTheWholeBodyOnceTheCopyHasChanged)
{
    HttpClient client;
    const HttpHead current = client.GetHead(base + "blob.bin", HttpRequestOptions());
    // With an empty ETag no If-Range would be sent, and the "same ETag" row would get its 206
    // without testing anything.
    ASSERT_FALSE(current.validators.etag.empty());
    struct Case {
        const char* what;
        std::string ifRange;
        int status;
    };
    const Case cases[] = {
        {"same ETag", current.validators.etag, 206},
        {"same date", current.validators.lastModified, 206},
        {"other ETag", "\"stale\"", 200},
        {"other date", "Thu, 01 Jan 1970 00:00:00 GMT", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        client.Get(base + "blob.bin", sink, RangeOptions("bytes=100-", c.ifRange));
        EXPECT_EQ(sink.head.status, c.status);
        // The status decides where the body belongs. A 206 starts at byte 100; a 200 starts at
        // byte 0, and appending it to a partial file would spoil the file.
        EXPECT_TRUE(sink.body == (c.status == 206 ? blob.substr(100) : blob));
    }
}

// One client, requests with different options in turn: each sends what its
// own options ask for, and nothing that an earlier request asked for.
TEST(HttpClientRequestHeaders, EachRequestSendsItsOwnOptionsAndNothingOfTheOneBefore)
{
    HttpValidators kept;
    kept.etag = "\"e1\"";
    kept.lastModified = "Tue, 01 Jul 2025 10:00:00 GMT";
    enum class Call { Get, GetHead, GetText };
    struct Case {
        const char* what;
        Call call;
        HttpRequestOptions options;
        std::vector<std::string> sent;  // the optional headers, lower case
    };
    // The order of the rows matters: plain requests follow ones with a range or validators, so a
    // header left over from the request before would show up in them.
    const Case cases[] = {
        {"size probe", Call::GetHead, RangeOptions("bytes=0-0"), {"range: bytes=0-0"}},
        {"new download after the probe", Call::Get, HttpRequestOptions(), {}},
        {"resumed download", Call::Get, RangeOptions("bytes=100-", "\"v1\""),
         {"range: bytes=100-", "if-range: \"v1\""}},
        {"feed after the resumed download", Call::GetText, HttpRequestOptions(), {}},
        {"feed with a kept copy", Call::GetText, IfChanged(kept),
         {"if-none-match: \"e1\"", "if-modified-since: tue, 01 jul 2025 10:00:00 gmt"}},
        {"download after the feed", Call::Get, HttpRequestOptions(), {}},
        {"feed through a cache", Call::GetText, Revalidated(IfChanged(kept)),
         {"if-none-match: \"e1\"", "if-modified-since: tue, 01 jul 2025 10:00:00 gmt", "cache-control: max-age=0"}},
        {"download after the feed through a cache", Call::Get, HttpRequestOptions(), {}},
        {"a validator without a range", Call::Get, RangeOptions("", "\"v1\""), {}},
    };
    const char* optional[] = {"range:", "if-range:", "if-none-match:", "if-modified-since:", "cache-control:"};
    // The single scripted answer serves all nine requests, each of which is recorded for the
    // checks below.
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"});
    HttpClient client;
    // The accepted types belong to the client and not to a request's options, so every head must
    // carry them.
    client.SetAccept("text/html, */*");
    for (const Case& c : cases) {
        RecordingSink sink;
        if (c.call == Call::Get)
            client.Get(server.BaseUrl() + "patch.bin", sink, c.options);
        else if (c.call == Call::GetHead)
            client.GetHead(server.BaseUrl() + "patch.bin", c.options);
        else
            EXPECT_EQ(client.GetText(server.BaseUrl() + "rss/", c.options).text, "ok") << c.what;
    }
    const std::vector<std::string> heads = server.Requests();
    // Stops the test on a mismatch, because the loop below pairs heads and cases by index.
    ASSERT_EQ(heads.size(), std::size(cases));
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // A lowered copy, since header names do not depend on case. The original stays for the
        // failure messages.
        std::string head = heads[i];
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& ch : head)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(head.find("\r\naccept: text/html, */*\r\n"), std::string::npos) << heads[i];
        // The line breaks on both sides make this a match of a whole header line, so a value with
        // extra text after it fails.
        for (const std::string& line : c.sent)
            EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " missing:\n" << heads[i];
        for (const char* name : optional) {
            const bool expected = std::any_of(c.sent.begin(), c.sent.end(),
                                              [&](const std::string& line) { return line.rfind(name, 0) == 0; });
            // Without the leading line break, "range:" would also be found inside "if-range:" and
            // the check would report a header that was not sent.
            EXPECT_EQ(head.find(std::string("\r\n") + name) != std::string::npos, expected) << name << "\n"
                                                                                          << heads[i];
        }
    }
}

TEST_F(NginxTest, HeaderTextThatWouldBreakTheRequestIsRefused)
{
    // Copied into a header as it stands, this would end the If-Range or If-None-Match line and
    // begin a header of its own.
    const std::string evil = "\"v1\"\r\nX-Evil: 1";
    HttpValidators evilEtag;
    evilEtag.etag = evil;
    HttpValidators evilDate;
    // A lone line feed, without the carriage return, must be refused as well.
    evilDate.lastModified = "Tue, 01 Jul 2025\n10:00:00 GMT";
    const std::pair<const char*, HttpRequestOptions> cases[] = {
        {"Range", RangeOptions("bytes=0-\r\nX-Evil: 1")},
        {"If-Range", RangeOptions("bytes=0-", evil)},
        {"If-None-Match", IfChanged(evilEtag)},
        {"If-Modified-Since", IfChanged(evilDate)},
    };
    HttpClient client;
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_THROW(client.Get(base + "blob.bin", sink, c.second), HttpError) << c.first;
        EXPECT_THROW(client.GetText(base + "text/utf8.txt", c.second), HttpError) << c.first;
    }
    // The setters refuse such text themselves, at the call, and do not leave it for the next
    // request to fail on.
    EXPECT_THROW(client.SetUserAgent("Velmor/1.0\r\nX-Evil: 1"), HttpError);
    EXPECT_THROW(client.SetAccept("*/*\nX-Evil: 1"), HttpError);
    // Eight requests were tried above and none was logged, so the refusal comes before anything is
    // sent.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(NginxTest, SendsTheUserAgent)
{
    HttpClient client;
    client.SetUserAgent("Velmor/1.0");
    client.GetText(base + "text/none.txt", HttpRequestOptions());
    std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    // The spaces on both sides make sure that the whole value is Velmor/1.0, with nothing added
    // before or after it.
    EXPECT_NE(lines[0].find(" ua=Velmor/1.0 "), std::string::npos) << lines[0];
}

TEST_F(NginxTest, StatusesOtherThan200And206FailWithTheirStatusAndRedirectsAreNotFollowed)
{
    const std::pair<const char*, int> cases[] = {
        {"redirect", 302}, {"moved", 301}, {"no-such-file.bin", 404}, {"fails", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        HttpClient client;
        RecordingSink sink;
        try {
            client.Get(base + c.first, sink, HttpRequestOptions());
            ADD_FAILURE() << "the answer was accepted";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.status(), c.second);
            // The status is in the message too, so a log that holds only the text still tells
            // which answer it was.
            EXPECT_NE(std::string(e.what()).find(std::to_string(c.second)), std::string::npos) << e.what();
        }
        // A refused answer does not reach the sink at all, so an error page cannot end up in a
        // file that a caller writes from it.
        EXPECT_EQ(sink.begins, 0);
        EXPECT_THROW(client.GetText(base + c.first, HttpRequestOptions()), HttpError);
        std::vector<std::string> lines = log.Take();
        // One line for Get and one for GetText. Following a redirect would have added more.
        ASSERT_EQ(lines.size(), 2u) << "a redirect was followed";
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind(std::string("GET /") + c.first + " " + std::to_string(c.second), 0), 0u) << line;
    }
}

TEST_F(NginxTest, GetHeadSendsTheSameGetAndGivesItsAnswersHead)
{
    HttpClient client;
    client.SetUserAgent("Velmor/1.0");
    const HttpHead head = client.GetHead(base + "blob.bin", RangeOptions("bytes=0-0"));
    EXPECT_EQ(head.status, 206);
    // A range of 0-0 is one byte long, so the size of the whole file is not in contentLength but
    // after the slash in Content-Range. That is how a caller can learn the size at the cost of a
    // single byte.
    EXPECT_EQ(head.contentLength, 1);
    EXPECT_EQ(head.contentRange, "bytes 0-0/" + std::to_string(blob.size()));
    EXPECT_EQ(head.contentType, "application/octet-stream");
    std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    // The log shows GET and not HEAD: the request is the one Get would send, and only the answer's
    // body is left aside.
    EXPECT_EQ(lines[0].rfind("GET /blob.bin 206 range=bytes=0-0 ua=Velmor/1.0 ", 0), 0u) << lines[0];

    const std::pair<const char*, int> failures[] = {{"no-such-file.bin", 404}, {"redirect", 302}};
    for (const auto& c : failures) {
        try {
            client.GetHead(base + c.first, HttpRequestOptions());
            ADD_FAILURE() << c.first << ": the answer was accepted";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.status(), c.second) << e.what();
        }
    }
}

TEST_F(NginxTest, GetTextDecodesTheDeclaredCharsetIntoTheSystemCodePage)
{
    ASSERT_EQ(GetACP(), 1252u) << "the expected texts are in Wine's default code page";
    // Four encodings of the same word end as the same four bytes, with \xe9 for the accented
    // letter. Without a charset, or with one not known, the five UTF-8 bytes pass through as they
    // are.
    const std::pair<const char*, const char*> cases[] = {
        {"utf8.txt", "caf\xe9"},
        {"quoted-utf8.txt", "caf\xe9"},
        {"latin1.txt", "caf\xe9"},
        {"cp1252.txt", "caf\xe9"},
        {"cp1251.txt", "??"},  // Cyrillic has no place in the system code page
        {"ascii.txt", "plain"},
        {"none.txt", "caf\xc3\xa9"},  // no charset: bytes unchanged
        {"unknown.txt", "caf\xc3\xa9"},
    };
    HttpClient client;
    for (const auto& c : cases)
        EXPECT_EQ(client.GetText(base + "text/" + c.first, HttpRequestOptions()).text, c.second) << c.first;
    // Beside the text, the bytes as the server sent them: what a signature covers.
    EXPECT_EQ(client.GetText(base + "text/utf8.txt", HttpRequestOptions()).bytes, "caf\xc3\xa9");
}

TEST_F(NginxTest, TextAnswersOverTheLimitFailWithoutText)
{
    struct Case {
        const char* path;
        long long limit;  // the request's own
        std::size_t size;  // 0: the answer fails
    };
    const Case cases[] = {
        {"text/utf8.txt", 5, 4},  // five bytes decoded to four
        {"text/utf8.txt", 4, 0},
        {"text/limit.txt", kMaxTextAnswerBytes, static_cast<std::size_t>(kMaxTextAnswerBytes)},
        // Announced too large, or the length not checked before reading.
        {"text/over-limit.txt", kMaxTextAnswerBytes, 0},
        {"blob.bin", kMaxTextAnswerBytes, 0},
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
        HttpRequestOptions options;
        // The limit counts bytes as received, before they are decoded. At 5 the five bytes of
        // utf8.txt pass and become four characters; at 4 they fail, although the decoded text
        // would have fitted.
        options.textLimit = c.limit;
        try {
            EXPECT_EQ(client.GetText(base + c.path, options).text.size(), c.size);
            // Size 0 marks the rows that must fail, so this catches an answer that was returned,
            // even an empty one.
            EXPECT_NE(c.size, 0u) << "an answer over the limit was returned";
        } catch (const HttpError& e) {
            EXPECT_EQ(c.size, 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        }
    }
}

TEST(HttpClientBrokenServer, EndlessTextStopsAtTheLimit)
{
    LoopbackServer server(LoopbackServer::Behaviour::EndlessText);
    HttpClient client;
    try {
        client.GetText(server.BaseUrl() + "rss/", HttpRequestOptions());
        ADD_FAILURE() << "an endless answer ended";
    } catch (const HttpError& e) {
        // The wording tells this end apart from a stall or a passed deadline, which would also
        // throw.
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST_F(NginxTest, ConditionalGetReusesTheKeptCopyOnlyWhenTheServerSaysItIsCurrent)
{
    HttpClient client;
    const std::string url = base + "text/utf8.txt";
    const HttpTextAnswer first = client.GetText(url, HttpRequestOptions());
    EXPECT_FALSE(first.notModified);
    EXPECT_EQ(first.text, "caf\xe9");
    // Both validators must be there: an empty one would leave the request plain, and its row below
    // would not test a conditional request.
    ASSERT_FALSE(first.validators.etag.empty());
    ASSERT_FALSE(first.validators.lastModified.empty());

    // Each validator is also sent alone, since a server may give just one of them, and one must be
    // enough for a 304.
    HttpValidators etagOnly;
    etagOnly.etag = first.validators.etag;
    HttpValidators dateOnly;
    dateOnly.lastModified = first.validators.lastModified;
    HttpValidators stale;
    stale.etag = "\"stale\"";
    struct Case {
        const char* name;
        HttpValidators sent;
        bool notModified;
    };
    const Case cases[] = {
        {"both", first.validators, true},
        {"ETag", etagOnly, true},
        {"Last-Modified", dateOnly, true},
        {"changed", stale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpTextAnswer answer = client.GetText(url, IfChanged(c.sent));
        EXPECT_EQ(answer.notModified, c.notModified);
        // A 304 brings no text, so the caller has to go on using its kept copy and must look at
        // notModified before it takes the empty text for the content.
        EXPECT_EQ(answer.text, c.notModified ? "" : "caf\xe9");
        // After a 304 the validators are those that were sent, so the caller can store them again.
        // In the Last-Modified row no etag was sent, and none comes back.
        EXPECT_EQ(answer.validators.etag, c.notModified ? c.sent.etag : first.validators.etag);
    }
    std::vector<std::string> lines = log.Take();
    // The first plain request and the four conditional ones. Three were answered with 304, and the
    // stale ETag got the whole text again with 200.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("GET /text/utf8.txt 200 ", 0), 0u) << lines[0];
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(lines[i].rfind("GET /text/utf8.txt 304 ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[4].rfind("GET /text/utf8.txt 200 ", 0), 0u) << lines[4];
}

// A 304 is an answer only to a request the client itself made conditional.
TEST(HttpClientBrokenServer, NotModifiedToAPlainRequestFails)
{
    LoopbackServer server({"HTTP/1.1 304 Not Modified\r\nETag: \"e1\"\r\nConnection: close\r\n\r\n"});
    HttpClient client;
    try {
        client.GetText(server.BaseUrl() + "rss/", HttpRequestOptions());
        ADD_FAILURE() << "a 304 gave a text";
    } catch (const HttpError& e) {
        // The status is kept in the error, so a caller can tell this from a failed connection.
        EXPECT_EQ(e.status(), 304) << e.what();
    }
}

TEST_F(NginxTest, UnusableUrlsFail)
{
    HttpClient client;
    // In turn a scheme other than http, no scheme at all, no host, and nothing.
    for (const char* url : {"ftp://127.0.0.1/blob.bin", "no url at all", "http://", ""}) {
        RecordingSink sink;
        EXPECT_THROW(client.Get(url, sink, HttpRequestOptions()), HttpError) << url;
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST(HttpClientBrokenServer, BodyCutShortFails)
{
    // Announces 1000 bytes, sends 100 and closes the connection. The end of the connection alone
    // must not pass for the end of the body.
    LoopbackServer server(LoopbackServer::Behaviour::CloseInBody);
    HttpClient client;
    RecordingSink sink;
    try {
        client.Get(server.BaseUrl() + "patch.bin", sink, HttpRequestOptions());
        ADD_FAILURE() << "a short body counted as complete";
    } catch (const HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("100 of 1000"), std::string::npos) << e.what();
    }
    // The head and the first 100 bytes had already been handed over when the failure came. What a
    // sink holds is complete only if Get returns without throwing.
    EXPECT_EQ(sink.head.contentLength, 1000);
    EXPECT_EQ(sink.body, std::string(100, 'c'));
    EXPECT_THROW(client.GetText(server.BaseUrl() + "feed", HttpRequestOptions()), HttpError);
}

TEST(HttpClientBrokenServer, ServerTextInTheErrorIsPrintableAndCut)
{
    LoopbackServer server(LoopbackServer::Behaviour::LongRedirect);
    HttpClient client;
    try {
        client.GetText(server.BaseUrl() + "rss/", HttpRequestOptions());
        ADD_FAILURE() << "a redirect was followed";
    } catch (const HttpError& e) {
        const std::string error = e.what();
        EXPECT_EQ(e.status(), 302);
        // The server chooses the length of its reason phrase and redirect target, so both are
        // shortened before they go into a message that may be logged.
        EXPECT_LT(error.size(), 600u) << error;
        EXPECT_EQ(error.find_first_of("\x1b\x7f"), std::string::npos) << error;
        // Each unprintable character becomes a question mark, so the text keeps its place and its
        // length up to the cut.
        EXPECT_NE(error.find("Found???"), std::string::npos) << error;
        EXPECT_NE(error.find("..."), std::string::npos) << error;
        EXPECT_NE(error.find("redirect to http://127.0.0.1/lll"), std::string::npos) << error;
    }
}

TEST(HttpClientBrokenServer, GetHeadLeavesTheBodyUnread)
{
    // This body ends 900 bytes short: reading it would fail.
    LoopbackServer server(LoopbackServer::Behaviour::CloseInBody);
    HttpClient client;
    const HttpHead head = client.GetHead(server.BaseUrl() + "patch.bin", HttpRequestOptions());
    EXPECT_EQ(head.status, 200);
    // The length comes from the head, so it is the announced 1000, whatever the server really
    // sends.
    EXPECT_EQ(head.contentLength, 1000);
}

// Runs a GET on a thread of its own; returns the error text, or "" on success.
std::future<std::string> GetInBackground(HttpClient& client, const std::string& url, RecordingSink& sink,
                                         const HttpRequestOptions& options = HttpRequestOptions())
{
    // The address and the options are copied, since the caller's temporaries may be gone when the
    // thread starts. The client and the sink are held by reference and must outlive the future.
    // std::launch::async is needed because a deferred task would not start until somebody asked
    // for its result.
    return std::async(std::launch::async, [&client, url, &sink, options] {
        try {
            client.Get(url, sink, options);
            return std::string();
        } catch (const HttpError& e) {
            // Only HttpError becomes text; an exception of another type comes out of the future's
            // get and fails the test.
            return std::string(e.what());
        }
    });
}

// Leaving a test early must not leave a background request hanging in its
// future's destructor.
struct DisconnectOnExit {
    HttpClient& client;
    // Runs on a normal exit as well, when the request is over and the client may already be
    // disconnected, so Disconnect has to bear being called again.
    ~DisconnectOnExit() { client.Disconnect(); }
};

TEST(HttpClientStall, RequestsBelowThePaceFail)
{
    struct Case {
        const char* name;
        LoopbackServer::Behaviour behaviour;
        // Tells at which stage the request stalls. Before the head the sink must see nothing; in
        // the body it has had its Begin, and the error starts with "Receiving ".
        bool inBody;
    };
    const Case cases[] = {
        {"no answer at all", LoopbackServer::Behaviour::NeverAnswer, false},
        {"head dripping", LoopbackServer::Behaviour::DripHead, false},
        {"body dripping", LoopbackServer::Behaviour::DripBody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.behaviour, 100);
        HttpClient client;
        // Each window of 1000 ms must bring at least 1024 bytes. A dripping server sends something
        // all the time but too little, so a limit that asked only for some data would never fire.
        client.SetStallLimit(1000, 1024);
        RecordingSink sink;
        std::future<std::string> outcome = GetInBackground(client, server.BaseUrl() + "patch.bin", sink);
        // Declared after outcome and so destroyed before it: if an assertion leaves the loop
        // early, the request is broken off before the future's destructor waits for its thread.
        const DisconnectOnExit disconnectOnExit{client};
        const auto start = std::chrono::steady_clock::now();
        // Without the pace this request would wait for minutes.
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const std::string error = outcome.get();
        EXPECT_EQ(error.rfind("Receiving ", 0) == 0, c.inBody) << error;
        EXPECT_EQ(sink.begins, c.inBody ? 1 : 0);
        EXPECT_NE(error.find(": no data for 1 s (fewer than 1024 bytes)"), std::string::npos) << error;
        std::cout << "[          ] " << c.name << ": failed after " << took.count() << " ms\n";
    }
    // Leaves time for late completions of the failed requests to arrive while the process still
    // runs, so that one touching freed memory would show here.
    Sleep(300);
}

TEST(HttpClientStall, ASteadyTransferAboveThePaceIsNotCut)
{
    // 2000 bytes a second against a floor of 1024 bytes a second, for three
    // windows.
    LoopbackServer server(LoopbackServer::Behaviour::SlowBody, 100);
    HttpClient client;
    client.SetStallLimit(1000, 1024);
    RecordingSink sink;
    client.Get(server.BaseUrl() + "patch.bin", sink, HttpRequestOptions());
    // The complete body is compared, so neither a cut nor a lost piece at the edge of a window
    // would pass.
    EXPECT_EQ(sink.body, std::string(LoopbackServer::kSlowBodySize, 's'));
}

TEST(HttpClientStall, ATextAnswerFailsPastItsDeadlineHoweverSteadily)
{
    // The same steady body as above, above the pace all along, but asked
    // for as a text that must be in within 1.5 s of the three it takes.
    LoopbackServer server(LoopbackServer::Behaviour::SlowBody, 100);
    HttpClient client;
    client.SetStallLimit(1000, 1024);
    HttpRequestOptions options;
    // Counts from the start of the request whatever arrives, unlike the stall limit, which begins
    // again with each window and would let a steady trickle go on without end.
    options.textDeadlineMs = 1500;
    try {
        client.GetText(server.BaseUrl() + "feed.rss", options);
        FAIL() << "a text answer past its deadline was taken";
    } catch (const HttpError& error) {
        // The wording shows that the deadline ended the request and not the pace, which this
        // server keeps.
        EXPECT_NE(std::string(error.what()).find(": not complete within 1500 ms"), std::string::npos) << error.what();
    }
}

TEST(HttpClientDisconnect, BreaksOffAHangingRequestAtOnce)
{
    struct Case {
        const char* name;
        LoopbackServer::Behaviour behaviour;
        // Whether the head arrives before the server goes silent, which decides if the disconnect
        // meets a wait for the head or a read of the body.
        bool answered;
    };
    const Case cases[] = {
        {"no answer at all", LoopbackServer::Behaviour::NeverAnswer, false},
        {"body stalls", LoopbackServer::Behaviour::StallInBody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.behaviour);
        // A new client for each case, because a disconnected one refuses whatever it is asked
        // later.
        HttpClient client;
        RecordingSink sink;
        std::future<std::string> outcome = GetInBackground(client, server.BaseUrl() + "patch.bin", sink);
        const DisconnectOnExit disconnectOnExit{client};
        // Without this the disconnect could come before the request was sent, which is a different
        // case with a test of its own below.
        ASSERT_TRUE(server.WaitForRequest(10000));
        if (c.answered) {
            // The head must have been handed over, or the disconnect might still meet the wait for
            // it and leave the body read untested.
            ASSERT_EQ(WaitForSingleObject(sink.headArrived.get(), 10000), WAIT_OBJECT_0);
        }
        // Without the disconnect this request would wait for minutes.
        ASSERT_EQ(outcome.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

        // The clock starts only when the request is known to be hanging, so the time printed is
        // that of the disconnect alone.
        auto start = std::chrono::steady_clock::now();
        client.Disconnect();
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::string error = outcome.get();
        EXPECT_NE(error.find("disconnected"), std::string::npos) << error;
        std::cout << "[          ] " << c.name << ": broken off after " << took.count() << " ms\n";

        // Every later request fails too, without reaching the server.
        RecordingSink later;
        EXPECT_THROW(client.Get(server.BaseUrl() + "next.bin", later, HttpRequestOptions()), HttpError);
        EXPECT_THROW(client.GetText(server.BaseUrl() + "feed", HttpRequestOptions()), HttpError);
        EXPECT_EQ(server.RequestCount(), 1);
    }
    // The abandoned requests' late completions arrive now that the server
    // has closed its sockets; they must find nothing to touch.
    Sleep(300);
}

// Reads that complete at once never wait on the disconnect event; the
// disconnect must still stop a body that keeps flowing.
TEST_F(NginxTest, DisconnectStopsABodyThatKeepsFlowing)
{
    // Disconnects from inside Write, on the very thread that is running Get. Disconnect therefore
    // must not wait for the request to end, since the request cannot go on until Write returns.
    class DisconnectingSink : public RecordingSink {
    public:
        explicit DisconnectingSink(HttpClient& client) : client_(client) {}
        void Write(const char* data, std::size_t size) override
        {
            // The piece is stored first, so that body holds all that was delivered, up to and
            // including the piece that set off the disconnect.
            RecordingSink::Write(data, size);
            client_.Disconnect();
        }

    private:
        HttpClient& client_;
    };
    HttpClient client;
    DisconnectingSink sink(client);
    try {
        client.Get(base + "blob.bin", sink, HttpRequestOptions());
        ADD_FAILURE() << "the whole body arrived after the disconnect";
    } catch (const HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("disconnected"), std::string::npos) << e.what();
    }
    EXPECT_LT(sink.body.size(), blob.size());
    // What came before the break must be an unbroken beginning of the file, which a later request
    // could resume from by range.
    EXPECT_TRUE(sink.body == blob.substr(0, sink.body.size()));
}

HttpRequestOptions Limited(long long bytesPerSecond, const std::string& range = "")
{
    HttpRequestOptions options = RangeOptions(range);
    // The limit is a function and not a number, so the client asks for it while it reads and a
    // caller can change it during a download. The number is captured by value because the function
    // outlives this call.
    options.rateLimit = [bytesPerSecond] { return bytesPerSecond; };
    return options;
}

TEST_F(NginxTest, ARateLimitHoldsTheBodyBackWithoutFailingThePace)
{
    // 48 KiB at 16 KiB/s, against a floor of 64 KiB in every half second
    // that only time not held back counts toward.
    HttpClient client;
    // At 16 KiB/s half a second brings about 8 KiB, far below the 64 KiB asked for. If the time
    // spent holding back counted, this download would fail in its first window.
    client.SetStallLimit(500, 64 * 1024);
    RecordingSink sink;
    // 49152 bytes at 16384 a second take 3 s. The bound of 2500 ms below leaves half a second, or
    // 8 KiB, for the first read, which is not delayed.
    const auto start = std::chrono::steady_clock::now();
    client.Get(base + "blob.bin", sink, Limited(16 * 1024, "bytes=0-49151"));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(sink.body == blob.substr(0, 49152)) << sink.body.size() << " bytes";
    // The first read goes at once; the rest waits for the limit.
    EXPECT_GE(took.count(), 2500);
    std::cout << "[          ] 48 KiB at 16 KiB/s took " << took.count() << " ms\n";
}

TEST_F(NginxTest, TextAnswersAndHeadsAreNeverHeldBack)
{
    HttpClient client;
    int asked = 0;
    HttpRequestOptions options;
    // Counts how often it is asked. One byte a second would slow even the short text noticeably,
    // but the count is the firmer proof because it does not depend on timing.
    options.rateLimit = [&asked] {
        ++asked;
        return 1LL;
    };
    EXPECT_EQ(client.GetText(base + "text/ascii.txt", options).text, "plain");
    EXPECT_EQ(client.GetHead(base + "blob.bin", options).status, 200);
    // The function is not called even once: the limit applies to bodies that go to a sink, and
    // neither GetText nor GetHead has one.
    EXPECT_EQ(asked, 0);
}

TEST_F(NginxTest, DisconnectBreaksOffABodyHeldBackByTheLimit)
{
    // One byte a second: after the first read the body waits for the
    // limit for half an hour.
    HttpClient client;
    RecordingSink sink;
    std::future<std::string> outcome = GetInBackground(client, base + "blob.bin", sink, Limited(1));
    const DisconnectOnExit disconnectOnExit{client};
    // Once the head is in, the only thing left to wait for is the body, which the limit holds
    // back.
    ASSERT_EQ(WaitForSingleObject(sink.headArrived.get(), 10000), WAIT_OBJECT_0);
    ASSERT_EQ(outcome.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    client.Disconnect();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    const std::string error = outcome.get();
    EXPECT_NE(error.find("disconnected"), std::string::npos) << error;
    // Only the first read got through. At one byte a second its 2048 bytes use up 2048 s, about 34
    // minutes, so a larger body would mean that the limit was not kept.
    EXPECT_LE(sink.body.size(), 2048u);
}

TEST(HttpClientDisconnect, DisconnectBeforeTheFirstRequestFailsIt)
{
    LoopbackServer server(LoopbackServer::Behaviour::CloseInBody);
    HttpClient client;
    // The disconnect is remembered although no request is running, so a stop that comes just
    // before a download starts is not lost.
    client.Disconnect();
    RecordingSink sink;
    EXPECT_THROW(client.Get(server.BaseUrl() + "patch.bin", sink, HttpRequestOptions()), HttpError);
    // This server cuts its bodies short, so Get would throw in any case. The count of zero is what
    // shows that the request was refused without being sent.
    EXPECT_EQ(server.RequestCount(), 0);
}

}  // namespace
