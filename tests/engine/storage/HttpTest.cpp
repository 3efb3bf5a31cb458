/*
 * Runs Http::Head against a small server on the loopback address and checks what comes back
 * through Task. The request proceeds on a worker while the test steps the engine, so a task
 * finishes only if frames keep running; StepUntilDone does this for the tests that wait for an
 * end. Failures surface when Result() is called, as an HttpError whose kind tells a time-out, a
 * network failure and a bad request apart.
 */
#include "engine/core/Engine.h"
#include "engine/storage/Http.h"

#include "../../support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace glint;
using WallClock = std::chrono::steady_clock;

namespace {

using test::LoopbackServer;

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { engine.UseFakeClock(1 / 60.0); }
    void TearDown() override { engine.DestroyAll(); }
    // Steps frames (with a little real time for the worker) until the task ends, at most 10 s.
    template <class T>
    int StepUntilDone(const Task<T>& task) {
        int frames = 0;
        // The limit is real time, since the engine's own clock is faked. On expiry the loop just
        // returns, so callers must assert IsCompleted() before they ask for the result.
        auto end = WallClock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && WallClock::now() < end) {
            engine.Step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    Engine engine;
};

TEST_F(HttpTest, HeadReturnsStatusAndHeaders) {
    LoopbackServer server(
        "HTTP/1.1 200 OK\r\nDate: Tue, 03 Sep 2024 10:20:30 GMT\r\nX-Glint:  yes \r\nContent-Length: 12\r\n"
        "Connection: close\r\n\r\n");
    auto task = Http::Head(server.Url("/time"));
    StepUntilDone(task);
    ASSERT_TRUE(task.IsCompleted());
    HttpResponse r = task.Result();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("date"), "Tue, 03 Sep 2024 10:20:30 GMT");
    // The value was sent as "  yes " and the name as X-Glint: names match in any case, and blanks
    // around the value are dropped.
    EXPECT_EQ(r.Header("X-GLINT"), "yes");
    EXPECT_FALSE(r.HasHeader("server"));
    EXPECT_EQ(server.lastRequest().rfind("HEAD /time HTTP/1.1\r\n", 0), 0u) << server.lastRequest();
}

TEST_F(HttpTest, SilentServerTimesOutWithoutStallingFrames) {
    LoopbackServer server("");
    HttpOptions o;
    // With a 2 ms sleep per frame, 300 ms allows up to about 150 frames, so asking for more than
    // 10 tolerates a slow machine.
    o.timeoutMs = 300;
    auto start = WallClock::now();
    auto task = Http::Head(server.Url(), o);
    int frames = StepUntilDone(task);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_GT(frames, 10);  // the loop kept running while the request waited
    EXPECT_LT(WallClock::now() - start, std::chrono::seconds(3));
    try {
        task.Result();
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Timeout) << e.what();
    }
}

TEST_F(HttpTest, CancellationEndsTheTaskAndAbortsTheTransfer) {
    LoopbackServer server("");
    HttpOptions o;
    // Longer than the 5 s and 3 s waits below together, so a time-out cannot pass for the
    // cancellation.
    o.timeoutMs = 15000;
    CancellationTokenSource cts;
    auto task = Http::Head(server.Url(), o, cts.Token());
    auto end = WallClock::now() + std::chrono::seconds(5);
    while (server.connections() == 0 && WallClock::now() < end) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server.connections(), 1);
    EXPECT_FALSE(task.IsCompleted());
    cts.Cancel();
    // No frame is stepped after Cancel(), so the task has to end within that call.
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsCanceled());
    // The worker lets go of the connection soon after.
    end = WallClock::now() + std::chrono::seconds(3);
    while (!server.peerClosed() && WallClock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(server.peerClosed());

    CancellationTokenSource already;
    already.Cancel();
    EXPECT_TRUE(Http::Head(server.Url(), o, already.Token()).IsCanceled());
}

TEST_F(HttpTest, UnreachableAndRefusedAddresses) {
    int port;
    {
        LoopbackServer gone("HTTP/1.1 204 No Content\r\n\r\n");
        port = std::stoi(gone.Url().substr(17));
    }
    const std::pair<std::string, HttpError::Kind> cases[] = {
        {"http://127.0.0.1:" + std::to_string(port) + "/", HttpError::Kind::Network},
        {"file:///etc/passwd", HttpError::Kind::BadRequest},
        {"gopher://127.0.0.1/", HttpError::Kind::BadRequest},
        {"not a url", HttpError::Kind::BadRequest},
    };
    for (auto& [url, kind] : cases) {
        SCOPED_TRACE(url);
        auto task = Http::Head(url);
        StepUntilDone(task);
        ASSERT_TRUE(task.IsCompleted());
        try {
            task.Result();
            ADD_FAILURE() << "succeeded";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.kind(), kind) << e.what();
        }
    }
}

}  // namespace
