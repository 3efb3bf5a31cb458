#include "shell/ui/SwitchRow.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Vector2;

namespace {

constexpr float TRACK_W = 136, TRACK_H = 76, KNOB = 60, ICON = 80;

glint::Color Mix(glint::Color a, glint::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The row's face: a transparent tap area over the whole row with the icon and the label.
GameObject* RowBase(const char* name, GameObject* parent, const std::string& icon, const std::string& key, Vector2 pos,
                    float width, float labelRight) {
    GameObject* row = style::Node(name, parent, pos, {width, ROW_H});
    row->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    style::IconImage("Icon", row, icon, {-width / 2 + style::INSET + ICON / 2, 0}, ICON);
    const float left = style::INSET + ICON + style::INSET;
    const float labelW = width - left - labelRight;
    style::PhraseLabel("Label", row, key, style::BODY, style::TEXT, {-width / 2 + left + labelW / 2, 0},
                       {labelW, ROW_H}, false, glint::TextAnchor::MiddleLeft);
    return row;
}

}  // namespace

void PillSwitch::Snap() {
    t_ = toggle && toggle->isOn() ? 1.f : 0.f;
    Apply();
}

void PillSwitch::OnFrame() {
    const float target = toggle && toggle->isOn() ? 1.f : 0.f;
    if (t_ == target)
        return;
    glint::Engine* e = gameObject()->engine();
    const float dt = e ? e->time().deltaTime : 0.f;
    const float step = duration <= 0.f ? 1.f : dt / duration;
    t_ = target > t_ ? std::min(target, t_ + step) : std::max(target, t_ - step);
    Apply();
}

void PillSwitch::Apply() {
    // Eased so the knob settles softly at either end.
    const float s = t_ * t_ * (3.f - 2.f * t_);
    if (track)
        track->SetColor(Mix(style::DISABLED, style::BRAND, s));
    if (knob)
        knob->SetAnchoredPosition({-travel + 2.f * travel * s, 0.f});
}

glint::Toggle* SwitchRow(const char* name, GameObject* parent, const std::string& icon, const std::string& key,
                         Vector2 pos, float width) {
    GameObject* row = RowBase(name, parent, icon, key, pos, width, TRACK_W + 2 * style::INSET);
    auto* toggle = row->AddComponent<glint::Toggle>();
    toggle->transition = glint::Selectable::Transition::None;

    GameObject* trackObj = style::Node("Switch", row, {-style::INSET - TRACK_W / 2, 0}, {TRACK_W, TRACK_H}, {1, 0.5f});
    glint::Image* track = style::Sliced(trackObj, "pill", TRACK_H / 2, style::DISABLED);
    track->raycastTarget = false;
    GameObject* knobObj = style::Node("Knob", trackObj, {0, 0}, {KNOB, KNOB});
    style::Sliced(knobObj, "pill", KNOB / 2, style::CARD)->raycastTarget = false;

    auto* sw = row->AddComponent<PillSwitch>();
    sw->toggle = toggle;
    sw->track = track;
    sw->knob = glint::RectTransform::Of(knobObj);
    sw->travel = (TRACK_W - KNOB) / 2 - 8;
    sw->Snap();
    return toggle;
}

glint::Button* LinkRow(const char* name, GameObject* parent, const std::string& icon, const std::string& key,
                       Vector2 pos, float width) {
    GameObject* row = RowBase(name, parent, icon, key, pos, width, 64 + 2 * style::INSET);
    auto* button = row->AddComponent<glint::Button>();
    button->targetGraphic = row->GetComponent<glint::Image>();
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.97f;
    style::Label("Chevron", row, "\xE2\x80\xBA", style::TITLE, style::TEXT_SECONDARY,
                 {width / 2 - style::INSET - 24, 6}, {48, ROW_H}, true);
    return button;
}

void CloseAtOnce(glint::Window* window) {
    if (!window)
        return;
    const bool transition = window->transition;
    window->transition = false;
    window->TurnOff();
    window->transition = transition;
}

void RowDivider(GameObject* parent, float y, float width) {
    GameObject* line = style::Node("Divider", parent, {style::INSET + ICON / 2, y},
                                   {width - 2 * style::INSET - ICON - style::INSET, 2});
    auto* img = line->AddComponent<glint::Image>();
    img->SetColor(style::Hex(0xD9D7E3, 0.6f));
    img->raycastTarget = false;
}

}  // namespace glintwork
