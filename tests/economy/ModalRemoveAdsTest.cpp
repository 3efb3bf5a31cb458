/*
 * Checks the dialog that counts watched videos towards a day without ads and towards no ads at
 * all, and the one that announces a goal reached. Goals and counts live in RemoteControl; the
 * dialogs read them when they are shown, so a test sets them first and opens the window
 * afterwards. The video button plays a placement and reports whether a video was there, but the
 * dialog itself neither pays nor counts. Closing it cancels the work it waits for. Without a
 * RemoteControl both dialogs fall back to goals of their own.
 */
#include "VideoDialogTestSupport.h"

#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "economy/ModalRemoveAds.h"

#include "engine/core/Task.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace glintwork::testing {
namespace {

using glint::Button;

// Both ad-free dialogs on the canvas, the advertisement pacing that holds the goals and the
// counted videos, an analytics tracker on the test's SDK and a video the test answers.
class ModalRemoveAdsTest : public VideoDialogTest {
protected:
    // The order matters: the resolver is set again after the tracker is added, and the pacing and
    // the dialogs come later, so that they meet the test's SDK.
    void SetUp() override {
        VideoDialogTest::SetUp();
        tracker = services->AddComponent<EventTracker>();
        // The tracker brings up the real SDK front; the test's stays the one answering.
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        rc = services->AddComponent<RemoteControl>();
        removeAds = BuildModalRemoveAds(canvasObject);
        congratulation = BuildModalCongratulation(canvasObject);
        engine->Run(1);
    }

    // The videos counted today and in all, as a later start reads them.
    void SetCounts(int today, int ever) {
        // Today's count sits in a map under today's key, the total in the preferences. Init comes
        // last to take both up; it leaves the goals alone, so a test may set those before calling
        // this.
        rc->adCountMap[rc->todayKey] = today;
        prefs->SetInt("rewardVideoCount", ever);
        rc->Init();
    }
    void Open() {
        removeAds->window->TurnOn();
        // Half a second lets the window finish its opening move before sizes and texts are read.
        Step(0.5f);
    }
    void CloseAll() {
        removeAds->window->TurnOff();
        congratulation->window->TurnOff();
        Step(0.5f);
    }
    static float Width(const glint::Ref<glint::Image>& bar) {
        // A bar without progress may be switched off instead of shrunk, and its rectangle could
        // then still have a width, so a hidden bar counts as 0.
        return bar->gameObject()->activeInHierarchy() ? glint::RectTransform::Of(bar->gameObject())->rect().width : 0.f;
    }
    static Button* CloseOf(glint::Window* w) { return w->gameObject()->Find("Card/Close")->GetComponent<Button>(); }
    std::vector<std::string> ButtonShows() const {
        std::vector<std::string> out;
        // Keeps the order of the events. A missing field reads as an empty string, so it shows up
        // as a mismatch in the comparison.
        for (const auto& e : sdk->events)
            if (e.key == "ad_btnshow")
                out.push_back(e.params.value("ad_id", "") + " " + e.params.value("flags", ""));
        return out;
    }

    EventTracker* tracker = nullptr;
    RemoteControl* rc = nullptr;
    ModalRemoveAds* removeAds = nullptr;
    ModalCongratulation* congratulation = nullptr;
};

TEST_F(ModalRemoveAdsTest, OpeningShowsBothGoalsAsCountsAndBars) {
    ASSERT_FALSE(removeAds->window->on()) << "built closed";
    // The full width is taken from the dialog, so the shares below hold whatever size the bars are
    // built with.
    const float full = removeAds->progressMaxWidth;
    ASSERT_GT(full, 0.f);
    EXPECT_GT(removeAds->progressHeight, 0.f);
    struct Case {
        const char* name;
        int today, ever, daily, forever;
        const char* todayText;
        const char* foreverText;
        float todayShare, foreverShare;
    };
    // Counts stop at the goal: 8 videos of 6 read "6/6" with a full bar. A goal of 0 or below is
    // shown as 0 and counts as reached, so -1 gives "0/0" and a full bar, with no division by
    // zero.
    const Case cases[] = {
        {"nothing watched", 0, 0, 6, 26, "0/6", "0/26", 0.f, 0.f},
        {"under way", 3, 13, 6, 26, "3/6", "13/26", 0.5f, 0.5f},
        {"both reached", 6, 26, 6, 26, "6/6", "26/26", 1.f, 1.f},
        {"past both", 8, 40, 6, 26, "6/6", "26/26", 1.f, 1.f},
        {"goals of 0 and below", 2, 5, 0, -1, "0/0", "0/0", 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window has to be off before it is opened again, since the new numbers are taken up
        // when it turns on.
        CloseAll();
        rc->rewarded_to_removeads_daily = c.daily;
        rc->rewarded_to_removeads_forever = c.forever;
        SetCounts(c.today, c.ever);
        Open();
        EXPECT_EQ(removeAds->todayText->text(), c.todayText);
        EXPECT_EQ(removeAds->foreverText->text(), c.foreverText);
        EXPECT_NEAR(Width(removeAds->todayProgress), full * c.todayShare, 0.5f);
        EXPECT_NEAR(Width(removeAds->foreverProgress), full * c.foreverShare, 0.5f);
        EXPECT_FLOAT_EQ(glint::RectTransform::Of(removeAds->foreverProgress->gameObject())->rect().height,
                        removeAds->progressHeight);
    }
    // The lines name what each goal takes, its number in the goal's colour.
    rc->rewarded_to_removeads_daily = 6;
    // The last case left the goals at 0 and -1, so both are set again before the lines are read.
    rc->rewarded_to_removeads_forever = 26;
    CloseAll();
    Open();
    EXPECT_EQ(removeAds->todayText2->text(), "Watch videos<color=#01A322> x6</color> today");
    EXPECT_EQ(removeAds->foreverText2->text(), "Watch videos<color=#9900AD> x26</color> in all");
}

TEST_F(ModalRemoveAdsTest, TheVideoButtonFollowsTheVideoAndReportsItsShowing) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "a video ready" : "no video");
        CloseAll();
        sdk->hasVideo = ready;
        Open();
        EXPECT_EQ(removeAds->button->interactable(), ready);
    }
    // Each opening reports once, in order, so closing the dialog between the two passes adds no
    // event.
    EXPECT_EQ(ButtonShows(), (std::vector<std::string>{"remove_advertising has_ad", "remove_advertising no_ad"}));
}

