/*
 * Builds the note and plays its drop, stay and return as one timed sequence. Show puts the count
 * in first and then lets canShow decide whether a new sequence starts; the last step of that
 * sequence hides the object and sets canShow again. The steps hold weak handles to the popup, so
 * they do nothing once it is gone.
 */
#include "economy/PopupMission.h"

#include "economy/MissionBarFill.h"
#include "economy/MissionRules.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace glintwork {

using glint::GameObject;

void PopupMission::OnCreated() {
    instance = glint::Ref<PopupMission>(this);
}

void PopupMission::OnDestroyed() {
    // A newer popup may already have taken instance; its handle must survive the end of this one.
    if (instance.Get() == this)
        instance.Reset();
}

// Also works while the popup is hidden: it changes the number and the bar without bringing the
// note out.
void PopupMission::UpdateCount(int count) {
    count_ = count;
    SetBarFill(progress.Get(), MissionRules::PopupFill(count));
    if (glint::Text* t = text.Get())
        t->SetText(std::to_string(count));
}

void PopupMission::Show(int count) {
    UpdateCount(count);
    if (!canShow)
        return;
    canShow = false;
    GameObject* go = gameObject();
    // Over the page's panels that came after it.
    go->SetAsLastSibling();
    go->SetActive(true);
    auto* rt = glint::RectTransform::Of(go);
    // The pivot and the anchor are both at the top edge, so y = height (150 as built) puts the
    // note just above the page, and SHOWN_Y leaves its top 50 units below the edge.
    const float height = rt ? rt->rect().height : 0.f;
    glint::Ref<PopupMission> self(this);
    auto place = [self](float y) {
        if (PopupMission* p = self.Get())
            if (auto* r = glint::RectTransform::Of(p->gameObject()))
                r->SetAnchoredPosition({0, y});
    };
    place(height);
    Utils::Transition(height, SHOWN_Y, MOVE_SECONDS, place, glint::Ease::Smooth);
    auto back = [place, height] { Utils::Transition(SHOWN_Y, height, MOVE_SECONDS, place, glint::Ease::Smooth); };
    auto off = [self] {
        if (PopupMission* p = self.Get()) {
            p->gameObject()->SetActive(false);
            p->canShow = true;
        }
    };
    // On the shared runner: the page may hide the popup meanwhile, and it must be ready again.
    if (Coroutines* co = Coroutines::instance.Get()) {
        // The way back starts at 0.2 + 0.8 = 1.0 s and takes 0.2 s, so it ends at 1.2 s, just
        // before off hides the object at 1.22 s. A longer move or stay needs a larger OFF_SECONDS
        // too, or the note vanishes on its way up.
        co->Post(back, MOVE_SECONDS + STAY_SECONDS, true);
        // Not cancelable, unlike the move back: if off were dropped, canShow would stay false and
        // the note would not come out again.
        co->Post(off, OFF_SECONDS, false);
    } else {
        StartRoutine(Utils::ExecuteAfterTime(MOVE_SECONDS + STAY_SECONDS, back));
        StartRoutine(Utils::ExecuteAfterTime(OFF_SECONDS, off));
    }
}

PopupMission* BuildPopupMission(GameObject* gamePage) {
    namespace st = style;
    const glint::Vector2 size{640, 150};
    GameObject* root = st::Node("PopupMission", gamePage, {0, size.y}, size, {0.5f, 1.f});
    if (auto* rt = glint::RectTransform::Of(root))
        rt->SetPivot({0.5f, 1.f});
    GameObject* card = st::Card("Card", root, {0, 0}, size);
    st::IconImage("Icon", card, "target", {-size.x / 2 + st::INSET + 48, 0}, 80);
    st::PhraseLabel("Title", card, "daily_missions", st::CAPTION, st::TEXT, {-40, 28}, {280, 48}, true,
                    glint::TextAnchor::MiddleLeft);
    // The bar of tasks done.
    GameObject* track = st::Node("Track", card, {-40, -28}, {280, 28});
    st::Sliced(track, "pill", 14, st::DISABLED)->raycastTarget = false;
    glint::Image* fill = MakeBarFill(track, 14);
    glint::Text* count = st::Label("Count", card, "0", st::TITLE, st::SUCCESS, {size.x / 2 - 150, 0}, {100, 96}, true,
                                   glint::TextAnchor::MiddleRight);
    st::Label("Of", card, "/3", st::BODY, st::TEXT_SECONDARY, {size.x / 2 - 60, -6}, {80, 96}, true,
              glint::TextAnchor::MiddleLeft);
    // Over the top band while it shows: taps go through to what it covers.
    for (glint::Graphic* g : root->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;

    auto* popup = root->AddComponent<PopupMission>();
    popup->text = glint::Ref<glint::Text>(count);
    popup->progress = glint::Ref<glint::Image>(fill);
    root->SetActive(false);
    // Set here as well as in OnCreated, so instance is valid on return even if that has not run
    // yet.
    PopupMission::instance = glint::Ref<PopupMission>(popup);
    return popup;
}

}  // namespace glintwork
