/*
 * Builds canvas objects in layers: Node and Stretch make bare rectangles, Sliced, IconImage and
 * Label put a graphic on them, and the buttons, Card and DialogFrame are assembled from those.
 * Pictures come from one store, Atlas(), which reads the icon atlas on first use and keeps each
 * nine-slice panel after its first request. Missing art does not stop a build: an icon comes back
 * null, a panel as a plain rounded rectangle. The shared maps are filled without a lock, so the
 * builders belong on one thread.
 */
#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace glintwork::style {

using namespace glint;

namespace {

// Lives for the whole run. iconsLoaded means that loading was tried, not that it worked, and
// panels holds fallback sprites as well as real ones.
struct Art {
    SpriteAtlas icons;
    bool iconsLoaded = false;
    std::map<std::string, std::shared_ptr<Sprite>> panels;
};

Art& Atlas() {
    static Art art;
    if (art.iconsLoaded)
        return art;
    // Set before the files are read, so a failed load is not tried again on each icon request;
    // later calls get the empty atlas.
    art.iconsLoaded = true;
    const std::string dir = std::string(GLINT_ASSETS_DIR) + "/ui/";
    auto png = ReadBinaryFile(dir + "icons.png");
    auto index = ReadTextFile(dir + "icons.json");
    if (!png || !index) {
        Log::Warning("house style: assets/ui/icons.png is missing; icons are left out");
        return art;
    }
    // The content tool writes a map by name; the atlas reads a list.
    auto doc = nlohmann::json::parse(*index, nullptr, false);
    nlohmann::json list = nlohmann::json::array();
    // Malformed text parses to a discarded value here instead of throwing; it is not an object, so
    // the list stays empty.
    if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_object())
        for (auto& [name, r] : doc["sprites"].items())
            list.push_back({{"name", name},
                            {"x", r.value("x", 0)},
                            {"y", r.value("y", 0)},
                            {"w", r.value("w", 0)},
                            {"h", r.value("h", 0)}});
    std::string err;
    if (!art.icons.LoadPacked(*png, nlohmann::json{{"sprites", list}}.dump(), &err))
        Log::WarningF("house style: icons not loaded: {}", err);
    return art;
}

// The radius the nine-slice files are drawn with (their border).
constexpr float PANEL_FILE_RADIUS = 20;

}  // namespace

std::shared_ptr<Sprite> Icon(const std::string& name) {
    auto s = Atlas().icons.GetSprite(name);
    if (!s) {
        static std::map<std::string, bool> warned;
        // operator[] inserts false for a new name, so the first miss logs and later ones stay
        // quiet.
        if (!warned[name]) {
            warned[name] = true;
            Log::WarningF("house style: no icon {}", name);
        }
    }
    return s;
}

