#pragma once
// A pool of worker threads for CPU work off the main thread.
//
//   Task<int> t = engine.workers().Run([&] {          // on a worker
//       std::atomic<int> sum = 0;
//       engine.workers().ParallelFor(n, [&](int i) { sum += Work(i); });
//       return sum.load();
//   });
//   int total = co_await t;                            // back on the main thread
//
// Threads start on first use. The thread calling ParallelFor takes iterations itself, so a loop
// started on a worker (a loop nested in Run) never waits on a thread it is blocking.

#include "engine/core/Task.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace glint {

class WorkerPool {
public:
    // Hands a function to the main thread (Engine::PostToMainThread); must be safe from any thread.
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    // threads <= 0: one per hardware thread.
    explicit WorkerPool(MainThreadPoster post, int threads = 0);
    // Runs what is queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static int HardwareThreads();

    // How many iterations of a loop run at once (the caller included).
    int ThreadCount() const;
    // threads <= 0: one per hardware thread. Waits for queued work and restarts the threads;
    // call it from outside the pool (std::logic_error on a worker).
    void SetThreadCount(int threads);

    // Runs body(0) .. body(n - 1) across the pool and returns when every started iteration has
    // ended. After the first exception no further iteration starts; that exception is rethrown.
    void ParallelFor(int n, const std::function<void(int)>& body);

    // Runs work on a worker. The task completes on the main thread, with work's value or with
    // its exception.
    template <class F>
    auto Run(F work) -> Task<std::invoke_result_t<F&>>;

    bool OnWorkerThread() const;
    // Runs what is queued and joins the threads; later work starts them again. Not from a worker.
    void Join();

private:
    void Submit(std::function<void()> job);
    void StartLocked();
    void StopAndJoin();
    void WorkerMain();

    MainThreadPoster post_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int threadCount_ = 1;
    bool stopping_ = false;
};

template <class F>
auto WorkerPool::Run(F work) -> Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    TaskCompletionSource<R> tcs;
    auto task = tcs.task();
    // The completion source is moved into what goes to the main thread, so the task's state is
    // only touched (and last released) there.
    Submit([this, tcs = std::move(tcs), work = std::move(work)]() mutable {
        std::function<void()> finish;
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                finish = [tcs = std::move(tcs)]() mutable { tcs.TrySetResult(); };
            } else {
                auto value = std::make_shared<R>(work());
                finish = [tcs = std::move(tcs), value = std::move(value)]() mutable {
                    tcs.TrySetResult(std::move(*value));
                };
            }
        } catch (...) {
            finish = [tcs = std::move(tcs), e = std::current_exception()]() mutable { tcs.TrySetException(e); };
        }
        post_(std::move(finish));
    });
    return task;
}

}  // namespace glint
