/*
 * Shows the seven-day sign-in calendar and pays out the day's coins. Show writes the prices from
 * the current coin table and turns the window on; the window's onOn event then reads the profile,
 * marks the signed days and picks the buttons. Both claim buttons lead to Grant, which records the
 * day and opens the reward dialog; the doubled claim gets there only through the video's reward
 * callback. When the window goes off, its onOff event lifts the touch block and runs the caller's
 * close action once.
 */
#include "economy/ModalSign.h"

#include "economy/ModalObtain.h"

#include "shell/DecoLook.h"
#include "shell/HomeScene.h"
#include "shell/SceneManager.h"
#include "shell/CloseWindow.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "modes/diamond/EconomyServices.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <fmt/format.h>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

void Track(const std::string& event, const char* key, const std::string& id) {
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackEvent(event, {{key, id}});
}

void SetShown(const glint::Ref<glint::Button>& b, bool on) {
    if (glint::Button* x = b.Get())
        x->gameObject()->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- a day

void CellSign::WriteDay() {
    GameObject* parent = gameObject()->parent();
    if (!parent || !day)
        return;
    // The row is told by its cell count: index 2 in the four-cell row gives 1 + 2, written "03";
    // index 2 in the other row gives 5 + 2, written "07". Adding a cell to the first row would
    // make it count from 05.
    const int first = parent->childCount() == 4 ? 1 : 5;
    day->SetText(fmt::format("{:02d}", gameObject()->GetSiblingIndex() + first));
}

// Runs from the toggle's listener, and once directly from BuildCell. Each part is optional: an
// empty reference is skipped and the rest of the look still changes.
void CellSign::OnStateChange(bool on) {
    const auto& c = on ? onColors : offColors;
    if (glint::Text* t = day.Get())
        t->SetColor(c[0]);
    if (glint::Text* t = price.Get())
        t->SetColor(c[1]);
    if (glint::Image* i = bg.Get())
        i->SetColor(c[2]);
    if (GameObject* badge = doneBadge.Get())
        badge->SetActive(!on);
    if (glint::CanvasGroup* g = prize.Get())
        g->alpha = on ? 1.f : 0.45f;
}

// ---------------------------------------------------------------- the dialog

std::array<int, 7> ModalSign::CoinTable() {
    Dao* dao = Dao::instance.Get();
    return !dao || dao->useNewRewardCoins() ? NEW_COINS : PREVIOUS_COINS;
}

void ModalSign::OnCreated() {
    instance = glint::Ref<ModalSign>(this);
    Facade::slots.modalSign.Set(this);
    // The builder assigns window only after adding this component, so it is looked up here in case
    // it is still empty, inactive children included.
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    CollectDays();
    ShellNeighbours::sign.Set(this);
    glint::Ref<ModalSign> self(this);
    // The hook outlives a single showing, so it holds a Ref that is checked on each call and
    // answers 0 once the dialog is gone.
    ModalObtain::nextSignCoinCount = [self] { return self ? self->nextCoinCount : 0; };
}

void ModalSign::OnDestroyed() {
    // If another dialog has taken over instance in its own OnCreated, the hook is that dialog's
    // too, and the end of this one must leave both alone.
    if (instance.Get() == this) {
        instance.Reset();
        ModalObtain::nextSignCoinCount = nullptr;
    }
}

// Fills days in calendar order, Group before Group2, because a position in days is also the
// position in the coin table. A missing row or a wrong number of days is only logged, so code
// using days has to bound itself by its size.
void ModalSign::CollectDays() {
    days.clear();
    for (const char* path : {"Window/Card/Panel/Group", "Window/Card/Panel/Group2"}) {
        GameObject* group = gameObject()->Find(path);
        if (!group) {
            Log::WarningF("sign-in dialog without its {}", path);
            continue;
        }
        for (const auto& child : group->children()) {
            if (auto* toggle = child->GetComponent<glint::Toggle>())
                days.emplace_back(toggle);
            if (auto* cell = child->GetComponent<CellSign>())
                cell->WriteDay();
        }
    }
    if (days.size() != 7)
        Log::WarningF("sign-in dialog with {} days", days.size());
}

// Null for an index outside the calendar, a toggle that is gone or a toggle without a CellSign, so
// callers must check the result.
CellSign* ModalSign::Cell(int i) const {
    if (i < 0 || i >= static_cast<int>(days.size()) || !days[i])
        return nullptr;
    return days[i]->gameObject()->GetComponent<CellSign>();
}

void ModalSign::Show(std::function<void()> action) {
    closeAction = std::move(action);
    // The table is picked anew for each showing, and before TurnOn, because OnVisibleChange takes
    // the offered and the next amount from signCounts.
    signCounts = CoinTable();
    for (size_t i = 0; i < days.size() && i < signCounts.size(); ++i)
        if (glint::Toggle* t = days[i].Get())
            if (auto* label = t->gameObject()->GetComponentInChildren<glint::Text>(true))
                label->SetText(ModalObtain::Times(signCounts[i]));
    if (glint::Window* w = window.Get())
        w->TurnOn();
}

void ModalSign::OnVisibleChange(bool visible) {
    if (!visible) {
        if (SceneManager* manager = SceneManager::instance)
            manager->SetBlockTouch(false);
        // The action is moved out and the member cleared before the call. An action that calls
        // Show again can then store its own close action without it being wiped afterwards, and a
        // second off event runs nothing.
        std::function<void()> action = std::move(closeAction);
        closeAction = nullptr;
        if (action)
            action();
        return;
    }
    Track("popup_window", "popup_id", "signin");
    UserAgent* user = UserAgent::instance.Get();
    const int signDays = user ? user->signDays : 0;
    // The second remainder keeps d within 0..6 for a negative count too: 9 gives 2, 7 gives 0 and
    // -1 gives 6.
    const int d = ((signDays % 7) + 7) % 7;
    canSign = user && user->CanSign();
    int signedDays = 0;
    // With signDays 9, days 1 and 2 are signed and index 2, the third day, is next. With signDays
    // 7 and a claim open, d is 0: the first day is on offer and nothing is marked signed. A zero d
    // without an open claim is left to the branches below, which tell a new profile from a
    // finished week.
    if (d > 0 || canSign) {
        index = d;
        signedDays = d;
    } else if (signDays == 0) {
        index = 0;
    } else {
        // A week completed, its last day claimed today.
        index = 7;
        signedDays = 7;
    }
    // Days from the offered one on are open again: a new week starts with a fresh calendar.
    for (size_t i = 0; i < days.size(); ++i)
        if (glint::Toggle* t = days[i].Get())
            t->SetIsOn(static_cast<int>(i) >= signedDays);
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        CellSign* cell = Cell(i);
        if (!cell)
            continue;
        if (glint::Image* b = cell->bg.Get())
            b->gameObject()->SetActive(true);
        // The ring marks the offered day only while it can be claimed. At index 7 no cell matches,
        // so no ring shows.
        if (glint::Image* b = cell->bg2.Get())
            b->gameObject()->SetActive(i == index && canSign);
    }
    // Index 7 lies past the end of the table, so a finished week has no amount on offer.
    coinCount = index < 7 ? signCounts[index] : 0;
    // While day 7 is on offer, index 6 wraps to entry 0, the first day of the next week.
    nextCoinCount = signCounts[(index + 1) % 7];

    SetShown(doubleClaim, canSign);
    SetShown(claim, canSign);
    SetShown(claimed, !canSign);
    // Video availability is asked once per opening; the button does not follow a video that loads
    // while the window is up.
    if (glint::Button* b = doubleClaim.Get())
        b->SetInteractable(Facade::platformMethods().HasVideo());
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackAdButtonShow("sign_in");
}

