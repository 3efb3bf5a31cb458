/*
 * Checks the worker pool in two ways. Pools built inside a test get a poster that does nothing and
 * are used for ParallelFor, which blocks its caller until the loop has ended. The engine's own
 * pool is used mainly for Run, whose answer is posted back and completes its task during an engine
 * step, so those tests have to keep stepping frames, which Pump does. Real threads take part, so
 * waits have real-time limits and counters shared between threads are atomic.
 */
#include "engine/core/Engine.h"
#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glint;

namespace {

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override { engine.UseFakeClock(0.1); }
    void TearDown() override { engine.DestroyAll(); }

    // Steps frames until t ends; the worker's answer lands at the start of a frame.
    template <class T>
    bool Pump(const Task<T>& t) {
        // Measured on the real clock, as the fake one moves with the steps and says nothing about
        // how long a worker has had. The limit turns a lost answer into a failed test instead of a
        // hang.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!t.IsCompleted() && std::chrono::steady_clock::now() < until) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return t.IsCompleted();
    }

    Engine engine;
};

// Holds every arriving iteration until `count` have arrived, or gives up after a while.
struct Gate {
    explicit Gate(int count) : count(count) {}
    // Returns false if the wait timed out. The number of arrivals is never reset, so once `count`
    // have come the gate stays open and later ones pass straight through.
    bool ArriveAndWait() {
        std::unique_lock lock(mutex);
        if (++arrived == count)
            cv.notify_all();
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= count; });
    }
    int count;
    int arrived = 0;
    std::mutex mutex;
    std::condition_variable cv;
};

TEST_F(WorkerPoolTest, ParallelForRunsEveryIndexOnce) {
    struct Case {
        int threads;
        int n;
    };
    // Covers an empty loop, a single thread, fewer items than threads ({8, 7}) and many more items
    // than threads.
    for (Case c : {Case{1, 0}, Case{1, 5}, Case{2, 1}, Case{3, 100}, Case{8, 7}, Case{8, 1000}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.n) + " items");
        WorkerPool pool([](std::function<void()>) {}, c.threads);
        std::vector<std::atomic<int>> hits(c.n);
        pool.ParallelFor(c.n, [&](int i) { hits[i]++; });
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(hits[i].load(), 1) << "index " << i;
    }
}

