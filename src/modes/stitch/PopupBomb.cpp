// The bomb hint popup.
#include "modes/stitch/PopupBomb.h"

#include "modes/stitch/StitchArt.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

namespace glintwork {

// Slides the bomb hint down over the page and puts it away again. The canShow flag is the gate:
// Show closes it and Hide opens it, so a second Show does nothing until Hide has run. Between the
// two, task holds the slide so that Hide(true) can stop it. BuildPopupBomb makes the holder strip,
// the card and the cancel control, which only calls onCancel and leaves hiding to the callback.
void PopupBomb::Show() {
    if (!canShow)
        return;
    canShow = false;
    glint::GameObject* go = gameObject();
    if (!go)
        return;
    // Over the page's panels that came after it.
    go->SetAsLastSibling();
    // Sibling order counts only within one parent, so the holder has to move to the front as well.
    if (glint::GameObject* holder = go->parent(); holder && holder->name() == PopupBomb::HOLDER_NAME)
        holder->SetAsLastSibling();
    go->SetActive(true);
    auto* rt = glint::RectTransform::Of(go);
    if (!rt)
        return;
    // From one popup height above its resting place.
    rt->SetAnchoredPosition({0.f, rt->rect().height});
    // A slide left running by Hide(false) would fight the new one.
    if (glint::Engine* e = glint::Engine::Current())
        e->tweens().Kill(go);
    task = glint::UITweens::AnchorPos(rt, {0.f, REST_Y}, SLIDE_SECONDS);
    task->SetEase(glint::Ease::Smooth);
}

void PopupBomb::Hide(bool check) {
    // With check false the slide is not killed here; only its handle is dropped below, and the
    // next Show kills it by object.
    if (check && task) {
        task->Kill();
        task.reset();
    }
    if (glint::GameObject* go = gameObject())
        go->SetActive(false);
    task.reset();
    canShow = true;
}

PopupBomb* BuildPopupBomb(glint::GameObject* parent, std::function<void()> onCancel) {
    namespace st = style;
    const glint::Vector2 size{720, 160};
    // It rests under the game page's top band (back, title, home), not over its buttons.
    glint::GameObject* holder = glint::CreateUIObject(PopupBomb::HOLDER_NAME, parent, {0.f, 1.f}, {1.f, 1.f},
                                                      {0.f, -PopupBomb::TOP_INSET}, {0.f, -PopupBomb::TOP_INSET});
    glint::GameObject* root = st::Node("PopupBomb", holder, {0, size.y}, size, {0.5f, 1.f});
    // With the pivot on the top edge, y is where that edge sits: 160 at the start, -50 at rest,
    // which is 224 + 50 = 274 below the parent's top.
    if (auto* rt = glint::RectTransform::Of(root))
        rt->SetPivot({0.5f, 1.f});
    glint::GameObject* card = st::Card("Card", root, {0, 0}, size);
    glint::GameObject* icon = st::Node("Icon", card, {-size.x / 2 + st::INSET + 56, 0}, {112, 112});
    auto* image = icon->AddComponent<glint::Image>();
    image->SetSprite(StitchArt::Load(StitchArt::BOMB_ARMED));
    image->preserveAspect = true;
    image->raycastTarget = false;
    st::PhraseLabel("Title", card, "stitch_bomb_tip", st::BODY, st::TEXT, {0, 0}, {400, 112}, true,
                    glint::TextAnchor::MiddleLeft)
        ->raycastTarget = false;
    glint::Button* cancel = st::IconButton("Cancel", card, "close", {size.x / 2 - st::INSET - 48, 0}, 96, false);
    // Calling an empty std::function throws, so without a callback no listener is added.
    if (cancel && onCancel)
        cancel->onClick.AddListener([onCancel] { onCancel(); });
    auto* popup = root->AddComponent<PopupBomb>();
    root->SetActive(false);
    return popup;
}

}  // namespace glintwork
