/*
 * Makes GL framebuffers on first use, lends out temporary targets from a pool, and reads pixels
 * back. One global holds the active target; binding goes through BindRenderTarget, which falls
 * back to the screen. ReadPixels waits for the GPU, while AsyncGPUReadback copies into a pixel
 * buffer, sets a fence and leaves the request in a pending list that Update polls each frame. GL
 * names are kept with the device generation that made them, so names from a lost context are
 * neither used nor deleted.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <cstring>

namespace glint {

namespace {
// Not owned. A target that dies while active clears this in its destructor, so it does not dangle.
RenderTexture* gActive = nullptr;

struct GlRead {
    GLenum format;
    GLenum type;
    int bpp;
};
// The bpp here sizes the pixel buffer in Request and, through BytesPerPixel, the range mapped in
// Finish, so the two agree. RGB565 packs a pixel into one 16-bit value, hence 2.
GlRead GlReadOf(GraphicsFormat f) {
    switch (f) {
        case GraphicsFormat::R8_UNorm:
            return {GL_RED, GL_UNSIGNED_BYTE, 1};
        case GraphicsFormat::R8G8B8_UNorm:
            return {GL_RGB, GL_UNSIGNED_BYTE, 3};
        case GraphicsFormat::R8G8B8A8_UNorm:
            return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case GraphicsFormat::R5G6B5_UNormPack16:
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
        case GraphicsFormat::None:
            break;
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
}
}  // namespace

// ---------------------------------------------------------------- RenderTexture

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depth_(depthBits), format_(format) {
    // A request for 0x20000 becomes 1x16384 and is logged; GL is not touched until first use.
    width_ = std::clamp(width, 1, 16384);
    height_ = std::clamp(height, 1, 16384);
    if (width != width_ || height != height_)
        Log::ErrorF("RenderTexture: bad size {}x{}, clamped", width, height);
    readFormat_ = format == RenderTextureFormat::RGB565 ? GraphicsFormat::R5G6B5_UNormPack16
                  : format == RenderTextureFormat::R8   ? GraphicsFormat::R8_UNorm
                                                        : GraphicsFormat::R8G8B8A8_UNorm;
    filter_ = FilterMode::Bilinear;
    wrap_ = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    if (gActive == this)
        gActive = nullptr;
    Release();
}

bool RenderTexture::IsCreated() const {
    // A nonzero name is not enough: after the device is replaced the generation differs, and
    // Create must build everything anew.
    return fbo_ && glGeneration_ == GraphicsDevice::Generation();
}

void RenderTexture::Release() {
    // In a newer context the same numbers may name other objects, so stale names are only
    // forgotten.
    if (fbo_ && glGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::HasContext()) {
        GLuint f = fbo_, t = color_, d = depthRb_;
        glDeleteFramebuffers(1, &f);
        glDeleteTextures(1, &t);
        if (d)
            glDeleteRenderbuffers(1, &d);
    }
    fbo_ = color_ = depthRb_ = 0;
}

bool RenderTexture::Create() {
    if (!GraphicsDevice::HasContext())
        return false;
    if (IsCreated())
        return true;
    fbo_ = color_ = depthRb_ = 0;  // names of a context that is gone
    GLuint tex = 0, fbo = 0, rb = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    switch (format_) {
        case RenderTextureFormat::ARGB32:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            break;
        case RenderTextureFormat::RGB565:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width_, height_, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
            break;
        case RenderTextureFormat::R8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
            break;
    }
    // Only level 0 is allocated. With GL's default maximum level, a mipmapping filter would find
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The new GL texture starts with GL's own filter and wrap, so ours count as not yet sent.
    samplerDirty_ = true;
    ApplySampler(GL_TEXTURE_2D, false);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depth_ > 0) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // Only the 24-bit format carries a stencil, which is why the attachment point below
        // depends on it. Values in between round down: 20 gives 16 bits, 30 gives 24.
        GLenum df = depth_ >= 32 ? GL_DEPTH_COMPONENT32F : depth_ >= 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
        glRenderbufferStorage(GL_RENDERBUFFER, df, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  df == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, rb);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The names are stored before the rebind and the status check. If this target is the active
    // one, BindRenderTarget calls framebuffer() and so Create() again, which must now return early
    // instead of recursing; Release also needs the names to delete them.
    fbo_ = fbo;
    color_ = tex;
    depthRb_ = rb;
    glGeneration_ = GraphicsDevice::Generation();
    // Leave the active target bound, as callers expect.
    BindRenderTarget(gActive);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::ErrorF("RenderTexture: {}x{} framebuffer incomplete (0x{:x})", width_, height_, status);
        // Leaves no names behind, so IsCreated is false and the next use tries again.
        Release();
        return false;
    }
    return true;
}

unsigned RenderTexture::NativeHandle() {
    if (!Create())
        return 0;
    // Filter or wrap changed since the last call: send it now. This changes the 2D texture binding
    // of the current unit.
    if (samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, color_);
        ApplySampler(GL_TEXTURE_2D, false);
    }
    return color_;
}

unsigned RenderTexture::framebuffer() {
    return Create() ? fbo_ : 0;
}

RenderTexture* RenderTexture::active() {
    return gActive;
}

void RenderTexture::SetActive(RenderTexture* rt) {
    // Recorded even without a device, so active() still answers headless.
    gActive = rt;
    if (GraphicsDevice::HasContext())
        BindRenderTarget(rt);
}

// Callers must use the returned size, not the size of rt: when rt's framebuffer cannot be made,
// the screen is bound and its size returned. Without a device nothing is bound.
Vector2Int BindRenderTarget(RenderTexture* rt) {
    auto* dev = GraphicsDevice::Current();
    if (!dev)
        return rt ? Vector2Int(rt->width(), rt->height()) : Vector2Int(0, 0);
    if (rt && rt->framebuffer()) {
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer());
        glViewport(0, 0, rt->width(), rt->height());
        return {rt->width(), rt->height()};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dev->screenFramebuffer());
    glViewport(0, 0, dev->screenWidth(), dev->screenHeight());
    return {dev->screenWidth(), dev->screenHeight()};
}

// ---------------------------------------------------------------- temporaries

class RenderTexturePool {
public:
    static std::vector<std::shared_ptr<RenderTexture>>& Free() {
        static auto* free = new std::vector<std::shared_ptr<RenderTexture>>();  // outlives any device
        return *free;
    }
};

// Reuses the first pooled target whose size, depth and format all match, otherwise makes a new
// one. A reused target keeps the pixels and sampler settings of its last user, so clear it before
// relying on its contents.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
    auto& free = RenderTexturePool::Free();
    for (size_t i = 0; i < free.size(); ++i) {
        auto& rt = free[i];
        if (rt->width() == width && rt->height() == height && rt->depth() == depthBits && rt->format() == format) {
            // rt refers to a slot of the vector, so the pointer is copied before erase shifts the
            // slots.
            auto out = rt;
            free.erase(free.begin() + i);
            out->unusedFrames_ = 0;
            return out;
        }
    }
    return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt)
        return;
    auto& free = RenderTexturePool::Free();
    // A second release is ignored; with two entries in the pool, two callers could be handed the
    // same target.
    if (std::find(free.begin(), free.end(), rt) != free.end())
        return;
    // A pooled target may go to someone else or be freed, so drawing returns to the screen first.
    if (gActive == rt.get())
        SetActive(nullptr);
    rt->unusedFrames_ = 0;
    free.push_back(rt);
}

int RenderTexture::pooledCount() {
    return static_cast<int>(RenderTexturePool::Free().size());
}

void RenderTexture::ClearPool() {
    RenderTexturePool::Free().clear();
}

void RenderTexture::EndFrame() {
    auto& free = RenderTexturePool::Free();
    // The count restarts at 0 on release, so a target goes at the 31st EndFrame without use. Only
    // the pool's reference is dropped; another holder keeps the target alive.
    for (auto& rt : free)
        ++rt->unusedFrames_;
    free.erase(std::remove_if(free.begin(), free.end(), [](const auto& rt) { return rt->unusedFrames_ > 30; }),
               free.end());
}

// ---------------------------------------------------------------- Texture2D::ReadPixels

bool Texture2D::ReadPixels(const RectInt& src, int destX, int destY) {
    auto* dev = GraphicsDevice::Current();
    if (!dev) {
        Log::Warning("Texture2D::ReadPixels: no graphics device");
        return false;
    }
    // The checks use the size of what was really bound. In a 640 wide target, x 600 with width 100
    // ends at 700 and is refused.
    Vector2Int size = BindRenderTarget(RenderTexture::active());
    if (src.width <= 0 || src.height <= 0 || src.x < 0 || src.y < 0 || src.x + src.width > size.x ||
        src.y + src.height > size.y || !InBounds(destX, destY, src.width, src.height)) {
        Log::ErrorF(
            "Texture2D::ReadPixels: rectangle {}x{} at ({}, {}) does not fit the {}x{} target or the {}x{} "
            "texture at ({}, {})",
            src.width, src.height, src.x, src.y, size.x, size.y, width_, height_, destX, destY);
        return false;
    }
    // Always read as RGBA bytes, whatever the target's format, then converted to this texture's
    // format below.
    std::vector<uint8_t> rgba(size_t(src.width) * src.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadPixels(src.x, src.y, src.width, src.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int bpp = BytesPerPixel(format_);
    // Source rows are src.width pixels long but destination rows are width_, so each row is
    // converted on its own. With width_ 8, 4 bytes a pixel and destination (2, 1), the first row
    // starts at byte (1 * 8 + 2) * 4 = 40.
    for (int j = 0; j < src.height; ++j)
        ConvertPixels(&rgba[size_t(j) * src.width * 4], TextureFormat::RGBA32,
                      &pixels_[(size_t(destY + j) * width_ + destX) * bpp], format_, size_t(src.width));
    cpuDirty_ = true;
    return true;
}

// ---------------------------------------------------------------- async read-back

struct AsyncGPUReadbackRequest::State {
    // Shared by the caller's request handles and the pending list. Once done is set the result is
    // final; error is set with it on failure.
    bool done = false;
    bool error = false;
    int width = 0, height = 0;
    GraphicsFormat format = GraphicsFormat::None;
    std::vector<uint8_t> data;
    unsigned pbo = 0;
    GLsync fence = nullptr;
    // The device generation that made pbo and fence; in any other generation they mean nothing.
    uint64_t generation = 0;
    // True until Update is about to run the callback, so it runs at most once.
    bool callbackPending = false;
    std::function<void(const AsyncGPUReadbackRequest&)> callback;
};

namespace {
std::vector<std::shared_ptr<AsyncGPUReadbackRequest::State>>& Pending() {
    // Never destroyed: a device torn down at exit may still fail its requests.
    static auto* p = new std::vector<std::shared_ptr<AsyncGPUReadbackRequest::State>>();
    return *p;
}

void FreeGl(AsyncGPUReadbackRequest::State& s) {
    if (s.generation == GraphicsDevice::Generation() && GraphicsDevice::HasContext()) {
        if (s.fence)
            glDeleteSync(s.fence);
        if (s.pbo) {
            GLuint b = s.pbo;
            glDeleteBuffers(1, &b);
        }
    }
    s.fence = nullptr;
    s.pbo = 0;
}

// Copies the finished read out of its buffer; true when the request is settled.
bool Finish(AsyncGPUReadbackRequest::State& s, bool wait) {
    if (s.done)
        return true;
    // The device that owned the buffer is gone, so the pixels cannot be had: fail, and drop the
    // names without deleting them.
    if (s.generation != GraphicsDevice::Generation() || !GraphicsDevice::HasContext()) {
        s.done = s.error = true;
        s.fence = nullptr;
        s.pbo = 0;
        return true;
    }
    // A poll uses a zero timeout and returns at once. A wait flushes first and lasts at most 5
    // seconds (the timeout is in nanoseconds).
    GLenum r = glClientWaitSync(s.fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? 5'000'000'000ull : 0);
    if (r == GL_TIMEOUT_EXPIRED && !wait) {
        // The poll passes no flush bit, so without this the fence might stay in the driver's queue
        // and never signal.
        glFlush();
        return false;
    }
    // A wait that runs out of time counts as a failure, so Finish with wait set always settles the
    // request.
    if (r == GL_WAIT_FAILED || r == GL_TIMEOUT_EXPIRED) {
        s.done = s.error = true;
        FreeGl(s);
        return true;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, s.pbo);
    // For 16x16 pixels of R8G8B8 this is 16 * 16 * 3 = 768 bytes, as allocated in Request.
    const size_t bytes = size_t(s.width) * s.height * SystemInfo::BytesPerPixel(s.format);
    const void* p = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (p) {
        s.data.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + bytes);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        s.error = true;
    }
    // Left bound, the buffer would catch later reads meant for memory.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    s.done = true;
    FreeGl(s);
    return true;
}

}  // namespace

bool AsyncGPUReadbackRequest::done() const {
    // An empty request counts as done and failed, so a loop that waits for done() ends.
    return !state_ || state_->done;
}
bool AsyncGPUReadbackRequest::hasError() const {
    return !state_ || state_->error;
}
int AsyncGPUReadbackRequest::width() const {
    return state_ ? state_->width : 0;
}
int AsyncGPUReadbackRequest::height() const {
    return state_ ? state_->height : 0;
}
GraphicsFormat AsyncGPUReadbackRequest::format() const {
    return state_ ? state_->format : GraphicsFormat::None;
}
std::span<const uint8_t> AsyncGPUReadbackRequest::GetData() const {
    if (!state_ || !state_->done || state_->error)
        return {};
    // The span points into the shared state; keep a request handle for as long as it is used.
    return state_->data;
}
void AsyncGPUReadbackRequest::WaitForCompletion() {
    // Settles the data only. The callback still waits for the next Update.
    if (state_ && !state_->done)
        Finish(*state_, true);
}

AsyncGPUReadbackRequest AsyncGPUReadback::Request(Texture* source, int mip, int x, int y, int w, int h,
                                                  GraphicsFormat format,
                                                  std::function<void(const AsyncGPUReadbackRequest&)> callback) {
    AsyncGPUReadbackRequest req;
    auto s = std::make_shared<AsyncGPUReadbackRequest::State>();
    req.state_ = s;
    s->width = w;
    s->height = h;
    s->format = format;
    s->callback = std::move(callback);
    // A failure is reported through the request itself. It joins the pending list only when there
    // is a callback, which then runs from Update and never inside Request.
    auto fail = [&](const char* why) {
        Log::WarningF("AsyncGPUReadback: {}", why);
        s->done = s->error = true;
        s->callbackPending = static_cast<bool>(s->callback);
        if (s->callbackPending)
            Pending().push_back(s);
        return req;
    };
    if (!GraphicsDevice::HasContext())
        return fail("no graphics device");
    if (!source)
        return fail("no source texture");
    if (mip != 0)
        return fail("only mip 0 can be read");
    if (format == GraphicsFormat::None)
        return fail("no format");
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > source->width() || y + h > source->height())
        return fail("rectangle outside the source");

    GLuint fbo = 0, scratch = 0;
    // A render target brings its own framebuffer. Any other texture is attached to a scratch one,
    // because glReadPixels reads only from framebuffers.
    if (auto* rt = dynamic_cast<RenderTexture*>(source)) {
        fbo = rt->framebuffer();
    } else {
        unsigned tex = source->NativeHandle();
        if (!tex)
            return fail("the source has no GPU copy");
        glGenFramebuffers(1, &scratch);
        glBindFramebuffer(GL_FRAMEBUFFER, scratch);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        fbo = scratch;
    }
    if (!fbo)
        return fail("the source cannot be bound");
    GlRead rd = GlReadOf(format);
    GLuint pbo = 0;
    glGenBuffers(1, &pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(w) * h * rd.bpp, nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed without padding: 5 pixels of RGB take 15 bytes, not 16, matching the size
    // allocated above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With the pack buffer bound, null means offset 0 in it, so the call need not wait for the
    // pixels.
    glReadPixels(x, y, w, h, rd.format, rd.type, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    s->pbo = pbo;
    // Placed after the read, so it signals only when the copy into the buffer is complete.
    s->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    s->generation = GraphicsDevice::Generation();
    if (scratch)
        glDeleteFramebuffers(1, &scratch);
    // The read binding was changed above, so the active target is bound again, with its full
    // viewport.
    BindRenderTarget(RenderTexture::active());
    s->callbackPending = static_cast<bool>(s->callback);
    // The list shares ownership, so the read completes and the callback runs even if the caller
    // drops the request.
    Pending().push_back(s);
    return req;
}

AsyncGPUReadbackRequest AsyncGPUReadback::Request(RenderTexture* source,
                                                  std::function<void(const AsyncGPUReadbackRequest&)> callback) {
    // A null source goes through the full overload too, so the failure is logged and the callback
    // still runs.
    if (!source)
        return Request(static_cast<Texture*>(nullptr), 0, 0, 0, 1, 1, GraphicsFormat::None, std::move(callback));
    return Request(source, 0, 0, 0, source->width(), source->height(), source->graphicsFormat(), std::move(callback));
}

void AsyncGPUReadback::Update() {
    auto& p = Pending();
    // Callbacks may add requests: settle a copy.
    auto now = p;
    std::vector<std::shared_ptr<AsyncGPUReadbackRequest::State>> keep;
    for (auto& s : now) {
        if (!Finish(*s, false)) {
            keep.push_back(s);
            continue;
        }
        if (s->callbackPending) {
            s->callbackPending = false;
            AsyncGPUReadbackRequest r;
            r.state_ = s;
            // Moved out of the state, so whatever it captured is released once it has run, even if
            // a request handle lives on.
            auto cb = std::move(s->callback);
            if (cb)
                cb(r);
        }
    }
    // Keep what the callbacks added.
    for (size_t i = now.size(); i < p.size(); ++i)
        keep.push_back(p[i]);
    // Entries past now.size() were appended by callbacks. With 3 requests at the start and one
    // added, index 3 is carried over to the next Update.
    p = std::move(keep);
}

void AsyncGPUReadback::WaitAllRequests() {
    // Each request may block for up to 5 seconds. Update then runs the callbacks, and what they
    // request may still be pending on return.
    for (auto& s : Pending())
        Finish(*s, true);
    Update();
}

int AsyncGPUReadback::pendingCount() {
    int n = 0;
    // Failed requests that only wait for their callback are in the list but not counted.
    for (auto& s : Pending())
        n += s->done ? 0 : 1;
    return n;
}

void AsyncGPUReadback::FailAll() {
    // Call it while the context is still current, or the buffers and fences are forgotten instead
    // of deleted. Entries stay in the list, so a later Update can run their callbacks.
    for (auto& s : Pending())
        if (!s->done) {
            FreeGl(*s);
            s->done = s->error = true;
        }
}

// ---------------------------------------------------------------- SystemInfo

namespace SystemInfo {
bool supportsAsyncGPUReadback() {
    return GraphicsDevice::HasContext();
}

bool IsFormatSupported(GraphicsFormat f, FormatUsage usage) {
    if (f == GraphicsFormat::None)
        return false;
    // Sampling is reported as supported even without a device; the other usages need a context.
    if (usage == FormatUsage::Sample)
        return true;
    return GraphicsDevice::HasContext();
}

std::span<const GraphicsFormat> AllGraphicsFormats() {
    static const GraphicsFormat all[] = {GraphicsFormat::R8_UNorm, GraphicsFormat::R8G8B8_UNorm,
                                         GraphicsFormat::R8G8B8A8_UNorm, GraphicsFormat::R5G6B5_UNormPack16};
    return all;
}

int BytesPerPixel(GraphicsFormat f) {
    // None is answered here because GlReadOf would give it the 4 bytes of its RGBA fallback.
    return f == GraphicsFormat::None ? 0 : GlReadOf(f).bpp;
}

int maxTextureSize() {
    if (!GraphicsDevice::HasContext())
        return 16384;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    // Capped to the largest side the RenderTexture constructor accepts, which is also the answer
    // without a device.
    return std::min<int>(v, 16384);
}
}  // namespace SystemInfo

}  // namespace glint
