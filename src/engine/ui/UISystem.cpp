/*
 * Hooks the UI into the engine's frame phases and turns the canvases into GL draw calls. Its draw
 * list is one member that each build clears and refills, whether for the draw hook, the renderer's
 * overlay or an outside caller. Systems can nest: a new one becomes current and remembers the one
 * before, which its destructor puts back.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/InputScript.h"
#include "engine/ui/input/Screen.h"

#include <cmath>

namespace glint {

namespace {
UISystem* gCurrent = nullptr;
}

UISystem* UISystem::Current() {
    return gCurrent;
}

UISystem::UISystem(Engine& engine)
    : engine_(engine), events_(std::make_unique<EventSystem>(engine)), drawList_(std::make_unique<UiDrawList>()) {
    // Saved before gCurrent is overwritten. It is a plain pointer, so nested systems must be
    // destroyed newest first.
    previous_ = gCurrent;
    gCurrent = this;
    EventSystem::SetCurrent(events_.get());
    inputHandler_ = engine_.AddPhaseHandler(FramePhase::Input, [this] {
        // The script goes first so that its input is in place when Input::Update and the event
        // system run in the same frame.
        if (script_)
            script_->Tick(engine_);
        Input::Update(engine_.time().unscaledDeltaTime);
        events_->Process();
    });
    layoutHandler_ = engine_.AddPhaseHandler(FramePhase::Layout, [this] { UpdateLayout(); });
    renderHandler_ = engine_.AddPhaseHandler(FramePhase::Render, [this] {
        if (drawHook_)
            drawHook_(BuildDrawList());
    });
}

UISystem::~UISystem() {
    // The overlay and the phase handlers capture this, so they are all removed before the members
    // go. An attached renderer must still be alive here.
    DetachRenderer();
    engine_.RemovePhaseHandler(inputHandler_);
    engine_.RemovePhaseHandler(layoutHandler_);
    engine_.RemovePhaseHandler(renderHandler_);
    // Restores the outer event system only if ours is still the current one, so a replacement set
    // since then is kept.
    if (EventSystem::current() == events_.get())
        EventSystem::SetCurrent(previous_ ? &previous_->events() : nullptr);
    if (gCurrent == this)
        gCurrent = previous_;
}

void UISystem::SetInputScript(std::unique_ptr<InputScriptPlayer> player) {
    script_ = std::move(player);
}

void UISystem::UpdateLayout() {
    for (Canvas* c : Canvas::SortedCanvases(engine_)) {
        // Only a root canvas is scaled, and before its own rebuild; nested canvases are just laid
        // out.
        if (c->isRootCanvas())
            c->UpdateScale();
        LayoutRebuilder::RebuildSubtree(c->rectTransform());
    }
}

const UiDrawList& UISystem::BuildDrawList() {
    // The returned reference is to this reused list, so the next call changes what an earlier
    // caller still holds. The screen size is set before appending because the culling there reads
    // it.
    drawList_->Clear();
    drawList_->screenWidth = Screen::width();
    drawList_->screenHeight = Screen::height();
    for (Canvas* c : Canvas::SortedCanvases(engine_))
        AppendCanvasToDrawList(*drawList_, c);
    return *drawList_;
}

}  // namespace glint

namespace glint {

void UISystem::AttachRenderer(Renderer& renderer, int order) {
    // Attaching again replaces the old overlay instead of drawing the UI twice.
    DetachRenderer();
    renderer_ = &renderer;
    overlay_ = renderer.AddOverlay([this] { DrawWithGl(BuildDrawList()); }, order);
}

void UISystem::DetachRenderer() {
    if (renderer_)
        renderer_->RemoveOverlay(overlay_);
    renderer_ = nullptr;
    overlay_ = 0;
}

void UISystem::DrawWithGl(const UiDrawList& list) {
    if (!GraphicsDevice::Current() || list.batches.empty())
        return;
    // Made once, on the first call that has something to draw, and shared by all systems. A
    // failure is remembered too, so the error is logged once and later calls return early.
    static std::shared_ptr<Material> plain = [] {
        auto m = Material::Create("sprite");
        if (!m)
            Log::Error("UI: the sprite shader is missing; the UI is not drawn");
        return m;
    }();
    if (!plain)
        return;
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->name = "ui";
        block_ = std::make_unique<MaterialPropertyBlock>();
    }
    std::vector<Vector3> pos;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    pos.reserve(list.vertices.size());
    uv.reserve(list.vertices.size());
    col.reserve(list.vertices.size());
    for (auto& v : list.vertices) {
        pos.emplace_back(v.position, 0.f);
        uv.push_back(v.uv);
        col.push_back(v.color);
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(pos));
    mesh_->SetUVs(std::move(uv));
    mesh_->SetColors32(std::move(col));
    int n = static_cast<int>(list.batches.size());
    mesh_->SetSubMeshCount(n);
    // Batch i becomes submesh i over one shared vertex set; the draw loop below relies on the same
    // numbering.
    for (int i = 0; i < n; ++i) {
        const UiBatch& b = list.batches[i];
        mesh_->SetTriangles(std::vector<uint32_t>(list.indices.begin() + b.firstIndex,
                                                  list.indices.begin() + b.firstIndex + b.indexCount),
                            i);
    }
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < n; ++i) {
        const UiBatch& b = list.batches[i];
        if (b.clipped) {
            // Edges are rounded to the nearest pixel, not the width: x 10.4 and width 20.3 give
            // edges 10 and 31, so 21 pixels. Clips that share an edge then meet without a gap.
            int x0 = static_cast<int>(std::floor(b.clip.x + 0.5f)), y0 = static_cast<int>(std::floor(b.clip.y + 0.5f));
            int x1 = static_cast<int>(std::floor(b.clip.xMax() + 0.5f));
            int y1 = static_cast<int>(std::floor(b.clip.yMax() + 0.5f));
            if (x1 <= x0 || y1 <= y0)
                continue;
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // The scissor box persists between draws, so an unclipped batch must widen it again
            // after a clipped one.
            glScissor(0, 0, list.screenWidth, list.screenHeight);
        }
        block_->Clear();
        // The texture lives as long as its graphic, which outlives this call.
        if (b.texture)
            block_->SetTexture("MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>(), b.texture));
        Graphics::DrawMeshNow(*mesh_, Matrix4x4(1.f), b.material ? *b.material : *plain, i, block_.get());
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace glint
