// ServerTime over the engine's HTTP against a small server on 127.0.0.1.
#include "Fakes.h"

#include "../support/LoopbackHttpServer.h"

#include "engine/core/Log.h"

#include <chrono>

namespace glintwork::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Every request the client makes is one HEAD on its own connection.
class TimeServer : public glint::test::LoopbackServer {
public:
    using LoopbackServer::LoopbackServer;
    std::string Url() const { return LoopbackServer::Url("/"); }
    int requests() const { return connections(); }
};

// Runs the CoreTest set-up, then swaps the missing requester for the engine's real HTTP. Each test
// points Utils::timeServerUrl at its own loopback server.
class ServerTimeHttpTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Has to follow CoreTest::SetUp, which removes the head requester.
        Utils::UseEngineHttp();
        // The URL is static, so it is kept here and put back in TearDown for later tests.
        savedUrl = Utils::timeServerUrl;
    }
    void TearDown() override {
        Utils::timeServerUrl = savedUrl;
        CoreTest::TearDown();
    }
    // Frames with a little real time for the transfer thread; at most 10 s.
    std::pair<DateTime, bool> Await(const glint::Task<std::pair<DateTime, bool>>& t) {
        auto end = Clock::now() + std::chrono::seconds(10);
        while (!t.IsCompleted() && Clock::now() < end) {
            // Game time moves 1/60 s a step however short the real wait is. Four seconds of game
            // time are 240 steps, which at 2 ms of sleep each take about half a second.
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }
    std::string savedUrl;
};

TEST_F(ServerTimeHttpTest, TheDateHeaderOfTheServerIsTheTime) {
    TimeServer server(
        "HTTP/1.1 200 OK\r\nDate: Fri, 15 Nov 2024 08:09:10 GMT\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Utils::timeServerUrl = server.Url();
    std::optional<DateTime> seen;
    auto [when, ok] = Await(Utils::ServerTime([&](DateTime d) { seen = d; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(when.utcMillis, Utc(2024, 11, 15, 8, 9, 10));
    // Compares an optional with a value, so it also fails if the action was never called.
    EXPECT_EQ(seen, when);
    EXPECT_EQ(Utils::lastFetchServerTime, when);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ServerTimeHttpTest, AReplyWithoutADateFails) {
    TimeServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Utils::timeServerUrl = server.Url();
    auto [when, ok] = Await(Utils::ServerTime());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(when.IsDefault());
    EXPECT_TRUE(Utils::lastFetchServerTime.IsDefault());
}

TEST_F(ServerTimeHttpTest, ASilentServerTimesOut) {
    // With an empty canned reply no date arrives, and the game-time watchdog has to end the call.
    // The log line below tells this ending from other failures.
    TimeServer server("");
    Utils::timeServerUrl = server.Url();
    glint::LogCapture log;
    auto [when, ok] = Await(Utils::ServerTime());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("check serverTime timeout"));
}

TEST_F(ServerTimeHttpTest, NoServerFailsCleanly) {
    int port;
    {
        // The inner scope closes this server before the request is made, leaving a port number on
        // which it no longer listens.
        TimeServer gone("x");
        port = std::stoi(gone.Url().substr(17));
    }
    Utils::timeServerUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    auto [when, ok] = Await(Utils::ServerTime());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(when.IsDefault());
}

}  // namespace
}  // namespace glintwork::testing
