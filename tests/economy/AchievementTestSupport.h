#pragma once
// The reward scene of the video dialogs with the achievements on it: the reward dialog on the
// canvas and the service with small targets, the home badge recorded. Restart() brings them back
// as a new process would.

#include "VideoDialogTestSupport.h"

#include "core/AssetLoadManager.h"
#include "engine/render/Texture.h"

#include "data/Pic.h"
#include "economy/AchievementManager.h"
#include "economy/ModalAchievement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {

// Small targets so a few events reach them; "runner" starts at 1.
inline constexpr const char* CONFIG = R"([
  {"type": "runner", "badgeName": "runner", "tasks": [{"count": 2, "coins": 10}, {"count": 4, "coins": 20}]},
  {"type": "pic", "tasks": [{"count": 1, "coins": 5}, {"count": 3, "coins": 15}]},
  {"type": "magician", "badgeName": "magician", "tasks": [{"count": 2, "coins": 7}, {"count": 5, "coins": 9}]},
  {"type": "rich", "badgeName": "rich", "tasks": [{"count": 1, "coins": 30}]}
])";

inline constexpr int START_COINS = 300;

class AchievementTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        if (!RealBadges()) {
            // Badges at once: a load still on a worker thread when the engine closes would
            // outlive the test.
            AssetLoadManager::Sources s;
            s.fromAddress = [](const std::string& address) {
                auto t = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
                t->name = address;
                return glint::Task<AssetLoadManager::TexturePtr>::FromResult(t);
            };
            s.fromUri = s.fromAddress;
            s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
            AssetLoadManager::SetSources(std::move(s));
        }
        AchievementManager::newBadge = [this](bool on) { badge.push_back(on); };
        OpenAchievements();
    }

    void TearDown() override {
        AchievementManager::newBadge = nullptr;
        VideoDialogTest::TearDown();
        ShellNeighbours::ResetAll();
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
    }

    // The badge pictures decoded from the assets, as the render test shows them.
    virtual bool RealBadges() const { return false; }

    void OpenAchievements() {
        modal = BuildModalAchievement(canvasObject);
        manager = BuildAchievementManager(services, CONFIG);
        engine->Run(1);
    }

    void Restart() {
        VideoDialogTest::Restart();
        OpenAchievements();
    }

    // Counters and pending rewards as an earlier run left them; the next start reads them.
    void Seed(const std::map<std::string, int>& counts, const std::string& pending = {}) {
        for (const auto& [type, n] : counts)
            prefs->SetInt(AchievementRules::CountKey(type), n);
        prefs->SetString(AchievementRules::PENDING_KEY, pending);
        ASSERT_TRUE(prefs->Save());
        Restart();
    }

    static std::shared_ptr<Pic> Picture(const std::string& category, bool photo = false) {
        auto p = std::make_shared<Pic>();
        p->Name = "p_" + category;
        p->Category = category;
        p->IsPhoto = photo;
        return p;
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (CellAchievement2* c : modal->Cards())
            out.push_back(c->task ? c->task->PendingKey() : "?");
        return out;
    }

    static std::vector<std::string> Keys(const std::vector<AchievementRules::TaskPtr>& tasks) {
        std::vector<std::string> out;
        for (const auto& t : tasks)
            out.push_back(t->PendingKey());
        return out;
    }

    AchievementManager* manager = nullptr;
    ModalAchievement* modal = nullptr;
    std::vector<bool> badge;
};

}  // namespace glintwork::testing
