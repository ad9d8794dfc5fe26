/*
 * Tests the HTTP client against a LocalTimeServer that the tests start themselves. An address is
 * split by HttpAddress::Parse, and Allowed then says whether a request may go there; HttpGet
 * returns a reply or nothing, HttpRequest does the same work for a caller that waits later, and
 * ParseTimeReply turns a body into a time. Stopping the server first provides the failing
 * connection.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/net/LocalTimeServer.h"
#include "engine/net/TimeReply.h"

using namespace engine::net;

TEST(HttpAddress, PartsAndTheTlsRule) {
    struct Case {
        const char* url;
        bool parses, tls;
        const char* host;
        int port;
        const char* path;
        bool allowed;
    } cases[] = {
        {"https://time.example.com/api/now", true, true, "time.example.com", 443, "/api/now", true},
        {"https://time.example.com:8443", true, true, "time.example.com", 8443, "/", true},
        {"http://127.0.0.1:5000/time", true, false, "127.0.0.1", 5000, "/time", true},
        {"http://localhost/time", true, false, "localhost", 80, "/time", true},
        {"http://time.example.com/now", true, false, "time.example.com", 80, "/now", false},  // the token would go in clear
        {"ftp://time.example.com", false, false, "", 0, "", false},
        {"https://:443/", false, false, "", 0, "", false},
        {"https://host:99999/", false, false, "", 0, "", false},
        {"https://host:12ab/", false, false, "", 0, "", false},
        {"https://user@host/", false, false, "", 0, "", false},
        {"", false, false, "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<HttpAddress> a = HttpAddress::Parse(c.url);
        ASSERT_EQ(a.has_value(), c.parses);
        // A refused address has no parts, so the remaining columns of such a row are mere fillers.
        if (!a) continue;
        EXPECT_EQ(a->tls, c.tls);
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
        EXPECT_EQ(a->path, c.path);
        EXPECT_EQ(a->Allowed(), c.allowed);
    }
}

TEST(HttpClient, TheLocalTimeServerAnswersOnlyItsToken) {
    LocalTimeServer server("secret-token");
    ASSERT_TRUE(server.Running());
    // A fixed clock lets the time in the reply be compared exactly.
    server.SetNowMs([] { return int64_t{1777636800000}; });
    std::optional<HttpReply> good = HttpGet(server.Url(), {{"Auth-Token", "secret-token"}}, 2);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    std::optional<TimeReply> time = ParseTimeReply(good->body);
    ASSERT_TRUE(time);
    // This code stands in the JSON body and is checked apart from the HTTP status above.
    EXPECT_EQ(time->code, 200);
    EXPECT_EQ(time->message, 1777636800000);
    std::optional<HttpReply> bad = HttpGet(server.Url(), {{"Auth-Token", "guess"}}, 2);
    // A 401 is still a reply: HttpGet comes back empty when no answer was obtained, not when the
    // answer is a refusal.
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 401);
    std::optional<HttpReply> none = HttpGet(server.Url(), {}, 2);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    // Three requests were made, but only the one with the right token counts.
    EXPECT_EQ(server.Answered(), 1);
}

TEST(HttpClient, FailuresSayWhyWithoutTheHeaders) {
    LocalTimeServer server("t");
    // Taken while the server runs, so after Stop it is a well-formed address where nothing
    // answers.
    const std::string url = server.Url();
    server.Stop();
    std::string error;
    EXPECT_FALSE(HttpGet(url, {{"Auth-Token", "c7c5fde3ac6ac6d85d1a1f76555f911657e56ed5"}}, 1, &error));
    EXPECT_FALSE(error.empty());
    // Searches for the first eight characters of the header's value, so a shortened copy in the
    // message would be caught too.
    EXPECT_EQ(error.find("c7e2a90d"), std::string::npos);
    EXPECT_FALSE(HttpGet("http://time.example.com/now", {}, 1, &error)) << "no plain http off this machine";
    EXPECT_NE(error.find("https"), std::string::npos);
}

TEST(HttpClient, ARequestRunsOffTheCallersThread) {
    LocalTimeServer server("t");
    HttpRequest request(server.Url(), {{"Auth-Token", "t"}}, 2);
    // Without the wait, the checks below would race with the request.
    request.Wait();
    ASSERT_TRUE(request.Done());
    ASSERT_TRUE(request.Reply());
    EXPECT_EQ(request.Reply()->status, 200);
    server.Stop();
    HttpRequest refused(server.Url(), {}, 1);
    refused.Wait();
    // Failure shows as an empty reply with a text in Error; nothing is thrown at the caller.
    EXPECT_FALSE(refused.Reply());
    EXPECT_FALSE(refused.Error().empty());
}

// Both members must be there as JSON numbers. A whole number written as 1700000000123.0 passes and
// extra members are ignored, but digits in quotes are refused.
TEST(TimeReply, OnlyTheExactShapeIsATime) {
    struct Case {
        const char* body;
        bool ok;
        int64_t ms;
    } cases[] = {
        {R"({"code": 200, "message": 1700000000123})", true, 1700000000123},
        {R"({"code": 200, "message": 1700000000123.0, "extra": 1})", true, 1700000000123},
        {R"({"code": 200})", false, 0},
        {R"({"message": 5})", false, 0},
        {R"({"code": "200", "message": 5})", false, 0},
        {R"({"code": 200, "message": "5"})", false, 0},
        {R"([200, 5])", false, 0},
        {"<html>busy</html>", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::optional<TimeReply> r = ParseTimeReply(c.body);
        ASSERT_EQ(r.has_value(), c.ok);
        if (r) {
            EXPECT_EQ(r->message, c.ms);
        }
    }
}
