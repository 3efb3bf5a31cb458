/*
 * Runs the day's prize: three gifts, of which the player opens one and then claims that one, or
 * all three after a video. Show resets the state and the look, OnGiftClick opens the gifts, and
 * Claim or ClaimAll, Reveal and DoClaimAll fly the coins before ClaimPrizes grants. The grant is
 * first written to the preferences as owed and then paid step by step by SettleOwed, which also
 * runs at start and at each opening to finish an interrupted payment. The flags busy, claiming_
 * and granted_ keep taps from starting a second claim.
 */
#include "economy/ModalMissionPrize.h"

#include "economy/MissionPrizeRules.h"
#include "economy/ModalObtain.h"

#include "shell/CellImage.h"
#include "shell/CloseWindow.h"
#include "shell/HomeBottomBar.h"
#include "shell/SceneManager.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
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
using glint::Ref;
namespace Rules = MissionPrizeRules;

namespace {

// Takes six hex digits with or without a leading '#': "#26D278" becomes 0x26D278. The text must be
// a valid hex number, because std::stoul throws on anything it cannot read.
glint::Color ParseHtml(const char* hex) {
    const std::string s = hex[0] == '#' ? hex + 1 : hex;
    const auto rgb = static_cast<uint32_t>(std::stoul(s, nullptr, 16));
    return style::Hex(rgb);
}

void SetActive(const Ref<GameObject>& g, bool on) {
    if (GameObject* x = g.Get())
        x->SetActive(on);
}

// Reads the object's own switch, not whether its parents are on. The hint can therefore count as
// active while the window is closed, which is why StartShake also asks IsShowing.
bool Active(const Ref<GameObject>& g) {
    return g && g->activeSelf();
}

void SetScale(GameObject* g, float s) {
    g->transform().localScale = glint::Vector3(s, s, 1.f);
}

// The owed grant: "coins,props,pics,paidSteps".
struct Owed {
    // paid counts finished steps, not kinds. With 50 coins, 0 props and 2 pictures the steps are
    // coins and pictures, so paid = 1 means the coins are credited and the pictures come next.
    int coins = 0, props = 0, pics = 0, paid = 0;
    // Amounts of 0 make no step. paid is an index into this list and is read back after a restart,
    // so the order and the amounts of a stored record must not change while it is being paid.
    std::vector<int> Steps() const {  // 0 coins, 1 props, 2 pictures
        std::vector<int> s;
        if (coins > 0)
            s.push_back(0);
        if (props > 0)
            s.push_back(1);
        if (pics > 0)
            s.push_back(2);
        return s;
    }
    std::string Write() const { return fmt::format("{},{},{},{}", coins, props, pics, paid); }
    // Reads back what Write made: "50,0,2,1" gives 50 coins, 0 props, 2 pictures and one step
    // paid. Text that parses to no entry leaves the amounts at 0.
    static Owed Read(const std::string& text) {
        auto e = Rules::Parse(text);  // the first three fields
        Owed o;
        if (!e.empty()) {
            o.coins = e[0].coins;
            o.props = e[0].props;
            o.pics = e[0].pics;
        }
        const size_t last = text.rfind(',');
        // The paid count is whatever follows the last comma. Text without a comma counts as
        // nothing paid, and a negative number is raised to 0, since SettleOwed starts indexing the
        // steps from it.
        o.paid = last == std::string::npos ? 0 : std::max(0, Utils::ToInt(std::string_view(text).substr(last + 1), 0));
        return o;
    }
};

// Unlocks up to count pictures from the catalogue's bonus candidates and brings the cells on
// screen and the bottom bar up to date. Without a catalogue nothing is unlocked.
void UnlockBonusPictures(int count) {
    Dao* dao = Dao::instance.Get();
    if (!dao) {
        Log::Warning("mission prize: no catalogue for the bonus pictures");
        return;
    }
    // The candidates are gathered in a list before the first unlock, so the loop does not walk a
    // query whose answer changes under it. With 5 asked and 3 candidates, n is 3 and the other two
    // are dropped.
    auto candidates = dao->FindAsBonus().ToList();
    const int n = std::min(count, static_cast<int>(candidates.size()));
    HomeBottomBar* bar = SceneManager::instance ? SceneManager::instance->homeBottomBar : nullptr;
    for (int i = 0; i < n; ++i) {
        Pic& pic = *candidates[i];
        const std::string category = pic.CategoryText();
        pic.Unlock(true);
        // Cells on screen showing it take its new state.
        if (auto* e = glint::Engine::Current())
            for (const auto& root : e->roots())
                for (CellImage* cell : root->GetComponentsInChildren<CellImage>())
                    if (cell->IsPic(pic))
                        cell->Rebind().Forget();
        Log::Info("unlock " + category + ":" + pic.NameText());
        if (bar)
            bar->AddBonusPic(pic);
    }
    // The badge is lit once after the loop, and not at all when no picture was unlocked. Without a
    // bar the pictures are still unlocked.
    if (bar && n > 0)
        bar->ActiveNewBadge();
}

// Copies the entries out of their shared pointers for the rule functions, which take plain values.
// The pointers must not be null.
std::vector<Rules::Entry> EntriesOf(const std::vector<std::shared_ptr<MissionManager::Mission>>& prizes) {
    std::vector<Rules::Entry> entries;
    for (const auto& p : prizes)
        entries.push_back(*p);
    return entries;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void ModalMissionPrize::OnCreated() {
    instance = Ref<ModalMissionPrize>(this);
    highlightColor = ParseHtml(HIGHLIGHT);
}

void ModalMissionPrize::OnStarted() {
    // Pays what an earlier run recorded as owed but did not finish. The listener after it ends the
    // shaking whenever the window goes off, whichever way it was closed.
    SettleOwed();
    if (glint::Window* w = window.Get())
        w->onOff.AddListener([self = Ref<ModalMissionPrize>(this)] {
            if (self)
                self->Dispose();
        });
}

void ModalMissionPrize::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}

bool ModalMissionPrize::VideoReady() {
    return Facade::platformMethods().HasVideo();
}

// ---------------------------------------------------------------- entries

void ModalMissionPrize::LoadRewards(const std::string& configKey) {
    // The day's entries are drawn once and stored under configKey, so opening the dialog again, or
    // after a restart, shows the same prizes. Stored text that does not give the expected number
    // of entries is thrown away and drawn again.
    auto& prefs = glint::Preferences::Current();
    const std::string stored = prefs.GetString(configKey, "");
    std::vector<Rules::Entry> entries;
    if (!stored.empty()) {
        entries = Rules::Parse(stored);
        if (entries.size() != Rules::ENTRY_COUNT) {
            Log::WarningF("mission prize: \"{}\" holds {} entries, not 3; drawn again", configKey, entries.size());
            entries.clear();
        }
    }
    if (entries.empty()) {
        // Each day draws its own entries, also one set up later in the same run.
        Dao* dao = Dao::instance.Get();
        // Without a catalogue the draw is treated as one with new assets, and in both cases the
        // number of candidate pictures is 0.
        const bool newAssets = !dao || dao->IsUseNewAssets();
        const int candidates = dao && !newAssets ? static_cast<int>(dao->FindAsBonus().Count()) : 0;
        entries = Rules::GetPrizes(newAssets, candidates, Utils::RandomSeed());
        prefs.SetString(configKey, Rules::Write(entries));
        if (!prefs.Save())
            Log::Error("mission prize: the preference store could not be saved");
    }
    rewards.clear();
    for (auto& e : entries)
        rewards.push_back(std::make_shared<Mission>(e));
}

// ---------------------------------------------------------------- showing

bool ModalMissionPrize::IsShowing() const {
    return window && window->on();
}

void ModalMissionPrize::Show(bool force) {
    MissionManager* manager = MissionManager::instance.Get();
    // Unless forced, the prize opens only while the manager has one waiting; ClaimPrizes clears
    // that flag, so the same prize does not open again.
    if (!force && !(manager && manager->showMissionPrize))
        return;
    // A second call while the window is up must not go on: the resets below would clear granted_
    // and claiming_ in the middle of a claim.
    if (IsShowing())
        return;
    // Old debts are paid before UpdateCoinText below, so the balance on the badge already includes
    // them. EnsureInit follows because the day index read for the config key comes from the
    // manager.
    SettleOwed();
    if (manager)
        manager->EnsureInit();
    if (rewards.size() != Rules::ENTRY_COUNT)
        LoadRewards(ConfigKey(manager ? std::max(manager->dayIdx, 0) : 0));
    busy = false;
    granted_ = false;
    claiming_ = false;
    claimAdShown_ = false;
    // The list is copied so that SwapForGift can rearrange this showing while rewards keeps the
    // drawn order. The entries themselves are shared between the two lists.
    randomPrizes = rewards;
    const Rules::Entry total = Rules::Sum(EntriesOf(randomPrizes));
    prizeCoins = total.coins;
    prizeProps = total.props;
    prizePics = total.pics;
    prizeDiamonds = total.diamonds;
    for (auto& label : giftLabels)
        if (glint::Text* t = label.Get()) {
            t->SetColor(glint::Color::White());
            t->SetText("");
            // The amount's pill shows once there is an amount in it.
            if (GameObject* pill = t->gameObject()->parent())
                pill->SetActive(false);
        }
    for (auto& image : giftImages)
        if (glint::Image* img = image.Get()) {
            // The colour is reset first and the closed gift's picture, the last of prizeSprites,
            // is set after it: turning grey off does not bring back the sprite that the grey copy
            // replaced.
            if (grayMaterial)
                grayMaterial(*img, false);
            if (!prizeSprites.empty())
                img->SetSprite(prizeSprites.back());
            img->gameObject()->SetActive(false);
        }
    SetActive(claim, false);
    SetActive(claimAd, false);
    SetActive(giftHint, true);
    SetActive(giftsLayout, true);
    SetActive(coinTransform, true);
    UpdateCoinText();

    // The gifts pop in, then shake in turn.
    Dispose();
    // The new number belongs to this showing. The pop-in's completion compares it, so a tween that
    // ends after the dialog was closed or a gift was opened starts no shake.
    const int gen = ++shakeGen_;
    for (size_t i = 0; i < giftAnimateGroup.size(); ++i) {
        glint::SkeletonAnimation* anim = giftAnimateGroup[i].Get();
        if (!anim)
            continue;
        GameObject* g = anim->gameObject();
        g->SetActive(true);
        SetScale(g, 1.1f);
        Ref<GameObject> ref(g);
        // Shrinks from 1.1 to 1.0 over 0.3 seconds; at p = 0.5 the scale is 1.05. Just the last
        // gift's tween starts the shake, so it begins once, and by then the window below has been
        // turned on.
        auto t = glint::Tweens::Progress(0.3f, [ref](float p) {
            if (GameObject* x = ref.Get())
                SetScale(x, 1.1f - 0.1f * p);
        });
        t->SetEase(glint::Ease::Smooth).SetTarget(g);
        if (i + 1 == giftAnimateGroup.size())
            t->OnComplete([self = Ref<ModalMissionPrize>(this), gen] {
                if (self && self->shakeGen_ == gen)
                    self->StartShake();
            });
    }
    if (glint::Window* w = window.Get())
        w->TurnOn();
}

void ModalMissionPrize::UpdateCoinText() {
    if (glint::Text* t = coinText.Get())
        t->SetText(fmt::format("{}", UserAgent::instance ? UserAgent::instance->coins : 0));
}

namespace {

// Shakes the gifts one after another, waits SHAKE_PAUSE and starts over, until still(gen) says
// this round is out of date. The test is repeated before each gift, so a shake ends within the
// cycle and not only at its end.
glint::Routine ShakeCycle(Ref<ModalMissionPrize> self, int gen, std::function<bool(int)> still) {
    while (self && still(gen)) {
        for (size_t i = 0; i < self->giftAnimateGroup.size(); ++i) {
            if (!self || !still(gen))
                co_return;
            glint::SkeletonAnimation* anim = self->giftAnimateGroup[i].Get();
            if (!anim)
                continue;
            // Clearing the track and restoring the setup pose makes the shake start from the
            // upright box, whatever the last animation left behind.
            anim->state().ClearTracks();
            anim->skeleton().SetToSetupPose();
            glint::TrackEntry* e = anim->state().SetAnimation(0, "doudong", false);
            // Waits for the animation's own length; without a track entry half a second stands in,
            // so the cycle still gives way to the frame loop.
            co_await glint::Wait::Seconds(e ? e->animation().duration : 0.5f);
        }
        co_await glint::Wait::Seconds(ModalMissionPrize::SHAKE_PAUSE);
    }
}

}  // namespace

void ModalMissionPrize::StartShake() {
    Ref<ModalMissionPrize> self(this);
    // The shake goes on while its number is current, the hint is still shown (no gift opened) and
    // the window is up. Any of the three failing ends it.
    StartRoutine(ShakeCycle(self, shakeGen_, [self](int gen) {
        return self && self->shakeGen_ == gen && Active(self->giftHint) && self->IsShowing();
    }));
}

void ModalMissionPrize::Dispose() {
    // Raising the number makes a waiting ShakeCycle stop the next time it asks; clearing the
    // tracks stops the motion at once.
    ++shakeGen_;
    for (auto& a : giftAnimateGroup)
        if (glint::SkeletonAnimation* anim = a.Get()) {
            anim->state().ClearTracks();
            anim->skeleton().SetToSetupPose();
        }
}

// ---------------------------------------------------------------- opening a gift

void ModalMissionPrize::OnGiftClick(GameObject* gift) {
    // The sibling index is used as the gift's index, so the gifts' parent may hold nothing but
    // gifts, in the order of giftImages.
    if (gift)
        OnGiftClick(gift->GetSiblingIndex());
}

// Puts the picture and amount of entry i on gift i and turns the amount's pill on. The picture's
// object stays hidden until PlayOpen finishes, so the prize appears as the box bursts.
void ModalMissionPrize::ShowEntry(int i) {
    if (i < 0 || i >= static_cast<int>(randomPrizes.size()) || i >= static_cast<int>(giftImages.size()))
        return;
    const Rules::Shown shown = Rules::FirstPositive(*randomPrizes[i]);
    int sprite = COIN_SPRITE;
    switch (shown.kind) {
        case Rules::Kind::Pics:
            sprite = PIC_SPRITE;
            break;
        case Rules::Kind::Props:
            sprite = PROP_SPRITE;
            break;
        case Rules::Kind::Diamonds: {
            // The first style the player does not own.
            int style = 0;
            if (UserAgent* user = UserAgent::instance.Get()) {
                const auto& owns = user->GetDiamondOwnState();
                while (style < static_cast<int>(owns.size()) && owns[style])
                    ++style;
            }
            // The style found is added to the first diamond picture and capped at the last one.
            // With owned styles {true, true, false} the loop stops at 2; owning all of them gives
            // the list's size, which the cap also covers.
            sprite = std::min(DIAMOND_SPRITE + style, static_cast<int>(prizeSprites.size()) - 1);
            break;
        }
        default:
            break;
    }
    if (glint::Image* img = giftImages[i].Get())
        if (sprite >= 0 && sprite < static_cast<int>(prizeSprites.size()))
            img->SetSprite(prizeSprites[sprite]);
    if (i < static_cast<int>(giftLabels.size()))
        if (glint::Text* t = giftLabels[i].Get()) {
            t->SetText(ModalObtain::Times(shown.amount));
            if (GameObject* pill = t->gameObject()->parent())
                pill->SetActive(true);
        }
}

void ModalMissionPrize::PlayOpen(int i, std::function<void()> done) {
    glint::SkeletonAnimation* anim =
        i < static_cast<int>(giftAnimateGroup.size()) ? giftAnimateGroup[i].Get() : nullptr;
    // One closing step for both ways out: it swaps the box for the prize's picture and then calls
    // done. It holds a reference, so it does nothing if the dialog is gone when the animation
    // ends.
    auto finish = [self = Ref<ModalMissionPrize>(this), i, done = std::move(done)] {
        if (!self)
            return;
        if (i < static_cast<int>(self->giftImages.size()))
            if (glint::Image* img = self->giftImages[i].Get())
                img->gameObject()->SetActive(true);
        if (i < static_cast<int>(self->giftAnimateGroup.size()))
            if (glint::SkeletonAnimation* a = self->giftAnimateGroup[i].Get())
                a->gameObject()->SetActive(false);
        if (done)
            done();
    };
    glint::TrackEntry* e = anim ? anim->state().SetAnimation(0, "baokai", false) : nullptr;
    // With no animation to wait for, the gift opens at once; otherwise done would not run and the
    // claim buttons would not appear.
    if (!e) {
        finish();
        return;
    }
    e->onComplete.push_back([finish](glint::TrackEntry&) { finish(); });
}

void ModalMissionPrize::OnGiftClick(int idx) {
    // The hint doubles as the mark that no gift is open yet. It is hidden below, so a second gift
    // cannot be chosen even after busy is cleared again.
    if (busy || !Active(giftHint) || idx < 0 || idx >= static_cast<int>(randomPrizes.size()))
        return;
    busy = true;
    giftClickIdx = idx;
    // Done before the loop, because ShowEntry and later Claim read randomPrizes by gift index and
    // must see the same order.
    Rules::SwapForGift(randomPrizes, idx);
    for (int i = 0; i < static_cast<int>(giftImages.size()); ++i) {
        if (i < static_cast<int>(giftLabels.size()))
            if (glint::Text* t = giftLabels[i].Get())
                t->SetColor(i == idx ? highlightColor : glint::Color::White());
        // ShowEntry comes before the grey, since the grey copy is made from the sprite the image
        // has at that moment. The chosen gift stays in colour and the others turn grey.
        ShowEntry(i);
        if (glint::Image* img = giftImages[i].Get(); img && grayMaterial)
            grayMaterial(*img, i != idx);
    }
    // The hint goes off and the shake stops before the opening starts. Dispose clears the
    // animation tracks, so after PlayOpen it would wipe out the opening itself.
    SetActive(giftHint, false);
    Dispose();
    Ref<ModalMissionPrize> self(this);
    PlayOpen(idx, [self, idx] {
        if (!self)
            return;
        for (int i = 0; i < static_cast<int>(self->giftAnimateGroup.size()); ++i) {
            if (i == idx)
                continue;
            // The chosen gift opens first and the others together after it. If gift 1 was tapped,
            // 0 and 2 follow; the first to end brings up the claim buttons, and the second finds
            // claimAdShown_ set and returns.
            self->PlayOpen(i, [self] {
                if (!self)
                    return;
                self->busy = false;
                if (self->claimAdShown_)
                    return;
                self->claimAdShown_ = true;
                if (glint::Button* b = self->watchAdButton.Get())
                    b->SetInteractable(VideoReady());
                SetActive(self->claimAd, true);
            });
        }
    });
}

// ---------------------------------------------------------------- claiming

void ModalMissionPrize::Claim() {
    if (claiming_ || granted_ || giftClickIdx < 0 || giftClickIdx >= static_cast<int>(randomPrizes.size()))
        return;
    const Mission& entry = *randomPrizes[giftClickIdx];
    prizeCoins = entry.coins;
    prizeProps = entry.props;
    prizePics = entry.pics;
    prizeDiamonds = 0;
    // Without coins there is nothing to fly, so props or pictures are granted and the window
    // closes at once. With coins the same two steps wait for the last coin to land, and claiming_
    // blocks further taps until then.
    if (prizeCoins <= 0) {
        ClaimPrizes();
        Close();
        return;
    }
    claiming_ = true;
    Ref<ModalMissionPrize> self(this);
    AnimateCoinTranslate(giftClickIdx, Rules::ClaimPieces(prizeCoins), [self] {
        if (!self)
            return;
        self->ClaimPrizes();
        self->Close();
    });
}

void ModalMissionPrize::ClaimAll() {
    if (busy || claiming_ || granted_)
        return;
    // Asked again here, since a video that was ready when the button was enabled may be gone by
    // the time of the tap.
    if (!VideoReady()) {
        // The opened gift only; the window goes once its coins have landed.
        Claim();
        return;
    }
    busy = true;
    Ref<ModalMissionPrize> self(this);
    ModalObtain::PlayVideo(
        "mission",
        [self] {
            // The reward only reveals all three prizes; the grant waits for the collect button. If
            // the prize was granted in the meantime, nothing is revealed.
            if (self && !self->granted_)
                self->Reveal();
        },
        nullptr);
}

void ModalMissionPrize::Reveal() {
    for (size_t i = 0; i < giftImages.size(); ++i) {
        // Setting the sprite again is what removes the grey copy; the call with false after it
        // restores just the colour.
        ShowEntry(static_cast<int>(i));
        if (glint::Image* img = giftImages[i].Get(); img && grayMaterial)
            grayMaterial(*img, false);
        if (i < giftLabels.size())
            if (glint::Text* t = giftLabels[i].Get())
                t->SetColor(highlightColor);
    }
    // The collect button takes the place of the two claim buttons, so from here the way on is
    // DoClaimAll.
    SetActive(claim, true);
    SetActive(claimAd, false);
}

void ModalMissionPrize::DoClaimAll() {
    if (claiming_ || granted_)
        return;
    const std::vector<Rules::Entry> entries = EntriesOf(randomPrizes);
    const Rules::Entry total = Rules::Sum(entries);
    prizeCoins = total.coins;
    prizeProps = total.props;
    prizePics = total.pics;
    prizeDiamonds = 0;
    const int leader = Rules::MostCoins(entries);
    // A negative leader means no entry has coins, so everything is granted without a flight.
    if (leader < 0) {
        ClaimPrizes();
        Close();
        return;
    }
    claiming_ = true;
    Ref<ModalMissionPrize> self(this);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].coins <= 0)
            continue;
        std::function<void()> done;
        // Several flights may run, but just the leader's carries the callback, so the grant and
        // the closing happen once. With coins of 20, 0 and 50 and leader 2, gifts 0 and 2 send
        // coins and gift 2's last one grants the whole sum.
        if (i == leader)
            done = [self] {
                if (!self)
                    return;
                self->ClaimPrizes();
                self->Close();
            };
        AnimateCoinTranslate(i, Rules::ClaimAllPieces(entries[i].coins), std::move(done));
    }
}

