/*
 * Flattens canvases into one list of screen-space triangles, and can paint that list in software.
 * Appending transforms and tints each graphic's mesh and groups neighbours with equal state into
 * batches. The rasteriser walks the batches in list order and blends over what the pixels already
 * hold, so list order is painting order. A screenshot is that rasteriser run over a plain
 * background and saved as PNG.
 */
#include "engine/ui/UiDraw.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace glint {

// Adds to the list without clearing it, so several canvases can be appended in turn, later ones on
// top. The list's screen size must be set first, since graphics outside it are skipped.
void AppendCanvasToDrawList(UiDrawList& list, Canvas* canvas) {
    std::vector<Graphic*> graphics;
    canvas->CollectGraphics(graphics);
    Rect screen{0.f, 0.f, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight)};
    for (Graphic* g : graphics) {
        if (!g->isActiveAndEnabled())
            continue;
        Color c = g->tint();
        // The tint's alpha is folded in here and must not be applied again below. Invisible
        // graphics leave before GetMesh, so no mesh is asked for on their behalf.
        float alpha = CanvasGroup::EffectiveAlpha(g->gameObject()) * c.a;
        if (alpha <= 0.f)
            continue;
        const UiMesh& mesh = g->GetMesh();
        if (mesh.indices.empty())
            continue;
        auto* rt = g->rectTransform();
        if (!rt)
            continue;
        Rect clip;
        bool clipped = ComputeClipRect(g->gameObject(), clip);
        Rect bounds = rt->WorldRect();
        Rect visible = clipped ? IntersectRects(clip, screen) : screen;
        // Skip what lies wholly outside the screen or its clip (list cells scrolled away).
        if (bounds.xMax() < visible.x || bounds.x > visible.xMax() || bounds.yMax() < visible.y ||
            bounds.y > visible.yMax() || visible.width <= 0 || visible.height <= 0)
            continue;
        Texture* tex = g->mainTexture();
        Material* mat = g->material.get();
        // Only the last batch may grow, because joining an earlier one would change what covers
        // what: textures A, B, A make three batches. The clip is compared only for clipped
        // batches, as it has no meaning otherwise.
        if (list.batches.empty() || list.batches.back().texture != tex || list.batches.back().material != mat ||
            list.batches.back().clipped != clipped || (clipped && !(list.batches.back().clip == clip))) {
            UiBatch b;
            b.texture = tex;
            b.material = mat;
            b.clipped = clipped;
            b.clip = clip;
            b.firstIndex = static_cast<uint32_t>(list.indices.size());
            list.batches.push_back(b);
        }
        Matrix4x4 m = rt->LocalToWorldMatrix();
        // Mesh indices count from the mesh's own first vertex. With 8 vertices already listed,
        // local index 2 becomes 10.
        auto base = static_cast<uint32_t>(list.vertices.size());
        bool tinted = !(c == Color::White()) || alpha < 1.f;
        for (const UiVertex& v : mesh.vertices) {
            Vector4 p = m * Vector4(v.position, 0.f, 1.f);
            UiDrawVertex dv;
            dv.position = {p.x, p.y};
            dv.uv = v.uv;
            dv.color = v.color;
            if (tinted) {
                dv.color.r = static_cast<uint8_t>(dv.color.r * c.r + 0.5f);
                dv.color.g = static_cast<uint8_t>(dv.color.g * c.g + 0.5f);
                dv.color.b = static_cast<uint8_t>(dv.color.b * c.b + 0.5f);
                // The clamp keeps the result within a byte, and adding 0.5 rounds to nearest: 255
                // at alpha 0.5 gives 128.
                dv.color.a = static_cast<uint8_t>(dv.color.a * std::clamp(alpha, 0.f, 1.f) + 0.5f);
            }
            list.vertices.push_back(dv);
        }
        for (uint32_t i : mesh.indices)
            list.indices.push_back(base + i);
        list.batches.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
    }
}

namespace {

// Samples white when the texture is missing, destroyed, empty or not a Texture2D, so the vertex
// colour shows unchanged.
struct Sampler {
    Texture2D* tex = nullptr;
    Color Sample(Vector2 uv) const {
        if (!tex || tex->destroyed() || tex->width() == 0)
            return Color::White();
        return tex->GetPixelBilinear(uv.x, uv.y);
    }
};

// Twice the signed area of triangle a, b, p; its sign tells on which side of the line from a to b
// the point lies. For (0,0), (4,0), (0,3) it is 12.
inline float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Source-over blending with colours not premultiplied by alpha, hence the division by the
// resulting alpha oa. Half-opaque white over opaque black gives oa 1 and grey 0.5; over a fully
// transparent pixel the source colour is kept undarkened.
void Blend(Color32& dst, const Color& src) {
    float a = std::clamp(src.a, 0.f, 1.f);
    if (a <= 0.f)
        return;
    float da = dst.a / 255.f;
    float oa = a + da * (1.f - a);
    auto mix = [&](uint8_t d, float s) {
        float v = oa > 0 ? (s * a + d / 255.f * da * (1.f - a)) / oa : 0.f;
        return FloatToByte(v);
    };
    dst = {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), FloatToByte(oa)};
}

}  // namespace

