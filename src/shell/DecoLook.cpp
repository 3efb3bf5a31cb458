/*
 * Recolours a button's face and label when its interactable state changes, by checking the state
 * every late frame. AddDisabledLook puts the checking component on the button's own object and
 * hands it the fill to restore once the button is enabled again.
 */
#include "shell/DecoLook.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

namespace {

class DisabledLook : public glint::Component {
public:
    glint::Ref<glint::Button> button;
    glint::Color fill;
    bool shownEnabled = true;
    bool first = true;
    void OnLateFrame() override {
        glint::Button* b = button.Get();
        if (!b)
            return;
        const bool on = b->interactable();
        // Colours are written only on a change; first forces one pass, so a button that starts out
        // enabled gets its fill too.
        if (!first && on == shownEnabled)
            return;
        first = false;
        shownEnabled = on;
        if (auto* face = dynamic_cast<glint::Image*>(b->targetGraphic.Get()))
            face->SetColor(on ? fill : style::DISABLED);
        if (glint::GameObject* label = b->gameObject()->Find("Label"))
            if (auto* t = label->GetComponent<glint::Text>())
                t->SetColor(on ? style::ON_BRAND : style::DISABLED_TEXT);
    }
};

}  // namespace

void AddDisabledLook(glint::Button* button, glint::Color fill) {
    if (!button)
        return;
    auto* look = button->gameObject()->AddComponent<DisabledLook>();
    look->button = button;
    look->fill = fill;
}

}  // namespace glintwork