// Works out each texel's alpha from its distance to the centre. At n = 192 the outer radius is 95,
// which leaves a texel of margin for the soft edge; inner = 0.8 puts the hole's radius at 76. Each
// call makes a new texture, so keep the sprite rather than asking again.
std::shared_ptr<Sprite> DiscSprite(float inner) {
    const int n = 192;
    auto tex = Texture2D::Create(n, n, TextureFormat::RGBA32, false);
    std::vector<Color32> px(static_cast<size_t>(n) * n);
    const float outerR = n / 2.f - 1, innerR = outerR * inner;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from texel centres: the middle of the picture falls between texels 95 and
            // 96, at dx = -0.5 and 0.5.
            const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha is 1 up to r = 94.5, one half at 95 and 0 from 95.5 outwards.
            float a = std::clamp(outerR - r + 0.5f, 0.f, 1.f);
            if (inner > 0)
                a *= std::clamp(r - innerR + 0.5f, 0.f, 1.f);
            // The colour stays white even where alpha is 0, so bilinear filtering does not pull a
            // dark fringe into the edge.
            px[static_cast<size_t>(y) * n + x] = Color32(255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    tex->SetPixels32(px);
    tex->SetFilterMode(FilterMode::Bilinear);
    tex->SetWrapMode(TextureWrapMode::Clamp);
    tex->Apply(false);
    return Sprite::FromTexture(std::move(tex));
}

std::shared_ptr<Sprite> Panel(const std::string& name) {
    Art& art = Atlas();
    auto it = art.panels.find(name);
    if (it != art.panels.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    const std::string dir = std::string(GLINT_ASSETS_DIR) + "/ui/";
    auto index = ReadTextFile(dir + "nineslice.json");
    // No index gives a null document and malformed text a discarded one; both fail is_object() and
    // end in the fallback.
    auto doc = index ? nlohmann::json::parse(*index, nullptr, false) : nlohmann::json();
    if (doc.is_object() && doc.contains("slices") && doc["slices"].contains(name)) {
        const auto& e = doc["slices"][name];
        auto png = ReadBinaryFile(dir + e.value("file", std::string()));
        if (png)
            if (auto tex = Texture2D::FromPng(png->data(), png->size())) {
                tex->SetWrapMode(TextureWrapMode::Clamp);
                sprite = Sprite::FromTexture(tex);
                const auto& b = e.value("border", nlohmann::json::object());
                // The order is left, bottom, right, top; a side the index leaves out counts as 0.
                sprite->border =
                    Vector4(b.value("left", 0), b.value("bottom", 0), b.value("right", 0), b.value("top", 0));
            }
    }
    if (!sprite) {
        Log::WarningF("house style: no nine-slice panel {}; drawn plain", name);
        sprite = CreateRoundedRectSprite(96, 40);
    }
    // The fallback is stored too, so a missing panel costs one disk lookup and one warning per
    // name.
    art.panels[name] = sprite;
    return sprite;
}

std::shared_ptr<Font> HeadingFont() {
    static std::shared_ptr<Font> font = [] {
        if (auto f = FontLibrary::Get("Quicksand-Bold.ttf"))
            return f;
        return FontLibrary::DefaultBold();
    }();
    return font;
}

// With both anchors on one point, sizeDelta is the real size and pos runs from that point to the
// rectangle's centre. Anchor {1, 1} with pos {-64, -64} puts the centre 64 left of and 64 below
// the parent's top right corner.
GameObject* Node(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Vector2 anchor) {
    GameObject* g = CreateUIObject(name, parent);
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
}

GameObject* Stretch(const char* name, GameObject* parent, Vector2 offMin, Vector2 offMax) {
    return CreateUIObject(name, parent, {0, 0}, {1, 1}, offMin, offMax);
}

Image* Sliced(GameObject* g, const std::string& panel, float radius, Color c) {
    auto* img = g->AddComponent<Image>();
    img->SetSprite(Panel(panel));
    img->SetType(Image::Type::Sliced);
    // A larger multiplier draws the border smaller: radius 40 gives 20 / 40 = 0.5, so corners
    // twice the file's size. A radius below 1 counts as 1, which also keeps zero out of the
    // division.
    img->pixelsPerUnitMultiplier = PANEL_FILE_RADIUS / std::max(1.f, radius);
    img->SetColor(c);
    return img;
}

Image* IconImage(const char* name, GameObject* parent, const std::string& icon, Vector2 pos, float size) {
    GameObject* g = Node(name, parent, pos, {size, size});
    auto* img = g->AddComponent<Image>();
    img->SetSprite(Icon(icon));
    img->preserveAspect = true;
    // Lets a tap through to the graphic behind, such as the face of the button that holds the
    // icon.
    img->raycastTarget = false;
    return img;
}

Text* Label(const char* name, GameObject* parent, const std::string& text, int size, Color c, Vector2 pos, Vector2 box,
            bool heading, TextAnchor align) {
    GameObject* g = Node(name, parent, pos, box);
    auto* t = g->AddComponent<Text>();
    t->SetFont(heading ? HeadingFont() : FontLibrary::Default());
    if (heading)
        t->SetFontStyle(FontStyle::Bold);
    // Smaller requests are raised: 20 becomes 28.
    t->SetFontSize(std::max(size, SMALLEST));
    t->SetColor(c);
    t->SetAlignment(align);
    t->SetText(text);
    t->raycastTarget = false;
    return t;
}

Text* PhraseLabel(const char* name, GameObject* parent, const std::string& key, int size, Color c, Vector2 pos,
                  Vector2 box, bool heading, TextAnchor align) {
    Text* t = Label(name, parent, "", size, c, pos, box, heading, align);
    // The label starts empty because this component holds the key and supplies the words.
    t->gameObject()->AddComponent<LocalizedText>()->SetKey(key);
    return t;
}

Button* PillButton(const char* name, GameObject* parent, const std::string& key, Color fill, const std::string& icon,
                   bool secondary, float width) {
    const float h = secondary ? SECONDARY_H : PRIMARY_H;
    GameObject* g = Node(name, parent, {0, 0}, {width, h});
    Image* face = nullptr;
    if (secondary) {
        face = g->AddComponent<Image>();
        // Invisible, but it still gives the button a target graphic as large as its whole
        // rectangle.
        face->SetColor({1, 1, 1, 0});
    } else {
        // A radius of half the height makes the ends half circles: 66 for a height of 132. The
        // secondary look ignores fill.
        face = Sliced(g, "pill", h / 2, fill);
    }
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = face;
    b->transition = Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    float textX = 0;
    if (!icon.empty()) {
        // Leaves 40 units before the icon: at width 640 its centre is at -248 and it covers -280
        // to -216.
        IconImage("Icon", g, icon, {-width / 2 + 40 + 32, 0}, 64);
        textX = 36;
    }
    // With an icon at width 640 the box is 640 - 80 - 72 = 488 wide around x = 36, so it covers
    // -208 to 280: 8 units clear of the icon and 40 from the right end. Without one it is 560 wide
    // and centred.
    PhraseLabel("Label", g, key, secondary ? BODY : BUTTON, secondary ? BRAND : ON_BRAND, {textX, 0},
                {width - 80 - 2 * textX, h}, !secondary);
    return b;
}

Button* IconButton(const char* name, GameObject* parent, const std::string& icon, Vector2 pos, float size, bool disc,
                   Vector2 anchor) {
    // Raised before anything is laid out, so the tap area, disc and icon grow together.
    size = std::max(size, MIN_TAP);
    GameObject* g = Node(name, parent, pos, {size, size}, anchor);
    Image* face = nullptr;
    if (disc) {
        face = Sliced(g, "pill", size / 2, CARD);
    } else {
        face = g->AddComponent<Image>();
        face->SetColor({1, 1, 1, 0});
    }
    IconImage("Icon", g, icon, {0, 0}, disc ? size * 0.6f : size * 0.8f);
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = face;
    b->transition = Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return b;
}

// Returns the holder, which has no graphic of its own. Shadow is made before Face so that it lies
// beneath it, and content added to the holder later lies above both.
GameObject* Card(const char* name, GameObject* parent, Vector2 pos, Vector2 size, float radius) {
    GameObject* g = Node(name, parent, pos, size);
    // Reaches 12 units past each side, 18 below and 6 above, so the shadow seems to fall
    // downwards. Its radius grows by the same 12 to follow the card's corners.
    GameObject* shadow = Stretch("Shadow", g, {-12, -18}, {12, 6});
    Sliced(shadow, "card", radius + 12, SHADOW)->raycastTarget = false;
    GameObject* face = Stretch("Face", g);
    Sliced(face, "card", radius, CARD);
    return g;
}

Image* PageBackground(GameObject* page) {
    GameObject* bg = Stretch("PageBackground", page);
    // Needed when the page already has content, which the new last child would otherwise cover.
    bg->SetAsFirstSibling();
    auto* img = bg->AddComponent<Image>();
    // This flat colour stays if the gradient material cannot be created.
    img->SetColor(PAGE_TOP);
    if (auto mat = Material::Create("ui_gradient")) {
        // White, so the image's own colour does not tint the gradient.
        img->SetColor({1, 1, 1, 1});
        img->material = mat;
        mat->SetColor("_Color1", PAGE_TOP);
        mat->SetColor("_Color2", PAGE_BOTTOM);
        mat->SetFloat("_ShowBg", 0.f);
    }
    return img;
}

Dialog DialogFrame(const char* name, GameObject* parent, const std::string& titleKey, Vector2 cardSize,
                   bool closeButton) {
    Dialog d;
    d.root = Stretch(name, parent);
    GameObject* win = Stretch("Window", d.root);
    win->AddComponent<CanvasGroup>();
    d.window = win->AddComponent<Window>();
    // Made before the card, so it dims what is behind the dialog and not the card itself.
    GameObject* scrim = Stretch("Scrim", win);
    scrim->AddComponent<Image>()->SetColor(SCRIM);
    d.card = Card("Card", win, {0, 0}, cardSize);
    // For a card of 880 x 760 the title's centre is at 380 - 64 - 24 = 292 and its box is 624
    // wide. The 128 kept free on each side clears the close button, which covers 16 to 112 units
    // from the right edge.
    d.title = PhraseLabel("Title", d.card, titleKey, DIALOG_TITLE, TEXT, {0, cardSize.y / 2 - 64 - INSET},
                          {cardSize.x - 2 * 128, 96}, true);
    // Without the button d.close stays null, so callers must check it before use.
    if (closeButton) {
        d.close = IconButton("Close", d.card, "close", {-64, -64}, 96, false, {1, 1});
        // The listener can outlive this call and the window, so it holds a Ref and does nothing
        // once that gives null.
        Ref<Window> w(d.window);
        d.close->onClick.AddListener([w] {
            if (Window* x = w.Get())
                x->TurnOff();
        });
    }
    return d;
}

// Returns a copy looked up now, so the text does not follow a later language change. fallback must
// not be null.
std::string PhraseOr(const std::string& key, const char* fallback) {
    auto phrase = glint::Localization::Main().TryGet(key);
    return phrase ? *phrase : std::string(fallback);
}

}  // namespace glintwork::style