void ModalMissionPrize::Close() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

void ModalMissionPrize::ClaimPrizes() {
    if (granted_)
        return;
    // Set before any work, so a second call returns at the test above until Show clears the flag
    // for the next prize.
    granted_ = true;
    MissionManager* manager = MissionManager::instance.Get();
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackMissionAward(manager ? manager->dayIdx : 0);
    // The pending prize goes in the save that records the grant: a kill after it pays the rest at
    // the next start, a kill before it leaves the prize to claim again.
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(PENDING_KEY, -1);
    if (manager)
        manager->showMissionPrize = false;
    // Negative amounts become 0 and so make no step. The last field starts at 0 because nothing is
    // paid yet.
    Owed owed{std::max(prizeCoins, 0), std::max(prizeProps, 0), std::max(prizePics, 0), 0};
    prefs.SetString(OWED_KEY, owed.Write());
    if (!prefs.Save())
        Log::Error("mission prize: the preference store could not be saved");
    // Pays the record just saved by the same path a restart would take. The balance text follows,
    // as the coins are in the profile only after this.
    SettleOwed();
    UpdateCoinText();
}

// Pays the steps of the owed record that are not yet marked and returns how many it made, 0 when
// nothing is owed. Without a profile the record stays as it is, for the next start or opening.
int ModalMissionPrize::SettleOwed() {
    auto& prefs = glint::Preferences::Current();
    if (!prefs.HasKey(OWED_KEY))
        return 0;
    UserAgent* user = UserAgent::instance.Get();
    if (!user) {
        Log::Warning("mission prize: owed, but no profile to credit yet");
        return 0;
    }
    Owed owed = Owed::Read(prefs.GetString(OWED_KEY, ""));
    const auto steps = owed.Steps();
    int made = 0;
    // Trace for "50,0,2,0": the steps are coins and pictures. The first pass stores "50,0,2,1" and
    // credits 50 coins; the second deletes the key, since 2 of 2 steps are marked, and unlocks 2
    // pictures. Starting from "50,0,2,1", only the second pass runs.
    for (int k = owed.paid; k < static_cast<int>(steps.size()); ++k) {
        // Each step's mark goes into the save the step itself makes.
        owed.paid = k + 1;
        if (owed.paid == static_cast<int>(steps.size()))
            prefs.DeleteKey(OWED_KEY);
        else
            prefs.SetString(OWED_KEY, owed.Write());
        switch (steps[k]) {
            case 0:
                user->AddCoins(owed.coins, "mission");
                break;
            case 1:
                user->AddProps(owed.props, "mission");
                break;
            default:
                // The mark is saved first: a picture is never unlocked twice over.
                if (!prefs.Save())
                    Log::Error("mission prize: the preference store could not be saved");
                UnlockBonusPictures(owed.pics);
                break;
        }
        ++made;
    }
    // The loop deletes the key at its last step, so it is still here only when the loop had
    // nothing to do, as with "0,0,0,0" or a paid count past the end. Such a record is removed so
    // it is not read again.
    if (prefs.HasKey(OWED_KEY)) {
        prefs.DeleteKey(OWED_KEY);
        if (!prefs.Save())
            Log::Error("mission prize: the preference store could not be saved");
    }
    return made;
}