void RasterizeDrawList(const UiDrawList& list, std::vector<Color32>& px, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    px.resize(static_cast<size_t>(w) * h);
    for (const UiBatch& b : list.batches) {
        Sampler s{dynamic_cast<Texture2D*>(b.texture)};
        int cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
        if (b.clipped) {
            // Rounded as in DrawWithGl, so both cut at the same pixels. cx1 and cy1 are exclusive.
            cx0 = std::max(0, static_cast<int>(std::floor(b.clip.x + 0.5f)));
            cy0 = std::max(0, static_cast<int>(std::floor(b.clip.y + 0.5f)));
            cx1 = std::min(w, static_cast<int>(std::floor(b.clip.xMax() + 0.5f)));
            cy1 = std::min(h, static_cast<int>(std::floor(b.clip.yMax() + 0.5f)));
        }
        uint32_t end = std::min<uint32_t>(b.firstIndex + b.indexCount, static_cast<uint32_t>(list.indices.size()));
        for (uint32_t i = b.firstIndex; i + 2 < end; i += 3) {
            const UiDrawVertex* v[3] = {&list.vertices[list.indices[i]], &list.vertices[list.indices[i + 1]],
                                        &list.vertices[list.indices[i + 2]]};
            float area = Edge(v[0]->position, v[1]->position, v[2]->position);
            // A triangle without area covers nothing and would make the weights below divide by
            // zero.
            if (std::fabs(area) < 1e-8f)
                continue;
            // Both windings are drawn. Swapping two corners makes the area positive, so inside
            // means that no edge value is negative.
            if (area < 0) {
                std::swap(v[1], v[2]);
                area = -area;
            }
            Vector2 p0 = v[0]->position, p1 = v[1]->position, p2 = v[2]->position;
            // A pixel centre on an edge belongs to one of the two triangles sharing it.
            auto owns = [](Vector2 a, Vector2 b) {
                // Neighbouring triangles run along their shared edge in opposite directions, so
                // exactly one of them passes this test. Without it, a translucent quad would show
                // its diagonal blended twice.
                float dy = b.y - a.y, dx = b.x - a.x;
                return dy > 0 || (dy == 0 && dx < 0);
            };
            bool own0 = owns(p1, p2), own1 = owns(p2, p0), own2 = owns(p0, p1);
            float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
            float minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
            int x0 = std::max(cx0, static_cast<int>(std::floor(minX)));
            int x1 = std::min(cx1 - 1, static_cast<int>(std::ceil(maxX)));
            int y0 = std::max(cy0, static_cast<int>(std::floor(minY)));
            int y1 = std::min(cy1 - 1, static_cast<int>(std::ceil(maxY)));
            Color c0 = v[0]->color.ToColor(), c1 = v[1]->color.ToColor(), c2 = v[2]->color.ToColor();
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    Vector2 p(x + 0.5f, y + 0.5f);
                    float e0 = Edge(p1, p2, p), e1 = Edge(p2, p0, p), e2 = Edge(p0, p1, p);
                    if (e0 < 0 || e1 < 0 || e2 < 0)
                        continue;
                    if ((e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2))
                        continue;
                    // Each edge value belongs to the corner opposite that edge, and the three add
                    // up to area, so the weights sum to 1. For corners (0,0), (4,0), (0,4) and
                    // centre (1.5,1.5) the values are 4, 6 and 6 of 16, giving 0.25, 0.375 and
                    // 0.375.
                    float w0 = e0 / area, w1 = e1 / area, w2 = e2 / area;
                    Vector2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
                    Color vc{c0.r * w0 + c1.r * w1 + c2.r * w2, c0.g * w0 + c1.g * w1 + c2.g * w2,
                             c0.b * w0 + c1.b * w1 + c2.b * w2, c0.a * w0 + c1.a * w1 + c2.a * w2};
                    Color t = s.Sample(uv);
                    Blend(px[static_cast<size_t>(y) * w + x], {vc.r * t.r, vc.g * t.g, vc.b * t.b, vc.a * t.a});
                }
            }
        }
    }
}

bool WriteUiScreenshot(const UiDrawList& list, const std::string& path, Color32 background) {
    int w = list.screenWidth, h = list.screenHeight;
    if (w <= 0 || h <= 0) {
        Log::ErrorF("UI screenshot {}: no screen size", path);
        return false;
    }
    // The background is filled in beforehand because the rasteriser blends onto existing pixels
    // and does not clear them.
    std::vector<Color32> px(static_cast<size_t>(w) * h, background);
    RasterizeDrawList(list, px, w, h);
    auto tex = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
    tex->SetPixels32(px);
    auto png = tex->EncodeToPNG();
    if (png.empty() || !WriteFileAtomic(path, png.data(), png.size())) {
        Log::ErrorF("UI screenshot {} could not be written", path);
        return false;
    }
    return true;
}

}  // namespace glint
