#pragma once
// The daily missions on the reward tests' scene: the service on a clock the test moves, its
// hooks, the list and compensation dialogs, the prize dialog and the game page's popup.
// Reopen() is a new process on the same saved store.

#include "VideoDialogTestSupport.h"

#include "core/Coroutines.h"
#include "core/sdk/Neighbours.h"
#include "data/import/ImportServices.h"
#include "economy/MissionBar.h"
#include "economy/MissionManager.h"
#include "economy/MissionRules.h"
#include "economy/ModalCompensation.h"
#include "economy/ModalMission.h"
#include "economy/ModalMissionPrize.h"
#include "economy/PopupMission.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Localization.h"

#include <string>

namespace glintwork::testing {

inline constexpr int64_t DAY_MS = 86400000LL;

class MissionTest : public VideoDialogTest {
protected:
    void SetUp() override {
        // The rows show the game's English phrases.
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        now = T0;
        MissionManager::clock = [this] { return now; };
        VideoDialogTest::SetUp();
        BuildMissionScene();
    }

    void TearDown() override {
        CloseEngine();
        MissionManager::clock = nullptr;
        SdkNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
        ImportServices::ResetAll();
        VideoDialogTest::TearDown();
    }

    // Before the service is created (its style is read then).
    virtual void BeforeMissions() {}

    void BuildMissionScene() {
        BeforeMissions();
        services->AddComponent<Coroutines>();
        missions = glint::GameObject::Create("MissionManager")->AddComponent<MissionManager>();
        MissionManager::RegisterHooks();
        prize = BuildModalMissionPrize(canvasObject);
        // Created, so that the list finds the day's prizes (its window stays closed).
        prize->gameObject()->SetActive(true);
        list = BuildModalMission(canvasObject);
        compensation = BuildModalCompensation(canvasObject);
        gamePage = glint::CreateUIObject("GamePage", canvasObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        popup = BuildPopupMission(gamePage);
        dialog->gameObject()->SetAsLastSibling();
        engine->Run(1);
    }

    void Reopen() {
        VideoDialogTest::Restart();
        BuildMissionScene();
    }

    glint::Preferences& Prefs() { return glint::Preferences::Current(); }
    int PrefInt(const std::string& key, int def = -100) { return Prefs().GetInt(key, def); }

    // The position of the first of today's tasks of that kind; -1 when none.
    int PositionOf(MissionManager::Type type) const {
        if (!missions->todayMission)
            return -1;
        const auto& tasks = missions->todayMission->tasks;
        for (size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i].type == type)
                return static_cast<int>(i);
        return -1;
    }

    // Today's set-up stored as given ("p0,p1,p2,t0,t1,t2") for the day the clock will show.
    void StoreDay(int day, const std::string& config) {
        Prefs().SetString("mission_config_" + std::to_string(day), config);
    }

    int64_t now = T0;
    MissionManager* missions = nullptr;
    ModalMissionPrize* prize = nullptr;
    ModalMission* list = nullptr;
    ModalCompensation* compensation = nullptr;
    PopupMission* popup = nullptr;
    glint::GameObject* gamePage = nullptr;
};

}  // namespace glintwork::testing
