#pragma once
// The rows the settings page and the in-game settings dialog are made of: an icon, a label and
// a pill switch on a toggle that takes the whole row, or the same row as a button with a chevron.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace glint {
class Window;
class Button;
class Image;
class RectTransform;
class Toggle;
}  // namespace glint

namespace glintwork {

// The look of a toggle: the track takes the brand colour while on and grey while off, the knob
// slides to the matching end. It follows the toggle however its state was set.
class PillSwitch : public glint::Component {
public:
    glint::Toggle* toggle = nullptr;
    glint::Image* track = nullptr;
    glint::RectTransform* knob = nullptr;
    float travel = 28.f;  // knob centre from the track's centre, either way
    float duration = 0.12f;

    void OnEnabled() override { Snap(); }
    void OnFrame() override;
    // Jumps to the toggle's state.
    void Snap();
    // 0 off .. 1 on, as drawn.
    float position() const { return t_; }

private:
    void Apply();
    float t_ = 0.f;
};

inline constexpr float ROW_H = 128.f;

// A switch row of `width`, centred at pos of its parent; the phrase `key` as its label.
glint::Toggle* SwitchRow(const char* name, glint::GameObject* parent, const std::string& icon, const std::string& key,
                         glint::Vector2 pos, float width);
// A row that opens something: icon, label and a chevron.
glint::Button* LinkRow(const char* name, glint::GameObject* parent, const std::string& icon, const std::string& key,
                       glint::Vector2 pos, float width);
// A dialog built open starts closed, without its leaving motion.
void CloseAtOnce(glint::Window* window);

// A hairline between two rows, at y of a card, across its width.
void RowDivider(glint::GameObject* parent, float y);
// Makes a centred rectangle span its parent's width less inset at either side (height and y kept).
void StretchAcross(glint::GameObject* g, float inset);

}  // namespace glintwork
