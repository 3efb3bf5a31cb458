#pragma once
// A frame recorder library for capture tests: the desktop encoder behind a counter of the frames
// it takes, which can also hold the encoder thread in a frame or at the end until released, as
// a stuck native encoder would.

#include "core/rec/ShareREC.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace glintwork::testing {

class GateLibrary : public DesktopShareRecLibrary {
public:
    std::atomic<int> frames{0};
    std::atomic<int> ends{0};
    bool holdFrames = false, holdEnd = false;

    void SHARE_REC_frame(Handle h, const uint8_t* frame) override {
        if (holdFrames)
            Hold();
        DesktopShareRecLibrary::SHARE_REC_frame(h, frame);
        ++frames;
    }
    int SHARE_REC_end(Handle h) override {
        if (holdEnd)
            Hold();
        ++ends;
        return DesktopShareRecLibrary::SHARE_REC_end(h);
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

private:
    void Hold() {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [this] { return released_; });
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

}  // namespace glintwork::testing
