#pragma once
// Timed actions on the engine's main thread, run in the Input phase of the first frame whose
// unscaled time has reached them (a paused time scale does not hold them up). The simulators
// use it to answer after a short delay, as the device's SDK would. Destroy it before its engine.

#include <functional>
#include <vector>

namespace glint {

class Engine;

class FrameScheduler {
public:
    explicit FrameScheduler(Engine& engine);
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // seconds <= 0: in the next frame. Actions due in the same frame run in the order given.
    // Returns an id for Cancel.
    int After(double seconds, std::function<void()> fn);
    void Cancel(int id);
    void Clear();
    size_t pending() const { return items_.size(); }
    double Now() const;
    Engine& engine() const { return engine_; }

private:
    struct Item {
        int id;
        double due;
        std::function<void()> fn;
    };
    void Tick();
    Engine& engine_;
    int handler_ = 0;
    int nextId_ = 1;
    std::vector<Item> items_;
};

}  // namespace glint
