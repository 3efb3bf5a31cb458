/*
 * Builds and fills two dialogs about earning ad-free play with rewarded videos: one shows progress
 * towards a daily and a lasting goal, the other congratulates on reaching one. The builders create
 * the component on an inactive root, set its references, attach the window listeners and only then
 * activate it, because OnCreated may need those references. Opening the window calls UpdateState,
 * so texts, bars and pictures are worked out at each opening and not at build time. Goals and
 * counts come from RemoteControl; without it the default goals are shown, and the progress dialog
 * counts 0 videos.
 */
#include "economy/ModalRemoveAds.h"

#include "economy/AdFreeProgress.h"
#include "economy/ModalObtain.h"

#include "shell/CloseWindow.h"
#include "shell/DecoLook.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

namespace st = style;

// The numbers of the goals' lines and of the congratulation.
constexpr const char* DAILY_COLOUR = "#01A322";
constexpr const char* FOREVER_COLOUR = "#9900AD";

void SetText(const glint::Ref<glint::Text>& t, const std::string& s) {
    if (glint::Text* x = t.Get())
        x->SetText(s);
}

// The goals as the online parameters set them; RemoteControl's defaults stand in without it.
struct Goals {
    AdFreeGoal daily, forever;
};

// Warns about a goal of 0 or less but returns it unchanged, so AdFreeGoal::Of has to cope with
// such a value.
int CheckedThreshold(int threshold, const char* name) {
    if (threshold <= 0)
        Log::WarningF("ad-free goal {} is {}: shown as reached", name, threshold);
    return threshold;
}

// The two goals use different counters: today's videos for the daily goal, the running total for
// the lasting one.
Goals ReadGoals() {
    RemoteControl* rc = RemoteControl::instance.Get();
    if (!rc) {
        Log::Warning("ad-free progress: no advertisement pacing, no videos counted");
        // A default-constructed object serves just to read its goal values; the counts are passed
        // as 0.
        const RemoteControl defaults;
        return {AdFreeGoal::Of(0, defaults.rewarded_to_removeads_daily),
                AdFreeGoal::Of(0, defaults.rewarded_to_removeads_forever)};
    }
    return {AdFreeGoal::Of(rc->todayCount(),
                           CheckedThreshold(rc->rewarded_to_removeads_daily, "rewarded_to_removeads_daily")),
            AdFreeGoal::Of(rc->rewardVideoCount(),
                           CheckedThreshold(rc->rewarded_to_removeads_forever, "rewarded_to_removeads_forever"))};
}

// Sets the size of the fill, not of the track behind it. Of a full width of 720, a fraction of
// 0.25 gives a fill 180 wide.
void SetBar(const glint::Ref<glint::Image>& bar, float width, float height) {
    if (glint::Image* b = bar.Get()) {
        // Hidden at 0, so nothing watched shows a bare track.
        b->gameObject()->SetActive(width > 0.f);
        glint::RectTransform::Of(b->gameObject())->SetSizeDelta({width, height});
    }
}

}  // namespace

// ---------------------------------------------------------------- progress

void ModalRemoveAds::OnCreated() {
    // Takes the full size from the layout before UpdateState first changes the width. Today's bar
    // serves for both, since BuildGoal makes them equally large; bars of different sizes would
    // need a measure each.
    if (glint::Image* bar = todayProgress.Get()) {
        const glint::Vector2 size = glint::RectTransform::Of(bar->gameObject())->sizeDelta();
        progressMaxWidth = size.x;
        progressHeight = size.y;
    }
}

void ModalRemoveAds::OnDestroyed() {
    Dispose();
}

