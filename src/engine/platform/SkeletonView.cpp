/*
 * Mirrors a skeleton's slots as child UI images. OnLateFrame calls Sync, which rebuilds the images
 * when the slots' sprite names no longer match and then copies each pose to the image of the same
 * index. Sprites come through one loader shared by all views; replacing it does not by itself
 * rebuild images that already exist.
 */
#include "engine/platform/SkeletonView.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <map>

namespace glint {

namespace {

std::shared_ptr<Sprite> LoadAssetSprite(const std::string& name) {
    // Weak pointers let a sprite be shared while something holds it and freed afterwards; the next
    // request then reads the file again. Failed loads are not cached.
    static std::map<std::string, std::weak_ptr<Sprite>> cache;
    if (name.empty())
        return nullptr;
    if (auto it = cache.find(name); it != cache.end())
        if (auto s = it->second.lock())
            return s;
    // Asset names stay inside the assets folder.
    if (name.find("..") != std::string::npos || name[0] == '/') {
        Log::WarningF("skeleton: sprite name {} refused", name);
        return nullptr;
    }
    auto bytes = ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/" + name);
    if (!bytes) {
        Log::WarningF("skeleton: no sprite {}", name);
        return nullptr;
    }
    std::string error;
    auto tex = Texture2D::FromPng(bytes->data(), bytes->size(), &error);
    if (!tex) {
        Log::WarningF("skeleton: sprite {}: {}", name, error);
        return nullptr;
    }
    auto sprite = Sprite::FromTexture(tex);
    cache[name] = sprite;
    return sprite;
}

SkeletonView::SpriteLoader& Loader() {
    static SkeletonView::SpriteLoader loader = LoadAssetSprite;
    return loader;
}

}  // namespace

void SkeletonView::SetSpriteLoader(SpriteLoader loader) {
    // An empty function brings back the default loader, so Loader() can always be called.
    Loader() = loader ? std::move(loader) : LoadAssetSprite;
}

std::shared_ptr<Sprite> SkeletonView::LoadSprite(const std::string& name) {
    return Loader()(name);
}

void SkeletonView::Build() {
    for (Image* img : images_)
        if (img && img->gameObject())
            GameObject::DestroyImmediate(img->gameObject());
    // images_ and builtFor_ are filled together below and must keep the slots' order, since Sync
    // pairs them by index.
    images_.clear();
    builtFor_.clear();
    auto* anim = GetComponent<SkeletonAnimation>();
    if (!anim)
        return;
    for (const SkeletonSlot& slot : anim->skeleton().slots) {
        GameObject* g = CreateUIObject(slot.name, gameObject());
        auto* img = g->AddComponent<Image>();
        img->raycastTarget = false;
        if (auto sprite = LoadSprite(slot.sprite)) {
            img->SetSprite(sprite);
            img->SetNativeSize();
        } else {
            RectTransform::Of(g)->SetSizeDelta({placeholderSize, placeholderSize});
        }
        images_.push_back(img);
        // The name is recorded even when no sprite was found; otherwise Sync would see a mismatch
        // and rebuild every frame.
        builtFor_.push_back(slot.sprite);
    }
}

void SkeletonView::Sync() {
    auto* anim = GetComponent<SkeletonAnimation>();
    if (!anim)
        return;
    const auto& slots = anim->skeleton().slots;
    bool same = slots.size() == builtFor_.size();
    // Only sprite names and their order count: swapping two different sprites rebuilds, while
    // renaming a slot does not.
    for (size_t i = 0; same && i < slots.size(); ++i)
        same = slots[i].sprite == builtFor_[i];
    if (!same)
        Build();
    for (size_t i = 0; i < slots.size() && i < images_.size(); ++i) {
        const SkeletonSlot& s = slots[i];
        Image* img = images_[i];
        GameObject* g = img->gameObject();
        // Zero alpha counts as hidden. A hidden image gets no pose updates, but the full pose is
        // written in the frame it shows again.
        bool on = s.visible && s.alpha > 0;
        if (g->activeSelf() != on)
            g->SetActive(on);
        if (!on)
            continue;
        Transform& t = g->transform();
        t.localPosition = {s.x, s.y, 0};
        t.SetLocalEulerAngles({0, 0, s.rotation});
        t.localScale = {s.scaleX, s.scaleY, 1};
        Color c = img->color();
        if (c.a != s.alpha) {
            // Only alpha changes, so a tint set on the image survives.
            c.a = s.alpha;
            img->SetColor(c);
        }
    }
}

void SkeletonView::OnLateFrame() {
    Sync();
}

}  // namespace glint
