#pragma once
// The GL device: wraps the OpenGL 3.3 core context that is current on the main thread.
//
// With a window (the host made an SDL GL context and made it current):
//   auto device = GraphicsDevice::Create(drawableW, drawableH);   // framebuffer 0 is the screen
//   ... each frame, after a resize: device->SetScreen(0, w, h);
//   ... at exit, before the context is deleted: device.reset();
// Without X (tests, CI): an EGL surfaceless context through Mesa with an FBO as the screen:
//   auto ctx = OffscreenContext::Create(720, 1280, &error);   // null when no GL at all
//   GraphicsDevice& device = ctx->device();
//
// Only one device exists at a time. Textures, meshes and shaders keep working without one
// (they keep their CPU data and upload once a device exists); GL objects of a device that is
// gone are forgotten, never touched (Generation() tells them apart).

#include <cstdint>
#include <memory>
#include <string>

namespace glint {

class Shader;
class Texture2D;
class Mesh;

class GraphicsDevice {
public:
    // Uses the GL context current on this thread. Null (logged) without GL 3.3 or when a device
    // already exists. screenFramebuffer: the GL framebuffer that stands for the screen.
    static std::unique_ptr<GraphicsDevice> Create(int screenWidth, int screenHeight, unsigned screenFramebuffer = 0);
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    static GraphicsDevice* Current();
    static bool HasContext() { return Current() != nullptr; }
    // Changes whenever a device is created or destroyed; GL names made under another generation
    // belong to a context that is gone.
    static uint64_t Generation();

    void SetScreen(unsigned framebuffer, int width, int height);
    unsigned screenFramebuffer() const { return screenFbo_; }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    const std::string& glVersion() const { return version_; }
    const std::string& glRenderer() const { return renderer_; }
    bool hasAnisotropy() const { return hasAniso_; }
    float maxAnisotropy() const { return maxAniso_; }

    // Shared resources of the render area.
    Texture2D& whiteTexture();
    Mesh& fullScreenQuad();  // two triangles over -1..1 in x and y, uv 0..1
    unsigned instanceBuffer();
    // Resets the GL state the renderer relies on (after foreign code drew).
    void ResetState();

private:
    GraphicsDevice() = default;
    unsigned screenFbo_ = 0;
    int screenW_ = 0, screenH_ = 0;
    std::string version_, renderer_;
    bool hasAniso_ = false;
    float maxAniso_ = 1.f;
    std::shared_ptr<Texture2D> white_;
    std::unique_ptr<Mesh> quad_;
    unsigned instanceVbo_ = 0;
};

// A GL 3.3 core context with no window: EGL surfaceless through Mesa, rendering into an FBO that
// stands for the screen. Makes itself current and creates the device.
class OffscreenContext {
public:
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error = nullptr);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    GraphicsDevice& device() { return *device_; }
    // New size of the screen framebuffer (its content is lost).
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    OffscreenContext() = default;
    bool MakeScreen(int width, int height);
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GraphicsDevice> device_;
};

}  // namespace glint
