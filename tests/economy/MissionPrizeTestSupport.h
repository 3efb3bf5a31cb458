#pragma once
// The reward scene of VideoDialogTest with the missions' service and the prize dialog; Pending()
// makes today's prize pending with known entries and a known wallet. RestartAll() brings it all
// back as a new process would (the service's day and pending flag as its start would set them).

#include "VideoDialogTestSupport.h"

#include "core/Utils.h"
#include "economy/MissionManager.h"
#include "economy/MissionPrizeRules.h"
#include "economy/ModalMissionPrize.h"

#include "engine/core/Preferences.h"
#include "engine/ui/Text.h"

#include <utility>
#include <vector>

namespace glintwork::testing {

inline constexpr int PRIZE_DAY = 5;
inline constexpr int PRIZE_COINS = 300, PRIZE_PROPS = 2;
// Small, small, big: as the draw lays them out.
inline constexpr const char* PRIZE_ENTRIES = "50,0,0;0,1,0;200,0,0";

class MissionPrizeTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        OpenPrize();
    }

    void OpenPrize() {
        missions = services->AddComponent<MissionManager>();
        prize = BuildModalMissionPrize(canvasObject);
        engine->Run(1);
        missions->dayIdx = prefs->GetInt("test_day", -1);
        missions->showMissionPrize =
            missions->dayIdx >= 0 && prefs->GetInt(ModalMissionPrize::PENDING_KEY, -1) == missions->dayIdx;
    }

    void TearDown() override {
        MissionManager::clock = nullptr;
        VideoDialogTest::TearDown();
    }

    void RestartAll() {
        VideoDialogTest::Restart();
        OpenPrize();
    }

    // Today's prize pending with known entries, and a known wallet.
    void Pending(const char* entries = PRIZE_ENTRIES) {
        // The service's own day set-up, run when the dialog opens, lands on the prize's day.
        MissionManager::clock = [] { return T0; };
        Utils::SetLong("missionStartDay", T0 - int64_t{PRIZE_DAY} * 86'400'000);
        prefs->SetString(ModalMissionPrize::ConfigKey(PRIZE_DAY), entries);
        prefs->SetInt(ModalMissionPrize::PENDING_KEY, PRIZE_DAY);
        prefs->SetInt("test_day", PRIZE_DAY);
        ASSERT_TRUE(prefs->Save());
        user->AddCoins(PRIZE_COINS - user->coins, "test");
        user->AddProps(PRIZE_PROPS - user->props, "test");
        user->AddBombs(-user->bombs, "test");
        missions->dayIdx = PRIZE_DAY;
        missions->showMissionPrize = true;
    }

    void Open(bool force = false) {
        prize->Show(force);
        Step(0.5f);
    }
    void OpenGift(int i) {
        prize->OnGiftClick(i);
        Step(1.5f);
    }
    bool Up(const glint::Ref<glint::GameObject>& g) const { return g && g->activeInHierarchy(); }
    Wallet Start() const { return {PRIZE_COINS, PRIZE_PROPS, 0, 0}; }
    Wallet Plus(int coins, int props) const { return {PRIZE_COINS + coins, PRIZE_PROPS + props, 0, 0}; }
    int StoredPending() const { return prefs->GetInt(ModalMissionPrize::PENDING_KEY, -1); }

    MissionManager* missions = nullptr;
    ModalMissionPrize* prize = nullptr;
};

}  // namespace glintwork::testing
