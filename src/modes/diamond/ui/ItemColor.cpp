/*
 * Fills and runs one palette swatch: its colour, number label, progress ring, new badge and
 * selection ring. SetColorAndIndex comes before SetLabel, since it decides between light and dark
 * characters, and it stores the index that selection compares. OnClick finds the previously
 * selected swatch through the palette list, moves the ring, tells the listener and then records
 * lastSelectIndex. The swatches share that index, so a refilled one can restore its ring. Create
 * builds the object tree, and CreateNumberAtlas draws the characters the labels look up.
 */
#include "modes/diamond/ui/ItemColor.h"

#include "core/Group.h"
#include "core/Utils.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <SDL_ttf.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Image;
using glint::RectTransform;

// ---------------------------------------------------------------- filling

void ItemColor::SetColorAndIndex(glint::Color c, int idx, std::string name, float progress, bool isNew) {
    color = c;
    index = idx;

    if (Image* disc = normal.Get()) {
        std::shared_ptr<glint::Material> source;
        if (ISwatchMaterials* m = swatchMaterials.Get())
            source = disc->sprite() ? m->TintColorMaskableMaterial() : m->StitchScrollItemMaterial();
        // Without a source the disc gets no material, and a copy left from an earlier fill must
        // not stay on it. A source that differs from the one copied before forces a new copy.
        if (!source) {
            materialCopy_.reset();
            copiedFrom_.reset();
        } else if (!materialCopy_ || copiedFrom_.lock() != source) {
            // One copy per swatch, kept across refills instead of a new one each time.
            materialCopy_ = std::make_shared<glint::Material>(*source);
            copiedFrom_ = source;
        }
        // The copy belongs to this swatch, so tinting it does not recolour others that use the
        // same source.
        if (materialCopy_)
            materialCopy_->SetColor(TINT_COLOR, color);
        disc->material = materialCopy_;
        // The vertex colour carries the colour as well, for the plain sprite shader and the
        // software rasteriser of headless runs.
        disc->SetColor(color);
    }

    // Colours below half luminance get light characters. SetLabel reads this flag, so a label set
    // earlier keeps its old characters until it is set again.
    isLightNumber = Utils::GetColorLuminance(color) < 0.5f;

    diamondName = std::move(name);
    // The first key filed under a name stays: if "cat-3" is there, index 4 makes "cat-4", does not
    // match and shows no badge. So one swatch at a time carries the badge for a name.
    const std::string key = fmt::format("{}-{}", diamondName, index);
    auto it = newDiamonds.find(diamondName);
    if (it == newDiamonds.end())
        it = newDiamonds.emplace(diamondName, key).first;
    if (Image* badge = newBadge.Get())
        badge->gameObject()->SetActive(isNew && it->second == key);

    SetProgress(progress);
    // A refill can give this swatch another index, so the ring is set again from the shared
    // selection.
    if (Group* g = select.Get())
        g->SetActive(index == lastSelectIndex);
    if (GameObject* m = mainImage.Get())
        m->transform().localScale = glint::Vector3(1.f);
}

