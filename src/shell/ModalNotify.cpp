/*
 * Runs a one-button dialog with two faces, one for a challenge and one for quitting. Show dresses
 * it and stores the caller's action; a tap on the button only marks that action as wanted and
 * turns the window off. The window's off event leads to OnDismiss, which either runs the action or
 * drops it, so a close without a tap takes the same path with the mark unset.
 */
#include "shell/ModalNotify.h"

#include "shell/ShellNeighbours.h"

#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;

namespace {

// Changes the phrase by key through the label's LocalizedText, adding that component when the
// label has none. A null label is skipped.
void SetKey(glint::Text* label, const char* key) {
    if (!label)
        return;
    auto* localized = label->gameObject()->GetComponent<glint::LocalizedText>();
    if (!localized)
        localized = label->gameObject()->AddComponent<glint::LocalizedText>();
    localized->SetKey(key);
}

}  // namespace

void ModalNotify::OnCreated() {
    instance = this;
}

void ModalNotify::OnDestroyed() {
    // Cleared only while it still points here, so destroying an older notice does not unhook a
    // newer one.
    if (instance == this)
        instance = nullptr;
}

void ModalNotify::Show(Type type, std::function<void()> newAction) {
    const bool challenge = type == Type::Challenge;
    if (actionImage && actionSprites[challenge ? 1 : 0])
        actionImage->SetSprite(actionSprites[challenge ? 1 : 0]);
    SetKey(title, challenge ? "notice_challenge_title" : "notice_quit_title");
    SetKey(content, challenge ? "hint_challenge" : "hint_quit");
    SetKey(actionText, challenge ? "challenge" : "quit");
    if (challenge) {
        if (IDrawPuzzleEntry* puzzle = ShellNeighbours::drawPuzzle.Get())
            puzzle->DisableTouch();
        // Remembers for OnDismiss that touch has to be given back. A quit notice does not touch
        // the puzzle and leaves this flag alone.
        enableTouchWhenDismiss = true;
    }
    // Without this reset a mark from before could run the new action on a close without a tap.
    fireAction = false;
    if (window)
        window->TurnOn();
    action = std::move(newAction);
}

void ModalNotify::OnClick() {
    fireAction = true;
    if (window)
        window->TurnOff();
}

void ModalNotify::OnDismiss() {
    // Taken out first: the action may show the notice again.
    std::function<void()> run = fireAction ? std::move(action) : nullptr;
    fireAction = false;
    // The stored state is emptied before the call, so an action set by a Show inside it is not
    // wiped afterwards.
    action = nullptr;
    if (run)
        run();
    // Reached with or without a tap, so declining the challenge gives touch back too.
    if (enableTouchWhenDismiss) {
        enableTouchWhenDismiss = false;
        if (IDrawPuzzleEntry* puzzle = ShellNeighbours::drawPuzzle.Get())
            puzzle->EnableTouchDelay();
    }
}

ModalNotify* BuildModalNotify(GameObject* canvas) {
    const glint::Vector2 size{880, 860};
    style::Dialog d = style::DialogFrame("ModalNotify", canvas, "notice_quit_title", size);
    GameObject* halo = style::Node("ActionHalo", d.card, {0, 150}, {200, 200});
    style::Sliced(halo, "pill", 100, style::REWARD_BG)->raycastTarget = false;
    glint::Image* icon = style::IconImage("actionImage", d.card, "question", {0, 150}, 128);
    glint::Text* content = style::PhraseLabel("content", d.card, "hint_quit", style::BODY, style::TEXT_SECONDARY,
                                              {0, -40}, {size.x - 2 * (style::INSET + style::MARGIN), 150}, false);
    glint::Button* button = style::PillButton("actionButton", d.card, "quit", style::BRAND, "", false, 560);
    // Half the height of 860 is 430, so this puts the button MARGIN + 66 above the card's lower
    // edge.
    glint::RectTransform::Of(button->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 66});

    GameObject* root = d.root;
    auto* notice = root->AddComponent<ModalNotify>();
    notice->window = d.window;
    notice->title = d.title;
    notice->actionImage = icon;
    notice->content = content;
    notice->actionButton = button;
    notice->actionText = button->gameObject()->Find("Label")->GetComponent<glint::Text>();
    // The order is the index Show uses: 0 for quit, 1 for challenge.
    notice->actionSprites = {style::Icon("question"), style::Icon("fire")};
    glint::Ref<ModalNotify> ref(notice);
    button->onClick.AddListener([ref] {
        if (ModalNotify* m = ref.Get())
            m->OnClick();
    });
    d.window->onOff.AddListener([ref] {
        if (ModalNotify* m = ref.Get())
            m->OnDismiss();
    });
    CloseWindowAtOnce(d.window);
    return notice;
}

}  // namespace glintwork