TEST_F(ModalRemoveAdsTest, AWatchedVideoPlaysItsPlacementAndChangesNothing) {
    SetCounts(2, 10);
    Open();
    const Wallet before = Balance();
    removeAds->button->onClick.Invoke();
    EXPECT_EQ(video.placements, std::vector<std::string>{"remove_advertising"});
    video.Pay();
    Step(0.5f);
    EXPECT_FALSE(dialog->isOpen()) << "no reward to claim";
    EXPECT_EQ(Balance(), before);
    EXPECT_TRUE(removeAds->window->on());
    // Both counts stay as they were although the video paid: adding to them is not the dialog's
    // work.
    EXPECT_EQ(rc->todayCount(), 2);
    EXPECT_EQ(rc->rewardVideoCount(), 10);

    // A skipped one too.
    removeAds->button->onClick.Invoke();
    video.Skip();
    Step(0.5f);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Balance(), before);
}

TEST_F(ModalRemoveAdsTest, ClosingHidesTheDialogAndCancelsWhatItWaitsFor) {
    Open();
    // The test keeps its own reference, because the dialog drops its source on closing and the
    // cancelled state could not be read otherwise.
    auto source = std::make_shared<glint::CancellationTokenSource>();
    removeAds->cts = source;
    CloseOf(removeAds->window.Get())->onClick.Invoke();
    Step(0.5f);
    EXPECT_FALSE(removeAds->window->on());
    EXPECT_TRUE(source->IsCancellationRequested());
    EXPECT_EQ(removeAds->cts, nullptr);
    removeAds->Dispose();  // nothing left to cancel
    EXPECT_EQ(removeAds->cts, nullptr);
}

TEST_F(ModalRemoveAdsTest, TheCongratulationShowsTheGoalReachedWithItsVideos) {
    ASSERT_EQ(ModalCongratulation::instance.Get(), congratulation);
    ASSERT_EQ(congratulation->sprites.size(), 2u);
    rc->rewarded_to_removeads_daily = 5;
    rc->rewarded_to_removeads_forever = 30;
    struct Case {
        bool oneday;
        size_t sprite;
        const char* detail;
    };
    // Sprite 0 belongs to the day and sprite 1 to the lasting goal. The number in the text is the
    // goal set above, not the count of videos watched.
    const Case cases[] = {
        {true, 0, "<color=#01A322>5</color> videos watched: no ads today"},
        {false, 1, "<color=#01A322>30</color> videos watched: no more ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneday ? "a day" : "for good");
        CloseAll();
        congratulation->Show(c.oneday);
        Step(0.5f);
        ASSERT_TRUE(congratulation->window->on());
        EXPECT_EQ(congratulation->oneday, c.oneday);
        const auto& sprite = congratulation->sprites[c.sprite];
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(congratulation->image->sprite(), sprite);
        const glint::Rect r = glint::RectTransform::Of(congratulation->image->gameObject())->rect();
        // Native size is the sprite's width times 100 over its pixels per unit: 300 pixels at 200
        // per unit give 150.
        EXPECT_FLOAT_EQ(r.width, sprite->rect().width * 100.f / sprite->pixelsPerUnit()) << "at its native size";
        EXPECT_EQ(congratulation->detailText->text(), c.detail);
    }
    // Its own button and the close both put it away.
    for (const char* path : {"Card/Ok", "Card/Close"}) {
        SCOPED_TRACE(path);
        congratulation->Show(true);
        Step(0.5f);
        congratulation->window->gameObject()->Find(path)->GetComponent<Button>()->onClick.Invoke();
        Step(0.5f);
        EXPECT_FALSE(congratulation->window->on());
    }
}

TEST_F(ModalRemoveAdsTest, WithoutThePacingTheDialogsShowTheBuiltInGoals) {
    glint::GameObject::Destroy(rc);
    rc = nullptr;
    // Destroy takes effect as the engine runs on, so time has to pass before the instance reads as
    // null. The fixture's pointer is cleared by hand.
    Step(0.1f);
    ASSERT_EQ(RemoteControl::instance.Get(), nullptr);
    Open();
    EXPECT_EQ(removeAds->todayText->text(), "0/6");
    EXPECT_EQ(removeAds->foreverText->text(), "0/26");
    congratulation->Show(false);
    Step(0.5f);
    EXPECT_EQ(congratulation->detailText->text(), "<color=#01A322>26</color> videos watched: no more ads");
}

}  // namespace
}  // namespace glintwork::testing
