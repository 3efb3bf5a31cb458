#pragma once
// Drawable UI elements: the graphic base, images (simple, 9-sliced, filled) and raw images.
// Meshes are built in the rectangle's local space and cached until a setting or the size changes.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <vector>

namespace glint {

class Texture;
class Material;
class Sprite;
class Canvas;

struct UiVertex {
    Vector2 position{0.f};
    Vector2 uv{0.f};
    Color32 color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Two triangles; corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c);
    void AddQuad(const UiVertex (&v)[4]);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c);
    // A multiplier that selectables drive (colour tints); kept apart from the colour itself.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    Canvas* canvas() const;
    // Null draws with plain white.
    virtual Texture* mainTexture() const { return nullptr; }
    // A finer hit test than the rectangle (filled images, alpha tests); local point.
    virtual bool IsRaycastLocationValid(Vector2 localPoint) const {
        (void)localPoint;
        return true;
    }

    // The local mesh, rebuilt when dirty or resized.
    const UiMesh& GetMesh();
    void SetVerticesDirty() { dirty_ = true; }
    // Sets the rectangle to the natural size of the content.
    virtual void SetNativeSize() {}

protected:
    virtual void PopulateMesh(UiMesh& m) = 0;
    // True when something besides settings and size asks for a new mesh (a new glyph atlas).
    virtual bool MeshOutdated() const { return false; }
    Color color_ = Color::White();
    Color tint_ = Color::White();

private:
    UiMesh mesh_;
    bool dirty_ = true;
    unsigned builtVersion_ = ~0u;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) {
        texture_ = std::move(t);
        SetVerticesDirty();
    }
    // In 0..1 of the texture.
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r) {
        uvRect_ = r;
        SetVerticesDirty();
    }
    Texture* mainTexture() const override { return texture_.get(); }
    void SetNativeSize() override;

protected:
    void PopulateMesh(UiMesh& m) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0.f, 0.f, 1.f, 1.f};
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: corner 0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right. Radial180: edge 0 bottom, 1 left, 2 top, 3 right.
    // Radial360: start 0 bottom, 1 right, 2 top, 3 left.

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite_ = std::move(s);
        SetVerticesDirty();
    }
    Type type() const { return type_; }
    void SetType(Type t) {
        type_ = t;
        SetVerticesDirty();
    }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) {
        fillMethod_ = m;
        SetVerticesDirty();
    }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) {
        fillOrigin_ = o;
        SetVerticesDirty();
    }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float a);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool c) {
        fillClockwise_ = c;
        SetVerticesDirty();
    }
    bool fillCenter = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.f;

    Texture* mainTexture() const override;
    void SetNativeSize() override;
    bool IsRaycastLocationValid(Vector2 localPoint) const override;

protected:
    void PopulateMesh(UiMesh& m) override;

private:
    void Simple(UiMesh& m, Rect r, Rect uv);
    void Sliced(UiMesh& m, Rect r, Rect uv);
    void Filled(UiMesh& m, Rect r, Rect uv);
    Rect SpriteUv() const;
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.f;
    bool fillClockwise_ = true;
};

// The polygon of a rectangle that a radial fill shows: a fan around centre from the start angle
// through amount × sweep (degrees, counter-clockwise positive). Exposed for tests.
std::vector<Vector2> RadialFillPolygon(Rect r, Vector2 centre, float startDeg, float sweepDeg);

}  // namespace glint
