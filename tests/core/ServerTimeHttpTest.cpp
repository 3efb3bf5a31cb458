// ServerTime over the engine's HTTP against a small server on 127.0.0.1.
#include "Fakes.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace glintwork::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Answers every request with a fixed reply, or holds the connection silent when the reply is
// empty. Stops within 50 ms of its destruction and never serves longer than 15 s.
class TimeServer {
public:
    explicit TimeServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TimeServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requests() const { return requests_; }

private:
    void Serve() {
        auto end = Clock::now() + std::chrono::seconds(15);
        std::vector<int> held;
        while (!stop_ && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            std::string req;
            char buf[512];
            auto until = Clock::now() + std::chrono::seconds(2);
            while (req.find("\r\n\r\n") == std::string::npos && Clock::now() < until) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 50) <= 0)
                    continue;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                req.append(buf, size_t(n));
            }
            if (req.rfind("HEAD ", 0) == 0)
                ++requests_;
            if (reply_.empty()) {
                held.push_back(c);
                continue;
            }
            (void)!::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(c);
        }
        for (int c : held)
            ::close(c);
    }
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
};

class ServerTimeHttpTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Utils::UseEngineHttp();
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
