#pragma once
// The engine's Render phase: every enabled camera in depth order (per camera: opaque queues,
// then transparent back to front), then the overlay callbacks (UI canvases), then read-backs.
//
//   Renderer renderer(engine);                         // registers the Render phase handler
//   int id = renderer.AddOverlay([] { canvas.Draw(); }, /*order=*/0);
//   ... host, before the swap of the last frame:
//   Renderer::SaveScreenshot("shot.png");
//
// Without a graphics device the phase only drops this frame's queued draws (headless runs).
// Overlays run with the screen bound, depth testing off and Graphics::SetViewProjection set to
// a pixel projection of the screen (x right, y up, (0, 0) at the bottom left).

#include "engine/core/Engine.h"
#include "engine/render/Png.h"

#include <functional>
#include <string>
#include <vector>

namespace glint {

class Camera;
class Texture2D;

class Renderer {
public:
    explicit Renderer(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Current();

    // Runs after every camera; lower order first, then in the order added.
    int AddOverlay(std::function<void()> draw, int order = 0);
    void RemoveOverlay(int id);

    // What the phase handler runs; callable directly (tests, benchmarks).
    void RenderFrame();
    long long framesRendered() const { return frames_; }

    // One camera into its target (the screen without one).
    static void RenderCamera(Camera& camera);

    // The screen as the frame left it (before the swap): 8-bit RGB rows, bottom row first.
    static bool ReadScreen(PngImage& out, std::string* error = nullptr);
    // Reads the screen into an RGB24 (or any) texture of the screen's size, resizing it.
    static bool ReadScreen(Texture2D& into);
    // Writes the screen as PNG (atomically). False with a logged reason.
    static bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

private:
    struct Overlay {
        int id;
        int order;
        std::function<void()> fn;
    };
    Engine& engine_;
    int handler_ = 0;
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    long long frames_ = 0;
};

}  // namespace glint
