/*
 * Builds a row of the achievement list and paints it for the task bound to it.
 * BuildCellAchievement makes the nodes once, stores references to them in the component and wires
 * both buttons. Bind then stores the task and starts LoadRow, which waits for the badge texture
 * and only afterwards paints texts, colours, bar and badge. The task's pending flag decides most
 * of the look and also which of the two taps, on the row or on the gift, does something.
 */
#include "economy/CellAchievement.h"

#include "economy/ModalAchievement.h"

#include "shell/CellMaterials.h"

#include "core/AssetLoadManager.h"
#include "core/UtilsTexture.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::Ref;
namespace st = style;

namespace {

constexpr glint::Color BLACK{0, 0, 0, 1};
constexpr glint::Color WHITE{1, 1, 1, 1};
constexpr float BAR_W = 430, BAR_H = 28;

// The parameters are taken by value so that they live on in the coroutine while it waits. All
// painting comes after the load, so the row keeps its former look until the texture arrives or the
// load fails.
glint::Task<void> LoadRow(Ref<CellAchievement> self, std::shared_ptr<AchievementTask> t, int serial) {
    std::shared_ptr<glint::Texture2D> texture;
    const std::string address = t->BadgeUri();
    // A failed load is only logged: texture stays null and the rest of the row is still painted,
    // with the image switched off further down.
    try {
        texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    } catch (const std::exception& e) {
        Log::WarningF("achievements: no badge at {}: {}", address, e.what());
    }
    // The row may have been destroyed or bound to another task during the wait. Looking it up
    // again and comparing the task keeps this load from painting its task into a row that now
    // belongs to another.
    CellAchievement* c = self.Get();
    if (!c || c->task != t || serial <= 0)
        co_return;
    const bool pending = t->pending;
    if (glint::Text* x = c->title.Get()) {
        x->SetText(t->Title());
        x->SetColor(pending ? BLACK : WHITE);
    }
    if (glint::Text* x = c->content.Get()) {
        x->SetText(t->DetailContent());
        x->SetColor(pending ? BLACK : WHITE);
    }
    if (glint::Text* x = c->coinTip.Get())
        x->SetText(std::to_string(t->coins));
    if (glint::Image* b = c->bg.Get())
        b->SetColor(c->bgColors[pending ? 1 : 0]);
    if (GameObject* g = c->tobeClaimBadge.Get())
        g->SetActive(pending);
    // The bubble is reached as the parent of the coin text, here and in OnGiftClick, so the text
    // has to stay its direct child. Painting also closes a bubble that a gift tap had opened on a
    // row that is not pending.
    if (glint::Text* x = c->coinTip.Get())
        if (GameObject* bubble = x->gameObject()->parent())
            bubble->SetActive(pending);
    if (glint::Text* x = c->progressText.Get()) {
        // A pending level shows as complete whatever currentCount says: with a count of 10 and a
        // currentCount of 13 it reads 10/10. The bar gets 1 for the same reason.
        x->SetText(fmt::format("{}/{}", pending ? t->count : t->currentCount, t->count));
        x->SetColor(pending ? BLACK : WHITE);
    }
    c->SetProgress(pending ? 1.f : static_cast<float>(t->percent()));
    if (glint::Image* img = c->image.Get()) {
        img->SetSprite(texture ? Utils::ToSprite(texture) : nullptr);
        img->SetEnabled(texture != nullptr);
        // A first level not reached yet is grey.
        const bool grey = !pending && t->level <= 1;
        img->material = grey ? CellMaterials::Shared().grayRoundMaterial : nullptr;
        img->SetColor(grey ? glint::Color(1, 1, 1, 0.7f) : WHITE);
    }
}

}  // namespace

// A null task is stored too: both taps then do nothing and a load still running for the former
// task is dropped, but the row keeps its look, since nothing repaints it.
void CellAchievement::Bind(const std::shared_ptr<AchievementTask>& t) {
    task = t;
    if (!t)
        return;
    LoadRow(Ref<CellAchievement>(this), t, ++serial_).Forget();
}

void CellAchievement::OnClick() {
    if (task && task->pending)
        if (ModalAchievement* d = ModalAchievement::instance.Get())
            d->Show(task);
}

void CellAchievement::OnGiftClick() {
    // On a pending row LoadRow has already opened the bubble and it has to stay open, so the tap
    // only toggles it on the other rows.
    if (!task || task->pending)
        return;
    if (glint::Text* x = coinTip.Get())
        if (GameObject* bubble = x->gameObject()->parent())
            bubble->SetActive(!bubble->activeSelf());
}

void CellAchievement::SetProgress(float v) {
    glint::Image* bar = progress.Get();
    if (!bar)
        return;
    auto* rt = glint::RectTransform::Of(bar->gameObject());
    // The full size is read once, on the first call, before the width is changed below; reading it
    // later would take a shortened bar for the full one. The negative start value marks it as not
    // read yet.
    if (fullLength_ < 0) {
        fullLength_ = rt->sizeDelta().x;
        minLength_ = rt->sizeDelta().y;  // the rounded ends
    }
    bar->gameObject()->SetActive(v > 0);
    // The width runs from the bar's own height up to its full length. With 430 by 28, v = 0.5
    // gives 28 + 0.5 * 402 = 229; a v above 1 stops at 430, and at 0 or below the bar is hidden.
    const float m = v > 0 ? minLength_ : 0.f;
    rt->SetSizeDelta({m + std::clamp(v, 0.f, 1.f) * (fullLength_ - m), rt->sizeDelta().y});
}