// ---------------------------------------------------------------- the coin fly

namespace {

glint::Routine FlyCoins(Ref<ModalMissionPrize> self, GameObject* layer, Ref<GameObject> from, Ref<GameObject> to,
                        int pieces, std::function<void()> done) {
    for (int i = 0; i < pieces; ++i) {
        if (!self || !from || !to || !self->makeCoinPiece) {
            co_return;
        }
        GameObject* piece = self->makeCoinPiece(layer);
        if (!piece)
            break;
        // Both ends are read anew for each piece, so coins that start later follow a layout that
        // has moved since the first.
        const glint::Vector3 start = from->transform().position(), dest = to->transform().position();
        piece->transform().SetPosition(start);
        Ref<GameObject> ref(piece);
        const bool last = i == pieces - 1;
        auto move = glint::Tweens::Progress(0.3f, [ref, start, dest](float p) {
            if (GameObject* g = ref.Get())
                g->transform().SetPosition(start + (dest - start) * p);
        });
        move->SetEase(glint::Ease::Smooth).SetTarget(piece);
        // A piece removes itself when it lands, and the last one then calls done. The pieces take
        // equally long, so the last to start is also the last to land.
        move->OnComplete([ref, last, done] {
            if (GameObject* g = ref.Get())
                GameObject::Destroy(g);
            if (last && done)
                done();
        });
        if (!last) {
            // The gaps grow from one frame to 100 ms. With 12 pieces the waits are a frame, then
            // 10, 20 up to 100 ms, about 0.55 seconds in all, and the last coin lands 0.3 seconds
            // after that.
            const int delayMs = std::min(10 * i, 100);
            if (delayMs > 0)
                co_await glint::Wait::Seconds(delayMs / 1000.f);
            else
                co_await glint::Wait::NextFrame();
        }
    }
}

}  // namespace

