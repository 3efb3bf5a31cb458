#pragma once
// A scene for catalogue and profile tests: its own engine on a fake clock, a preference store
// and a data folder in a fresh temporary directory, a fixed wall clock, and the Dao and
// UserAgent components on one object.

#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Services.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace glintwork::testing {

namespace fs = std::filesystem;

// 2024-03-10 12:00:00 UTC.
inline constexpr int64_t T0 = 1710072000000LL;

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's name holds a '/': one folder, not a parent left behind.
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() /
              ("glint-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        AppPaths::SetDataFolder(dir.string());
        engine = std::make_unique<glint::Engine>();
        engine->UseFakeClock(1 / 60.0);
        now = T0;
        Utils::SetWallClock([this] { return now; });
        Utils::ResetClockState();
        DevSwitch::enabled = false;
        Dao::levelImageCount = [] { return 0; };
        OpenPrefs();
    }

    void TearDown() override {
        CloseScene();
        engine.reset();
        prefs.reset();
        Utils::SetWallClock(nullptr);
        Utils::ResetClockState();
        DataServices::ResetAll();
        Dao::levelImageCount = nullptr;
        DevSwitch::enabled = false;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string PrefsPath() const { return (dir / "prefs.json").string(); }

    // A new store read from the file, as after a restart.
    void OpenPrefs() {
        prefs = std::make_unique<glint::Preferences>(PrefsPath());
        engine->SetPreferences(prefs.get());
    }

    // The main scene's services. withProfile false leaves the UserAgent out.
    void OpenScene(bool withProfile = true) {
        root = glint::GameObject::Create("Services");
        dao = root->AddComponent<Dao>();
        if (withProfile)
            user = root->AddComponent<UserAgent>();
    }

    void CloseScene() {
        if (root)
            glint::GameObject::DestroyImmediate(root);
        root = nullptr;
        dao = nullptr;
        user = nullptr;
    }

    // Everything as after the process ended and started again.
    void Restart() {
        CloseScene();
        OpenPrefs();
        Utils::ResetClockState();
        OpenScene();
    }

    glint::Database& db() { return *dao->database; }

    fs::path dir;
    int64_t now = T0;
    std::unique_ptr<glint::Engine> engine;
    std::unique_ptr<glint::Preferences> prefs;
    glint::GameObject* root = nullptr;
    Dao* dao = nullptr;
    UserAgent* user = nullptr;
};

}  // namespace glintwork::testing
