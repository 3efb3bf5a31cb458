#include "engine/core/WorkerPool.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace glint {

namespace {
thread_local const WorkerPool* tWorkerOf = nullptr;

int Resolve(int threads) {
    return threads > 0 ? threads : WorkerPool::HardwareThreads();
}

// One ParallelFor: iterations are claimed by index until none is left.
struct Loop {
    std::function<void(int)> body;
    int n = 0;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable allDone;
    int finished = 0;  // under mutex
    std::exception_ptr error;

    void Work() {
        int ran = 0;
        for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    body(i);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!error)
                        error = std::current_exception();
                    failed = true;
                }
            }
            ++ran;
        }
        if (ran == 0)
            return;
        std::lock_guard lock(mutex);
        finished += ran;
        if (finished == n)
            allDone.notify_all();
    }
};
}  // namespace

WorkerPool::WorkerPool(MainThreadPoster post, int threads) : post_(std::move(post)), threadCount_(Resolve(threads)) {}

WorkerPool::~WorkerPool() {
    StopAndJoin();
}

int WorkerPool::HardwareThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int WorkerPool::ThreadCount() const {
    std::lock_guard lock(mutex_);
    return threadCount_;
}

void WorkerPool::Join() {
    if (OnWorkerThread())
        throw std::logic_error("WorkerPool::Join from one of its own workers");
    StopAndJoin();
}

void WorkerPool::SetThreadCount(int threads) {
    if (OnWorkerThread())
        throw std::logic_error("WorkerPool::SetThreadCount from one of its own workers");
    StopAndJoin();
    std::lock_guard lock(mutex_);
    threadCount_ = Resolve(threads);
    if (!queue_.empty())
        StartLocked();
}

bool WorkerPool::OnWorkerThread() const {
    return tWorkerOf == this;
}

void WorkerPool::ParallelFor(int n, const std::function<void(int)>& body) {
    if (n <= 0)
        return;
    auto loop = std::make_shared<Loop>();
    loop->body = body;
    loop->n = n;
    // The caller is one of the hands, so a pool of one runs the loop in order on the caller.
    int helpers = std::min(n, ThreadCount()) - 1;
    for (int h = 0; h < helpers; ++h)
        Submit([loop] { loop->Work(); });
    loop->Work();
    std::unique_lock lock(loop->mutex);
    loop->allDone.wait(lock, [&] { return loop->finished == loop->n; });
    if (loop->error)
        std::rethrow_exception(loop->error);
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        StartLocked();
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::StartLocked() {
    // While stopping, the old threads drain what is queued (a draining job may still queue more).
    if (stopping_ || !threads_.empty())
        return;
    threads_.reserve(threadCount_);
    for (int i = 0; i < threadCount_; ++i)
        threads_.emplace_back([this] { WorkerMain(); });
}

void WorkerPool::StopAndJoin() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Nothing else touches threads_ while stopping_ is set.
    for (auto& t : threads_)
        t.join();
    std::lock_guard lock(mutex_);
    threads_.clear();
    stopping_ = false;
}

void WorkerPool::WorkerMain() {
    tWorkerOf = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Queued work still runs when stopping: a Run waits on it.
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Jobs catch their own failures; this only keeps a stray one from ending the process.
        try {
            job();
        } catch (const std::exception& e) {
            Log::ErrorF("worker job failed: {}", e.what());
        } catch (...) {
            Log::Error("worker job failed");
        }
    }
}

}  // namespace glint
