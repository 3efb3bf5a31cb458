// Rendering costs on this machine's GL (llvmpipe without a GPU) at the phone-like 720 x 1280:
// the diamond layer as instanced faceted meshes or as textured quads, the 100 x 100 board quad,
// and PNG decode/encode of a 100 x 100 picture.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <functional>

using namespace glint;

namespace {
constexpr int W = 720, H = 1280, CELLS = 100;

OffscreenContext* Context() {
    // Made on the first call and kept until exit, so the benchmarks share one context. It is null
    // when none could be created, which each GL benchmark checks before drawing.
    static std::unique_ptr<OffscreenContext> ctx = OffscreenContext::Create(W, H);
    return ctx.get();
}

// A faceted diamond of 20 triangles: a ten-sided crown and pavilion, flat-shaded.
std::shared_ptr<Mesh> Diamond() {
    std::vector<Vector3> v;
    std::vector<uint32_t> t;
    const int SIDES = 10;
    const Vector3 top(0, 0.35f, 0), bottom(0, -0.5f, 0);
    for (int i = 0; i < SIDES; ++i) {
        // The last side ends at a full turn, which closes the ring on the first rim point up to
        // rounding.
        float a0 = float(i) / SIDES * 6.2831853f, a1 = float(i + 1) / SIDES * 6.2831853f;
        Vector3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        // Each side gives one crown and one pavilion triangle. The rim points are swapped in the
        // lower one so that both wind the same way seen from outside.
        for (auto tri : {std::array<Vector3, 3>{top, p0, p1}, std::array<Vector3, 3>{bottom, p1, p0}}) {
            // Every triangle gets three vertices of its own, 60 per diamond, instead of sharing
            // them. Shared ones would have their normals averaged across facets and lose the flat
            // shading.
            uint32_t b = uint32_t(v.size());
            v.insert(v.end(), tri.begin(), tri.end());
            t.insert(t.end(), {b, b + 1, b + 2});
        }
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(v);
    m->SetTriangles(t);
    // Normals are derived from the triangles, so this comes after both vertices and indices are
    // set.
    m->RecalculateNormals();
    return m;
}

std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    // One unit wide and centred on the origin in the xz plane, so a scale factor is directly the
    // width in cells. It sets no normals, so it suits only shaders that do not need them.
    m->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

// The board seen from above, filling the width of the screen.
void BoardCamera() {
    // The up vector is +z because the view runs straight down y. With y as up the two would be
    // parallel and lookAt could not build a basis.
    Matrix4x4 view = glm::lookAt(Vector3(0, 20, 0), Vector3(0), Vector3(0, 0, 1));
    // Forward (0,-1,0) cross up (0,0,1) is (-1,0,0), so without the mirroring +x would run to the
    // left. The mirroring also reverses the winding of triangles on screen.
    view = glm::scale(Matrix4x4(1.f), Vector3(-1, 1, 1)) * view;  // x to the right seen from above
    // Half the width is 50 units; the height follows the aspect ratio, 50 * 1280 / 720 = 88.9 each
    // way, which keeps cells square.
    float half = CELLS * 0.5f;
    Graphics::SetViewProjection(view, glm::ortho(-half, half, -half * H / W, half * H / W, 0.1f, 100.f));
}

// Clears colour and depth, then runs the caller's draw. It sets no camera, so BoardCamera must
// have run before the first frame.
void Frame(const std::function<void()>& draw) {
    BindRenderTarget(nullptr);
    Graphics::Clear(true, true, Color(0.9f, 0.9f, 0.9f, 1));
    draw();
    glFinish();  // count the GPU's (llvmpipe's) work, not just the submission
}

// Shared by the two layer benchmarks, which differ only in mesh and shader; cell positions,
// colours and camera are the same, so their times can be compared directly.
void DiamondLayer(benchmark::State& state, std::shared_ptr<Mesh> mesh, const char* shader) {
    if (!Context()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto mat = Material::Create(shader);
    auto tex = Texture2D::Create(64, 64, TextureFormat::RGBA32, true);
    tex->Fill({255, 255, 255, 255});
    mat->SetMainTexture(tex);
    std::vector<Matrix4x4> m;
    std::vector<Color32> c;
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            // Cell centres run from -49.5 to 49.5, so the grid is centred on the origin. The scale
            // applies before the translation and leaves a gap of 0.05 between neighbours.
            m.push_back(glm::translate(Matrix4x4(1.f), Vector3(x - CELLS / 2 + 0.5f, 0, y - CELLS / 2 + 0.5f)) *
                        glm::scale(Matrix4x4(1.f), Vector3(0.95f)));
            c.push_back({uint8_t(x * 2), uint8_t(y * 2), 200, 255});
        }
    BoardCamera();
    // The matrices and colours are ready before the loop, so a frame's time covers passing them on
    // and drawing, not building them.
    for (auto _ : state)
        Frame([&] { Graphics::DrawMeshInstancedNow(*mesh, -1, *mat, m, c); });
    state.counters["instances"] = double(m.size());
    // Indices over three per instance: the diamond's 60 give 200,000 triangles, the quad's 6 give
    // 20,000.
    state.counters["triangles"] = double(m.size() * mesh->indexCount() / 3);
}

void BM_InstancedDiamonds10k(benchmark::State& state) {
    DiamondLayer(state, Diamond(), "lambert");
}
void BM_TexturedQuads10k(benchmark::State& state) {
    DiamondLayer(state, Quad(), "unlit");
}

void BM_BoardQuad100x100(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto mat = Material::Create("board");
    auto picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
    auto index = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
    auto st = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            picture->SetPixel32(x, y, {uint8_t(x * 2), uint8_t(y * 2), 120, 255});
            // Blocks of 10 x 10 cells share an index from 0 to 15. The sum of block numbers
            // reaches 18, so the modulo wraps it: cell (95, 95) gets 18 % 16 = 2.
            index->SetPixel32(x, y, {0, 0, 0, uint8_t((x / 10 + y / 10) % 16)});
            // Every third diagonal is set to 255, the rest to 0.
            st->SetPixel32(x, y, {0, 0, 0, uint8_t((x + y) % 3 == 0 ? 255 : 0)});
        }
    // Point filtering keeps one texel per cell. Blending two neighbouring indices would yield a
    // third index that belongs to neither.
    for (auto& t : {picture, index, st}) {
        t->SetFilterMode(FilterMode::Point);
        t->SetWrapMode(TextureWrapMode::Clamp);
        t->Apply();
    }
    mat->SetMainTexture(picture);
    mat->SetTexture("IndexTex", index);
    // The two Alpha8 textures are each bound to two slots, so the material has five textures set
    // from three objects.
    mat->SetTexture("StateTex", st);
    mat->SetTexture("HighlightMaskTex", st);
    mat->SetTexture("CoverTintMask", index);
    mat->SetFloat("HightlightIndex", 3);
    auto quad = Quad();
    // Stretches the unit quad to 100 x 100 units, the same area the layer benchmarks cover with
    // single cells.
    const Matrix4x4 model = glm::scale(Matrix4x4(1.f), Vector3(CELLS, 1, CELLS));
    BoardCamera();
    for (auto _ : state)
        Frame([&] { Graphics::DrawMeshNow(*quad, model, *mat); });
}

// The placed diamonds folded into meshes of at most 60,000 vertices, drawn by a camera through
// the engine's Render phase (scene objects, culling and sorting included).
void BM_MergedDiamondMeshes(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    Renderer renderer(engine);
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->orthographic = true;
    // This is half the visible height, 88.9 units, matching the extent BoardCamera uses.
    cam->orthographicSize = CELLS * 0.5f * H / W;
    cam->transform().localPosition = {0, 20, 0};
    cam->transform().SetEulerAngles({90, 0, 0});
    auto diamond = Diamond();
    std::vector<CombineInstance> inst;
    std::vector<Color32> colors;
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            // The instance holds a bare pointer to the mesh, so diamond has to stay alive until
            // the combining below is done.
            inst.push_back({diamond.get(), 0,
                            glm::translate(Matrix4x4(1.f), Vector3(x - CELLS / 2 + 0.5f, 0, y - CELLS / 2 + 0.5f)) *
                                glm::scale(Matrix4x4(1.f), Vector3(0.95f))});
            colors.push_back({uint8_t(x * 2), uint8_t(y * 2), 200, 0});
        }
    auto mat = Material::Create("lambert");
    // 10,000 diamonds of 60 vertices make 600,000, and a mesh can take 1,000 diamonds within the
    // limit, so at least ten meshes result.
    auto parts = Mesh::CombineWithinLimit(inst, 60000, colors);
    for (auto& m : parts) {
        // The objects keep their default transform because the cell positions are already baked
        // into the merged vertices.
        auto* go = GameObject::Create("merged");
        go->AddComponent<MeshFilter>()->sharedMesh = m;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    }
    for (auto _ : state) {
        engine.Step();
        glFinish();
    }
    state.counters["meshes"] = double(parts.size());
    // Scene objects go while the renderer and engine still exist. On return the renderer, declared
    // later, is destroyed before the engine it refers to.
    engine.DestroyAll();
}

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> px(CELLS * CELLS * 4);
    for (int i = 0; i < CELLS * CELLS; ++i) {
        // Flat areas of a few colours, as pictures are.
        int x = i % CELLS, y = i / CELLS, k = (x / 7 + y / 9) % 12;
        // k runs from 0 to 11, so no channel overflows a byte. Pixel (20, 30) has k = 2 + 3 = 5
        // and becomes (100, 180, 35).
        px[i * 4] = uint8_t(k * 20), px[i * 4 + 1] = uint8_t(255 - k * 15), px[i * 4 + 2] = uint8_t(k * 7),
               px[i * 4 + 3] = 255;
    }
    return px;
}

void BM_PngEncode100x100(benchmark::State& state) {
    auto px = Picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(PngCodec::Encode(px.data(), CELLS, CELLS, TextureFormat::RGBA32));
}

void BM_PngDecode100x100(benchmark::State& state) {
    auto px = Picture();
    // Encoded once outside the loop, so that only decoding is timed.
    auto png = PngCodec::Encode(px.data(), CELLS, CELLS, TextureFormat::RGBA32);
    for (auto _ : state) {
        // A fresh image each round keeps a decode from reusing the buffer of the previous one.
        PngImage img;
        benchmark::DoNotOptimize(PngCodec::Decode(png.data(), png.size(), img));
    }
    state.counters["bytes"] = double(png.size());
}
}  // namespace

// llvmpipe rasterises on worker threads, which the default main-thread CPU time would miss, so the
// GL benchmarks are measured by wall clock.
BENCHMARK(BM_InstancedDiamonds10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TexturedQuads10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergedDiamondMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoardQuad100x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncode100x100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngDecode100x100)->Unit(benchmark::kMicrosecond);
