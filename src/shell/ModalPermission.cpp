/*
 * Shows a prompt whose one button leads to the platform's permission settings. Creation publishes
 * the component as the static instance and in the Facade slot, Show turns the window on, and the
 * button's listener reaches OnClick.
 */
#include "shell/ModalPermission.h"

#include "core/Facade.h"
#include "core/ui/HouseStyle.h"
#include "shell/ui/SwitchRow.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include "engine/ui/Widgets.h"

namespace glintwork {

void ModalPermission::OnCreated() {
    instance = this;
    Facade::slots.modalPermission.Set(this);
    // The builder sets the window only after AddComponent, so a creation that runs inside that
    // call finds it null and searches the children.
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
}

void ModalPermission::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void ModalPermission::Show() {
    if (window)
        window->TurnOn();
}

void ModalPermission::OnClick() {
    // Turned off before leaving, so the prompt is not left open behind the settings.
    if (window)
        window->TurnOff();
    Facade::platformMethods().GotoPermissionSetting();
}

}  // namespace glintwork

// ---------------------------------------------------------------- layout

namespace glintwork {

ModalPermission* BuildModalPermission(glint::GameObject* canvas) {
    const glint::Vector2 size{880, 640};
    style::Dialog d = style::DialogFrame("ModalPermission", canvas, "permission_title", size);
    style::IconImage("Icon", d.card, "photo", {0, 120}, 96);
    style::PhraseLabel("Body", d.card, "permission_body", style::BODY, style::TEXT_SECONDARY, {0, -16},
                       {size.x - 2 * style::MARGIN, 150}, false);
    glint::Button* open = style::PillButton("Open", d.card, "permission_button", style::BRAND, "gear", false);
    // With half the height at 320, the button's centre lies 48 plus half of PRIMARY_H above the
    // lower edge.
    glint::RectTransform::Of(open->gameObject())->SetAnchoredPosition({0, -size.y / 2 + 48 + style::PRIMARY_H / 2});
    auto* m = d.root->AddComponent<ModalPermission>();
    m->window = d.window;
    glint::Ref<ModalPermission> self(m);
    open->onClick.AddListener([self] {
        if (ModalPermission* p = self.Get())
            p->OnClick();
    });
    CloseAtOnce(d.window);
    return m;
}

}  // namespace glintwork