void ItemColor::SetLabel(const std::string& text) {
    const auto& atlas = isLightNumber ? lightNumbers : darkNumbers;
    auto spriteOf = [&](char ch) -> std::shared_ptr<glint::Sprite> {
        return atlas ? atlas->GetSprite(std::string(1, ch)) : nullptr;
    };
    // label1 holds the last character and label2 the first, so a single character needs only
    // label1. A text longer than two shows just its two ends.
    Image* last = label1.Get();
    Image* first = label2.Get();
    const bool two = text.size() >= 2;
    std::shared_ptr<glint::Sprite> lastSprite = text.empty() ? nullptr : spriteOf(text.back());
    std::shared_ptr<glint::Sprite> firstSprite = two ? spriteOf(text.front()) : nullptr;
    if (!text.empty() && !lastSprite)
        glint::Log::WarningF("swatch: no sprite for '{}'", text.back());

    // Each character keeps the sprite's aspect at the label's height; the pair is centred.
    auto widthOf = [](Image* img, const std::shared_ptr<glint::Sprite>& s) {
        // A character without a sprite takes no width, and the height test guards the division
        // below.
        if (!img || !s || s->rect().height <= 0.f)
            return 0.f;
        return RectTransform::Of(img->gameObject())->sizeDelta().y * s->rect().width / s->rect().height;
    };
    const float w1 = widthOf(last, lastSprite), w2 = two ? widthOf(first, firstSprite) : 0.f;
    const float kern = two ? -2.f : 0.f;
    // Two characters 24 wide give a total of 24 + 24 - 2 = 46 and sit at 11 and -11, so they
    // overlap by 2. A single one has total = w1 and sits at 0.
    const float total = w1 + w2 + kern;
    if (last) {
        last->SetEnabled(!text.empty());
        last->SetSprite(lastSprite);
        auto* rt = RectTransform::Of(last->gameObject());
        // Only the width changes: widthOf scales from the height, so that must stay as it was
        // built.
        rt->SetSizeDelta({w1, rt->sizeDelta().y});
        rt->SetAnchoredPosition({total / 2.f - w1 / 2.f, rt->anchoredPosition().y});
    }
    if (first) {
        first->gameObject()->SetActive(two);
        first->SetSprite(firstSprite);
        auto* rt = RectTransform::Of(first->gameObject());
        rt->SetSizeDelta({w2, rt->sizeDelta().y});
        rt->SetAnchoredPosition({-total / 2.f + w2 / 2.f, rt->anchoredPosition().y});
    }
}

void ItemColor::SetProgress(float progress) {
    if (Image* f = fillImage.Get())
        f->SetFillAmount(progress);
}

// ---------------------------------------------------------------- selection

void ItemColor::SetSelect(bool on, bool setLastSelect) {
    isSelect = on;
    if (Group* g = select.Get())
        g->SetActive(on);
    // With false the ring changes but the shared index does not, which is what OnClick needs when
    // it clears the previous swatch.
    if (setLastSelect)
        lastSelectIndex = index;
}

void ItemColor::Toggle() {
    SetSelect(!isSelect, false);
}

void ItemColor::OnClick() {
    // 0 is also the cleared value, so swatch 0 always passes.
    if (index != 0 && index == lastSelectIndex)
        return;
    // The lookup relies on lastSelectIndex still holding the old index. When the old swatch is not
    // in the list, there is no ring to clear.
    if (ItemColor* last = FindLast())
        last->SetSelect(false, false);
    SetSelect(true, false);
    // The listener runs before lastSelectIndex is updated, so during the call that field still
    // names the previous swatch.
    if (OnColorItemClickListener* l = onColorItemClickListener.Get())
        l->OnColorItemClick(index);
    lastSelectIndex = index;
    if (Image* badge = newBadge.Get())
        badge->gameObject()->SetActive(false);
    // With the entry gone, the next fill under this name files its own key.
    newDiamonds.erase(diamondName);
}

template <class F>
ItemColor* ItemColor::FindFirst(F match) {
    // Follows a fixed path, the first child of the first child of the list object, whose children
    // are the swatches. Reordering that hierarchy would break every lookup here. The result is
    // null without a list or a match.
    IPaletteList* list = paletteList.Get();
    GameObject* root = list ? list->PaletteListObject() : nullptr;
    GameObject* viewport = root ? root->GetChild(0) : nullptr;
    GameObject* content = viewport ? viewport->GetChild(0) : nullptr;
    if (!content)
        return nullptr;
    for (const auto& child : content->children())
        if (auto* item = child->GetComponent<ItemColor>(); item && match(*item))
            return item;
    return nullptr;
}

ItemColor* ItemColor::FindLast() {
    return FindFirst([](const ItemColor& i) { return i.index == lastSelectIndex; });
}