void ModalMissionPrize::AnimateCoinTranslate(int idx, int pieces, std::function<void()> done) {
    flights_.emplace_back(idx, pieces);
    GameObject* badge = coinTransform.Get();
    // The coins aim at the badge's first child, its icon, or at the badge itself if it has no
    // children. They are placed under the badge's parent, so they are not bound to the gift they
    // leave.
    GameObject* dest = badge && badge->childCount() > 0 ? badge->GetChild(0) : badge;
    GameObject* from = idx >= 0 && idx < static_cast<int>(giftImages.size()) && giftImages[idx]
                           ? giftImages[idx]->gameObject()
                           : nullptr;
    GameObject* layer = badge ? badge->parent() : nullptr;
    // A missing part or no pieces skips the flight but still calls done, because the grant and the
    // closing of the window hang on it.
    if (!dest || !from || !layer || !makeCoinPiece || pieces <= 0) {
        if (done)
            done();
        return;
    }
    StartRoutine(FlyCoins(Ref<ModalMissionPrize>(this), layer, Ref<GameObject>(from), Ref<GameObject>(dest), pieces,
                          std::move(done)));
}

// ---------------------------------------------------------------- layout

namespace {

namespace st = style;

constexpr float CARD_W = 880, CARD_H = 1060;
// Gifts 250 wide set 270 apart leave 20 between them; three steps make 810, which fits the card's
// 880.
constexpr float GIFT_W = 250, GIFT_H = 330, GIFT_STEP = 270, GIFT_Y = 110;

// A gift box that shakes ("doudong") and bursts open ("baokai"): the box and its lid, with the
// sparkles of the opening behind them.
const char* GIFT_SKELETON = R"({
 "slots": [{"name": "glow", "sprite": "sparkles", "scaleX": 0.3, "scaleY": 0.3, "alpha": 0},
           {"name": "box", "sprite": "gift", "y": -10}],
 "animations": [
  {"name": "doudong", "duration": 0.6, "timelines": [
   {"slot": "box", "property": "rotation", "interpolation": "linear", "keys": [[0, 0], [0.1, -10], [0.2, 10], [0.3, -8], [0.4, 8], [0.5, -3], [0.6, 0]]},
   {"slot": "box", "property": "scaleY", "interpolation": "smooth", "keys": [[0, 1], [0.1, 0.92], [0.25, 1.06], [0.6, 1]]}]},
  {"name": "baokai", "duration": 0.6, "timelines": [
   {"slot": "box", "property": "scaleX", "interpolation": "smooth", "keys": [[0, 1], [0.15, 0.85], [0.35, 1.3], [0.6, 1.6]]},
   {"slot": "box", "property": "scaleY", "interpolation": "smooth", "keys": [[0, 1], [0.15, 1.15], [0.35, 1.3], [0.6, 1.6]]},
   {"slot": "box", "property": "alpha", "interpolation": "linear", "keys": [[0.3, 1], [0.6, 0]]},
   {"slot": "glow", "property": "scaleX", "interpolation": "smooth", "keys": [[0.25, 0.3], [0.6, 1.6]]},
   {"slot": "glow", "property": "scaleY", "interpolation": "smooth", "keys": [[0.25, 0.3], [0.6, 1.6]]},
   {"slot": "glow", "property": "alpha", "interpolation": "linear", "keys": [[0.25, 0], [0.35, 1], [0.6, 0]]}]}]
})";

