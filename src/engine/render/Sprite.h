#pragma once
// Sprites (a rectangle of a texture with a pivot), sprite atlases and the SpriteRenderer.
//
//   auto s = Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 100.f);   // pivot 0..1, 100 px per unit
//   SpriteAtlas atlas;
//   atlas.LoadPacked(pngBytes, jsonText, &err);     // a packed image and its JSON index
//   atlas.Pack({{"coin", coinTex}, {"gem", gemTex}});  // or pack textures at load
//   auto coin = atlas.GetSprite("coin");
//   go->AddComponent<SpriteRenderer>()->sprite = coin;
//
// JSON index: {"pixelsPerUnit": 100, "sprites": [{"name": "coin", "x": 0, "y": 0, "w": 32,
// "h": 32, "pivotX": 0.5, "pivotY": 0.5}]}; x, y count from the image's top-left corner as image
// editors show them (the sprite rectangle itself is bottom-up like every texture coordinate).

#include "engine/core/Math.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glint {

class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);
    // A sprite over the whole texture, pivot at its centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture);

    std::string name;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // In texture pixels, from the bottom-left corner.
    const Rect& rect() const { return rect_; }
    // Normalised, (0, 0) = bottom left of the rectangle.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    // Left, bottom, right, top borders in pixels (nine-slice).
    Vector4 border{0.f};
    // UVs of the rectangle: (uMin, vMin, uMax, vMax).
    Vector4 uvRect() const;
    // Size in world units, and the local bounds around the pivot.
    Vector2 worldSize() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    Bounds bounds() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float ppu_ = 100.f;
};

class SpriteAtlas {
public:
    std::string name;
    // Replaces the atlas by a packed image and its JSON index; false with a reason on bad input
    // (a rectangle outside the image is refused, not clamped).
    bool LoadPacked(const std::vector<uint8_t>& png, const std::string& jsonIndex, std::string* error = nullptr);
    // Packs textures into one image (shelves, 2 px padding, at most maxSide a side).
    bool Pack(const std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>>& textures, int maxSide = 4096,
              float pixelsPerUnit = 100.f, std::string* error = nullptr);

    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    std::vector<std::shared_ptr<Sprite>> GetSprites() const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture2D> texture_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

class SpriteRenderer : public RenderComponent {
public:
    SpriteRenderer();
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    // The "sprite" shader unless set.
    std::shared_ptr<Material> sharedMaterial;

    void CollectDraws(std::vector<DrawItem>& out) override;
    Bounds worldBounds() const override;

private:
    void Rebuild();
    Mesh quad_;
    MaterialPropertyBlock block_;
    Sprite* builtFor_ = nullptr;
    Vector4 builtRect_{-1.f};
    Vector2 builtPivot_{-1.f};
    bool builtFlipX_ = false, builtFlipY_ = false;
};

}  // namespace glint
