/*
 * Drives the daily sign-in dialog through the fixture's fake clock, held video and real reward
 * dialog, checking what it offers and what it pays. A test first sets the profile, then shows the
 * dialog, then calls its click handlers directly, so a handler is exercised even while its button
 * is hidden. A claim records the day at once, but the coins arrive only when the reward dialog
 * that it opens is closed. A doubled claim waits for the video's answer before it does either.
 * Restarts and a killed run check that day and coins each reach the store once.
 */
#include "VideoDialogTestSupport.h"

#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"

#include <csignal>

namespace glintwork::testing {
namespace {

constexpr int64_t DAY = 86400000LL;
constexpr int START_COINS = 300;

class ModalSignTest : public VideoDialogTest {
protected:
    // The profile as the last claim left it: signDays, and whether today is still to claim.
    void Profile(int signDays, bool canSign) {
        // Only the fields in memory change here; a test that needs the profile in the store has to
        // write it there itself.
        user->signDays = signDays;
        // Yesterday noon, or an hour ago today.
        user->lastSignTime = canSign ? T0 - DAY : T0 - 3600000LL;
        // Guards the helper's own arithmetic: if the two times above stopped falling on different
        // days, the tests would run on the wrong profile. A failure leaves only this helper, not
        // the calling test.
        ASSERT_EQ(user->CanSign(), canSign);
    }
    // The step lets the opening settle before a test reads the cells. The close action is handed
    // over once per opening and is empty unless a test counts it.
    void Open(std::function<void()> close = nullptr) {
        sign->Show(std::move(close));
        Step(0.3f);
    }
    // Asks for activity in the hierarchy, so a button that is itself active under a hidden parent
    // counts as not shown.
    bool Shown(const glint::Ref<glint::Button>& b) const { return b && b->gameObject()->activeInHierarchy(); }
    // A cell that is absent reads as unsigned, so the comparison with the expected list fails
    // instead of the test crashing on a null pointer.
    std::vector<bool> SignedCells() const {
        std::vector<bool> out;
        for (int i = 0; i < 7; ++i) {
            CellSign* cell = sign->Cell(i);
            out.push_back(cell && cell->doneBadge->activeSelf());
        }
        return out;
    }
    // Returns the one highlighted day, counted from 0, or -1 for none. With cells 3 and 5 both
    // lit, found goes from 3 to -2 and stays there, so no expected day can match by chance.
    int Highlighted() const {
        int found = -1;
        for (int i = 0; i < 7; ++i)
            if (sign->Cell(i)->bg2->gameObject()->activeSelf())
                found = found == -1 ? i : -2;  // -2: more than one
        return found;
    }
};

TEST_F(ModalSignTest, TheCalendarHasSevenNumberedDaysInTwoRows) {
    ASSERT_EQ(sign->days.size(), 7u);
    const char* numbers[] = {"01", "02", "03", "04", "05", "06", "07"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sign->Cell(i)->day->text(), numbers[i]);
        EXPECT_EQ(sign->days[i]->gameObject()->parent()->name(), i < 4 ? "Group" : "Group2");
    }
    for (const char* path :
         {"ModalSign/Window/Card/Claim", "ModalSign/Window/Card/DoubleClaim", "ModalSign/Window/Card/Close"})
        EXPECT_NE(canvasObject->Find(path), nullptr) << path;
}

// One opening of the dialog. The index counts from 0, so day 4 is 3, and it reaches 7 when a full
// week was claimed today. The next coin count is the day after the offered one: 3 offers 300 and
// then 100, while 6 wraps round to day 1's 50.
struct OfferCase {
    const char* name;
    int signDays;
    bool canSign;
    bool previousTable;
    int index, coinCount, nextCoinCount;
    int signedDays;  // the first n cells show as signed
    bool claimable;  // claim buttons, else the "claimed" one
};

// The cases run in order on one dialog, each opening over what the last one left.
TEST_F(ModalSignTest, EachOpeningOffersTheDayTheProfileHasReached) {
    // The offered index is signDays modulo 7: 13 gives 6 and 7 gives 0 on a new day. The exception
    // is a full week with nothing left to claim, where 7 and 14 give 7, so all seven cells stay
    // signed and the coin count is 0.
    const OfferCase cases[] = {
        {"a new player gets day 1", 0, true, false, 0, 50, 300, 0, true},
        {"three days claimed: day 4", 3, true, false, 3, 300, 100, 3, true},
        {"day 4 with the previous table", 3, true, true, 3, 200, 200, 3, true},
        {"day 3 claimed today: day 4's coins, nothing to claim", 3, false, false, 3, 300, 100, 3, false},
        {"day 6 on the previous table", 5, true, true, 5, 200, 500, 5, true},
        {"day 7", 6, true, false, 6, 300, 50, 6, true},
        {"a week claimed today: all signed, no coins", 7, false, false, 7, 0, 300, 7, false},
        {"the next day a new week starts on a fresh calendar", 7, true, false, 0, 50, 300, 0, true},
        {"never signed but cannot sign: day 1 shown, not claimable", 0, false, false, 0, 50, 300, 0, false},
        {"a second week's day 7", 13, true, true, 6, 500, 50, 6, true},
        {"two weeks claimed today", 14, false, true, 7, 0, 200, 7, false},
    };
    // The cells' prices are compared with the tables themselves, while the coin counts in the
    // cases are literal numbers, so an edited table shows up in the latter.
    const auto tableNew = ModalSign::NEW_COINS;
    const auto tablePrev = ModalSign::PREVIOUS_COINS;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen before the dialog opens, and set in every round, because the previous case may
        // have left the other table selected.
        dao->usePreviousCoinReward = c.previousTable;
        Profile(c.signDays, c.canSign);
        Open();
        ASSERT_TRUE(sign->window->on());
        EXPECT_EQ(sign->index, c.index);
        EXPECT_EQ(sign->coinCount, c.coinCount);
        EXPECT_EQ(sign->nextCoinCount, c.nextCoinCount);
        // Checked first because the next line calls it, and an unset function cannot be called.
        ASSERT_TRUE(ModalObtain::nextSignCoinCount);
        EXPECT_EQ(ModalObtain::nextSignCoinCount(), c.nextCoinCount) << "what the reward dialog's line reads";
        std::vector<bool> expectedSigned(7, false);
        for (int i = 0; i < c.signedDays; ++i)
            expectedSigned[i] = true;
        EXPECT_EQ(SignedCells(), expectedSigned);
        for (int i = 0; i < 7; ++i) {
            // The toggle means "still open": a signed day is off and every other day is on,
            // including later days that cannot be claimed yet.
            EXPECT_EQ(sign->days[i]->isOn(), !expectedSigned[i]) << "day " << i + 1;
            const auto& table = c.previousTable ? tablePrev : tableNew;
            EXPECT_EQ(sign->Cell(i)->price->text(), "x" + std::to_string(table[i])) << "day " << i + 1;
        }
        // The highlight marks a claimable day only, so after today's claim no cell carries it,
        // although the index still points at the next day.
        EXPECT_EQ(Highlighted(), c.claimable ? c.index : -1);
        EXPECT_EQ(Shown(sign->claim), c.claimable);
        EXPECT_EQ(Shown(sign->doubleClaim), c.claimable);
        EXPECT_EQ(Shown(sign->claimed), !c.claimable);
        sign->window->TurnOff();
        Step(0.3f);
    }
}

