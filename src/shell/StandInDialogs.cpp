/*
 * Keeps one reusable dialog and swaps its phrases and close action on each Show. The dialog's
 * references and the pending action sit in one function-local static, which Build fills and Show,
 * the window's listener and Window share. Show builds if needed, closes a dialog that is still up,
 * sets the new phrases, stores the action and only then turns the window on.
 */
#include "shell/StandInDialogs.h"

#include "shell/SceneManager.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;

void CloseWindowAtOnce(glint::Window* window) {
    if (!window)
        return;
    // The flag is put back after the close, so later closes keep whatever motion the window was
    // set up with.
    const bool transition = window->transition;
    window->transition = false;
    window->TurnOff();
    window->transition = transition;
}

namespace {

struct Built {
    glint::Ref<GameObject> root;
    glint::Ref<glint::Window> window;
    glint::Ref<glint::LocalizedText> title, body;
    std::function<void()> onClose;
};

Built& State() {
    static Built b;
    return b;
}

GameObject* MainCanvas() {
    if (SceneManager* manager = SceneManager::instance)
        if (manager->canvasScalar)
            return manager->canvasScalar->gameObject();
    return GameObject::FindGlobal("Canvas");
}

bool Build() {
    Built& b = State();
    // Both references must still resolve; if either is gone, the dialog is built again from
    // scratch.
    if (b.root && b.window)
        return true;
    GameObject* canvas = MainCanvas();
    if (!canvas)
        return false;
    const glint::Vector2 size{880, 640};
    style::Dialog d = style::DialogFrame("StandInDialog", canvas, "coming_soon", size);
    glint::Text* body = style::PhraseLabel("Body", d.card, "coming_soon", style::BODY, style::TEXT_SECONDARY, {0, 30},
                                           {size.x - 2 * (style::INSET + style::MARGIN), 150}, false);
    glint::Button* ok = style::PillButton("Ok", d.card, "ok", style::BRAND, "", false, 480);
    glint::RectTransform::Of(ok->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 66});
    glint::Ref<glint::Window> window(d.window);
    // The listener holds a Ref and not a raw pointer, so a click after the window is gone does
    // nothing.
    ok->onClick.AddListener([window] {
        if (glint::Window* w = window.Get())
            w->TurnOff();
    });
    d.window->onOff.AddListener([] {
        // The action leaves the shared state before it runs: it may call Show again, and clearing
        // afterwards would wipe the action that call stored. The explicit null is needed because a
        // moved-from std::function has an unspecified value.
        std::function<void()> run = std::move(State().onClose);
        State().onClose = nullptr;
        if (run)
            run();
    });
    CloseWindowAtOnce(d.window);
    b.root = glint::Ref<GameObject>(d.root);
    b.window = window;
    b.title = glint::Ref<glint::LocalizedText>(d.title->gameObject()->GetComponent<glint::LocalizedText>());
    b.body = glint::Ref<glint::LocalizedText>(body->gameObject()->GetComponent<glint::LocalizedText>());
    if (SceneManager* manager = SceneManager::instance)
        if (std::find(manager->modals.begin(), manager->modals.end(), d.window) == manager->modals.end())
            manager->modals.push_back(d.window);
    return true;
}

}  // namespace

void StandInDialog::Show(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose) {
    // The caller's action still runs here, so a flow that waits for the dialog to close goes on.
    if (!Build()) {
        glint::Log::InfoF("{}: no canvas to show it on", titleKey);
        if (onClose)
            onClose();
        return;
    }
    Built& b = State();
    // A dialog on show is closed first: its own close action runs before this one is kept.
    if (b.window->on())
        CloseWindowAtOnce(b.window.Get());
    b.root->SetAsLastSibling();
    if (b.title)
        b.title->SetKey(titleKey);
    if (b.body)
        b.body->SetKey(bodyKey);
    b.onClose = std::move(onClose);
    b.window->TurnOn();
}

glint::Window* StandInDialog::Window() {
    return State().window.Get();
}

}  // namespace glintwork
