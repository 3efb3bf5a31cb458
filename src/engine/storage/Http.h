#pragma once
// HTTP requests off the main thread (libcurl). The transfer runs on a worker thread; the task
// completes in the frame loop, so a slow server never stalls a frame.
//
//   glint::HttpOptions o;
//   o.timeoutMs = 4000;
//   glint::HttpResponse r = co_await glint::Http::Head("https://example.com/", o, cts.Token());
//   std::string date = r.Header("date");
//
// Failures: HttpError (time-out, network, refused address); a cancelled token ends the task at
// once with OperationCanceledException and aborts the transfer. Only http and https are spoken,
// redirects are not followed unless asked, and TLS peers are verified.

#include "engine/core/Task.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace glint {

struct HttpOptions {
    // Declared so that the type is no aggregate: g++ 12 destroys an aggregate temporary built in a
    // co_await operand twice, as in co_await Http::Head(url, {...}).
    HttpOptions() = default;
    int timeoutMs = 4000;      // the whole request; 0 = none
    int connectTimeoutMs = 0;  // 0 = bounded by timeoutMs only
    bool followRedirects = false;
    std::vector<std::string> headers;  // "Name: value"
};

struct HttpResponse {
    long status = 0;
    // Names lower-cased, in the order received; of the last response when redirects are followed.
    std::vector<std::pair<std::string, std::string>> headers;
    // The first value of a header, any case; empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

class HttpError : public std::runtime_error {
public:
    enum class Kind { Timeout, Network, BadRequest };
    HttpError(Kind kind, const std::string& msg) : std::runtime_error(msg), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace Http {
Task<HttpResponse> Head(std::string url, HttpOptions options = {}, CancellationToken ct = {});
}  // namespace Http

}  // namespace glint