TEST_F(WorkerPoolTest, OneThreadRunsTheLoopInOrderOnTheCaller) {
    WorkerPool pool([](std::function<void()>) {}, 1);
    // A plain vector without a lock will do, since the one thread is the caller's own.
    std::vector<int> order;
    auto caller = std::this_thread::get_id();
    bool allOnCaller = true;
    pool.ParallelFor(6, [&](int i) {
        order.push_back(i);
        allOnCaller = allOnCaller && std::this_thread::get_id() == caller;
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(allOnCaller);
}

TEST_F(WorkerPoolTest, AsManyIterationsRunAtOnceAsThePoolHasThreads) {
    WorkerPool pool([](std::function<void()>) {}, 4);
    Gate gate(4);
    std::atomic<int> running = 0, most = 0, released = 0;
    pool.ParallelFor(8, [&](int) {
        int now = ++running;
        int seen = most.load();
        // Raises `most` to `now`. A failed exchange reloads `seen`, so the loop ends once this
        // thread has stored its value or another has stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Four iterations must be inside together to open the gate. With fewer, waits would time
        // out and `released` would stay below 8.
        if (gate.ArriveAndWait())
            released++;
        --running;
    });
    EXPECT_EQ(released.load(), 8);  // the first four met at the gate
    EXPECT_EQ(most.load(), 4);
}

TEST_F(WorkerPoolTest, AFailedIterationStopsTheLoopAndReachesTheCaller) {
    WorkerPool pool([](std::function<void()>) {}, 1);
    std::vector<int> ran;
    try {
        pool.ParallelFor(10, [&](int i) {
            ran.push_back(i);
            if (i == 2)
                throw std::runtime_error("bad item");
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad item");
    }
    // Index 2 is recorded before it throws, and 3 to 9 are never begun.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));

    // Several threads: every started iteration has ended before the caller sees the failure.
    WorkerPool wide([](std::function<void()>) {}, 4);
    std::atomic<int> inside = 0;
    EXPECT_THROW(wide.ParallelFor(200,
                                  [&](int i) {
                                      ++inside;
                                      std::this_thread::sleep_for(std::chrono::microseconds(200));
                                      // Counted out before the throw, so a value above zero
                                      // afterwards would mean that another iteration was still
                                      // running when the caller got the exception.
                                      --inside;
                                      if (i == 5)
                                          throw std::invalid_argument("five");
                                  }),
                 std::invalid_argument);
    EXPECT_EQ(inside.load(), 0);
}

TEST_F(WorkerPoolTest, RunCompletesOnTheMainThreadWithTheLoopsResult) {
    auto mainId = std::this_thread::get_id();
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        // Even with a count of 1 the work must leave the main thread, and the loop nested inside
        // it must still finish.
        engine.workers().SetThreadCount(threads);
        WorkerPool& pool = engine.workers();
        std::atomic<bool> workerOffMain = false;
        auto t = pool.Run([&] {
            workerOffMain = std::this_thread::get_id() != mainId && pool.OnWorkerThread();
            std::atomic<long> sum = 0;
            pool.ParallelFor(1000, [&](int i) { sum += i; });
            return sum.load();
        });
        // Shared ownership keeps the slot alive as long as the coroutine holds its copy, even if a
        // failed Pump ends the test early.
        auto resumedOn = std::make_shared<std::thread::id>();
        auto after = [](Task<long> t, std::shared_ptr<std::thread::id> on) -> Task<long> {
            long v = co_await t;
            *on = std::this_thread::get_id();
            co_return v;
        }(t, resumedOn);
        ASSERT_TRUE(Pump(after));
        EXPECT_EQ(after.Result(), 999L * 1000 / 2);
        EXPECT_EQ(*resumedOn, mainId);
        EXPECT_TRUE(workerOffMain.load());
    }
}

TEST_F(WorkerPoolTest, RunWaitsForAFrameEvenWhenTheWorkIsDone) {
    auto t = engine.workers().Run([] { return 7; });
    // Give the worker ample time: the answer is posted, not delivered on the worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(t.IsCompleted());
    ASSERT_TRUE(Pump(t));
    EXPECT_EQ(t.Result(), 7);
}

TEST_F(WorkerPoolTest, AWorkersExceptionFaultsTheTask) {
    struct Case {
        const char* name;
        std::function<void(WorkerPool&)> work;
    };
    std::vector<Case> cases = {
        {"thrown by the work", [](WorkerPool&) { throw std::runtime_error("generation failed"); }},
        {"thrown by a loop iteration",
         [](WorkerPool& p) {
             p.ParallelFor(50, [](int i) {
                 if (i == 31)
                     throw std::runtime_error("generation failed");
             });
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.workers().SetThreadCount(4);
        WorkerPool& pool = engine.workers();
        auto work = c.work;
        // The lambda holds its own copy of the work, because it runs later on another thread.
        Task<void> t = pool.Run([&pool, work] { work(pool); });
        auto seen = std::make_shared<std::string>();
        auto after = [](Task<void> t, std::shared_ptr<std::string> seen) -> Task<void> {
            try {
                co_await t;
            } catch (const std::runtime_error& e) {
                *seen = e.what();
            }
        }(t, seen);
        // Pumps the awaiting task, which ends after `t` and catches the exception itself, so `t`
        // is faulted while `after` ends normally.
        ASSERT_TRUE(Pump(after));
        EXPECT_TRUE(t.IsFaulted());
        EXPECT_EQ(*seen, "generation failed");
        // The pool is still there for the next piece of work.
        auto next = pool.Run([] { return 1; });
        ASSERT_TRUE(Pump(next));
        EXPECT_EQ(next.Result(), 1);
    }
}

TEST_F(WorkerPoolTest, ThreadCountDefaultsToTheHardwareAndCanBeSet) {
    EXPECT_EQ(engine.workers().ThreadCount(), WorkerPool::HardwareThreads());
    engine.workers().SetThreadCount(2);
    EXPECT_EQ(engine.workers().ThreadCount(), 2);
    // Zero goes back to the hardware default.
    engine.workers().SetThreadCount(0);
    EXPECT_EQ(engine.workers().ThreadCount(), WorkerPool::HardwareThreads());

    // Resizing from a worker would join the thread doing it: refused, and the task says so.
    auto t = engine.workers().Run([this] { engine.workers().SetThreadCount(1); });
    ASSERT_TRUE(Pump(t));
    EXPECT_THROW(t.Result(), std::logic_error);
}

TEST(WorkerPoolLifetime, AnEngineGoingAwayWaitsForItsWorkers) {
    std::atomic<bool> finished = false;
    {
        // The inner scope ends while the worker is still asleep, so the engine's destructor has to
        // wait for it. `finished` is declared outside because the worker writes it during that
        // wait.
        Engine engine;
        engine.workers().SetThreadCount(2);
        engine.workers()
            .Run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                // The pool must still be able to run a loop while its engine is being destroyed.
                engine.workers().ParallelFor(10, [](int) {});
                finished = true;
            })
            .Forget();
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
