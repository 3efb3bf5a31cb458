// The pack offer's layout: a white card with the pack's title, a bright hero panel (its colour
// tells a small or big, coin or prop pack) with sun rays, the coin or wand, its count and a
// discount burst, a line of body text and the price button. The hero art is drawn here, once.

#include "economy/ModalPack.h"

#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Vector2;

namespace {

namespace st = style;

constexpr Vector2 CARD{880, 1240};
constexpr Vector2 HERO{800, 680};
constexpr float HERO_Y = 60;
// The hero art is drawn at half the reference size and scaled up smoothly.
constexpr float ART_SCALE = 0.5f;
constexpr float PI = 3.14159265f;

struct Look {
    Color top, bottom;
};
// Small and big coin pack, small and big prop pack: gold, sunset, sea, brand violet.
const Look LOOKS[4] = {
    {st::Hex(0xFFD66B), st::Hex(0xFFA12E)},
    {st::Hex(0xFFB84D), st::Hex(0xFF5E8A)},
    {st::Hex(0x86E8D6), st::Hex(0x25ADC8)},
    {st::Hex(0xB9A4FF), st::Hex(0x6E4CF5)},
};

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

std::shared_ptr<glint::Sprite> MakeSprite(std::shared_ptr<glint::Texture2D> tex) {
    tex->SetFilterMode(glint::FilterMode::Bilinear);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    tex->Apply(false);
    return glint::Sprite::FromTexture(std::move(tex));
}

// A rounded panel in a vertical blend with a soft light and sun rays about the item's place.
std::shared_ptr<glint::Sprite> HeroArt(const Look& look, bool big) {
    const int w = static_cast<int>(HERO.x * ART_SCALE), h = static_cast<int>(HERO.y * ART_SCALE);
    const float radius = st::CARD_RADIUS * ART_SCALE;
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    std::vector<glint::Color32> px(static_cast<size_t>(w) * h);
    // The item's centre (rows bottom-up).
    const float cx = w * 0.5f, cy = h * 0.5f + (HERO_Y - 50) * ART_SCALE;
    const int rays = big ? 16 : 12;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float t = fy / h;
            Color c = Color::Lerp(look.bottom, look.top, t);
            const float dx = fx - cx, dy = fy - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / (h * 0.5f);
            const float angle = std::atan2(dy, dx);
            const float ray = Smooth(0.2f, 0.5f, std::cos(angle * rays) * 0.5f + 0.5f) * (1 - Smooth(0.3f, 1.25f, d));
            const float light = 0.55f * (1 - Smooth(0.f, 0.8f, d));
            const float white = std::clamp(ray * 0.16f + light, 0.f, 1.f);
            c = Color::Lerp(c, Color::White(), white);
            // Rounded corners, soft over one pixel.
            const float qx = std::max(std::abs(fx - w * 0.5f) - (w * 0.5f - radius), 0.f);
            const float qy = std::max(std::abs(fy - h * 0.5f) - (h * 0.5f - radius), 0.f);
            const float edge = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.f, 1.f);
            c.a = edge;
            px[static_cast<size_t>(y) * w + x] = glint::Color32::From(c);
        }
    }
    tex->SetPixels32(px);
    return MakeSprite(std::move(tex));
}

