/*
 * Checks how Utils::ServerTime turns a HEAD reply into a time, and the date parsing and calendar
 * arithmetic below it. A hand-driven requester records each request and leaves its answer to the
 * test, so replies, errors and silence can be placed at an exact frame. Time passes only through
 * engine steps, which makes the four-second watchdog repeatable. The outcome is read in three
 * places: the returned pair, the optional action and the static Utils::lastFetchServerTime, which
 * a failure must leave as it was.
 */
#include "Fakes.h"

#include "engine/core/Log.h"

namespace glintwork::testing {
namespace {

using glint::CancellationToken;
using glint::LogCapture;
using glint::Task;
using glint::TaskCompletionSource;

class ServerTimeTest : public CoreTest {
protected:
    // Answers each request from a completion source the test completes (or never does).
    void UseManualServer() {
        // Captures the fixture, so the requester must not outlive it; CoreTest::TearDown replaces
        // it with the engine's.
        Utils::SetHeadRequester([this](const std::string& url, int timeoutMs, CancellationToken ct) {
            requests.push_back(url);
            timeouts.push_back(timeoutMs);
            auto tcs = std::make_shared<TaskCompletionSource<Utils::HeadResponse>>();
            // Lets the caller's cancellation end the request, as a real transfer would. If the
            // test has already answered, the Try call changes nothing.
            ct.Register([tcs] { tcs->TrySetCanceled(); });
            pending.push_back(tcs);
            return tcs->task();
        });
    }
    // Steps until the task ends or maxFrames run out; the default of 600 frames is 10 s of game
    // time.
    std::pair<DateTime, bool> RunToEnd(Task<std::pair<DateTime, bool>> t, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !t.IsCompleted(); ++i)
            engine.Step();
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }
    std::vector<std::string> requests;
    std::vector<int> timeouts;
    std::vector<std::shared_ptr<TaskCompletionSource<Utils::HeadResponse>>> pending;
};

TEST_F(ServerTimeTest, ReadsTheDateHeaderAndCallsTheAction) {
    UseManualServer();
    std::optional<DateTime> seen;
    auto t = Utils::ServerTime([&](DateTime d) { seen = d; });
    // The request is sent inside the call to ServerTime, before a single frame has run.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(requests[0], Utils::timeServerUrl);
    EXPECT_EQ(timeouts[0], 4000);
    engine.Run(3);
    pending[0]->TrySetResult({200, {{"date", "Tue, 05 Mar 2024 10:20:30 GMT"}}});
    auto [when, ok] = RunToEnd(t);
    EXPECT_TRUE(ok);
    EXPECT_EQ(when.utcMillis, Utc(2024, 3, 5, 10, 20, 30));
    // The header gives UTC; the result keeps that instant and carries the local offset for that
    // date, not for today.
    EXPECT_EQ(when.offsetMinutes, DateTime::LocalOffsetMinutes(when.utcMillis));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, when);
    EXPECT_EQ(Utils::lastFetchServerTime, when);
}

TEST_F(ServerTimeTest, FailuresCompleteWithTheDefaultAndKeepTheLastTime) {
    // Each row spoils one thing. The 503 row has a valid date, so the status alone must reject it,
    // and 5 March 2024 was a Tuesday, so "Mon" contradicts its own date. In the last row the reply
    // is good and the caller's action throws.
    struct Case {
        const char* name;
        Utils::HeadResponse response;
        bool actionThrows;
    } cases[] = {
        {"no date header", {200, {{"server", "x"}}}, false},
        {"date in another form", {200, {{"date", "2024-03-05T10:20:30Z"}}}, false},
        {"wrong weekday", {200, {{"date", "Mon, 05 Mar 2024 10:20:30 GMT"}}}, false},
        {"error status", {503, {{"date", "Tue, 05 Mar 2024 10:20:30 GMT"}}}, false},
        {"action throws", {200, {{"date", "Tue, 05 Mar 2024 10:20:30 GMT"}}}, true},
    };
    // Neither the default nor a date from the table, so both a wiped and a wrongly stored time
    // would show.
    DateTime before = DateTime::FromUnixMillis(Utc(2020, 1, 1), 60);
    for (const auto& c : cases) {
        UseManualServer();
        Utils::lastFetchServerTime = before;
        auto t = Utils::ServerTime([&](DateTime) {
            if (c.actionThrows)
                throw std::runtime_error("boom");
        });
        // Requests pile up in pending over the rounds; the last one belongs to this case.
        pending.back()->TrySetResult(c.response);
        auto [when, ok] = RunToEnd(t);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(when.IsDefault()) << c.name;
        EXPECT_EQ(Utils::lastFetchServerTime, before) << c.name;
    }
}

TEST_F(ServerTimeTest, WatchdogCancelsAfterFourSecondsOfGameTime) {
    UseManualServer();
    LogCapture log;
    bool called = false;
    auto t = Utils::ServerTime([&](DateTime) { called = true; });
    // 180 frames are 3 s. The 90 allowed below reach 4.5 s, so the four-second limit must fall
    // between the two.
    engine.Run(60 * 3);
    EXPECT_FALSE(t.IsCompleted());
    auto [when, ok] = RunToEnd(t, 90);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(when.IsDefault());
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("check serverTime timeout"));
    EXPECT_TRUE(Utils::lastFetchServerTime.IsDefault());
}