// The profile, not the canSign field, decides whether to pay, since a video's callback can arrive
// long after the window last read it. The caller passes the final amount, already doubled where
// that applies.
void ModalSign::Grant(int coins) {
    UserAgent* user = UserAgent::instance.Get();
    if (!user) {
        Log::Warning("sign-in claim without a profile");
        return;
    }
    // A second tap while the window leaves, or a bridge answering twice, pays nothing more.
    if (!user->CanSign()) {
        Log::Info("sign-in: the day is already claimed");
        return;
    }
    canSign = false;
    // The day goes into the store unsaved: the reward dialog's save of the owed grant carries it,
    // so the coins and the day count reach the file together.
    user->SignIn(false);
    EconomyServices::ShowReward(coins, ObtainType::Coin, "sign_in", false, nullptr, 0, 0, false, false);
    // A failed save is only logged: by now the reward dialog has been asked for and the day is
    // counted in memory.
    if (!glint::Preferences::Current().Save())
        Log::Error("sign-in: the preference store could not be saved");
    SetSettingBadge(false);
}

void ModalSign::OnClaimClick() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
    Track("button_click", "button_id", "signin");
    // canSign dates from the last opening and Grant clears it, so a repeated tap on a paid day
    // stops here.
    if (canSign)
        Grant(coinCount);
}

