/*
 * Asks for a star rating and sends the player on by the number chosen. Show resets the dialog to
 * its untapped state and starts the hand's idle tapping, which OnFrame drives. A star tap ends
 * that animation, records the choice and swaps the hint for the rate button; the button then
 * closes the window and picks the destination. The builder draws the empty star from the filled
 * one and binds each star to its index.
 */
#include "shell/ModalRate.h"

#include "core/Facade.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "core/ui/HouseStyle.h"
#include "shell/SettingScene.h"
#include "shell/ui/SwitchRow.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

void ModalRate::OnCreated() {
    instance = this;
    Facade::slots.modalRate.Set(this);
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
    // Children without an Image are skipped, so an index here counts images, not children. With no
    // container the list stays empty.
    stars.clear();
    if (starContainer)
        for (const auto& child : starContainer->children())
            if (auto* img = child->GetComponent<glint::Image>())
                stars.push_back(img);
    // A missing key reads as 0 and means the prompt has not been shown yet.
    isFirstRate = glint::Preferences::Current().GetInt(KEY_FIRST_RATE, 0) == 0;
}

void ModalRate::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void ModalRate::Show() {
    if (window)
        window->TurnOn();
    if (isFirstRate) {
        isFirstRate = false;
        auto& p = glint::Preferences::Current();
        // Written at the first showing, whether or not the player goes on to rate.
        p.SetInt(KEY_FIRST_RATE, 1);
        p.Save();
    }
    // Every showing starts untapped: the hint and the hand, no button, empty stars.
    star = -1;
    // Index 1 is the empty star; a choice from an earlier showing would otherwise still be drawn.
    for (glint::Image* s : stars)
        s->SetSprite(starSprites[1]);
    if (tapToRate)
        tapToRate->SetActive(true);
    if (hand)
        hand->SetActive(true);
    if (rateButton)
        rateButton->SetActive(false);
    idle_ = true;
    // Starting from zero makes the hand begin at full size with a fresh press.
    idleTime_ = 0.f;
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "rate"}});
}

void ModalRate::StopIdle() {
    idle_ = false;
    // A tap can land in the middle of a press, so the scale is put back or the hand would keep its
    // shrunken size.
    if (hand)
        hand->transform().localScale = {1.f, 1.f, 1.f};
}

void ModalRate::OnFrame() {
    if (!idle_ || !hand || !hand->activeInHierarchy())
        return;
    glint::Engine* e = gameObject()->engine();
    idleTime_ += e ? e->time().deltaTime : 0.f;
    // A tap every second: a quick press and release, then rest.
    const float phase = std::fmod(idleTime_, 1.f);
    // Half a sine wave over the first 0.3 seconds: at 0.15 the press is 1 and the scale 0.88, at
    // 0.3 it is back to 1, and the hand rests for the other 0.7.
    const float press = phase < 0.3f ? std::sin(phase / 0.3f * 3.14159265f) : 0.f;
    const float s = 1.f - 0.12f * press;
    hand->transform().localScale = {s, s, 1.f};
}

// May be called again to change the choice, since every star is redrawn each time. Index 2 fills
// stars 0, 1 and 2 and empties 3 and 4.
void ModalRate::OnStarClick(int index) {
    StopIdle();
    if (tapToRate)
        tapToRate->SetActive(false);
    if (hand)
        hand->SetActive(false);
    if (rateButton)
        rateButton->SetActive(true);
    for (size_t i = 0; i < stars.size(); ++i)
        stars[i]->SetSprite(starSprites[static_cast<int>(i) <= index ? 0 : 1]);
    star = index;
}

void ModalRate::OnClick() {
    if (window)
        window->TurnOff();
    // The index starts at 0, so 3 is the fourth star. The settings page is asked first and Plinth
    // is used only when there is no page.
    if (star >= 3) {
        if (SettingScene* page = SettingScene::instance)
            page->InAppReview();
        else if (Plinth* sdk = Plinth::Instance())
            sdk->Rate();
    } else {
        Facade::platformMethods().Feedback();
    }
    auto& p = glint::Preferences::Current();
    // Stored for both outcomes, so a low rating counts as answered as well.
    p.SetInt(KEY_HAS_CLICK_RATE, 1);
    p.Save();
}

}  // namespace glintwork

// ---------------------------------------------------------------- layout

