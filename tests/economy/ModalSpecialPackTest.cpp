// The special pack offer: when a game's end starts it, what it writes, its countdown and its way
// to the shop.

#include "EconomyTestSupport.h"

#include "core/sdk/EventTracker.h"
#include "economy/GameOffers.h"
#include "economy/IAPManager.h"
#include "economy/ModalSpecialPack.h"
#include "economy/SpecialOffer.h"
#include "shell/ShellNeighbours.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {
namespace {

constexpr int64_t HOUR = 3'600'000;

// Stands in for the shop and keeps the order of the requests. An opening from a scene is logged
// under its own label, so it cannot be mistaken for one that asked for a section.
struct RecordingShop : IShopEntry {
    std::vector<std::string> sections;
    void ShowFromScene(BaseScene*) override { sections.push_back("from scene"); }
    void Show(const std::string& section) override { sections.push_back(section); }
};

class ModalSpecialPackTest : public EconomyTest {
protected:
    // The shop is in place before the dialog is built. The cast shares ownership, so the fixture
    // can still read the recorded sections through its own pointer.
    void SetUp() override {
        EconomyTest::SetUp();
        shop = std::make_shared<RecordingShop>();
        ShellNeighbours::shop.Set(std::static_pointer_cast<IShopEntry>(shop));
        OpenDialog();
    }

    // The wall clock holds a function that captures this fixture, so it has to be taken out before
    // the fixture is destroyed.
    void TearDown() override {
        ShellNeighbours::ResetAll();
        Utils::SetWallClock(nullptr);
        EconomyTest::TearDown();
    }

    // Builds the tracker and the dialog on the current engine. Both are kept as plain pointers, so
    // after a restart this has to run again before either is used.
    void OpenDialog() {
        tracker = services->AddComponent<EventTracker>();
        pack = BuildModalSpecialPack(canvasObject);
        engine->Run(1);
    }

    void Reopen() {
        Restart();
        OpenDialog();
    }

    // The clock reads the member at the time of each call, so it moves only when a test moves it.
    // Stepping the engine does not advance it.
    void SetNow(int64_t t) {
        now = t;
        Utils::SetWallClock([this] { return now; });
    }

    // A game ended with count finished pixel pictures.
    bool GameEnds(int count) {
        tracker->pixelCompleteCount = count;
        return pack->CheckShow();
    }

    bool Open() const { return pack->window && pack->window->on(); }
    std::string Countdown() const { return pack->countdown->text(); }