void CellAchievement::OnDisabled() {
    ++serial_;
}

GameObject* BuildCellAchievement(GameObject* content) {
    GameObject* row = st::Node("CellAchievement", content, {0, 0}, {984, ACHIEVEMENT_CELL_HEIGHT});
    GameObject* face = st::Stretch("Bg", row, {0, 12}, {0, -12});
    glint::Image* bg = st::Sliced(face, "card", st::CARD_RADIUS, st::BRAND);
    auto* button = row->AddComponent<glint::Button>();
    button->targetGraphic = Ref<glint::Graphic>(bg);

    GameObject* badge = st::Node("Badge", row, {120, 0}, {184, 184}, {0, 0.5f});
    auto* image = badge->AddComponent<glint::Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;

    glint::Text* title =
        st::Label("Title", row, "", st::BODY, WHITE, {470, 52}, {460, 64}, true, glint::TextAnchor::MiddleLeft);
    glint::RectTransform::Of(title->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});
    glint::Text* detail =
        st::Label("Content", row, "", st::SMALLEST, WHITE, {470, -2}, {460, 40}, false, glint::TextAnchor::MiddleLeft);
    glint::RectTransform::Of(detail->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});

    // Placed by its centre: 240 + 430 / 2 = 455 puts the left edge at 240, in line with the title
    // and detail (470 - 460 / 2).
    GameObject* track = st::Node("Track", row, {240 + BAR_W / 2, -56}, {BAR_W, BAR_H}, {0, 0.5f});
    st::Sliced(track, "pill", BAR_H / 2, glint::Color(1, 1, 1, 0.35f))->raycastTarget = false;
    GameObject* fill = st::Node("Bar", track, {0, 0}, {BAR_W, BAR_H}, {0, 0.5f});
    // The pivot sits on the left edge because SetProgress changes only the width; the bar then
    // grows to the right.
    glint::RectTransform::Of(fill)->SetPivot({0, 0.5f});
    glint::Image* bar = st::Sliced(fill, "pill", BAR_H / 2, st::REWARD);
    bar->raycastTarget = false;
    glint::Text* progressText = st::Label("Progress", row, "0/0", st::SMALLEST, WHITE, {240 + BAR_W + 80, -56},
                                          {140, 44}, true, glint::TextAnchor::MiddleLeft);
    glint::RectTransform::Of(progressText->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});

    GameObject* giftNode = st::Node("GiftButton", row, {-100, -28}, {104, 104}, {1, 0.5f});
    auto* giftImage = giftNode->AddComponent<glint::Image>();
    giftImage->SetSprite(st::Icon("gift"));
    giftImage->preserveAspect = true;
    auto* giftButton = giftNode->AddComponent<glint::Button>();
    giftButton->targetGraphic = Ref<glint::Graphic>(giftImage);

    GameObject* claimBadge = st::Node("ToBeClaimed", row, {120, -80}, {184, 48}, {0, 0.5f});
    st::Sliced(claimBadge, "pill", 26, st::ALERT)->raycastTarget = false;
    st::PhraseLabel("Label", claimBadge, "achieve_to_claim", st::SMALLEST - 4, WHITE, {0, 0}, {172, 44}, true);

    GameObject* bubble = st::Node("Tip", row, {-100, 62}, {150, 64}, {1, 0.5f});
    st::Sliced(bubble, "pill", 32, st::CARD)->raycastTarget = false;
    st::IconImage("Coin", bubble, "coin", {-40, 0}, 48);
    glint::Text* tip = st::Label("Coins", bubble, "0", st::CAPTION, st::TEXT, {24, 0}, {84, 56}, true);

    auto* cell = row->AddComponent<CellAchievement>();
    cell->image = Ref<glint::Image>(image);
    cell->bg = Ref<glint::Image>(bg);
    cell->bgColors[0] = st::BRAND;
    cell->bgColors[1] = st::REWARD_BG;
    cell->title = Ref<glint::Text>(title);
    cell->content = Ref<glint::Text>(detail);
    cell->progressText = Ref<glint::Text>(progressText);
    cell->progress = Ref<glint::Image>(bar);
    cell->tobeClaimBadge = Ref<GameObject>(claimBadge);
    cell->gift = Ref<GameObject>(giftNode);
    cell->coinTip = Ref<glint::Text>(tip);
    // Both start hidden, because the paint that decides on them comes only after the first load.
    bubble->SetActive(false);
    claimBadge->SetActive(false);
    // The listeners hold a Ref instead of the raw pointer and look the cell up at each tap, so a
    // tap after the component is gone does nothing.
    Ref<CellAchievement> ref(cell);
    button->onClick.AddListener([ref] {
        if (CellAchievement* c = ref.Get())
            c->OnClick();
    });
    giftButton->onClick.AddListener([ref] {
        if (CellAchievement* c = ref.Get())
            c->OnGiftClick();
    });
    return row;
}

}  // namespace glintwork