// Draws a skeleton's slots as icon images, following its pose.
class GiftSlots : public glint::Component {
public:
    // Entry i draws slot i of the skeleton, so the list must be filled in slot order. That order
    // also puts the glow behind the box.
    std::vector<Ref<glint::Image>> images;
    glint::SkeletonAnimation* anim = nullptr;
    void Build(GameObject* g, float size) {
        // Needs the SkeletonAnimation on the same object with its data already set: the images are
        // made from the slots present now, and slots added later would have none.
        anim = g->GetComponent<glint::SkeletonAnimation>();
        for (auto& slot : anim->skeleton().slots)
            images.emplace_back(st::IconImage(slot.name.c_str(), g, slot.sprite, {0, 0}, size));
        Follow();
    }
    void OnLateFrame() override { Follow(); }
    void Follow() {
        if (!anim)
            return;
        auto& slots = anim->skeleton().slots;
        for (size_t i = 0; i < slots.size() && i < images.size(); ++i) {
            glint::Image* img = images[i].Get();
            if (!img)
                continue;
            const auto& s = slots[i];
            // Position, scale, rotation, alpha and visibility are copied from the slot every late
            // frame, so a change made to these images by hand lasts until the next one.
            img->rectTransform()->SetAnchoredPosition({s.x, s.y});
            img->transform().localScale = glint::Vector3(s.scaleX, s.scaleY, 1.f);
            img->transform().SetLocalEulerAngles({0, 0, s.rotation});
            glint::Color c = glint::Color::White();
            c.a = s.alpha;
            img->SetColor(c);
            img->SetEnabled(s.visible);
        }
    }
};