// The comparison is exact, and of several swatches with an equal colour the first in list order is
// returned.
ItemColor* ItemColor::FindNext(glint::Color c) {
    return FindFirst([c](const ItemColor& i) { return i.color == c; });
}

void ItemColor::ClearLastSelect() {
    // The search needs the old index, so it has to come before the reset.
    if (ItemColor* last = FindLast())
        last->SetSelect(false, false);
    lastSelectIndex = 0;
}

// ---------------------------------------------------------------- look

namespace {

const glint::Color BRAND{123 / 255.f, 92 / 255.f, 1.f, 1.f};              // #7B5CFF
const glint::Color SUCCESS{46 / 255.f, 194 / 255.f, 126 / 255.f, 1.f};    // #2EC27E
const glint::Color DISABLED{217 / 255.f, 215 / 255.f, 227 / 255.f, 1.f};  // #D9D7E3

// A white ring, antialiased, thickness in pixels.
std::shared_ptr<glint::Sprite> RingSprite(int size, float thickness) {
    auto tex = glint::Texture2D::Create(size, size, glint::TextureFormat::RGBA32, false);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    const float c = size / 2.f, outer = size / 2.f, inner = outer - thickness;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's centre, hence the added half.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // Each factor fades one edge over a pixel. For size 128 and thickness 7 the ring lies
            // between 57 and 64: a distance of 60 is opaque, 64 gives 0.5 and 56.5 gives 0.
            float a = std::clamp(outer - d + 0.5f, 0.f, 1.f) * std::clamp(d - inner + 0.5f, 0.f, 1.f);
            tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255.f))});
        }
    tex->Apply(false);
    return glint::Sprite::FromTexture(tex);
}

GameObject* Centered(const char* name, GameObject* parent, glint::Vector2 size, glint::Vector2 pos = {0.f, 0.f}) {
    GameObject* g = glint::CreateUIObject(name, parent);
    auto* rt = RectTransform::Of(g);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
}

Image* Picture(GameObject* g, std::shared_ptr<glint::Sprite> sprite, glint::Color color, bool hit = false) {
    auto* img = g->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    img->SetColor(color);
    img->raycastTarget = hit;
    return img;
}

}  // namespace