// Reads goals and counts afresh at each opening. While the dialog stays open nothing here
// refreshes it, so texts, bars and the button keep this state until the next call.
void ModalRemoveAds::UpdateState() {
    const Goals goals = ReadGoals();
    // The fallback phrase has no space before {0}; the " x" argument brings one along.
    SetText(todayText2, Utils::ReplaceWithNumber(st::PhraseOr("mission_watch_ad", "Watch videos{0} today"),
                                                 goals.daily.threshold, DAILY_COLOUR, " x"));
    SetText(foreverText2, Utils::ReplaceWithNumber(st::PhraseOr("mission_watch_ad2", "Watch videos{0} in all"),
                                                   goals.forever.threshold, FOREVER_COLOUR, " x"));
    SetText(todayText, goals.daily.CountText());
    SetText(foreverText, goals.forever.CountText());
    SetBar(todayProgress, progressMaxWidth * goals.daily.fraction, progressHeight);
    SetBar(foreverProgress, progressMaxWidth * goals.forever.fraction, progressHeight);
    // With no video ready the button stays visible but cannot be pressed.
    if (glint::Button* b = button.Get())
        b->SetInteractable(Facade::platformMethods().HasVideo());
    // Reported at each fill, whether or not the button can be pressed.
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackAdButtonShow(PLACEMENT);
}

// Leaves the dialog open and its counts as they are; a video counted meanwhile appears at the next
// opening.
void ModalRemoveAds::ShowVideo() {
    // The video earns nothing here; the video service refuses a missing reward action.
    ModalObtain::PlayVideo(
        PLACEMENT, [] {}, nullptr);
}

// Runs both when the window closes and when the component is destroyed; the reset makes a second
// call do nothing.
void ModalRemoveAds::Dispose() {
    if (cts)
        cts->Cancel();
    cts.reset();
}

// ---------------------------------------------------------------- congratulation

void ModalCongratulation::OnCreated() {
    instance = glint::Ref<ModalCongratulation>(this);
}

void ModalCongratulation::OnDestroyed() {
    // Clears the shared reference only if it still points here, so a newer dialog stays
    // registered.
    if (instance.Get() == this)
        instance.Reset();
}

void ModalCongratulation::Show(bool day) {
    // Must be set before TurnOn, because opening the window runs UpdateState, which reads it.
    oneday = day;
    if (glint::Window* w = window.Get())
        w->TurnOn();
}

void ModalCongratulation::UpdateState() {
    const size_t entry = oneday ? 0 : 1;
    // The size check leaves the picture as it is when the list is shorter than expected.
    if (glint::Image* i = image.Get(); i && entry < sprites.size()) {
        i->SetSprite(sprites[entry]);
        // Takes the size from the sprite, so the 192 by 192 given in the builder does not decide
        // how large the picture is.
        i->SetNativeSize();
    }
    RemoteControl* rc = RemoteControl::instance.Get();
    // Built even when rc exists, because the reference below may bind to it and it has to live as
    // long as that reference.
    const RemoteControl defaults;
    const RemoteControl& goals = rc ? *rc : defaults;
    // This is the goal, not the number of videos watched: after 8 videos towards a goal of 6 the
    // text says 6.
    const int videos = oneday ? goals.rewarded_to_removeads_daily : goals.rewarded_to_removeads_forever;
    const std::string phrase = oneday ? st::PhraseOr("congratulation_detail2", "{0} videos watched: no ads today")
                                      : st::PhraseOr("congratulation_detail", "{0} videos watched: no more ads");
    SetText(detailText, Utils::ReplaceWithNumber(phrase, videos, DAILY_COLOUR, ""));
}

// ---------------------------------------------------------------- layout