namespace glintwork {

namespace {

// The empty star: the filled one in light grey, its edges kept.
std::shared_ptr<glint::Sprite> GreySprite(const std::shared_ptr<glint::Sprite>& filled) {
    // With no texture there is nothing to recolour, so the input itself is returned.
    if (!filled || !filled->texture())
        return filled;
    const glint::Rect r = filled->rect();
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    std::vector<glint::Color32> px = filled->texture()->GetPixels32(static_cast<int>(r.x), static_cast<int>(r.y), w, h);
    // The new texture needs exactly w times h pixels; any other count falls back to the filled
    // sprite.
    if (px.size() != static_cast<size_t>(w) * h)
        return filled;
    for (auto& c : px) {
        // The weights add up to 1, so lum runs from 0 to 1. Black becomes grey 150 and white 230,
        // each with 12 more in blue, and alpha is kept.
        const float lum = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.f;
        // Onto the house's disabled grey, darker where the star is shaded.
        const auto v = static_cast<uint8_t>(std::clamp(150.f + 80.f * lum, 0.f, 255.f));
        c = {v, v, static_cast<uint8_t>(std::min(255, v + 12)), c.a};
    }
    // The grey pixels go into a texture of their own, which leaves the filled star's texture
    // unchanged.
    auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    t->SetPixels32(px);
    t->Apply(false);
    return glint::Sprite::FromTexture(t);
}

}  // namespace

ModalRate* BuildModalRate(glint::GameObject* canvas) {
    const glint::Vector2 size{880, 720};
    style::Dialog d = style::DialogFrame("ModalRate", canvas, "rate_title", size);
    style::PhraseLabel("Body", d.card, "rate_body", style::BODY, style::TEXT_SECONDARY, {0, 150},
                       {size.x - 2 * style::MARGIN, 110}, false);

    constexpr float STAR = 128, STEP = 144;
    glint::GameObject* row = style::Node("Stars", d.card, {0, 10}, {5 * STEP, STAR + 16});
    auto filled = style::Icon("star");
    auto empty = GreySprite(filled);
    std::vector<glint::Button*> starButtons;
    for (int i = 0; i < 5; ++i) {
        // The offsets run from -288 to 288 in steps of 144, which centres the third star and
        // leaves 16 between neighbours.
        glint::GameObject* s = style::Node("Star", row, {(i - 2) * STEP, 0}, {STAR, STAR});
        auto* img = s->AddComponent<glint::Image>();
        img->SetSprite(empty);
        img->preserveAspect = true;
        auto* b = s->AddComponent<glint::Button>();
        b->targetGraphic = img;
        b->transition = glint::Selectable::Transition::Scale;
        b->pressedScale = 0.9f;
        starButtons.push_back(b);
    }

    // The hint holds the place the rate button takes after a tap.
    const float bottomY = -size.y / 2 + 48 + style::PRIMARY_H / 2;
    glint::Text* hint = style::PhraseLabel("TapToRate", d.card, "rate_tap", style::BODY, style::BRAND, {0, bottomY},
                                           {size.x - 2 * style::MARGIN, 72}, true);
    // The pointer rests under the fourth star, tapping.
    glint::Image* hand = style::IconImage("Hand", d.card, "rate", {STEP + 8, -64}, 96);
    glint::Button* rate = style::PillButton("Rate", d.card, "rate_button", style::BRAND, "", false);
    glint::RectTransform::Of(rate->gameObject())->SetAnchoredPosition({0, bottomY});
    rate->gameObject()->SetActive(false);

    auto* m = d.root->AddComponent<ModalRate>();
    m->window = d.window;
    // Filled first, then empty: Show and OnStarClick pick by these positions.
    m->starSprites = {filled, empty};
    m->starContainer = row;
    m->tapToRate = hint->gameObject();
    m->hand = hand->gameObject();
    m->rateButton = rate->gameObject();
    glint::Ref<ModalRate> self(m);
    for (int i = 0; i < 5; ++i)
        starButtons[i]->onClick.AddListener([self, i] {
            if (ModalRate* r = self.Get())
                r->OnStarClick(i);
        });
    rate->onClick.AddListener([self] {
        if (ModalRate* r = self.Get())
            r->OnClick();
    });
    CloseAtOnce(d.window);
    // Creation ran with the root: the stars are known only now.
    m->stars.clear();
    for (const auto& child : row->children())
        if (auto* img = child->GetComponent<glint::Image>())
            m->stars.push_back(img);
    return m;
}

}  // namespace glintwork
