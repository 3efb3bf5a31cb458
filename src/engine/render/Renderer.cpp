/*
 * Draws a frame in the engine's Render phase: first each camera of this engine into its target,
 * then the overlays on top of the screen. RenderCamera clears the camera's rectangle, gathers
 * draws from components and from the Graphics queue, sorts them and issues them. The frame ends by
 * settling read-backs, ageing the pool of temporary targets and emptying the draw queue. The
 * screen can also be read into an image or a texture, or saved as a PNG.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Renderer.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace glint {

namespace {
// The renderer built last. An older one being destroyed leaves it alone.
Renderer* gRenderer = nullptr;

// The six planes of a view-projection (x, y, z, w: inside where dot(xyz, p) + w >= 0).
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& vp) {
        // glm stores columns, so after the transpose m[i] is row i of the matrix. Row 3 plus row 0
        // gives w + x >= 0, the left plane; the other five follow the same pattern. The planes are
        // not normalized, which is fine because both sides of the test in Sees scale alike.
        Matrix4x4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
    }
    bool Sees(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            // The box's reach along the normal. With extents (1, 2, 3) and normal (0, 1, 0) it is
            // 2: a centre at -1.5 still touches the inside, one at -2.5 is out. A box outside near
            // a corner may still pass, which only costs a draw.
            float r = glm::dot(b.extents, glm::abs(n));
            if (glm::dot(n, b.center) + p.w < -r)
                return false;
        }
        return true;
    }
};

struct SortedDraw {
    DrawItem item;
    // Null for draws from components. Otherwise it points into the Graphics queue, which must not
    // change until the draws are issued.
    const QueuedDraw* queued = nullptr;
    int queue = 0;
    float depth = 0;  // along the camera's forward
    size_t seq = 0;
};
}  // namespace

Renderer::Renderer(Engine& engine) : engine_(engine) {
    handler_ = engine_.AddPhaseHandler(FramePhase::Render, [this] { RenderFrame(); });
    gRenderer = this;
}

Renderer::~Renderer() {
    engine_.RemovePhaseHandler(handler_);
    if (gRenderer == this)
        gRenderer = nullptr;
}

Renderer* Renderer::Current() {
    return gRenderer;
}

int Renderer::AddOverlay(std::function<void()> draw, int order) {
    int id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(draw)});
    // The stable sort keeps overlays of equal order in the order they were added.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

void Renderer::RenderFrame() {
    auto* dev = GraphicsDevice::Current();
    if (!dev) {
        // Dropped even when nothing can draw, or the queue would grow every frame.
        Graphics::ClearQueuedDraws();
        return;
    }
    ++frames_;
    dev->ResetState();
    RenderTexture::SetActive(nullptr);
    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->gameObject()->engine() == &engine_)
            cams.push_back(c);
    // Nothing clears the screen when no camera draws into it.
    bool screenCamera = std::any_of(cams.begin(), cams.end(), [](Camera* c) { return !c->targetTexture; });
    if (!screenCamera)
        Graphics::Clear(true, true, Color::Black());
    for (Camera* c : cams)
        RenderCamera(*c);

    RenderTexture::SetActive(nullptr);
    if (!overlays_.empty()) {
        // Overlays are never hidden by the scene.
        glDepthMask(GL_TRUE);
        // glClear obeys the depth mask, hence the line above.
        glClear(GL_DEPTH_BUFFER_BIT);
        const float w = float(dev->screenWidth()), h = float(dev->screenHeight());
        // So an overlay added now starts next frame, and one removed now still runs in this one.
        auto overlays = overlays_;  // a callback may add or remove overlays
        for (auto& o : overlays) {
            // Repeated for each overlay, since the one before may have changed the target, the
            // tests or the matrices.
            RenderTexture::SetActive(nullptr);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_SCISSOR_TEST);
            // One unit is one pixel, with the origin at the bottom left.
            Graphics::SetViewProjection(Matrix4x4(1.f), glm::ortho(0.f, w, 0.f, h, -1000.f, 1000.f));
            o.fn();
        }
        RenderTexture::SetActive(nullptr);
        glDisable(GL_SCISSOR_TEST);
    }
    AsyncGPUReadback::Update();
    RenderTexture::EndFrame();
    // Emptied only here, because every camera goes through the whole queue.
    Graphics::ClearQueuedDraws();
}

void Renderer::RenderCamera(Camera& cam) {
    auto* dev = GraphicsDevice::Current();
    if (!dev)
        return;
    RenderTexture* previous = RenderTexture::active();
    // This sets the viewport to the whole target, so the camera's own rectangle must be set after
    // it.
    RenderTexture::SetActive(cam.targetTexture.get());
    Rect pr = cam.pixelRect();
    // Rounds to the nearest pixel: 320.5 becomes 321.
    const int vx = int(pr.x + 0.5f), vy = int(pr.y + 0.5f), vw = int(pr.width + 0.5f), vh = int(pr.height + 0.5f);
    if (vw <= 0 || vh <= 0) {
        RenderTexture::SetActive(previous);
        return;
    }
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport. The scissor keeps it from wiping what other cameras drew in
    // the same target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    GLbitfield bits = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        const Color& c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        // Clears obey the write masks, and an earlier draw may have left them off.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearFlags != CameraClearFlags::Nothing) {
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits)
        glClear(bits);
    glDisable(GL_SCISSOR_TEST);

    const Matrix4x4 view = cam.worldToCameraMatrix();
    Graphics::SetViewProjection(view, cam.projectionMatrix());
    LightingState& light = Graphics::lighting();
    if (Light* l = Light::main()) {
        // Lighting wants the direction towards the light, the reverse of where it points.
        // Intensity is multiplied into the colour: red 0.5 at intensity 2 gives 1.
        light.directionToLight = -l->transform().forward();
        light.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    } else {
        light = LightingState();
    }

    // Gather.
    Engine* engine = cam.gameObject()->engine();
    std::vector<DrawItem> items;
    for (RenderComponent* rc : RenderComponent::All()) {
        if (!rc)
            continue;  // left while drawing
        GameObject* go = rc->gameObject();
        if (!go || go->engine() != engine || !rc->isActiveAndEnabled())
            continue;
        // Layer 5 tests bit 5, value 32. The & 31 keeps the shift within the width of an int.
        if (!(cam.cullingMask & (1 << (go->layer & 31))))
            continue;
        rc->CollectDraws(items);
    }
    const Vector3 camPos = cam.transform().position(), fwd = cam.transform().forward();
    std::vector<SortedDraw> draws;
    draws.reserve(items.size() + Graphics::queuedDraws().size());
    size_t seq = 0;
    const Frustum frustum(cam.projectionMatrix() * view);
    for (auto& it : items) {
        // Only component draws are culled; queued draws below are always kept.
        if (!frustum.Sees(it.mesh->bounds().Transformed(it.matrix)))
            continue;
        SortedDraw d;
        d.item = it;
        d.queue = it.material->renderQueue();
        d.depth = glm::dot(it.center - camPos, fwd);
        d.seq = seq++;
        draws.push_back(d);
    }
    for (auto& q : Graphics::queuedDraws()) {
        if (!(cam.cullingMask & (1 << (q.layer & 31))))
            continue;
        SortedDraw d;
        d.queued = &q;
        // The queue entry keeps the mesh and material alive, so plain pointers are enough until it
        // is cleared.
        d.item.mesh = q.mesh.get();
        d.item.material = q.material.get();
        d.item.subMesh = q.subMesh;
        d.item.matrix = q.matrix;
        d.item.block = q.block.isEmpty() ? nullptr : &q.block;
        d.queue = q.material->renderQueue();
        Vector3 c = Vector3(q.matrix * Vector4(q.mesh->bounds().center, 1.f));
        d.depth = glm::dot(c - camPos, fwd);
        d.seq = seq++;
        draws.push_back(d);
    }
    // Queue first, then sorting order, then depth. Transparent draws at depths 5 and 9 go 9 then
    // 5, so that the nearer one blends over the farther; opaque ones go 5 then 9, so the nearer
    // hides pixels early.
    std::stable_sort(draws.begin(), draws.end(), [](const SortedDraw& a, const SortedDraw& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.item.sortingOrder != b.item.sortingOrder)
            return a.item.sortingOrder < b.item.sortingOrder;
        if (a.queue >= RenderQueue::FIRST_TRANSPARENT)
            return a.depth > b.depth;  // back to front
        // Opaque: front to back; ties keep the order of registration, so frames repeat exactly.
        return a.depth < b.depth;
    });

    for (auto& d : draws) {
        if (d.queued && d.queued->instanced)
            Graphics::DrawMeshInstancedNow(*d.item.mesh, d.item.subMesh, *d.item.material, d.queued->instances,
                                           d.queued->colors, d.item.block);
        else
            Graphics::DrawMeshNow(*d.item.mesh, d.item.matrix, *d.item.material, d.item.subMesh, d.item.block);
    }
    // A material may have turned depth writes off, and that would also block the next depth clear.
    glDepthMask(GL_TRUE);
    RenderTexture::SetActive(previous);
}

bool Renderer::ReadScreen(PngImage& out, std::string* error) {
    auto* dev = GraphicsDevice::Current();
    if (!dev) {
        if (error)
            *error = "no graphics device";
        return false;
    }
    const int w = dev->screenWidth(), h = dev->screenHeight();
    if (w <= 0 || h <= 0) {
        if (error)
            *error = "the screen has no size";
        return false;
    }
    // The back buffer (or the offscreen screen): the front buffer would read black.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, dev->screenFramebuffer());
    // GL_BACK is valid only for the window's own framebuffer, number 0.
    if (dev->screenFramebuffer() == 0)
        glReadBuffer(GL_BACK);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Rows of 3-byte pixels need not end on a multiple of 4; the default alignment would pad them
    // past the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.width = w;
    out.height = h;
    out.format = TextureFormat::RGB24;
    out.pixels.assign(size_t(w) * h * 3, 0);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, out.pixels.data());
    BindRenderTarget(RenderTexture::active());
    return true;
}

bool Renderer::ReadScreen(Texture2D& into) {
    auto* dev = GraphicsDevice::Current();
    if (!dev)
        return false;
    const int w = dev->screenWidth(), h = dev->screenHeight();
    if (into.width() != w || into.height() != h)
        into.Reinitialize(w, h);
    RenderTexture* saved = RenderTexture::active();
    // ReadPixels reads the active target, so the screen is made active for the call and the old
    // target restored, whether or not it succeeds.
    RenderTexture::SetActive(nullptr);
    bool ok = into.ReadPixels({0, 0, w, h}, 0, 0);
    RenderTexture::SetActive(saved);
    return ok;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    PngImage img;
    std::string err;
    // Errors collect in err, so the reason is logged even when the caller passes no string.
    bool ok = ReadScreen(img, &err);
    std::vector<uint8_t> png;
    if (ok) {
        png = PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format, &err);
        // An empty result from the encoder means it failed.
        ok = !png.empty();
    }
    if (ok && !WriteFileAtomic(path, png.data(), png.size())) {
        err = "cannot write " + path;
        ok = false;
    }
    if (!ok) {
        Log::ErrorF("screenshot: {}", err);
        if (error)
            *error = err;
        return false;
    }
    Log::InfoF("screenshot: {} ({}x{})", path, img.width, img.height);
    return true;
}

}  // namespace glint
