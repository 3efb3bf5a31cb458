/*
 * Shows a prompt with a single button and, when it is pressed, passes control to the draw puzzle
 * registered in ShellNeighbours. The builder assembles the dialog, attaches the component and
 * binds the button; callers then open it through the returned pointer or the static instance.
 */
#include "shell/ModalTutorial.h"

#include "shell/ShellNeighbours.h"
#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;

void ModalTutorial::OnCreated() {
    instance = this;
}

void ModalTutorial::OnDestroyed() {
    // A later prompt may already have taken the pointer, and it must not be cleared from under it.
    if (instance == this)
        instance = nullptr;
}

void ModalTutorial::Show() {
    if (window)
        window->TurnOn();
}

void ModalTutorial::OnClick() {
    if (window)
        window->TurnOff();
    // The puzzle is looked up at the press, not when the dialog is built. Without one the window
    // has still closed, and a warning is logged.
    if (IDrawPuzzleEntry* puzzle = ShellNeighbours::drawPuzzle.Get())
        puzzle->ShowToolsTutorial();
    else
        glint::Log::Warning("tools tutorial asked for; there is no draw puzzle");
}

ModalTutorial* BuildModalTutorial(GameObject* canvas) {
    const glint::Vector2 size{880, 700};
    style::Dialog d = style::DialogFrame("ModalTutorial", canvas, "tools_tutorial_title", size, false);
    GameObject* halo = style::Node("Halo", d.card, {0, 120}, {180, 180});
    style::Sliced(halo, "pill", 90, style::REWARD_BG)->raycastTarget = false;
    style::IconImage("Icon", d.card, "bulb", {0, 120}, 112);
    style::PhraseLabel("content", d.card, "tools_tutorial_body", style::BODY, style::TEXT_SECONDARY, {0, -60},
                       {size.x - 2 * (style::INSET + style::MARGIN), 120}, false);
    glint::Button* button = style::PillButton("button", d.card, "tools_tutorial_go", style::BRAND, "", false, 560);
    glint::RectTransform::Of(button->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 66});

    auto* modal = d.root->AddComponent<ModalTutorial>();
    modal->window = d.window;
    modal->button = button;
    // The button's listener tests this Ref, so it does not reach a destroyed prompt.
    glint::Ref<ModalTutorial> ref(modal);
    button->onClick.AddListener([ref] {
        if (ModalTutorial* m = ref.Get())
            m->OnClick();
    });
    CloseWindowAtOnce(d.window);
    return modal;
}

}  // namespace glintwork
