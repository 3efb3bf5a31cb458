#pragma once
// Render targets, read-back to the CPU (at once or asynchronously) and the capability queries.
//
//   auto rt = RenderTexture::GetTemporary(w, h, 32, RenderTextureFormat::RGB565);
//   RenderTexture* previous = RenderTexture::active();
//   RenderTexture::SetActive(rt.get());
//   Graphics::Clear(true, true, Color::Black());
//   Graphics::Blit(tex.get(), rt.get());                 // scaled to fill
//   Texture2D copy(w, h, TextureFormat::RGBA32, false);
//   copy.ReadPixels({0, 0, w, h}, 0, 0);                 // from the active target
//   auto req = AsyncGPUReadback::Request(rt.get(), 0, x, y, s, s, GraphicsFormat::R8G8B8_UNorm);
//   ... later frames: if (req.done() && !req.hasError()) use(req.GetData());
//   RenderTexture::SetActive(previous);
//   RenderTexture::ReleaseTemporary(rt);
//
// The active target null is the screen. Read-back rows are bottom-up like textures. Without a
// device every GPU operation fails cleanly: read-backs report an error, reads return false.

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace glint {

enum class RenderTextureFormat { ARGB32, RGB565, R8 };

// The formats pixels can be read back in, in the engine's list order.
enum class GraphicsFormat { None, R8_UNorm, R8G8B8_UNorm, R8G8B8A8_UNorm, R5G6B5_UNormPack16 };
enum class FormatUsage { Sample, Render, ReadPixels };

class RenderTexture : public Texture {
public:
    // depthBits: 0, 16, 24 or 32.
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    // Temporaries not in use; freed at the end of frames when unused for a few frames.
    static int pooledCount();
    static void ClearPool();
    // Ages the pool; temporaries unused for more than 30 frames are freed (the renderer calls it).
    static void EndFrame();

    static RenderTexture* active();
    static void SetActive(RenderTexture* rt);

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    // The format asynchronous read-backs of this target use when none is given.
    GraphicsFormat graphicsFormat() const { return readFormat_; }
    void SetGraphicsFormat(GraphicsFormat f) { readFormat_ = f; }

    // GL objects now (they are also made at first use); false without a device.
    bool Create();
    void Release();
    bool IsCreated() const;
    unsigned NativeHandle() override;
    unsigned framebuffer();

private:
    friend class RenderTexturePool;
    int depth_;
    RenderTextureFormat format_;
    GraphicsFormat readFormat_;
    unsigned fbo_ = 0, color_ = 0, depthRb_ = 0;
    uint64_t glGeneration_ = 0;
    int unusedFrames_ = 0;
};

// Binds the framebuffer of a target (null: the screen) and sets the viewport to all of it.
// Returns the target's size.
Vector2Int BindRenderTarget(RenderTexture* rt);

class AsyncGPUReadbackRequest {
public:
    AsyncGPUReadbackRequest() = default;
    bool done() const;
    bool hasError() const;
    int width() const;
    int height() const;
    GraphicsFormat format() const;
    // The pixels, bottom row first; empty until done, and on error.
    std::span<const uint8_t> GetData() const;
    // Blocks until the GPU is done (for tests and shutdown).
    void WaitForCompletion();
    bool valid() const { return state_ != nullptr; }

    struct State;

private:
    friend class AsyncGPUReadback;
    std::shared_ptr<State> state_;
};

class AsyncGPUReadback {
public:
    // Reads a rectangle of a render target (or a texture's GPU copy) without stalling; the
    // request completes on a later frame (Update). mip must be 0. The callback runs on the main
    // thread when the request is done or failed.
    static AsyncGPUReadbackRequest Request(Texture* source, int mip, int x, int y, int width, int height,
                                           GraphicsFormat format,
                                           std::function<void(const AsyncGPUReadbackRequest&)> callback = {});
    static AsyncGPUReadbackRequest Request(RenderTexture* source,
                                           std::function<void(const AsyncGPUReadbackRequest&)> callback = {});
    // Completes finished requests; the renderer calls it every frame.
    static void Update();
    static void WaitAllRequests();
    static int pendingCount();
    // Called when the device goes: pending requests fail.
    static void FailAll();
};

namespace SystemInfo {
bool supportsAsyncGPUReadback();
bool IsFormatSupported(GraphicsFormat f, FormatUsage usage);
// Every format, in list order (None excluded).
std::span<const GraphicsFormat> AllGraphicsFormats();
int BytesPerPixel(GraphicsFormat f);
int maxTextureSize();
}  // namespace SystemInfo

}  // namespace glint
