/*
 * Sends HTTP HEAD requests through libcurl, one worker thread per request, and returns the status
 * and headers. Head builds a shared Transfer, starts Run on it and waits: as a coroutine in the
 * frame loop when an engine is current, by joining the thread otherwise. Run parks a failure in
 * the Transfer, and Head rethrows it once the worker is done. Cancellation travels the other way,
 * through an atomic flag and a wake-up of the multi handle, whose pointer the mutex guards.
 */
#include "engine/storage/Http.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace glint {

namespace {

// Header fields: blanks before, blanks and the line end after.
std::string Trim(std::string_view s) {
    return std::string(str::TrimEnd(str::TrimStart(s, " \t"), " \t\r\n"));
}

void GlobalInit() {
    // Head calls this before it starts the worker, so concurrent first requests wait here until
    // libcurl's global setup has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by the worker and the waiting task; whichever ends last frees it.
struct Transfer {
    std::string url;
    HttpOptions options;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    CURLM* multi = nullptr;  // under mutex: the wake-up target while running
    HttpResponse response;
    std::exception_ptr error;

    void Cancel() {
        // The flag goes up before the lock is taken, so a cancel that comes before Run has
        // published its multi handle is still seen by the loop test. The wake-up cuts short a poll
        // that could otherwise sleep for up to a second.
        cancelled = true;
        std::lock_guard lock(mutex);
        if (multi)
            curl_multi_wakeup(multi);
    }
};

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new response (redirect, 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        // Only the first colon splits the line: "Date: 10:20:30" is stored as "date" and
        // "10:20:30".
        t->response.headers.emplace_back(str::ToLower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
    }
    // libcurl aborts the transfer on any other count, so ignored lines report their full length
    // too.
    return size * n;
}

void Run(const std::shared_ptr<Transfer>& t) {
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string where = "HEAD " + t->url;
    try {
        if (!easy || !multi)
            throw HttpError(HttpError::Kind::Network, where + ": cannot start libcurl");
        curl_slist* headers = nullptr;
        for (auto& h : t->options.headers)
            headers = curl_slist_append(headers, h.c_str());
        curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        // Keeps libcurl from using signals for time-outs, which do not mix with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, t->options.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0, t->options.timeoutMs)));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(0, t->options.connectTimeoutMs)));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
        if (headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_multi_add_handle(multi, easy);
        {
            std::lock_guard lock(t->mutex);
            t->multi = multi;
        }
        int running = 1;
        while (running && !t->cancelled) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            if (running)
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        {
            // Cleared before the handle is cleaned up below, so a late Cancel finds null instead
            // of waking a freed handle.
            std::lock_guard lock(t->mutex);
            t->multi = nullptr;
        }
        CURLcode rc = CURLE_OK;
        bool finished = false;
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) {
                rc = m->data.result;
                finished = true;
            }
        curl_multi_remove_handle(multi, easy);
        curl_slist_free_all(headers);
        // Tested first, so a cancel wins even over a transfer that has just finished.
        if (t->cancelled)
            throw OperationCanceledException();
        if (!finished)
            throw HttpError(HttpError::Kind::Network, where + ": the transfer stopped");
        std::string detail = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw HttpError(HttpError::Kind::Timeout, fmt::format("{} timed out ({})", where, detail));
        if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT)
            throw HttpError(HttpError::Kind::BadRequest, fmt::format("{}: {}", where, detail));
        if (rc != CURLE_OK)
            throw HttpError(HttpError::Kind::Network, fmt::format("{}: {}", where, detail));
        // An HTTP error code is no failure here: a 404 leaves rc at CURLE_OK and is returned in
        // status.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->response.status);
    } catch (...) {
        t->error = std::current_exception();
    }
    if (multi)
        curl_multi_cleanup(multi);
    if (easy)
        curl_easy_cleanup(easy);
    // Must stay the last step: the waiting task reads error and response as soon as it sees the
    // flag.
    t->done = true;
}

}  // namespace

// Stored names are already lower-case, so only the asked name is lowered. A header with an empty
// value also gives an empty string; HasHeader tells the two cases apart.
std::string HttpResponse::Header(std::string_view name) const {
    std::string n = str::ToLower(name);
    for (auto& [k, v] : headers)
        if (k == n)
            return v;
    return {};
}

bool HttpResponse::HasHeader(std::string_view name) const {
    std::string n = str::ToLower(name);
    for (auto& [k, v] : headers)
        if (k == n)
            return true;
    return false;
}

namespace Http {

Task<HttpResponse> Head(std::string url, HttpOptions options, CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    GlobalInit();
    auto t = std::make_shared<Transfer>();
    t->url = std::move(url);
    t->options = std::move(options);
    std::thread worker([t] { Run(t); });
    if (!Engine::Current()) {
        // No frame loop to wait in: a plain blocking call.
        int reg = ct.Register([t] { t->Cancel(); });
        worker.join();
        ct.Unregister(reg);
    } else {
        // Detached because a cancelled task leaves without waiting; the worker's own shared_ptr
        // keeps the Transfer alive until Run ends.
        worker.detach();
        int reg = ct.Register([t] { t->Cancel(); });
        // A named predicate: g++ 12 can destroy a lambda temporary of a co_await expression twice.
        std::function<bool()> finished = [t] { return t->done.load(); };
        try {
            co_await Tasks::WaitUntil(finished, ct);
        } catch (...) {
            ct.Unregister(reg);
            t->Cancel();
            throw;
        }
        ct.Unregister(reg);
    }
    if (t->error)
        std::rethrow_exception(t->error);
    co_return std::move(t->response);
}

}  // namespace Http

}  // namespace glint
