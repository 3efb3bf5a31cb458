/*
 * Lays out a question with two buttons and wires them. Confirm goes through the component's
 * OnClick, while cancel turns the window off directly and so never asks for the action. Both
 * listeners hold a Ref and do nothing once its target is gone.
 */
#include "shell/ModalQuitWarn.h"

#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;

ModalQuitWarn* BuildModalQuitWarn(GameObject* canvas) {
    const glint::Vector2 size{880, 700};
    style::Dialog d = style::DialogFrame("ModalQuitWarn", canvas, "quit_warn_title", size);
    style::PhraseLabel("content", d.card, "quit_warn_content", style::BODY, style::TEXT_SECONDARY, {0, 70},
                       {size.x - 2 * (style::INSET + style::MARGIN), 150}, false);
    glint::Button* confirm = style::PillButton("confirmButton", d.card, "quit_warn_yes", style::BRAND, "", false, 560);
    // Half of 700 is 350, so confirm sits MARGIN + 178 above the lower edge and cancel MARGIN +
    // 40, which keeps their positions 138 apart.
    glint::RectTransform::Of(confirm->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 112 + 66});
    glint::Button* cancel = style::PillButton("cancelButton", d.card, "quit_warn_no", style::BRAND, "", true, 560);
    glint::RectTransform::Of(cancel->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 40});

    auto* warn = d.root->AddComponent<ModalQuitWarn>();
    warn->window = d.window;
    warn->confirmButton = confirm;
    warn->cancelButton = cancel;
    glint::Ref<ModalQuitWarn> ref(warn);
    confirm->onClick.AddListener([ref] {
        if (ModalQuitWarn* w = ref.Get())
            w->OnClick();
    });
    // Cancel needs only the window, so it holds that instead of the component.
    glint::Ref<glint::Window> window(d.window);
    cancel->onClick.AddListener([window] {
        if (glint::Window* w = window.Get())
            w->TurnOff();
    });
    CloseWindowAtOnce(d.window);
    return warn;
}

}  // namespace glintwork