    std::shared_ptr<RecordingShop> shop;
    EventTracker* tracker = nullptr;
    ModalSpecialPack* pack = nullptr;
    int64_t now = T0;
};

// An offer needs some spending, a picture count that is a multiple of 3 and above the remembered
// one, and at least 72 hours since the last offer. The limit is inclusive: one millisecond short
// is refused and the next millisecond passes. With the last offer 5 hours in the future, hour 76
// is only 71 hours later and is refused, while hour 77 is exactly 72.
TEST_F(ModalSpecialPackTest, TheOfferComesAfterEveryThirdPictureAtMostOnceInSeventyTwoHours) {
    struct End {
        int64_t at;  // since T0
        int count;
        bool shows;
    };
    struct Case {
        const char* name;
        float spend;
        int64_t lastOffer;  // since T0; nothing remembered when 0 and rememberedCount is 0
        int rememberedCount;
        std::vector<End> ends;
    } cases[] = {
        {"no spend", 0.f, 0, 0, {{0, 3, false}, {80 * HOUR, 6, false}}},
        {"3 then 6 within 72 h, 9 after", 4.99f, 0, 0, {{0, 3, true}, {HOUR, 6, false}, {72 * HOUR, 9, true}}},
        {"not a multiple of 3", 4.99f, 0, 0, {{0, 4, false}, {0, 5, false}}},
        {"not above the remembered count", 4.99f, -100 * HOUR, 6, {{0, 6, false}, {0, 3, false}, {0, 9, true}}},
        {"one ms short of 72 h", 4.99f, -72 * HOUR + 1, 3, {{0, 6, false}, {1, 6, true}}},
        {"a last offer in the future",
         4.99f,
         5 * HOUR,
         3,
         {{0, 6, false}, {76 * HOUR, 6, false}, {77 * HOUR, 6, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        // Zero is stored as it stands and not as T0, since it means that no offer was made yet.
        Utils::SetLong(ModalSpecialPack::LAST_ACTIVE_KEY, c.lastOffer == 0 ? 0 : T0 + c.lastOffer);
        prefs->SetInt(ModalSpecialPack::LAST_COUNT_KEY, c.rememberedCount);
        prefs->Save();
        SetNow(T0);
        // The reopened dialog takes its memory from the store, so the keys must be written and
        // saved before this. The spending is set afterwards, on the profile of the new engine.
        Reopen();
        user->totalSpends = c.spend;
        for (const End& s : c.ends) {
            SCOPED_TRACE(s.count);
            SetNow(T0 + s.at);
            const int64_t beforeLast = pack->lastSpecialActiveDate;
            const int beforeCount = pack->lastSpecialPicCompleteCount;
            EXPECT_EQ(GameEnds(s.count), s.shows);
            EXPECT_EQ(Open(), s.shows);
            if (s.shows) {
                // One accepted offer writes three things: the start of the discount, the time of
                // the offer and the picture count. All of them use the moment of the game's end.
                EXPECT_EQ(Utils::GetLong(KEY_SPECIAL_PACK_OFF, 0), now);
                EXPECT_EQ(Utils::GetLong(ModalSpecialPack::LAST_ACTIVE_KEY, 0), now);
                EXPECT_EQ(prefs->GetInt(ModalSpecialPack::LAST_COUNT_KEY, 0), s.count);
                pack->Hide();
                // Lets the window leave, so the next end of a game is judged on a closed dialog.
                Step(0.5f);
            } else {
                // If a refusal moved the remembered time, every finished game would push the next
                // offer another 72 hours away.
                EXPECT_EQ(pack->lastSpecialActiveDate, beforeLast) << "a refused offer changed the memory";
                EXPECT_EQ(pack->lastSpecialPicCompleteCount, beforeCount);
            }
        }
    }
}

TEST_F(ModalSpecialPackTest, AnOfferIsRememberedAcrossARestart) {
    user->totalSpends = 1.f;
    ASSERT_TRUE(GameEnds(3));
    SetNow(T0 + HOUR);
    Reopen();
    user->totalSpends = 1.f;
    EXPECT_EQ(pack->lastSpecialActiveDate, T0);
    EXPECT_EQ(pack->lastSpecialPicCompleteCount, 3);
    // Six is a multiple of 3 and above the remembered 3, and the spending is set again, so the
    // hour that has passed is the only ground for refusing. That ties the result to the time that
    // was reloaded.
    EXPECT_FALSE(GameEnds(6));
}

TEST_F(ModalSpecialPackTest, TheCountdownStartsAtTheDaysEndAndClosesOneSecondAfterZero) {
    user->totalSpends = 1.f;
    // The time left is cut down to whole seconds. One millisecond after the start, 86,399,999 ms
    // are left, which gives 86,399 seconds and 23:59:59; at 1001 ms it drops to 23:59:58.
    struct Case {
        int64_t sinceStart;  // when the dialog shows, after the discount started
        std::string first;
    } cases[] = {{0, "Ends in: 24:00:00"},
                 {1, "Ends in: 23:59:59"},
                 {999, "Ends in: 23:59:59"},
                 {1000, "Ends in: 23:59:59"},
                 {1001, "Ends in: 23:59:58"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceStart);
        Utils::SetLong(KEY_SPECIAL_PACK_OFF, T0);
        SetNow(T0 + c.sinceStart);
        pack->Show();
        EXPECT_EQ(Countdown(), c.first);
        pack->Hide();
        Step(0.5f);
    }

    // Near the end: 2.5 s left shows 00:00:02, then 01, then 00, and one second later the
    // dialog goes.
    SetNow(T0 + SPECIAL_PACK_OFF_MS - 2500);
    pack->Show();
    std::vector<std::string> seen{Countdown()};
    for (int i = 0; i < 2; ++i) {
        // The wall clock stands still here, so the countdown has to run on engine time. Each step
        // is slightly over a second so that a tick surely falls inside it.
        Step(1.01f);
        seen.push_back(Countdown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Ends in: 00:00:02", "Ends in: 00:00:01", "Ends in: 00:00:00"}));
    // After 2.02 seconds the text reads zero. This step reaches 2.82, still inside the last
    // second, and the next one reaches 3.12, past the close.
    Step(0.8f);
    EXPECT_TRUE(Open());
    Step(0.3f);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(pack->countdownRunning());
}

TEST_F(ModalSpecialPackTest, WithTwoSecondsOrLessLeftTheDialogShowsNoCountdownAndStaysOpen) {
    // The limit belongs to the case without a countdown: 2000 ms left shows none and 2001 ms,
    // checked at the end, starts one. A negative value means the discount ended that long ago.
    // With no countdown running, nothing closes the dialog, even after 5 seconds.
    for (int64_t left : {2000, 1, -5000}) {
        SCOPED_TRACE(left);
        Utils::SetLong(KEY_SPECIAL_PACK_OFF, T0);
        SetNow(T0 + SPECIAL_PACK_OFF_MS - left);
        pack->Show();
        EXPECT_FALSE(pack->countdownRunning());
        EXPECT_FALSE(pack->countdown->gameObject()->activeSelf());
        Step(5.f);
        EXPECT_TRUE(Open());
        pack->Hide();
        Step(0.5f);
    }
    SetNow(T0 + SPECIAL_PACK_OFF_MS - 2001);
    pack->Show();
    EXPECT_TRUE(pack->countdownRunning());
    EXPECT_TRUE(pack->countdown->gameObject()->activeSelf());
}

TEST_F(ModalSpecialPackTest, TheDialogShowsTheLadderPacksContentAndItsButtonOpensTheShopAtIt) {
    IAPManager::Register();
    IAPManager* store = IAPManager::Get();
    ASSERT_NE(store, nullptr);
    for (int idx : {3, 6}) {
        SCOPED_TRACE(idx);
        store->lastSpecialBoughtIdx = idx;
        const auto [coins, props] = IAPManager::GetSpecialPackAward(idx);
        // A fresh discount start gives the dialog a running countdown, so the check after the
        // click shows that the click stops it.
        Utils::SetLong(KEY_SPECIAL_PACK_OFF, T0);
        pack->Show();
        EXPECT_EQ(pack->coins->text(), "x" + std::to_string(coins));
        EXPECT_EQ(pack->props->text(), "x" + std::to_string(props));
        pack->OnClick();
        Step(0.5f);
        EXPECT_FALSE(Open());
        EXPECT_FALSE(pack->countdownRunning());
    }
    // The section asked for is the same for both ladder positions; only the award shown in the
    // dialog changes with the index.
    EXPECT_EQ(shop->sections, (std::vector<std::string>{"pack3", "pack3"}));
    // The loop leaves the index at 6, so it is put back to 3.
    store->lastSpecialBoughtIdx = 3;
}

TEST_F(ModalSpecialPackTest, TheGamesEndReachesTheOffer) {
    // Goes through the registered entry that the game uses instead of calling the dialog, so the
    // link between the two is tested as well.
    GameOffers::Register();
    ASSERT_NE(GameNeighbours::offers.Get(), nullptr);
    user->totalSpends = 1.f;
    tracker->pixelCompleteCount = 3;
    GameNeighbours::offers.Get()->CheckSpecialPack();
    EXPECT_TRUE(Open());
    // This test did the registering, so it also removes the entry again.
    GameNeighbours::offers.Reset();
}

}  // namespace
}  // namespace glintwork::testing
