/*
 * Shows today's tasks as rows and sends a tap on a row to the place where that task is done. Show
 * reads MissionManager's todayMission, binds one ItemMission per task, sets the bar and the gift's
 * glow, and rebuilds the reward pills from the entries ModalMissionPrize holds. A row keeps a copy
 * of its task, so its click acts on what the last Bind displayed. BuildModalMission creates the
 * rows in order under one container, and Row finds them by that child index.
 */
#include "economy/ModalMission.h"

#include "economy/MissionBarFill.h"
#include "economy/MissionRules.h"
#include "economy/ModalMissionPrize.h"
#include "economy/ModalObtain.h"

#include "shell/SceneManager.h"
#include "shell/CloseWindow.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <fmt/format.h>
#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using Type = MissionManager::Type;

namespace st = style;

namespace {

void SetShown(const glint::Ref<GameObject>& g, bool on) {
    if (GameObject* x = g.Get())
        x->SetActive(on);
}

// Kinds without a picture of their own, BuyPic among them, get the target icon, so a row still has
// something to show.
std::string IconFor(Type type) {
    switch (type) {
        case Type::CompletePic:
            return "palette";
        case Type::UseProp:
            return "wand";
        case Type::WatchAd:
            return "video";
        case Type::ImportPic:
            return "photo";
        case Type::Share:
            return "share";
        default:
            return "target";
    }
}

}  // namespace

// ---------------------------------------------------------------- a row

std::string ItemMission::PhraseKey(const MissionManager::Task& task) {
    // A CompletePic task without a category gets the general phrase; with one, the category
    // becomes part of the key, so a new category needs a phrase "mission_pic_" plus its name.
    switch (task.type) {
        case Type::CompletePic:
            return task.category.empty() ? "complete_pic" : "mission_pic_" + task.category;
        case Type::UseProp:
            return "mission_useprop";
        case Type::WatchAd:
            return "watch_video";
        case Type::ImportPic:
            return "mission_import";
        case Type::Share:
            return "share";
        default:
            return {};
    }
}

std::string ItemMission::ProgressText(const MissionManager::Task& t) {
    // The count is capped at the goal, so 5 done of 3 reads 3/3. The colour tag covers the first
    // number and leaves the goal in the label's own colour.
    return fmt::format("<color=#26D278>{}</color>/{}", std::min(t.currentCount, t.count), t.count);
}

// Fills the row from a task and keeps the copy that OnClick uses later. Rows are reused at each
// Show, so both the done and the not done state are set here, not just the one that changed.
void ItemMission::Bind(const MissionManager::Task& t) {
    task = t;
    const std::string key = PhraseKey(t);
    if (!key.empty())
        if (glint::Text* c = content.Get())
            c->SetText(st::PhraseOr(key, key.c_str()));
    if (glint::Image* i = icon.Get())
        i->SetSprite(st::Icon(IconFor(t.type)));
    SetShown(doneBadge, t.done());
    // The go button and the done badge have the same place in the row, so exactly one of them is
    // on: a finished task cannot be tapped.
    if (glint::Button* b = button.Get())
        b->gameObject()->SetActive(!t.done());
    if (glint::Text* p = process.Get())
        p->SetText(ProgressText(t));
    SetShown(videoBadge, t.type == Type::WatchAd);
}