void ModalSign::OnDoubleClaimClick() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
    Track("button_click", "button_id", "signin");
    // The amount is fixed at the tap, 300 becoming 600, so a later reopening that changes
    // coinCount cannot alter what this video pays.
    const int coins = 2 * coinCount;
    // Looks the dialog up when the video pays instead of capturing this, as the dialog may be gone
    // by then. Nothing is recorded before this runs, so the day stays claimable if it never does.
    auto reward = [coins] {
        if (ModalSign* d = instance.Get())
            d->Grant(coins);
    };
    ModalObtain::PlayVideo("sign_in", reward, nullptr);
}

void ModalSign::OnCloseClick() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
    // Leaving with the day unclaimed lights the reminder; Grant puts it out.
    if (canSign)
        SetSettingBadge(true);
}

void ModalSign::SetSettingBadge(bool active) {
    if (settingBadge) {
        settingBadge(active);
        return;
    }
    if (SceneManager* manager = SceneManager::instance)
        if (HomeScene* home = manager->innerHomeScene)
            home->ActiveSettingBadge(active);
}

// ---------------------------------------------------------------- layout

namespace {

namespace st = style;

// Four cells of 198 with gaps of 24 fill the 864 wide row. The wide cell covers two cells and the
// gap between them: 2 * 198 + 24 = 420.
constexpr float CELL_W = 198, CELL_H = 300, WIDE_W = 420;
// A darker coin colour than the icon's, legible on the cream cell.
constexpr glint::Color PRICE = st::Hex(0xE08600);
constexpr glint::Color MUTED_CELL = st::Hex(0xF1F0F5);

// One day: the highlight ring behind the cell, the cell, its price (the first label: the dialog
// writes the coins there), the day header, the coins and the signed badge.
void BuildCell(GameObject* group, float x, bool wide) {
    const float w = wide ? WIDE_W : CELL_W;
    GameObject* g = st::Node("Day", group, {x, 0}, {w, CELL_H});
    auto* toggle = g->AddComponent<glint::Toggle>();
    // The toggle serves only as the signed state. Its own transition is off so that the colours
    // come from OnStateChange alone.
    toggle->transition = glint::Selectable::Transition::None;
    toggle->SetInteractable(false);  // the calendar only shows; the buttons claim
    toggle->SetIsOnWithoutNotify(true);

    // Created before the face, so it is drawn behind it, and 10 units larger on each side, which
    // leaves a border visible.
    GameObject* ring = st::Stretch("Highlight", g, {-10, -10}, {10, 10});
    glint::Image* bg2 = st::Sliced(ring, "card", 34, st::BRAND);
    bg2->raycastTarget = false;
    GameObject* face = st::Stretch("Bg", g);
    glint::Image* bg = st::Sliced(face, "card", st::THUMB_RADIUS, st::REWARD_BG);
    bg->raycastTarget = false;

    glint::Text* price = st::Label("Price", g, "x0", st::BODY, PRICE, {0, -CELL_H / 2 + 48}, {w - 16, 64}, true);

    GameObject* header = st::Node("Header", g, {0, CELL_H / 2 - 40}, {w, 56});
    st::PhraseLabel("Word", header, "sign_day", st::CAPTION, st::TEXT_SECONDARY, {-48, 0}, {88, 56}, false,
                    glint::TextAnchor::MiddleRight);
    glint::Text* day = st::Label("Number", header, "01", st::CAPTION, st::TEXT, {46, 0}, {84, 56}, true,
                                 glint::TextAnchor::MiddleLeft);

    GameObject* prize = st::Node("Prize", g, {0, 8}, {w, 160});
    if (wide) {
        // The week's big prize: a pile of coins by a money bag.
        st::IconImage("Bag", prize, "moneybag", {-70, 2}, 150);
        st::IconImage("Coin1", prize, "coin", {60, -28}, 96);
        st::IconImage("Coin2", prize, "coin", {130, 2}, 80);
        st::IconImage("Coin3", prize, "coin", {80, 40}, 72);
    } else {
        st::IconImage("Coin", prize, "coin", {0, 0}, 96);
    }

    GameObject* badge = st::Node("Done", g, {-18, -18}, {64, 64}, {1, 1});
    st::Sliced(badge, "pill", 32, st::CARD)->raycastTarget = false;
    st::IconImage("Icon", badge, "check", {0, 0}, 52);

    auto* cell = g->AddComponent<CellSign>();
    cell->day = glint::Ref<glint::Text>(day);
    cell->price = glint::Ref<glint::Text>(price);
    cell->bg = glint::Ref<glint::Image>(bg);
    cell->bg2 = glint::Ref<glint::Image>(bg2);
    cell->doneBadge = glint::Ref<GameObject>(badge);
    cell->prize = prize->AddComponent<glint::CanvasGroup>();
    cell->onColors = {st::TEXT, PRICE, st::REWARD_BG};
    cell->offColors = {st::DISABLED_TEXT, st::DISABLED_TEXT, MUTED_CELL};
    glint::Ref<CellSign> ref(cell);
    toggle->onValueChanged.AddListener([ref](bool on) {
        if (CellSign* c = ref.Get())
            c->OnStateChange(on);
    });
    // The toggle was set without notifying and before the listener existed, so the unsigned look,
    // with the badge hidden, has to be applied by hand once.
    cell->OnStateChange(true);
    ring->SetActive(false);
}

}  // namespace