// A white burst (a circle with a scalloped rim) for the discount badge; tinted by its image.
std::shared_ptr<glint::Sprite> BurstArt() {
    const int n = 128;
    auto tex = glint::Texture2D::Create(n, n, glint::TextureFormat::RGBA32, false);
    std::vector<glint::Color32> px(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float rim = n / 2.f * (0.92f + 0.06f * std::cos(std::atan2(dy, dx) * 14));
            const float a = std::clamp(rim - r + 0.5f, 0.f, 1.f);
            px[static_cast<size_t>(y) * n + x] = glint::Color32(255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    tex->SetPixels32(px);
    return MakeSprite(std::move(tex));
}

}  // namespace

std::string ReadPackConfig() {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/config/packs.json";
    std::optional<std::string> text = glint::ReadTextFile(path);
    if (!text)
        glint::Log::ErrorF("pack offers: {} cannot be read", path);
    return text.value_or("");
}

ModalPack* BuildModalPack(GameObject* canvas) {
    return BuildModalPack(canvas, ReadPackConfig());
}

ModalPack* BuildModalPack(GameObject* canvas, std::string config) {
    st::Dialog d = st::DialogFrame("ModalPack", canvas, "coin_pack", CARD);
    // Inactive until every reference is set: the offer reads its configuration at creation.
    d.root->SetActive(false);

    GameObject* hero = st::Node("Hero", d.card, {0, HERO_Y}, HERO);
    auto* bg = hero->AddComponent<glint::Image>();
    bg->raycastTarget = false;

    GameObject* glow = st::Node("Glow", hero, {0, 50}, {440, 440});
    auto* glowImage = glow->AddComponent<glint::Image>();
    glowImage->SetSprite(BurstArt());
    glowImage->SetColor({1, 1, 1, 0.35f});
    glowImage->raycastTarget = false;
    st::IconImage("Sparkle1", hero, "sparkles", {-290, 230}, 80);
    st::IconImage("Sparkle2", hero, "sparkles", {280, -60}, 64);
    st::IconImage("Sparkle3", hero, "sparkles", {-250, -110}, 56);
    glint::Image* item = st::IconImage("Item", hero, "coin", {0, 60}, 300);

    glint::Text* count = st::Label("Count", hero, "x0", 96, st::ON_BRAND, {0, -226}, {640, 150}, true);
    count->SetOutline(true, {0.17f, 0.16f, 0.23f, 0.45f}, {3, -3});

    // The discount burst over the hero's top right corner, tilted.
    GameObject* badge = st::Node("Badge", hero, {HERO.x / 2 - 90, HERO.y / 2 - 70}, {210, 210});
    auto* burst = badge->AddComponent<glint::Image>();
    burst->SetSprite(BurstArt());
    burst->SetColor(st::ALERT);
    burst->raycastTarget = false;
    badge->transform().SetLocalEulerAngles({0, 0, -12});
    glint::Text* badgeText = st::Label("Text", badge, "+0%", st::BUTTON, st::ON_BRAND, {0, 0}, {180, 80}, true);

    st::PhraseLabel("Body", d.card, "pack_offer_body", st::BODY, st::TEXT_SECONDARY, {0, HERO_Y - HERO.y / 2 - 60},
                    {CARD.x - 2 * st::MARGIN, 64}, false);

    // The price button: the store's price once it has one, else "Buy".
    const float buttonW = 560;
    GameObject* buyObject =
        st::Node("Buy", d.card, {0, -CARD.y / 2 + st::MARGIN + st::PRIMARY_H / 2}, {buttonW, st::PRIMARY_H});
    glint::Image* face = st::Sliced(buyObject, "pill", st::PRIMARY_H / 2, st::BRAND);
    auto* buy = buyObject->AddComponent<glint::Button>();
    buy->targetGraphic = face;
    buy->transition = glint::Selectable::Transition::Scale;
    buy->pressedScale = 0.94f;
    glint::Text* price = st::Label("Label", buyObject, style::PhraseOr("buy", "Buy"), st::BUTTON, st::ON_BRAND, {0, 0},
                                   {buttonW - 80, st::PRIMARY_H}, true);

    auto* pack = d.root->AddComponent<ModalPack>();
    pack->config = std::move(config);
    pack->window = glint::Ref<glint::Window>(d.window);
    pack->title = glint::Ref<glint::Text>(d.title);
    pack->price = glint::Ref<glint::Text>(price);
    pack->itemText = glint::Ref<glint::Text>(count);
    pack->badgeLabel = glint::Ref<glint::Text>(badgeText);
    pack->itemImage = glint::Ref<glint::Image>(item);
    pack->bgImage = glint::Ref<glint::Image>(bg);
    pack->itemSprites = {st::Icon("coin"), st::Icon("wand")};
    for (int i = 0; i < 4; ++i)
        pack->bgSprites.push_back(HeroArt(LOOKS[i], i % 2 == 1));
    bg->SetSprite(pack->bgSprites[0]);

    glint::Ref<ModalPack> ref(pack);
    buy->onClick.AddListener([ref] {
        if (ModalPack* p = ref.Get())
            p->OnClick();
    });
    d.root->SetActive(true);
    CloseWindowAtOnce(d.window);
    return pack;
}

}  // namespace glintwork