// With two days claimed, cell 0 is signed and cell 2 is the day on offer. The colour lists share
// one order: 0 for the day number, 1 for the price, 2 for the background.
TEST_F(ModalSignTest, ASignedDayTakesTheMutedLookAndItsBadge) {
    Profile(2, true);
    Open();
    CellSign* done = sign->Cell(0);
    CellSign* open = sign->Cell(2);
    EXPECT_EQ(done->bg->color(), done->offColors[2]);
    EXPECT_EQ(done->price->color(), done->offColors[1]);
    EXPECT_EQ(open->bg->color(), open->onColors[2]);
    EXPECT_EQ(open->day->color(), open->onColors[0]);
    // Without a difference between the two backgrounds, the colour checks above would pass for
    // either look.
    EXPECT_NE(done->offColors[2], done->onColors[2]);
    EXPECT_FALSE(open->doneBadge->activeSelf());
}

TEST_F(ModalSignTest, TheDoubleIsUsableOnlyWithAVideo) {
    for (bool hasVideo : {true, false}) {
        SCOPED_TRACE(hasVideo);
        // Set before opening, since the button's state is read right after the dialog shows. The
        // double stays visible without a video and is only disabled, and the plain claim is not
        // affected.
        sdk->hasVideo = hasVideo;
        Profile(1, true);
        Open();
        EXPECT_TRUE(Shown(sign->doubleClaim));
        EXPECT_EQ(sign->doubleClaim->interactable(), hasVideo);
        EXPECT_TRUE(sign->claim->interactable());
        sign->window->TurnOff();
        Step(0.3f);
    }
}

TEST_F(ModalSignTest, AClaimPaysTheDayThroughTheRewardDialogAndCountsIt) {
    Profile(2, true);
    int closed = 0;
    Open([&] { ++closed; });
    sign->OnClaimClick();
    // The second call must change nothing: one close, no second reward in the queue, and three
    // signed days instead of four.
    sign->OnClaimClick();  // a second tap while the window leaves
    EXPECT_FALSE(sign->window->on());
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->queued(), 0u) << "one reward";
    EXPECT_EQ(dialog->count, 100);
    EXPECT_EQ(dialog->reason, "sign_in");
    EXPECT_EQ(user->signDays, 3);
    EXPECT_FALSE(user->CanSign());
    EXPECT_EQ(Balance().coins, START_COINS) << "paid when the reward dialog closes";
    EXPECT_EQ(badges, std::vector<bool>{false});
    // Gives the reward dialog time to finish opening its gift before the claim; the kill test
    // further down stops after 0.5 seconds, while it is still opening.
    Step(1.2f);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, START_COINS + 100);

    // Reopened the same day: nothing more to claim.
    Open();
    EXPECT_TRUE(Shown(sign->claimed));
    // The claim button is hidden by now, so the handler is called directly to show that it refuses
    // a spent day by itself.
    sign->OnClaimClick();
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(user->signDays, 3);
    // Reloads from the store, which shows that both the day and the coins were saved and that the
    // reward is not paid again.
    Restart();
    EXPECT_EQ(Balance().coins, START_COINS + 100);
    EXPECT_EQ(user->signDays, 3);
}