void ItemMission::OnClick() {
    // The list goes off before anything else, so it does not stay over the scene, toast or video
    // the tap leads to. For kinds that reach the default case, such as UseProp and Share, closing
    // the list is all that happens.
    if (ModalMission* list = ModalMission::instance.Get())
        list->Hide();
    SceneManager* manager = SceneManager::instance;
    switch (task.type) {
        case Type::CompletePic:
            if (!manager)
                break;
            // Three cases: "custom" means the player's own photos and opens the import scene,
            // another category opens that category, and an empty one, where any picture counts,
            // opens the first category of the catalogue. With no catalogue or no categories the
            // tap just closes the list.
            if (task.category == "custom") {
                manager->ShowImportScene();
            } else if (!task.category.empty()) {
                manager->ShowMore(task.category);
            } else {
                Dao* dao = Dao::instance.Get();
                const auto categories = dao ? dao->GetCategories(false) : std::vector<std::string>{};
                if (!categories.empty())
                    manager->ShowMore(categories.front());
            }
            break;
        case Type::BuyPic:
            if (manager)
                manager->ShowMore("large");
            break;
        case Type::ImportPic:
            if (manager)
                manager->ShowImportScene();
            break;
        case Type::WatchAd:
            if (!Facade::platformMethods().HasVideo()) {
                Log::Info("missions: no video to watch");
                Utils::ShowToastMessage(st::PhraseOr("no_video", "No video right now. Try again later"));
                break;
            }
            // The task itself counts from the video listener; the reward only brings the prize.
            ModalObtain::PlayVideo(
                AD_PLACEMENT,
                [] {
                    // The callback captures nothing and looks both objects up when the reward
                    // arrives, since the list is already closed by then. The prize opens only if
                    // the manager says one is waiting, so a video that did not finish the day's
                    // tasks shows nothing.
                    MissionManager* m = MissionManager::instance.Get();
                    if (m && m->showMissionPrize)
                        if (ModalMissionPrize* prize = ModalMissionPrize::instance.Get())
                            prize->Show(false);
                },
                nullptr);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the list

void ModalMission::OnCreated() {
    instance = glint::Ref<ModalMission>(this);
    Facade::slots.modalMission.Set(this);
}

void ModalMission::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}

bool ModalMission::IsShowing() const {
    glint::Window* w = window.Get();
    return w && w->on();
}

ItemMission* ModalMission::Row(int i) const {
    GameObject* c = container.Get();
    if (!c || i < 0 || i >= c->childCount())
        return nullptr;
    // Children are rows in the order BuildModalMission made them. An index outside them gives
    // null, which lets Show walk more tasks than there are rows: a fourth task would just be left
    // out.
    return c->GetChild(i)->GetComponent<ItemMission>();
}

int ModalMission::RewardCount() const {
    GameObject* r = rewardsContainer.Get();
    if (!r)
        return 0;
    int n = 0;
    // Children already marked as destroyed can still be in the list until they are removed, so
    // they are not counted.
    for (int i = 0; i < r->childCount(); ++i)
        n += r->GetChild(i)->destroyed() ? 0 : 1;
    return n;
}

void ModalMission::Show() {
    MissionManager* missions = MissionManager::instance.Get();
    // Tested before anything is touched, so the call leaves the dialog as it was when the day has
    // no tasks yet.
    if (!missions || !missions->todayMission) {
        Log::Info("missions: no tasks today; the list stays closed");
        return;
    }
    const auto& mission = *missions->todayMission;
    SetBarFill(processIndicator.Get(), MissionRules::ListFill(mission.doneCount()));
    SetShown(giftBg, mission.done());
    for (int i = 0; i < static_cast<int>(mission.tasks.size()); ++i)
        if (ItemMission* row = Row(i))
            row->Bind(mission.tasks[static_cast<size_t>(i)]);

    ModalMissionPrize* prize = ModalMissionPrize::instance.Get();
    GameObject* rewards = rewardsContainer.Get();
    if (prize && !prize->rewards.empty() && rewards) {
        // Now, not at the frame's end: the row counts what it holds at once.
        while (rewards->childCount() > 0)
            GameObject::DestroyImmediate(rewards->GetChild(rewards->childCount() - 1));
        // An entry shows one amount, the first that is positive in the order coins, props,
        // pictures: 50 coins with 2 props reads x50. A null entry, or one with none of these,
        // reads x0 with the coin.
        const int n = static_cast<int>(prize->rewards.size());
        const float w = 200.f, gap = st::INSET;
        for (int i = 0; i < n; ++i) {
            const auto& e = prize->rewards[static_cast<size_t>(i)];
            int sprite = 0, amount = 0;
            if (e && e->coins > 0) {
                sprite = 0;
                amount = e->coins;
            } else if (e && e->props > 0) {
                sprite = 1;
                amount = e->props;
            } else if (e && e->pics > 0) {
                sprite = 2;
                amount = e->pics;
            }
            // Centres the pills around x = 0 for any number of them. With three the factors are
            // -1, 0 and 1 times (200 + gap); with two they are -0.5 and 0.5.
            const float x = (i - (n - 1) / 2.f) * (w + gap);
            GameObject* item = st::Node("Reward", rewards, {x, 0}, {w, 88});
            st::Sliced(item, "pill", 44, st::REWARD_BG)->raycastTarget = false;
            glint::Image* img = st::IconImage("Icon", item, "coin", {-50, 0}, 64);
            // The "coin" the image was created with is only a start; the index has to follow the
            // order in which BuildModalMission fills rewardSprites.
            img->SetSprite(rewardSprites[static_cast<size_t>(sprite)]);
            st::Label("Count", item, fmt::format("x{}", amount), st::BODY, st::Hex(0xE08600), {30, 0}, {110, 72}, true);
        }
    }
    if (glint::Window* win = window.Get())
        win->TurnOn();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackEvent("popup_window", {{"popup_id", "mission"}});
}

void ModalMission::Hide() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

// ---------------------------------------------------------------- layout

namespace {

constexpr float CARD_W = 960, CARD_H = 1240, ROW_W = 864, ROW_H = 196;

ItemMission* BuildRow(GameObject* container, int index, float y) {
    // There are names for three rows, so index must be 0 to 2; another row needs a name here, a
    // larger container and a new loop limit in BuildModalMission.
    static const char* const NAMES[] = {"Row0", "Row1", "Row2"};
    GameObject* row = st::Node(NAMES[index], container, {0, y}, {ROW_W, ROW_H});
    st::Sliced(row, "card", st::THUMB_RADIUS, st::Hex(0xF6F4FB))->raycastTarget = false;
    GameObject* disc = st::Node("IconBg", row, {-ROW_W / 2 + st::INSET + 64, 0}, {128, 128});
    st::Sliced(disc, "card", 64, st::CARD)->raycastTarget = false;
    glint::Image* icon = st::IconImage("Icon", disc, "target", {0, 0}, 80);
    glint::Text* content =
        st::Label("Content", row, "", st::BODY, st::TEXT, {-60, 30}, {440, 64}, true, glint::TextAnchor::MiddleLeft);
    glint::Text* process = st::Label("Process", row, "0/1", st::CAPTION, st::TEXT_SECONDARY, {-60, -34}, {440, 56},
                                     false, glint::TextAnchor::MiddleLeft);
    glint::Button* go = st::PillButton("Go", row, "mission_go", st::BRAND, "", false, 232);
    glint::RectTransform::Of(go->gameObject())->SetAnchoredPosition({ROW_W / 2 - st::INSET - 116, 0});
    GameObject* video = st::Node("Video", go->gameObject(), {-16, -4}, {56, 56}, {1, 1});
    st::Sliced(video, "badge", 28, st::ALERT)->raycastTarget = false;
    st::IconImage("Icon", video, "play", {2, 0}, 36);
    // Same centre and width as the go button, because Bind shows one in the place of the other. It
    // starts hidden, as a new row has no task yet.
    GameObject* done = st::Node("Done", row, {ROW_W / 2 - st::INSET - 116, 0}, {232, 96});
    st::Sliced(done, "pill", 48, st::Hex(0xE3F7EC))->raycastTarget = false;
    st::IconImage("Icon", done, "check", {-62, 0}, 56);
    st::PhraseLabel("Label", done, "mission_done", st::CAPTION, st::SUCCESS, {30, 0}, {140, 80}, true);
    done->SetActive(false);

    auto* item = row->AddComponent<ItemMission>();
    item->content = glint::Ref<glint::Text>(content);
    item->process = glint::Ref<glint::Text>(process);
    item->icon = glint::Ref<glint::Image>(icon);
    item->videoBadge = glint::Ref<GameObject>(video);
    item->doneBadge = glint::Ref<GameObject>(done);
    item->button = glint::Ref<glint::Button>(go);
    glint::Ref<ItemMission> ref(item);
    go->onClick.AddListener([ref] {
        if (ItemMission* i = ref.Get())
            i->OnClick();
    });
    return item;
}

}  // namespace

ModalMission* BuildModalMission(GameObject* canvas) {
    st::Dialog d = st::DialogFrame("ModalMission", canvas, "missions_title", {CARD_W, CARD_H});
    const float top = CARD_H / 2;
    st::PhraseLabel("Hint", d.card, "mission_list_hint", st::CAPTION, st::TEXT_SECONDARY, {0, top - 176},
                    {CARD_W - 2 * 72, 56}, false);

    // The bar of tasks done, ending at the gift.
    GameObject* progress = st::Node("Progress", d.card, {-60, top - 290}, {660, 40});
    st::Sliced(progress, "pill", 20, st::DISABLED)->raycastTarget = false;
    glint::Image* fill = MakeBarFill(progress, 20);
    GameObject* gift = st::Node("Gift", d.card, {340, top - 290}, {150, 150});
    GameObject* glow = st::Stretch("GiftBg", gift);
    st::Sliced(glow, "card", 75, st::REWARD)->raycastTarget = false;
    glow->SetActive(false);
    st::IconImage("Icon", gift, "gift", {0, 0}, 112);

    GameObject* rewards = st::Node("Rewards", d.card, {0, top - 420}, {CARD_W - 2 * 48, 88});

    GameObject* container = st::Node("Container", d.card, {0, -200}, {ROW_W, 3 * ROW_H + 2 * st::INSET});
    // Row 0 is on top: the factor (1 - i) gives 1, 0 and -1. The order of creation matters as much
    // as the position, since it is the child index Row uses.
    for (int i = 0; i < 3; ++i)
        BuildRow(container, i, (1 - i) * (ROW_H + st::INSET));

    auto* dialog = d.root->AddComponent<ModalMission>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->processIndicator = glint::Ref<glint::Image>(fill);
    dialog->giftBg = glint::Ref<GameObject>(glow);
    dialog->container = glint::Ref<GameObject>(container);
    dialog->rewardsContainer = glint::Ref<GameObject>(rewards);
    // The order is fixed by the indices Show picks: 0 coins, 1 props, 2 pictures.
    dialog->rewardSprites = {st::Icon("coin"), st::Icon("wand"), st::Icon("gallery")};
    CloseWindowAtOnce(d.window);
    ModalMission::instance = glint::Ref<ModalMission>(dialog);
    return dialog;
}

}  // namespace glintwork
