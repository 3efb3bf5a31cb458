/*
 * Offers the special pack to players who have already spent, shows what it holds and counts down
 * the time left. CheckShow applies the conditions, stores the offer's start and calls Show, which
 * works out the remaining time from that stored start and launches the Countdown routine. The
 * routine and the dialog share a counter, cts_, that doubles as the stop signal: once the dialog
 * lets go of it, the routine ends at its next tick. A tap on the main button closes the dialog and
 * opens the shop at the pack's section.
 */
#include "economy/ModalSpecialPack.h"

#include "economy/Countdown.h"
#include "economy/IAPManager.h"
#include "economy/SpecialOffer.h"

#include "shell/ShellNeighbours.h"
#include "shell/CloseWindow.h"

#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <stdexcept>
#include <string>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

namespace st = style;

double GameTime() {
    return glint::Engine::Current()->time().timeAsDouble;
}

// Each second is due a whole number of seconds after the start, so waits cut to frames do not
// make the label fall behind the clock over a day.
glint::Routine Countdown(glint::Ref<ModalSpecialPack> self, std::shared_ptr<int64_t> left) {
    const double start = GameTime();
    for (int k = 1;; ++k) {
        // The small allowance keeps rounding in the sum from pushing a tick to the following
        // frame.
        const double due = start + k - 1e-6;
        co_await glint::Wait::Until([due] { return GameTime() >= due; });
        ModalSpecialPack* m = self.Get();
        // Dropped by Hide, or a newer countdown took over.
        if (!m || left.use_count() == 1)
            co_return;
        *left -= 1000;
        if (*left >= 0) {
            if (glint::Text* label = m->countdown.Get())
                label->SetText(CountdownText(*left));
            continue;
        }
        m->Hide();
        co_return;
    }
}

}  // namespace

void ModalSpecialPack::OnCreated() {
    instance = glint::Ref<ModalSpecialPack>(this);
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    // Both default to 0, so without a stored offer neither the gap nor the count holds back the
    // first one.
    lastSpecialActiveDate = Utils::GetLong(LAST_ACTIVE_KEY, 0);
    lastSpecialPicCompleteCount = glint::Preferences::Current().GetInt(LAST_COUNT_KEY, 0);
}

void ModalSpecialPack::OnDisabled() {
    // Letting go of the counter is all it takes to end a running countdown.
    cts_.reset();
}

void ModalSpecialPack::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}

bool ModalSpecialPack::CheckShow() {
    UserAgent* user = UserAgent::instance.Get();
    if (!user || user->totalSpends <= 0)
        return false;
    EventTracker* tracker = EventTracker::instance.Get();
    const int n = tracker ? tracker->pixelCompleteCount : 0;
    // With the last offer at 3 completions, 3, 4 and 5 are refused and 6 passes. Without a tracker
    // n is 0 and is refused as well.
    if (n <= lastSpecialPicCompleteCount || n % 3 != 0)
        return false;
    const int64_t now = Utils::CurrentTimeMillis();
    // A last offer in the future (a clock set back) blocks as well.
    if (now - lastSpecialActiveDate < GAP_MS)
        return false;
    // The start is stored before Show, which reads KEY_SPECIAL_PACK_OFF back to find the time
    // left. A failed save is only logged, and the offer still opens.
    lastSpecialActiveDate = now;
    lastSpecialPicCompleteCount = n;
    Utils::SetLong(KEY_SPECIAL_PACK_OFF, now);
    Utils::SetLong(LAST_ACTIVE_KEY, now);
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(LAST_COUNT_KEY, n);
    if (!prefs.Save())
        Log::Warning("special pack: the offer's start could not be saved");
    Show();
    return true;
}

void ModalSpecialPack::Show() {
    gameObject()->SetAsLastSibling();
    if (glint::Window* w = window.Get())
        w->TurnOn();
    std::pair<int, int> award{0, 0};
    // Without a store manager the pack at index 3 is displayed. An index the ladder does not have
    // leaves the award at zero, so both labels read "x0" and the dialog still opens.
    const int idx = IAPManager::Get() ? IAPManager::Get()->lastSpecialBoughtIdx : 3;
    try {
        award = IAPManager::GetSpecialPackAward(idx);
    } catch (const std::out_of_range&) {
        Log::ErrorF("special pack: no pack {} on the ladder", idx);
    }
    if (glint::Text* t = coins.Get())
        t->SetText("x" + std::to_string(award.first));
    if (glint::Text* t = props.Get())
        t->SetText("x" + std::to_string(award.second));

    // Dropped before the early return below, so a countdown from an earlier showing stops even
    // when this one starts none.
    cts_.reset();
    const int64_t left = Utils::GetLong(KEY_SPECIAL_PACK_OFF, 0) + SPECIAL_PACK_OFF_MS - Utils::CurrentTimeMillis();
    glint::Text* label = countdown.Get();
    if (label)
        label->gameObject()->SetActive(left > NO_COUNTDOWN_MS);
    // With this little time left the dialog stays open without a countdown, and nothing here
    // closes it by itself.
    if (left <= NO_COUNTDOWN_MS)
        return;
    if (label)
        label->SetText(CountdownText(left));
    cts_ = std::make_shared<int64_t>(left);
    StartRoutine(Countdown(glint::Ref<ModalSpecialPack>(this), cts_));
}

