#pragma once
// A main scene for the reward tests: an engine on a fake clock with the UI system, a preference
// store in a fresh temporary folder, the profile, and the reward dialog built on a 1080 x 1920
// canvas. Restart() drops everything and opens it again from the saved store, as a new process.

#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "data/UserAgent.h"
#include "economy/ModalObtain.h"
#include "economy/ObtainView.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace glintwork::testing {

namespace fs = std::filesystem;

// 2024-03-10 12:00:00 UTC.
inline constexpr int64_t T0 = 1710072000000LL;

struct Wallet {
    int coins = 0, props = 0, bombs = 0, diamonds = 0;
    bool operator==(const Wallet&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Wallet& w) {
    return os << "{coins " << w.coins << ", props " << w.props << ", bombs " << w.bombs << ", diamonds " << w.diamonds
              << "}";
}

// A rewarded video answered by the test: Pay() or Skip() the last request.
struct HeldVideo {
    std::vector<std::string> placements;
    std::function<void()> reward, skip;
    void Install() {
        ModalObtain::showVideo = [this](const std::string& id, std::function<void()> r, std::function<void()> s) {
            placements.push_back(id);
            reward = std::move(r);
            skip = std::move(s);
        };
    }
    void Pay() {
        ASSERT_TRUE(reward) << "no video was asked for";
        auto r = reward;
        r();
    }
    void Skip() {
        ASSERT_FALSE(placements.empty()) << "no video was asked for";
        if (auto s = skip)
            s();
    }
};

// Runs steps in a child process on the test's folder and kills it there with SIGKILL once they
// answer true, so it leaves the folder exactly as a killed app would. Steps answering false end
// the child by itself, which fails the test. Call with the engine closed, under
// ASSERT_NO_FATAL_FAILURE.
inline void RunAndKill(const std::function<bool()>& steps) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (steps())
            ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() /
              ("glint-economy-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Utils::SetWallClock([] { return T0; });
        Utils::ResetClockState();
        DevSwitch::enabled = false;
        ModalObtain::analytics = [this](const std::string& ev, const std::string& id) {
            events.push_back(ev + ":" + id);
        };
        OpenEngine();
    }

    void TearDown() override {
        CloseEngine();
        ModalObtain::analytics = nullptr;
        ModalObtain::showVideo = nullptr;
        ModalObtain::showRateDialog = nullptr;
        ModalObtain::nextSignCoinCount = nullptr;
        EconomyServices::ResetAll();
        Utils::SetWallClock(nullptr);
        Utils::ResetClockState();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string PrefsPath() const { return (dir / "prefs.json").string(); }

    // startFrame false leaves the first frame (the components' OnStarted) to the test.
    void OpenEngine(double step = 1 / 60.0, bool startFrame = true) {
        engine = std::make_unique<glint::Engine>();
        engine->UseFakeClock(step);
        ui = std::make_unique<glint::UISystem>(*engine);
        glint::Screen::SetSize(1080, 1920);
        prefs = std::make_unique<glint::Preferences>(PrefsPath());
        engine->SetPreferences(prefs.get());
        services = glint::GameObject::Create("Services");
        user = services->AddComponent<UserAgent>();
        canvasObject = glint::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        dialog = ObtainView::Build(canvasObject);
        if (startFrame)
            engine->Run(1);
    }

    void CloseEngine() {
        if (!engine)
            return;
        // A load still on a worker thread would finish into a torn-down scene (and leak its task).
        for (int i = 0; i < 600 && glint::AssetLoader::BackgroundLoadsInFlight() > 0; ++i) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        engine->DestroyAll();
        ui.reset();
        engine.reset();
        prefs.reset();
        dialog = nullptr;
        user = nullptr;
    }

    // As after the process ended and started again.
    void Restart(double step = 1 / 60.0) {
        CloseEngine();
        OpenEngine(step);
    }

    void Step(float seconds) { engine->Run(std::max(1, static_cast<int>(seconds * 60.f + 0.5f))); }

    Wallet Balance() const { return {user->coins, user->props, user->bombs, user->diamonds}; }

    bool Shown(const glint::Ref<glint::Button>& b) const { return b && b->gameObject()->activeInHierarchy(); }

    // Claims with the plain button and lets the coins land and the dialog leave.
    void ClaimAndSettle() {
        dialog->Claim();
        Step(1.f);
    }

    fs::path dir;
    std::unique_ptr<glint::Engine> engine;
    std::unique_ptr<glint::UISystem> ui;
    std::unique_ptr<glint::Preferences> prefs;
    glint::GameObject* services = nullptr;
    glint::GameObject* canvasObject = nullptr;
    UserAgent* user = nullptr;
    ModalObtain* dialog = nullptr;
    std::vector<std::string> events;
};

}  // namespace glintwork::testing
