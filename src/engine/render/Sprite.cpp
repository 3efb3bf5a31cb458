/*
 * Cuts textures into sprites, gathers sprites in atlases and turns one into a textured quad for
 * drawing. Each sprite shares ownership of its texture and holds a pixel rectangle, a pivot and a
 * scale; Create checks the rectangle, and both ways of filling an atlas go through it. An atlas
 * either reads a ready image with a JSON index or packs separate textures into a new one, and
 * replaces its contents only on success. The renderer rebuilds its quad when the sprite or flips
 * change, then submits it with the texture and tint in its own property block.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace glint {

// ---------------------------------------------------------------- Sprite

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite::Create: no texture");
        return nullptr;
    }
    // The rectangle is in texture pixels with y counted from the bottom. It must have an area and
    // lie fully inside; touching the far edges is allowed.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Log::ErrorF("Sprite::Create: rectangle {}x{} at ({}, {}) is outside the {}x{} texture", rect.width, rect.height,
                    rect.x, rect.y, texture->width(), texture->height());
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Zero or a negative scale falls back to 100 pixels per unit, so sizes are never divided by
    // zero.
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture) {
    if (!texture)
        return nullptr;
    // The size is read before the pointer is moved into Create.
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    return Create(std::move(texture), r);
}

// Gives left, bottom, right and top as fractions of the texture. A 32x64 rectangle at (32, 0) in a
// 128x64 texture gives (0.25, 0, 0.5, 1).
Vector4 Sprite::uvRect() const {
    float w = float(texture_->width()), h = float(texture_->height());
    if (w <= 0 || h <= 0)
        return Vector4(0.f);
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

Bounds Sprite::bounds() const {
    Vector2 size = worldSize();
    // Shifts the box so that the pivot lands on the local origin. With a size of 2x1 and a pivot
    // of (0.5, 0) the box runs from (-1, 0) to (1, 1).
    Vector2 mn = -pivot_ * size;
    Bounds b;
    b.SetMinMax(Vector3(mn, 0.f), Vector3(mn + size, 0.f));
    return b;
}

// ---------------------------------------------------------------- SpriteAtlas

bool SpriteAtlas::LoadPacked(const std::vector<uint8_t>& png, const std::string& jsonIndex, std::string* error) {
    auto fail = [&](const std::string& why) {
        Log::ErrorF("SpriteAtlas '{}': {}", name, why);
        if (error)
            *error = why;
        return false;
    };
    std::string err;
    auto tex = Texture2D::FromPng(png.data(), png.size(), &err, TextureFormat::RGBA32);
    if (!tex)
        return fail(err);
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, which
    // the next test catches.
    nlohmann::json j = nlohmann::json::parse(jsonIndex, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_array())
        return fail("the index is not JSON with a \"sprites\" list");
    float ppu = 100.f;
    if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number())
        ppu = j["pixelsPerUnit"].get<float>();
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    for (auto& e : j["sprites"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            return fail("a sprite without a name");
        // An empty result means a bad entry: a required number is missing, or the value is not a
        // number. A missing optional number gives its default instead.
        auto num = [&](const char* k, double def, bool required) -> std::optional<double> {
            if (!e.contains(k))
                return required ? std::nullopt : std::optional<double>(def);
            if (!e[k].is_number())
                return std::nullopt;
            return e[k].get<double>();
        };
        auto x = num("x", 0, true), y = num("y", 0, true), w = num("w", 0, true), h = num("h", 0, true);
        auto px = num("pivotX", 0.5, false), py = num("pivotY", 0.5, false);
        std::string n = e["name"].get<std::string>();
        if (!x || !y || !w || !h || !px || !py)
            return fail("sprite '" + n + "' has a bad rectangle or pivot");
        // Top-left based in the index, bottom-up in textures.
        Rect r{float(*x), float(tex->height() - *y - *h), float(*w), float(*h)};
        auto s = Sprite::Create(tex, r, {float(*px), float(*py)}, ppu);
        if (!s)
            return fail("sprite '" + n + "' lies outside the image");
        s->name = n;
        // Of two entries with the same name, the later one stays.
        sprites[n] = std::move(s);
    }
    texture_ = std::move(tex);
    sprites_ = std::move(sprites);
    return true;
}

bool SpriteAtlas::Pack(const std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>>& textures, int maxSide,
                       float pixelsPerUnit, std::string* error) {
    constexpr int PAD = 2;
    // Tallest first onto shelves; the width grows in powers of two until everything fits.
    std::vector<size_t> order(textures.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return textures[a].second->height() > textures[b].second->height(); });
    for (auto& [n, t] : textures)
        if (!t || t->width() == 0) {
            if (error)
                *error = "texture '" + n + "' is empty";
            return false;
        }
    // Each round starts the layout afresh with twice the width. For two 30x30 textures, 64 is too
    // small, as a second one would start at 34 and need 34 + 30 + 2 = 66 both across and up; at
    // 128 they sit side by side.
    for (int side = 64; side <= maxSide; side *= 2) {
        // Indexed like the input and not like the sorted order, so positions still match names and
        // textures below.
        std::vector<Vector2Int> pos(textures.size());
        int x = PAD, y = PAD, shelf = 0;
        bool fits = true;
        for (size_t i : order) {
            auto& t = textures[i].second;
            // The row is full: start a new shelf above the tallest texture of this one.
            if (x + t->width() + PAD > side) {
                x = PAD;
                y += shelf + PAD;
                shelf = 0;
            }
            // Checked again after the wrap. A texture still too wide on an empty shelf, or one
            // past the top, needs a larger side.
            if (x + t->width() + PAD > side || y + t->height() + PAD > side) {
                fits = false;
                break;
            }
            pos[i] = {x, y};
            x += t->width() + PAD;
            shelf = std::max(shelf, t->height());
        }
        if (!fits)
            continue;
        // Only the width is a power of two. The height is trimmed to the highest texture plus
        // padding, so the two 30x30 textures make a 128x34 atlas.
        int height = 1;
        for (size_t i = 0; i < textures.size(); ++i)
            height = std::max(height, pos[i].y + textures[i].second->height() + PAD);
        auto atlas = Texture2D::Create(side, height, TextureFormat::RGBA32, false);
        std::map<std::string, std::shared_ptr<Sprite>> sprites;
        for (size_t i = 0; i < textures.size(); ++i) {
            auto& t = textures[i].second;
            atlas->SetPixels32(pos[i].x, pos[i].y, t->width(), t->height(), t->GetPixels32());
            auto s = Sprite::Create(atlas, {float(pos[i].x), float(pos[i].y), float(t->width()), float(t->height())},
                                    {0.5f, 0.5f}, pixelsPerUnit);
            s->name = textures[i].first;
            sprites[s->name] = s;
        }
        atlas->Apply(false);
        // Replaced only now, so a packing that does not fit keeps the previous texture and
        // sprites.
        texture_ = atlas;
        sprites_ = std::move(sprites);
        return true;
    }
    if (error)
        *error = "the textures do not fit in " + std::to_string(maxSide) + " pixels a side";
    Log::ErrorF("SpriteAtlas '{}': the textures do not fit in {} pixels a side", name, maxSide);
    return false;
}

// An unknown name gives null without a log entry.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
    std::vector<std::shared_ptr<Sprite>> out;
    // The map is sorted, so the sprites come out in name order and not in the order they were
    // added.
    for (auto& [n, s] : sprites_)
        out.push_back(s);
    return out;
}

// ---------------------------------------------------------------- SpriteRenderer

SpriteRenderer::SpriteRenderer() = default;

// Needs a sprite with a texture, which CollectDraws checks before calling.
void SpriteRenderer::Rebuild() {
    Vector4 uv = sprite->uvRect();
    if (builtFor_ == sprite.get() && builtRect_ == uv && builtPivot_ == sprite->pivot() && builtFlipX_ == flipX &&
        builtFlipY_ == flipY)
        return;
    Bounds b = sprite->bounds();
    Vector3 mn = b.min(), mx = b.max();
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    // Flipping swaps texture coordinates and leaves the corners alone. The winding stays the same,
    // so back-face culling does not hide a flipped sprite, and the picture mirrors within its
    // rectangle and not around the pivot.
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(v0, v1);
    // Corners run bottom left, top left, top right, bottom right, and the texture coordinates must
    // follow the same order. The two triangles share the diagonal from corner 0 to corner 2.
    quad_.SetVertices({{mn.x, mn.y, 0}, {mn.x, mx.y, 0}, {mx.x, mx.y, 0}, {mx.x, mn.y, 0}});
    quad_.SetUVs({{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
    quad_.SetTriangles({0, 1, 2, 0, 2, 3});  // clockwise seen from -z
    builtFor_ = sprite.get();
    builtRect_ = uv;
    builtPivot_ = sprite->pivot();
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
}

void SpriteRenderer::CollectDraws(std::vector<DrawItem>& out) {
    if (!sprite || !sprite->texture())
        return;
    if (!sharedMaterial) {
        // Created once and shared by all renderers without a material of their own, so a change to
        // it shows on each of them. Texture and tint go into the block to keep them per sprite.
        static std::shared_ptr<Material> def = Material::Create("sprite");
        sharedMaterial = def;
        if (!sharedMaterial)
            return;
    }
    Rebuild();
    block_.SetTexture("MainTex", sprite->texture());
    block_.SetColor("Color", color);
    DrawItem d;
    // The item holds plain pointers to this renderer's quad, block and material, so the renderer
    // must stay alive and keep its material until the list has been drawn.
    d.mesh = &quad_;
    d.material = sharedMaterial.get();
    d.matrix = transform().LocalToWorldMatrix();
    d.block = &block_;
    d.sortingOrder = sortingOrder;
    // The pivot's world position, which is not the middle of the quad unless the pivot is centred.
    d.center = transform().position();
    out.push_back(d);
}

Bounds SpriteRenderer::worldBounds() const {
    // Without a sprite the result is a box of no size at the object's position.
    if (!sprite)
        return Bounds(transform().position(), Vector3(0.f));
    return sprite->bounds().Transformed(transform().LocalToWorldMatrix());
}

}  // namespace glint
