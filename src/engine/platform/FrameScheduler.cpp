#include "engine/platform/FrameScheduler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace glint {

FrameScheduler::FrameScheduler(Engine& engine) : engine_(engine) {
    handler_ = engine_.AddPhaseHandler(FramePhase::Input, [this] { Tick(); });
}

FrameScheduler::~FrameScheduler() {
    engine_.RemovePhaseHandler(handler_);
}

double FrameScheduler::Now() const {
    return engine_.time().unscaledTimeAsDouble;
}

int FrameScheduler::After(double seconds, std::function<void()> fn) {
    int id = nextId_++;
    // Counted from the current frame's time; a delay of 0 lands in the next frame because Tick
    // runs only for items added before it.
    items_.push_back({id, Now() + std::max(0.0, seconds), std::move(fn)});
    return id;
}

void FrameScheduler::Cancel(int id) {
    items_.erase(std::remove_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; }),
                 items_.end());
}

void FrameScheduler::Clear() {
    items_.clear();
}

void FrameScheduler::Tick() {
    // The Input phase runs before the frame's time is read by scripts, but after the engine
    // advanced it, so Now() is this frame's time.
    double now = Now() + 1e-9;
    std::vector<Item> due;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.due < b.due; });
    for (auto& item : due) {
        try {
            item.fn();
        } catch (const std::exception& e) {
            Log::ErrorF("scheduled platform action failed: {}", e.what());
        }
    }
}

}  // namespace glint