namespace {

constexpr float GOAL_W = 784, GOAL_H = 248;
// The bar is 64 narrower than the panel, which leaves 32 on both sides, the same inset the icon
// and the count use.
constexpr float BAR_W = 720, BAR_H = 40;

// The parts of a goal that change later, handed back so the builder can wire them into the dialog.
struct GoalBlock {
    glint::Text* line = nullptr;   // what the goal takes
    glint::Text* count = nullptr;  // "3/6"
    glint::Image* bar = nullptr;
};

// One goal on a soft panel: its heading and count, what it takes, and the bar.
GoalBlock BuildGoal(const char* name, GameObject* card, float y, const char* headingKey, const char* icon,
                    glint::Color tint, glint::Color barColour) {
    GameObject* panel = st::Node(name, card, {0, y}, {GOAL_W, GOAL_H});
    st::Sliced(panel, "card", st::THUMB_RADIUS, tint)->raycastTarget = false;
    // Positions are measured from the panel's centre: -784 / 2 + 32 = -360, the left edge of the
    // icon.
    const float left = -GOAL_W / 2 + 32;
    st::IconImage("Icon", panel, icon, {left + 32, 72}, 64);
    GoalBlock g;
    // Centred at -72 and 400 wide, the heading runs from -272 to 128; the count runs from 160 to
    // 360, so the two do not meet.
    st::PhraseLabel("Heading", panel, headingKey, st::BODY, st::TEXT, {left + 88 + 200, 72}, {400, 64}, true,
                    glint::TextAnchor::MiddleLeft);
    g.count = st::Label("Count", panel, "", st::BODY, st::TEXT, {GOAL_W / 2 - 32 - 100, 72}, {200, 64}, true,
                        glint::TextAnchor::MiddleRight);
    g.line = st::Label("Line", panel, "", st::CAPTION, st::TEXT_SECONDARY, {0, 2}, {BAR_W, 52}, false,
                       glint::TextAnchor::MiddleLeft);
    GameObject* track = st::Node("Track", panel, {0, -70}, {BAR_W, BAR_H});
    st::Sliced(track, "pill", BAR_H / 2, st::Hex(0xFFFFFF))->raycastTarget = false;
    GameObject* fill = st::Node("Bar", track, {0, 0}, {BAR_W, BAR_H}, {0, 0.5f});
    // Anchor and pivot both lie on the track's left edge, so a change of width moves just the
    // right end. With a centred pivot the fill would stick out of the track on the left.
    glint::RectTransform::Of(fill)->SetPivot({0, 0.5f});
    g.bar = st::Sliced(fill, "pill", BAR_H / 2, barColour);
    g.bar->raycastTarget = false;
    return g;
}

// The pictures of the congratulation: the atlas icons drawn three times their size.
std::shared_ptr<glint::Sprite> Art(const char* icon) {
    // A missing icon gives null, which then stands as an empty entry in the sprites list.
    auto s = st::Icon(icon);
    if (!s)
        return nullptr;
    // Fewer pixels per unit make a larger sprite: 64 pixels at 100 per unit measure 0.64 units, at
    // 33.3 about 1.92.
    return glint::Sprite::Create(s->texture(), s->rect(), s->pivot(), s->pixelsPerUnit() / 3.f);
}

}  // namespace