TEST_F(ServerTimeTest, ARequestFailureIsNotATimeout) {
    UseManualServer();
    LogCapture log;
    auto t = Utils::ServerTime();
    pending[0]->TrySetException(std::make_exception_ptr(std::runtime_error("connection refused")));
    auto [when, ok] = RunToEnd(t);
    EXPECT_FALSE(ok);
    // 300 frames are 5 s, past the point where a watchdog still running would have logged.
    engine.Run(60 * 5);  // the watchdog was stopped
    EXPECT_FALSE(log.Contains("check serverTime timeout"));
}

TEST_F(ServerTimeTest, LocalTimeInDebugRunsAndDevelopment) {
    UseManualServer();
    // Round 0 uses the system property with the switch off, round 1 the switch with no property,
    // so each is shown to be enough alone.
    for (int dev = 0; dev < 2; ++dev) {
        host->properties.clear();
        DevSwitch::enabled = dev == 1;
        if (dev == 0)
            host->properties["debug.velmora.localtime"] = "1";
        bool called = false;
        auto t = Utils::ServerTime([&](DateTime) { called = true; });
        // The local path is complete on return, without a frame. It stores the time but does not
        // call the action, unlike the server path.
        ASSERT_TRUE(t.IsCompleted());
        auto [when, ok] = t.Result();
        EXPECT_TRUE(ok);
        EXPECT_EQ(when.utcMillis, wallMillis);
        EXPECT_EQ(Utils::lastFetchServerTime, when);
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(requests.empty());
    // Any other value asks the server.
    DevSwitch::enabled = false;
    host->properties["debug.velmora.localtime"] = "true";
    Utils::ServerTime().Forget();
    EXPECT_EQ(requests.size(), 1u);
    // Answered, so the forgotten task ends instead of outliving the test.
    pending.back()->TrySetCanceled();
    engine.Step();
}

TEST_F(ServerTimeTest, WithoutHttpItFailsCleanly) {
    Utils::SetHeadRequester(nullptr);
    auto t = Utils::ServerTime();
    auto [when, ok] = RunToEnd(t);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(when.IsDefault());
}

TEST(HttpDateTest, ExactFormOnly) {
    // The result is an optional, so the epoch's 0 is a valid answer and distinct from a failed
    // parse.
    EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
    EXPECT_EQ(ParseHttpDate("Sun, 31 Dec 2023 23:59:59 GMT"), Utc(2023, 12, 31, 23, 59, 59));
    EXPECT_EQ(ParseHttpDate("Thu, 29 Feb 2024 12:00:00 GMT"), Utc(2024, 2, 29, 12));
    // Covers a one-digit day, another zone, wrong letter case, hour 24, a long weekday and empty
    // text. 29 February 2023 would roll over to 1 March, which was a Wednesday, so the weekday
    // check alone would not catch it.
    for (const char* bad :
         {"Thu, 1 Jan 1970 00:00:00 GMT", "Thu, 01 Jan 1970 00:00:00 UTC", "thu, 01 Jan 1970 00:00:00 GMT",
          "Thu, 01 JAN 1970 00:00:00 GMT", "Wed, 29 Feb 2023 00:00:00 GMT", "Thu, 01 Jan 1970 24:00:00 GMT",
          "Thursday, 01 Jan 1970 00:00:00 GMT", ""})
        EXPECT_FALSE(ParseHttpDate(bad).has_value()) << bad;
}

TEST(DateTimeTest, CalendarFieldsInTheInstantsOffset) {
    // 23:30:15.250 UTC plus 60 minutes is 00:30:15.250 on the next day, so day, month and year all
    // roll over. The same instant in UTC is still day 366 of the leap year 2024.
    DateTime d = DateTime::FromUnixMillis(Utc(2024, 12, 31, 23, 30, 15) + 250, 60);
    EXPECT_EQ(d.Year(), 2025);
    EXPECT_EQ(d.Month(), 1);
    EXPECT_EQ(d.Day(), 1);
    EXPECT_EQ(d.DayOfYear(), 1);
    EXPECT_EQ(d.Hour(), 0);
    EXPECT_EQ(d.Minute(), 30);
    EXPECT_EQ(d.Second(), 15);
    EXPECT_EQ(d.Millisecond(), 250);
    EXPECT_EQ(d.DayOfWeek(), 3);  // a Wednesday
    EXPECT_EQ(d.ToUniversalTime().DayOfYear(), 366);
    EXPECT_EQ(d.ToIsoString(), "2025-01-01T00:30:15.250+01:00");
    // A default DateTime reads as 1 January of year 1, not as 1970.
    DateTime none;
    EXPECT_TRUE(none.IsDefault());
    EXPECT_EQ(none.Year(), 1);
    EXPECT_EQ(none.Month(), 1);
    EXPECT_EQ(none.Day(), 1);
}

}  // namespace
}  // namespace glintwork::testing