struct VideoCase {
    const char* name;
    // Plays the video's answer on demand, so the test can look at the state between the request
    // and the answer, and can answer twice.
    std::function<void(HeldVideo&)> answer;
    int coins;     // paid
    bool counted;  // the day recorded
};

TEST_F(ModalSignTest, TheDoubleVideoPaysTwiceTheCoinsOnceAndASkipLeavesTheDayOpen) {
    const VideoCase cases[] = {
        {"paid", [](HeldVideo& v) { v.Pay(); }, 2 * 300, true},
        {"skipped", [](HeldVideo& v) { v.Skip(); }, 0, false},
        {"answered twice", [](HeldVideo& v) { v.Pay(), v.Pay(); }, 2 * 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile(3, true);  // day 4: 300
        // The cases share one wallet and their payments add up, so each is measured against its
        // own starting balance. The profile is put back to day 4 every round for the same reason.
        const int before = Balance().coins;
        int closed = 0;
        video.placements.clear();
        Open([&] { ++closed; });
        sign->OnDoubleClaimClick();
        EXPECT_FALSE(sign->window->on());
        EXPECT_EQ(video.placements, std::vector<std::string>{"sign_in"});
        EXPECT_FALSE(dialog->isOpen()) << "nothing before the video answers";
        c.answer(video);
        // A skip opens no reward dialog at all. A second payment must not queue another one, so
        // "answered twice" still yields 600 once.
        EXPECT_EQ(dialog->isOpen(), c.coins > 0);
        if (dialog->isOpen()) {
            EXPECT_EQ(dialog->count, c.coins);
            EXPECT_EQ(dialog->queued(), 0u);
            Step(1.2f);
            ClaimAndSettle();
        }
        EXPECT_EQ(Balance().coins - before, c.coins);
        EXPECT_EQ(user->signDays, c.counted ? 4 : 3);
        EXPECT_EQ(user->CanSign(), !c.counted);
        // The close action belongs to the window leaving, not to the payment, so it also runs once
        // when the video is skipped.
        EXPECT_EQ(closed, 1);
    }
}

// Leaving an unclaimed day turns the badge on, and leaving a claimed one sends no badge change.
// Closing never counts a day.
TEST_F(ModalSignTest, ClosingRemindsOnTheSettingsBadgeOnlyWhenTheDayWasOpen) {
    for (bool canSign : {true, false}) {
        SCOPED_TRACE(canSign);
        badges.clear();
        Profile(2, canSign);
        int closed = 0;
        Open([&] { ++closed; });
        sign->OnCloseClick();
        EXPECT_FALSE(sign->window->on());
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(badges, canSign ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(user->signDays, 2);
        Step(0.3f);
        // Turns the window on without Show, so no new close action is supplied; a leftover one
        // would run a second time here.
        sign->window->TurnOn();
        sign->window->TurnOff();
        EXPECT_EQ(closed, 1) << "the close action runs once";
    }
}

// A claim, then the process killed with the reward dialog up: the next start pays the day's
// coins once and counts the day once.
TEST_F(ModalSignTest, AKillWithTheRewardUpPaysTheCoinsOnceAndCountsTheDayOnce) {
    Profile(2, true);
    // The run below opens its own engine and loads the profile from the store, so the values set
    // in memory have to be written and saved before this engine closes.
    prefs->SetInt("signDays", 2);
    Utils::SetLong("lastSignTime", user->lastSignTime);
    ASSERT_TRUE(prefs->Save());
    CloseEngine();

    // A fatal failure inside the helper would otherwise only end the helper, and the checks below
    // would then read a store that was never killed midway.
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenDialogs();
        sign->Show();
        Step(0.3f);
        sign->OnClaimClick();
        Step(0.5f);  // the gift is opening
        // The moment worth killing at: the day is already counted while the reward has not been
        // claimed.
        return dialog->isOpen() && user->signDays == 3;
    }));

    OpenEngine();
    OpenDialogs();
    // The coins are there straight after the start, with no reward dialog claimed. The restart
    // below checks that this payment does not repeat.
    EXPECT_EQ(Balance().coins, START_COINS + 100);
    EXPECT_EQ(user->signDays, 3);
    EXPECT_FALSE(user->CanSign());
    Restart();
    EXPECT_EQ(Balance().coins, START_COINS + 100);
    EXPECT_EQ(user->signDays, 3);
}

}  // namespace
}  // namespace glintwork::testing