// The same icon in grey, its edges kept.
std::shared_ptr<glint::Sprite> GreySprite(const std::shared_ptr<glint::Sprite>& sprite) {
    if (!sprite || !sprite->texture())
        return sprite;
    const glint::Rect r = sprite->rect();
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    std::vector<glint::Color32> px = sprite->texture()->GetPixels32(static_cast<int>(r.x), static_cast<int>(r.y), w, h);
    // If the pixels read do not match the rectangle, the coloured sprite is returned instead of
    // one built from a wrong buffer.
    if (px.size() != static_cast<size_t>(w) * h)
        return sprite;
    for (auto& c : px) {
        const float lum = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.f;
        // Squeezes brightness into a light band: black becomes 120 and white about 230, so dark
        // icons turn pale too. Blue gets 10 more for a cool tint, and alpha is kept, which
        // preserves the outline.
        const auto v = static_cast<uint8_t>(std::clamp(120.f + 110.f * lum, 0.f, 255.f));
        c = {v, v, static_cast<uint8_t>(std::min(255, v + 10)), c.a};
    }
    auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    t->SetPixels32(px);
    t->Apply(false);
    return glint::Sprite::FromTexture(t);
}

}  // namespace

ModalMissionPrize* BuildModalMissionPrize(GameObject* canvas) {
    st::Dialog d = st::DialogFrame("ModalMissionPrize", canvas, "mission_prize_title", {CARD_W, CARD_H});
    GameObject* card = d.card;

    // The hint stands where the claim buttons come once a gift is open.
    glint::Text* hint = st::PhraseLabel("GiftHint", card, "mission_prize_hint", st::BUTTON, st::TEXT_SECONDARY,
                                        {0, -CARD_H / 2 + 250}, {CARD_W - 2 * st::MARGIN, 80}, true);

    // The three gifts.
    GameObject* giftsObj = st::Node("Gifts", card, {0, GIFT_Y}, {3 * GIFT_STEP, GIFT_H});
    auto* m = d.root->AddComponent<ModalMissionPrize>();
    m->window = Ref<glint::Window>(d.window);
    // ShowEntry picks from this list by its index constants, and Show takes the last one as the
    // closed gift, so the order matters and a new prize picture must not go at the end.
    m->prizeSprites = {st::Icon("coin"), st::Icon("palette"), st::Icon("wand"), st::Icon("gem"), st::Icon("gift")};
    auto parsed = glint::SkeletonData::FromJson(GIFT_SKELETON);
    if (!parsed.ok)
        Log::ErrorF("mission prize: gift animation: {}", parsed.error);
    Ref<ModalMissionPrize> self(m);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Gift" + std::to_string(i);
        GameObject* g = st::Node(name.c_str(), giftsObj, {(i - 1) * GIFT_STEP, 0}, {GIFT_W, GIFT_H});
        st::Sliced(g, "card", st::THUMB_RADIUS, st::REWARD_BG);
        auto* button = g->AddComponent<glint::Button>();
        button->transition = glint::Selectable::Transition::Scale;
        button->pressedScale = 0.96f;
        GameObject* giftRef = g;
        button->onClick.AddListener([self, giftRef] { self ? self->OnGiftClick(giftRef) : void(); });

        GameObject* animObj = st::Node("Anim", g, {0, 20}, {200, 200});
        auto* anim = animObj->AddComponent<glint::SkeletonAnimation>();
        // The data goes in before GiftSlots is built, as Build creates one image for each slot it
        // finds. If the JSON did not parse, the error is logged and the dialog is still built.
        if (parsed.ok)
            anim->SetData(parsed.data);
        animObj->AddComponent<GiftSlots>()->Build(animObj, 200);

        glint::Image* img = st::IconImage("Image", g, "gift", {0, 30}, 150);
        img->raycastTarget = false;
        img->gameObject()->SetActive(false);
        // The label sits on a dark pill so white and the highlight both read on the cream card.
        GameObject* pill = st::Node("Amount", g, {0, -GIFT_H / 2 + 56}, {170, 72});
        st::Sliced(pill, "pill", 36, st::Hex(0x2B2A3A, 0.85f))->raycastTarget = false;
        glint::Text* label = st::Label("Label", pill, "", st::BODY, glint::Color::White(), {0, 0}, {160, 64}, true);

        // The four lists run in parallel: index i means the same gift in all of them, and equals
        // its child index under the gifts' parent.
        m->gifts.emplace_back(g);
        m->giftImages.emplace_back(img);
        m->giftLabels.emplace_back(label);
        m->giftAnimateGroup.emplace_back(anim);
    }

    // After a gift opened: claim all by video, or just the opened one.
    GameObject* claimAd = st::Node("ClaimAd", card, {0, -CARD_H / 2 + 230}, {st::BUTTON_W, 300});
    glint::Button* all = st::PillButton("ClaimAll", claimAd, "mission_claim_all", st::BRAND, "video", false);
    glint::RectTransform::Of(all->gameObject())->SetAnchoredPosition({0, 70});
    glint::Button* one = st::PillButton("Claim", claimAd, "mission_claim_one", st::CARD, "", true);
    glint::RectTransform::Of(one->gameObject())->SetAnchoredPosition({0, -80});
    // After the video: everything at once.
    glint::Button* collect = st::PillButton("Collect", card, "mission_claim", st::REWARD, "", false);
    glint::RectTransform::Of(collect->gameObject())->SetAnchoredPosition({0, -CARD_H / 2 + 260});
    all->onClick.AddListener([self] { self ? self->ClaimAll() : void(); });
    one->onClick.AddListener([self] { self ? self->Claim() : void(); });
    collect->onClick.AddListener([self] { self ? self->DoClaimAll() : void(); });
    claimAd->SetActive(false);
    collect->gameObject()->SetActive(false);

    // The coin balance at the top of the screen, where the coins fly.
    GameObject* badge = st::Node("CoinBadge", d.window->gameObject(), {0, -200}, {320, 104}, {0.5f, 1.f});
    st::Sliced(badge, "pill", 52, st::CARD)->raycastTarget = false;
    // Child 0 is the icon: the coins' destination.
    st::IconImage("Icon", badge, "coin", {-104, 0}, 80);
    glint::Text* coins = st::Label("Count", badge, "0", st::BODY, st::TEXT, {36, 0}, {200, 80}, true);

    m->giftsLayout = Ref<GameObject>(giftsObj);
    m->giftHint = Ref<GameObject>(hint->gameObject());
    m->claim = Ref<GameObject>(collect->gameObject());
    m->claimAd = Ref<GameObject>(claimAd);
    m->watchAdButton = Ref<glint::Button>(all);
    m->coinTransform = Ref<GameObject>(badge);
    m->coinText = Ref<glint::Text>(coins);
    m->grayMaterial = [](glint::Image& img, bool gray) {
        // The prize sprite is kept; its grey copy shows while the gift is not the player's.
        auto current = img.sprite();
        // Grey replaces the sprite by a new grey copy, while the other branch resets just the
        // colour. A caller turning grey off has to set the sprite itself, as Show and Reveal do.
        if (gray) {
            img.SetSprite(GreySprite(current));
            img.SetColor({1, 1, 1, 0.9f});
        } else {
            img.SetColor(glint::Color::White());
        }
    };
    // Makes one coin for FlyCoins, which places it, moves it and destroys it on landing. It takes
    // no taps, so coins in flight do not cover the buttons.
    m->makeCoinPiece = [](GameObject* parent) {
        GameObject* g = st::Node("CoinPiece", parent, {0, 0}, {64, 64});
        auto* img = g->AddComponent<glint::Image>();
        img->SetSprite(st::Icon("coin"));
        img->raycastTarget = false;
        return g;
    };

    CloseWindowAtOnce(d.window);
    return m;
}

}  // namespace glintwork
