/*
 * Gives a test a real local socket to talk to and records what the client did. The constructor
 * listens and starts a thread, which accepts clients one at a time, stores the request and then
 * sends the reply or keeps the connection open. The test reads the results from its own thread, so
 * the counters and flags are atomic and the request text is behind a mutex.
 */
#pragma once
// A small HTTP server for tests, on 127.0.0.1 only.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glint::test {

// A one-thread HTTP server on 127.0.0.1 and an ephemeral port. It answers each request with a
// fixed reply, or holds the connection without a word; it stops within 50 ms of Stop() and
// never runs longer than 20 s.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        // Port 0 lets the kernel choose a free port, so the real number has to be read back for
        // Url().
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket and port are set. After a failed bind or listen there is
        // no thread, which is why the destructor asks joinable().
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // The flag goes first and the socket is closed after the join, so the thread never polls a
        // closed descriptor.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string lastRequest() {
        std::lock_guard lock(mutex_);
        return request_;
    }
    int connections() const { return connections_; }
    bool peerClosed() const { return peerClosed_; }

private:
    void Serve() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<int> held;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0)
                    Handle(c, held);
            }
            for (int c : held) {  // a held client that hung up
                pollfd q{c, POLLIN, 0};
                char b;
                // A zero timeout keeps this from delaying the accept loop. recv returns 0 when the
                // peer has closed, and MSG_PEEK leaves any waiting byte unread.
                if (::poll(&q, 1, 0) > 0 && ::recv(c, &b, 1, MSG_PEEK) == 0)
                    peerClosed_ = true;
            }
        }
        for (int c : held)
            ::close(c);
    }
    void Handle(int c, std::vector<int>& held) {
        ++connections_;
        std::string req;
        char buf[1024];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Reads up to the blank line that ends the headers and does not wait for a body. A client
        // that sends less is given up after about 2 s, and what arrived is still stored.
        while (req.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            req.append(buf, static_cast<size_t>(n));
        }
        {
            // Stored before the reply goes out, so a client that has its answer can already find
            // its request in lastRequest().
            std::lock_guard lock(mutex_);
            request_ = req;
        }
        if (reply_.empty()) {
            held.push_back(c);
            return;
        }
        (void)!::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(c);
    }

    // Sent as it stands, so it must include the status line and headers. Empty means hold the
    // connection, which Serve closes when it ends.
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> peerClosed_{false};
    std::mutex mutex_;
    std::string request_;
};

}  // namespace glint::test