ModalSign* BuildModalSign(GameObject* canvas) {
    const glint::Vector2 size{960, 1320};
    st::Dialog d = st::DialogFrame("ModalSign", canvas, "signin_title", size, false);
    st::PhraseLabel("Hint", d.card, "sign_hint", st::CAPTION, st::TEXT_SECONDARY, {0, 490}, {size.x - 2 * 72, 56},
                    false);

    GameObject* panel = st::Node("Panel", d.card, {0, 40}, {864, 2 * CELL_H + 32});
    // Centres at 166 and -166 put the 300 high rows 32 apart, which the panel's height allows for.
    GameObject* row1 = st::Node("Group", panel, {0, CELL_H / 2 + 16}, {864, CELL_H});
    for (int i = 0; i < 4; ++i)
        BuildCell(row1, -333 + 222 * i, false);
    GameObject* row2 = st::Node("Group2", panel, {0, -CELL_H / 2 - 16}, {864, CELL_H});
    BuildCell(row2, -333, false);
    BuildCell(row2, -111, false);
    // 222 is midway between the third and fourth columns at 111 and 333, so the wide cell ends
    // flush with the row above.
    BuildCell(row2, 222, true);

    const float bottom = -size.y / 2 + st::MARGIN;
    glint::Button* claim = st::PillButton("Claim", d.card, "sign_claim", st::BRAND, "", true);
    glint::RectTransform::Of(claim->gameObject())->SetAnchoredPosition({0, bottom + st::SECONDARY_H / 2});
    // Stacked from the bottom margin up: the plain claim, a gap of 16, then the doubled claim.
    const float primaryY = bottom + st::SECONDARY_H + 16 + st::PRIMARY_H / 2;
    glint::Button* twice = st::PillButton("DoubleClaim", d.card, "sign_claim_double", st::BRAND, "video", false);
    glint::RectTransform::Of(twice->gameObject())->SetAnchoredPosition({0, primaryY});
    AddDisabledLook(twice, st::BRAND);
    glint::Button* done = st::PillButton("Claimed", d.card, "sign_claimed", st::DISABLED, "check", false);
    // Alone, it takes the middle of the two buttons' place.
    glint::RectTransform::Of(done->gameObject())
        ->SetAnchoredPosition({0, bottom + (st::SECONDARY_H + 16 + st::PRIMARY_H) / 2});
    done->SetInteractable(false);
    if (GameObject* label = done->gameObject()->Find("Label"))
        if (auto* t = label->GetComponent<glint::Text>())
            t->SetColor(st::TEXT_SECONDARY);
    glint::Button* close = st::IconButton("Close", d.card, "close", {-64, -64}, 96, false, {1, 1});

    // Added after both rows exist, because OnCreated collects the cells by their paths under this
    // root.
    auto* dialog = d.root->AddComponent<ModalSign>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->claim = glint::Ref<glint::Button>(claim);
    dialog->doubleClaim = glint::Ref<glint::Button>(twice);
    dialog->claimed = glint::Ref<glint::Button>(done);

    glint::Ref<ModalSign> ref(dialog);
    claim->onClick.AddListener([ref] {
        if (ModalSign* s = ref.Get())
            s->OnClaimClick();
    });
    twice->onClick.AddListener([ref] {
        if (ModalSign* s = ref.Get())
            s->OnDoubleClaimClick();
    });
    close->onClick.AddListener([ref] {
        if (ModalSign* s = ref.Get())
            s->OnCloseClick();
    });
    // Visibility is handled from the window's events rather than in the click handlers, so each
    // way of closing it runs the same clean-up.
    d.window->onOn.AddListener([ref] {
        if (ModalSign* s = ref.Get())
            s->OnVisibleChange(true);
    });
    d.window->onOff.AddListener([ref] {
        if (ModalSign* s = ref.Get())
            s->OnVisibleChange(false);
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