ModalRemoveAds* BuildModalRemoveAds(GameObject* canvas) {
    constexpr glint::Vector2 CARD{880, 1180};
    st::Dialog d = st::DialogFrame("ModalRemoveAds", canvas, "remove_ads_title", CARD);
    // The references are set before the dialog's creation reads the bar's size.
    d.root->SetActive(false);

    GameObject* art = st::Node("Art", d.card, {0, 330}, {280, 200});
    st::Sliced(art, "card", st::CARD_RADIUS, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", art, "ad", {-6, 6}, 136);
    st::IconImage("No", art, "close", {64, -52}, 72);

    GoalBlock today = BuildGoal("Today", d.card, 70, "remove_ads_today", "calendar", st::Hex(0xEEF9F1), st::SUCCESS);
    GoalBlock forever = BuildGoal("Forever", d.card, -210, "remove_ads_forever", "crown", st::Hex(0xF1EEFF), st::BRAND);

    glint::Button* watch = st::PillButton("Watch", d.card, "watch_video", st::BRAND, "video", false);
    // The card's lower edge is at -1180 / 2 = -590; adding the margin and half the button's height
    // leaves exactly the margin below the button.
    glint::RectTransform::Of(watch->gameObject())
        ->SetAnchoredPosition({0, -CARD.y / 2 + st::MARGIN + st::PRIMARY_H / 2});
    AddDisabledLook(watch, st::BRAND);

    auto* dialog = d.root->AddComponent<ModalRemoveAds>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->todayText = glint::Ref<glint::Text>(today.count);
    dialog->todayText2 = glint::Ref<glint::Text>(today.line);
    dialog->foreverText = glint::Ref<glint::Text>(forever.count);
    dialog->foreverText2 = glint::Ref<glint::Text>(forever.line);
    dialog->todayProgress = glint::Ref<glint::Image>(today.bar);
    dialog->foreverProgress = glint::Ref<glint::Image>(forever.bar);
    dialog->button = glint::Ref<glint::Button>(watch);

    // The listeners hold a Ref and test it, so an event arriving after the dialog is gone does
    // nothing.
    glint::Ref<ModalRemoveAds> ref(dialog);
    watch->onClick.AddListener([ref] {
        if (ModalRemoveAds* x = ref.Get())
            x->ShowVideo();
    });
    d.window->onOn.AddListener([ref] {
        if (ModalRemoveAds* x = ref.Get())
            x->UpdateState();
    });
    d.window->onOff.AddListener([ref] {
        if (ModalRemoveAds* x = ref.Get())
            x->Dispose();
    });
    // Creation runs now, with todayProgress set. Activated before that, the dialog would keep a
    // full width of 0 and both bars would stay hidden.
    d.root->SetActive(true);
    // The root stays active and just the window is closed, so TurnOn alone opens the dialog later.
    CloseWindowAtOnce(d.window);
    return dialog;
}

ModalCongratulation* BuildModalCongratulation(GameObject* canvas) {
    constexpr glint::Vector2 CARD{880, 860};
    st::Dialog d = st::DialogFrame("ModalCongratulation", canvas, "congratulation_title", CARD);
    d.root->SetActive(false);

    // The picture on a warm disc with a few sparkles.
    GameObject* art = st::Node("Art", d.card, {0, 90}, {320, 320});
    auto* disc = art->AddComponent<glint::Image>();
    disc->SetSprite(st::DiscSprite(0));
    disc->SetColor(st::REWARD_BG);
    disc->raycastTarget = false;
    st::IconImage("Sparkle", art, "sparkles", {-130, 110}, 80);
    st::IconImage("Sparkle2", art, "sparkles", {130, -100}, 64);
    GameObject* picture = st::Node("Image", art, {0, 0}, {192, 192});
    auto* image = picture->AddComponent<glint::Image>();
    image->raycastTarget = false;

    glint::Text* detail =
        st::Label("Detail", d.card, "", st::BODY, st::TEXT, {0, -130}, {CARD.x - 2 * st::MARGIN, 72}, false);

    glint::Button* ok = st::PillButton("Ok", d.card, "congratulation_ok", st::BRAND, "", false, 480);
    glint::RectTransform::Of(ok->gameObject())->SetAnchoredPosition({0, -CARD.y / 2 + st::MARGIN + st::PRIMARY_H / 2});

    auto* dialog = d.root->AddComponent<ModalCongratulation>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->image = glint::Ref<glint::Image>(image);
    // The order matches the index UpdateState derives from oneday; swapped entries would show the
    // wrong picture.
    dialog->sprites = {Art("calendar"), Art("crown")};
    dialog->detailText = glint::Ref<glint::Text>(detail);

    // Closing needs the window alone, so the button keeps a reference to that and not to the
    // dialog.
    glint::Ref<glint::Window> window(d.window);
    ok->onClick.AddListener([window] {
        if (glint::Window* w = window.Get())
            w->TurnOff();
    });
    glint::Ref<ModalCongratulation> ref(dialog);
    // The picture and text have no content until this first runs.
    d.window->onOn.AddListener([ref] {
        if (ModalCongratulation* x = ref.Get())
            x->UpdateState();
    });
    d.root->SetActive(true);
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