std::shared_ptr<glint::SpriteAtlas> ItemColor::CreateNumberAtlas(glint::Color ink) {
    auto atlas = std::make_shared<glint::SpriteAtlas>();
    atlas->name = "numbers";
    glint::Font* font = glint::FontLibrary::DefaultBold().get();
    TTF_Font* face = font ? font->Face(64, glint::FontStyle::Bold) : nullptr;
    if (!face) {
        glint::Log::Error("swatch: no font for the numbers; labels stay empty");
        return atlas;
    }
    const glint::Color32 c = glint::Color32::From(ink);
    std::vector<std::pair<std::string, std::shared_ptr<glint::Texture2D>>> glyphs;
    std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Each image is packed under its single character, the key SetLabel asks for. A character that
    // cannot be rendered is skipped and the rest still go in.
    for (char ch : chars) {
        const std::string s(1, ch);
        // Drawn in white because only the alpha channel, the coverage, is used; the red, green and
        // blue come from ink.
        SDL_Surface* surf = TTF_RenderUTF8_Blended(face, s.c_str(), {255, 255, 255, 255});
        SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        // The conversion makes a new surface, so this one is freed whether or not the conversion
        // worked.
        if (surf)
            SDL_FreeSurface(surf);
        if (!argb)
            continue;
        auto tex = glint::Texture2D::Create(argb->w, argb->h, glint::TextureFormat::RGBA32, false);
        std::vector<glint::Color32> px(size_t(argb->w) * argb->h);
        SDL_LockSurface(argb);
        for (int row = 0; row < argb->h; ++row) {
            // The pitch is in bytes and can include padding, so rows are stepped by pitch / 4
            // pixels and not by the width.
            const auto* src = static_cast<const uint32_t*>(argb->pixels) + size_t(row) * (argb->pitch / 4);
            for (int x = 0; x < argb->w; ++x)  // surfaces run top-down, textures bottom-up
                px[size_t(argb->h - 1 - row) * argb->w + x] = {c.r, c.g, c.b, uint8_t(src[x] >> 24)};
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        tex->SetPixels32(px);
        glyphs.emplace_back(s, tex);
    }
    std::string err;
    if (!atlas->Pack(glyphs, 1024, 100.f, &err))
        glint::Log::ErrorF("swatch: number atlas not packed: {}", err);
    // Returned even when packing fails, so callers get an atlas object and not null.
    return atlas;
}

ItemColor* ItemColor::Create(GameObject* parent, std::shared_ptr<glint::SpriteAtlas> light,
                             std::shared_ptr<glint::SpriteAtlas> dark, std::shared_ptr<glint::Sprite> newBadgeSprite) {
    // Static, so the three shapes are drawn on the first call and shared by later swatches.
    static const std::shared_ptr<glint::Sprite> outerRing = RingSprite(128, 7.f);
    static const std::shared_ptr<glint::Sprite> fillRing = RingSprite(112, 8.f);
    static const std::shared_ptr<glint::Sprite> disc = glint::CreateRoundedRectSprite(96, 48);

    GameObject* root = Centered("ItemColor", parent, {SIZE, SIZE});
    GameObject* main = glint::CreateUIObject("Main", root, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    // The selection ring first, so everything else draws over it.
    GameObject* ring = Centered("Select", main, {SIZE, SIZE});
    Picture(ring, outerRing, BRAND);
    Picture(Centered("Track", main, {112.f, 112.f}), fillRing, DISABLED);
    // Same sprite and size as the track, so the filled part covers the grey ring exactly.
    Image* fill = Picture(Centered("Fill", main, {112.f, 112.f}), fillRing, SUCCESS);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Radial360);
    fill->SetFillOrigin(2);
    fill->SetFillAmount(0.f);
    // The grey disc is 4 wider than the coloured one drawn over it, which leaves a rim of 2.
    Picture(Centered("Edge", main, {92.f, 92.f}), disc, DISABLED);
    // The one picture here that takes hits; the rings, labels and badge let taps through to it.
    Image* normal = Picture(Centered("Normal", main, {88.f, 88.f}), disc, glint::Color::White(), true);
    // The labels start with a height of 48 and no width; SetLabel derives the width. label1 is
    // created after label2, so the last character draws over the first where they overlap.
    Image* l2 = Picture(Centered("Label2", main, {0.f, 48.f}), nullptr, glint::Color::White());
    Image* l1 = Picture(Centered("Label1", main, {0.f, 48.f}), nullptr, glint::Color::White());
    l2->preserveAspect = l1->preserveAspect = true;
    GameObject* badgeObject = Centered("New", main, {52.f, 52.f}, {50.f, 50.f});
    Image* badge = Picture(badgeObject, std::move(newBadgeSprite), glint::Color::White());
    // Hidden until SetColorAndIndex decides whether this swatch carries the badge.
    badgeObject->SetActive(false);

    auto* item = root->AddComponent<ItemColor>();
    auto* group = root->AddComponent<Group>();
    group->objects.emplace_back(ring);
    group->SetActive(false);
    item->fillImage = fill;
    item->newBadge = badge;
    item->select = group;
    item->normal = normal;
    item->label1 = l1;
    item->label2 = l2;
    item->lightNumbers = std::move(light);
    item->darkNumbers = std::move(dark);
    item->mainImage = main;

    auto* button = root->AddComponent<glint::Button>();
    button->targetGraphic = normal;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    // The listener tests this reference at click time, so it does not call into a swatch that is
    // gone.
    glint::Ref<ItemColor> self(item);
    button->onClick.AddListener([self] {
        if (self)
            self->OnClick();
    });
    return item;
}

}  // namespace glintwork
