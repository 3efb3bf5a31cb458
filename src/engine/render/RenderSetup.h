#pragma once
// Wires rendering into the program's main loop: the device over the window's GL context (or an
// offscreen EGL context with no window), the Renderer on the engine's Render phase, the screen
// size, and the screenshot.
//
//   Host host(opt); host.Open();
//   RenderSetup render(host.engine());                  // after the host, so it goes first
//   if (host.hasGl()) render.AttachCurrentContext(host.drawableWidth(), host.drawableHeight());
//   else if (!opt.screenshot.empty()) render.AttachOffscreen(opt.width, opt.height);
//   render.SetScreenSizeSource([&] { return Vector2Int(host.drawableWidth(), host.drawableHeight()); });
//   host.AddBeforeSwap([&] { if (isLastFrame) render.SaveScreenshot(opt.screenshot); });
//   host.Run();
//
// With nothing attached the engine runs headless: the Render phase only drops queued draws.

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {

class RenderSetup {
public:
    explicit RenderSetup(Engine& engine);
    ~RenderSetup();
    RenderSetup(const RenderSetup&) = delete;
    RenderSetup& operator=(const RenderSetup&) = delete;

    // The GL context current on this thread (SDL's window context); framebuffer 0 is the screen.
    bool AttachCurrentContext(int drawableWidth, int drawableHeight);
    // An EGL surfaceless context rendering into an offscreen screen of this size.
    bool AttachOffscreen(int width, int height, std::string* error = nullptr);
    // Drops the device; call before the GL context is deleted (the destructor does it too).
    void Detach();
    bool attached() const { return GraphicsDevice::Current() != nullptr && (device_ || offscreen_); }

    // Polled at the start of every frame (Input phase); a changed size resizes the screen.
    void SetScreenSizeSource(std::function<Vector2Int()> source) { sizeSource_ = std::move(source); }
    void SetScreenSize(int width, int height);

    Renderer& renderer() { return renderer_; }
    // The frame as drawn so far (call before the swap); false with a logged reason.
    bool SaveScreenshot(const std::string& path) { return Renderer::SaveScreenshot(path); }

private:
    Engine& engine_;
    Renderer renderer_;
    std::unique_ptr<GraphicsDevice> device_;
    std::unique_ptr<OffscreenContext> offscreen_;
    std::function<Vector2Int()> sizeSource_;
    int inputHandler_ = 0, endHandler_ = 0;
};

}  // namespace glint
