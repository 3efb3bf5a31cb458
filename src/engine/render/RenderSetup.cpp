/*
 * Connects GL output to the engine's frame phases: the Input phase polls the screen size, and the
 * EndOfFrame phase flushes when there is an offscreen context. A device over the caller's context
 * and an offscreen context exclude each other, since both attach calls detach first. SetScreenSize
 * sends a size to whichever one is present.
 */
#include "engine/render/RenderSetup.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"

namespace glint {

RenderSetup::RenderSetup(Engine& engine) : engine_(engine), renderer_(engine) {
    inputHandler_ = engine_.AddPhaseHandler(FramePhase::Input, [this] {
        if (!sizeSource_)
            return;
        Vector2Int s = sizeSource_();
        SetScreenSize(s.x, s.y);
    });
    // No swap ends an offscreen frame: unflushed, the driver keeps every frame's commands and
    // the buffer copies they use (about half a megabyte a frame with llvmpipe).
    endHandler_ = engine_.AddPhaseHandler(FramePhase::EndOfFrame, [this] {
        if (offscreen_)
            glFlush();
    });
}

RenderSetup::~RenderSetup() {
    // Both handlers capture this, so they are removed before the members they read go away.
    engine_.RemovePhaseHandler(inputHandler_);
    engine_.RemovePhaseHandler(endHandler_);
    Detach();
}

bool RenderSetup::AttachCurrentContext(int w, int h) {
    Detach();
    device_ = GraphicsDevice::Create(w, h, 0);
    return device_ != nullptr;
}

bool RenderSetup::AttachOffscreen(int w, int h, std::string* error) {
    Detach();
    std::string err;
    offscreen_ = OffscreenContext::Create(w, h, &err);
    if (!offscreen_) {
        Log::ErrorF("render: no offscreen context ({})", err);
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void RenderSetup::Detach() {
    device_.reset();
    offscreen_.reset();
}

void RenderSetup::SetScreenSize(int w, int h) {
    // An empty size is ignored and the last good one stays.
    if (w <= 0 || h <= 0)
        return;
    if (offscreen_) {
        // The size source is polled every frame, so an unchanged size must not reach Resize.
        if (offscreen_->width() != w || offscreen_->height() != h)
            offscreen_->Resize(w, h);
    } else if (device_) {
        if (device_->screenWidth() != w || device_->screenHeight() != h)
            device_->SetScreen(0, w, h);
    } else {
        Graphics::SetScreenSize(w, h);
    }
}

}  // namespace glint