void ModalSpecialPack::OnClick() {
    Hide();
    ShellNeighbours::Shop().Show(SPECIAL_PACK_SECTION);
}

// Also called from inside the countdown. The routine keeps its own hold on the counter, so
// resetting cts_ here does not free it underneath.
void ModalSpecialPack::Hide() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
    cts_.reset();
}

// ---------------------------------------------------------------- the dialog

ModalSpecialPack* BuildModalSpecialPack(GameObject* canvas) {
    constexpr glint::Vector2 CARD{880, 1180};
    constexpr glint::Vector2 HERO{784, 520};
    constexpr float HERO_Y = 150;
    st::Dialog d = st::DialogFrame("ModalSpecialPack", canvas, "special_pack_title", CARD);
    // The root stays inactive while the component is added and wired, and is switched on only once
    // its references and listeners are in place.
    d.root->SetActive(false);

    // The pack's content on a warm panel: coins and fill-tool charges side by side.
    GameObject* hero = st::Node("Hero", d.card, {0, HERO_Y}, HERO);
    st::Sliced(hero, "card", st::CARD_RADIUS, st::REWARD_BG)->raycastTarget = false;
    GameObject* ribbon = st::Node("Ribbon", hero, {0, HERO.y / 2 - 4}, {360, 72});
    st::Sliced(ribbon, "pill", 36, st::ALERT)->raycastTarget = false;
    st::PhraseLabel("Text", ribbon, "special_pack_ribbon", st::CAPTION, st::ON_BRAND, {0, 0}, {340, 64}, true);
    // Each cell is 340 wide and centred 180 from the middle, which leaves 20 between the two for
    // the plus sign drawn over them.
    auto item = [&](const char* name, const char* icon, float x) {
        GameObject* cell = st::Node(name, hero, {x, -10}, {340, 400});
        st::IconImage("Icon", cell, icon, {0, 50}, 220);
        glint::Text* count = st::Label("Count", cell, "x0", 72, st::TEXT, {0, -130}, {320, 100}, true);
        return count;
    };
    glint::Text* coins = item("Coins", "coin", -180);
    glint::Text* props = item("Props", "wand", 180);
    st::Label("Plus", hero, "+", 72, st::REWARD, {0, 40}, {100, 120}, true);

    // Placed from the hero's lower edge, 150 - 260 = -110: the text is centred at -180 and the
    // countdown pill at -290.
    st::PhraseLabel("Body", d.card, "special_pack_body", st::BODY, st::TEXT_SECONDARY, {0, HERO_Y - HERO.y / 2 - 70},
                    {CARD.x - 2 * st::MARGIN, 100}, false);
    // The countdown on its own pill, with the hourglass.
    GameObject* clock = st::Node("Countdown", d.card, {0, HERO_Y - HERO.y / 2 - 180}, {560, 84});
    st::Sliced(clock, "pill", 42, st::Hex(0xF1EEFF))->raycastTarget = false;
    st::IconImage("Icon", clock, "hourglass", {-230, 0}, 56);
    glint::Text* countdown = st::Label("Text", clock, "", st::BODY, st::BRAND, {24, 0}, {460, 76}, true);

    glint::Button* go = st::PillButton("Go", d.card, "special_pack_go", st::BRAND, "shop", false);
    if (auto* rt = glint::RectTransform::Of(go->gameObject()))
        rt->SetAnchoredPosition({0, -CARD.y / 2 + st::MARGIN + st::PRIMARY_H / 2});

    auto* pack = d.root->AddComponent<ModalSpecialPack>();
    pack->window = glint::Ref<glint::Window>(d.window);
    pack->coins = glint::Ref<glint::Text>(coins);
    pack->props = glint::Ref<glint::Text>(props);
    pack->countdown = glint::Ref<glint::Text>(countdown);
    glint::Ref<ModalSpecialPack> ref(pack);
    go->onClick.AddListener([ref] {
        if (ModalSpecialPack* p = ref.Get())
            p->OnClick();
    });
    // The frame may come without a close button. Where there is one, it goes through Hide so that
    // the countdown stops along with the window.
    if (d.close) {
        d.close->onClick.AddListener([ref] {
            if (ModalSpecialPack* p = ref.Get())
                p->Hide();
        });
    }
    d.root->SetActive(true);
    CloseWindowAtOnce(d.window);
    return pack;
}

}  // namespace glintwork
