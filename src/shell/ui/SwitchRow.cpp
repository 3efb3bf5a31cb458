/*
 * Builds settings rows in code and animates the pill switch. SwitchRow and LinkRow both start from
 * RowBase, whose transparent image covers the row, then add a control at the right edge. In a
 * switch row the toggle holds the state, and PillSwitch compares its drawn position with that
 * state every frame, so no change callback is needed. The remaining functions adjust dialog and
 * card layout through anchors.
 */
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

// The row's face: a transparent tap area over the whole row with the icon and the label, both
// held to the row's edges so the row may take any width.
GameObject* RowBase(const char* name, GameObject* parent, const std::string& icon, const std::string& key, Vector2 pos,
                    float width, float labelRight) {
    GameObject* row = style::Node(name, parent, pos, {width, ROW_H});
    row->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    glint::Image* iconImage = style::IconImage("Icon", row, icon, {style::INSET + ICON / 2, 0}, ICON);
    // Anchored to the row's left edge, the x of INSET + ICON / 2 leaves one INSET before the icon
    // at any row width.
    glint::RectTransform::Of(iconImage->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});
    const float left = style::INSET + ICON + style::INSET;
    glint::Text* label = style::PhraseLabel("Label", row, key, style::BODY, style::TEXT, {0, 0}, {0, ROW_H}, false,
                                            glint::TextAnchor::MiddleLeft);
    glint::RectTransform* rt = glint::RectTransform::Of(label->gameObject());
    // The offsets below count from these anchors, so the label starts at left and ends labelRight
    // short of the row's right edge.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, 0});
    rt->SetOffsetMax({-labelRight, 0});
    return row;
}

}  // namespace

void PillSwitch::Snap() {
    t_ = toggle && toggle->isOn() ? 1.f : 0.f;
    Apply();
}

void PillSwitch::OnFrame() {
    const float target = toggle && toggle->isOn() ? 1.f : 0.f;
    // The exact comparison is sound because min and max below end on target itself, so a settled
    // switch does no more work.
    if (t_ == target)
        return;
    glint::Engine* e = gameObject()->engine();
    const float dt = e ? e->time().deltaTime : 0.f;
    // At 60 frames a second and a duration of 0.12 s a step is about 0.139, so a full slide takes
    // 8 frames. A duration of zero or less jumps in one step and avoids the division.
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
    // Neither track nor knob takes raycasts, which leaves the row's own image as the tap target.
    track->raycastTarget = false;
    GameObject* knobObj = style::Node("Knob", trackObj, {0, 0}, {KNOB, KNOB});
    style::Sliced(knobObj, "pill", KNOB / 2, style::CARD)->raycastTarget = false;

    auto* sw = row->AddComponent<PillSwitch>();
    sw->toggle = toggle;
    sw->track = track;
    sw->knob = glint::RectTransform::Of(knobObj);
    // (136 - 60) / 2 - 8 = 30, which leaves the knob 8 units from the track's end, the same gap as
    // above and below it.
    sw->travel = (TRACK_W - KNOB) / 2 - 8;
    // Needed once the fields are set: for a toggle that is off, t_ already equals the target, so
    // OnFrame would never call Apply and the knob would stay in the middle of the track.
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
    glint::Text* chevron = style::Label("Chevron", row, "\xE2\x80\xBA", style::TITLE, style::TEXT_SECONDARY,
                                        {-style::INSET - 24, 6}, {48, ROW_H}, true);
    glint::RectTransform::Of(chevron->gameObject())->SetAnchors({1, 0.5f}, {1, 0.5f});
    return button;
}

void CloseAtOnce(glint::Window* window) {
    if (!window)
        return;
    // The window's own setting is put back after TurnOff, so later closings keep their motion. A
    // null window is ignored.
    const bool transition = window->transition;
    window->transition = false;
    window->TurnOff();
    window->transition = transition;
}

void StretchAcross(GameObject* g, float inset) {
    glint::RectTransform* rt = glint::RectTransform::Of(g);
    // Position, size and vertical anchors are read before the anchors change. Once stretched, the
    // width in sizeDelta is relative to the parent: an inset of 40 in a parent 1000 wide gives
    // 920. The old x is dropped for 0, which centres the rectangle.
    const Vector2 pos = rt->anchoredPosition();
    const Vector2 size = rt->sizeDelta();
    const Vector2 anchorY{rt->anchorMin().y, rt->anchorMax().y};
    rt->SetAnchors({0, anchorY.x}, {1, anchorY.y});
    rt->SetSizeDelta({-2 * inset, size.y});
    rt->SetAnchoredPosition({0, pos.y});
}

void RowDivider(GameObject* parent, float y) {
    GameObject* line = style::Node("Divider", parent, {0, y}, {0, 2});
    glint::RectTransform* rt = glint::RectTransform::Of(line);
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    // The line begins where RowBase starts its label, past the icon and two insets, and y - 1 to y
    // + 1 makes it 2 units high.
    rt->SetOffsetMin({2 * style::INSET + ICON, y - 1});
    rt->SetOffsetMax({-style::INSET, y + 1});
    auto* img = line->AddComponent<glint::Image>();
    img->SetColor(style::Hex(0xD9D7E3, 0.6f));
    img->raycastTarget = false;
}

}  // namespace glintwork
