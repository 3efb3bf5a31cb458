#pragma once
// The settings page and its dialogs on the real profile and preference file, with the diamond
// game world (its sounds and pen), a game page thumbnail, the device bridge over a fake host and
// SDK, and fakes of the modes the sound switch reaches.
//
//   BuildAll();
//   page->SetupState(false);
//   page->OnSoundStateChange(false);
//   Restart();                       // profile and preferences read back from the file

#include "../core/Fakes.h"
#include "../core/sdk/SdkTestSupport.h"
#include "../data/DataTestSupport.h"

#include "core/Facade.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/NativeInterface.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ModalPermission.h"
#include "shell/ModalRate.h"
#include "shell/ModalSetting.h"
#include "shell/SceneManager.h"
#include "shell/SettingNeighbours.h"
#include "shell/SettingScene.h"
#include "shell/ShellNeighbours.h"

#include "engine/storage/Audio.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {

// A mode's sounds as the shell reaches them: every call recorded.
struct RecordingSounds : IIslandEntry, ITetrisEntry, IDrawPuzzleEntry, IStitchEntry {
    std::vector<std::string> calls;
    bool tutorial = false;

    // Island.
    void SetOldOrder(int) override {}
    void Setup() override {}
    bool IsAllComplete() const override { return true; }
    bool IsActive() const override { return false; }
    void QuickStart() override {}
    bool HolidayBack() override { return false; }
    // Tetris, island: both report as "mute" / "unmute" with their own prefix below.
    void SetSoundMuted(bool muted) override { calls.push_back(std::string(prefix) + (muted ? " mute" : " unmute")); }
    bool InitGame(const std::shared_ptr<Pic>&) override { return true; }
    void OnBackClick() override {}
    // Draw puzzle.
    void ShowTutorial() override {}
    void SetSoundOn(bool on) override { calls.push_back(std::string("draw ") + (on ? "on" : "off")); }
    void DisableTouch() override {}
    void EnableTouchDelay() override {}
    // Cross-stitch.
    void Back() override {}
    bool IsTutorialMode() const override { return tutorial; }
    void OnToolFitClick() override {}
    void Share(const std::string&) override {}
    void ShowList(bool) override {}

    const char* prefix = "";
};

class SettingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        host = std::make_shared<FakeHost>();
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        sdk = std::make_shared<FakeSdk>();
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        transport = std::make_shared<sdktest::FakeTransport>();
        NativeInterface::SetTransport(transport);
        DeviceSwitch::onDevice = true;
        island = std::make_shared<RecordingSounds>();
        island->prefix = "island";
        tetris = std::make_shared<RecordingSounds>();
        tetris->prefix = "tetris";
        draw = std::make_shared<RecordingSounds>();
        stitch = std::make_shared<RecordingSounds>();
        ShellNeighbours::island.Set(std::static_pointer_cast<IIslandEntry>(island));
        ShellNeighbours::tetris.Set(std::static_pointer_cast<ITetrisEntry>(tetris));
        ShellNeighbours::drawPuzzle.Set(std::static_pointer_cast<IDrawPuzzleEntry>(draw));
        ShellNeighbours::stitch.Set(std::static_pointer_cast<IStitchEntry>(stitch));
        OpenScene();
        OpenApp();
    }

    void TearDown() override {
        CloseApp();
        ShellNeighbours::ResetAll();
        SettingNeighbours::ResetAll();
        NativeInterface::SetTransport(nullptr);
        SdkBridge::SetResolver(nullptr);
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        DataTest::TearDown();
    }

    // The services, the game world, a game page with its thumbnail and a page shell that was never
    // started (its references only).
    void OpenApp() {
        tracker = root->GetComponent<EventTracker>();
        if (!tracker)
            tracker = root->AddComponent<EventTracker>();
        // The tracker brings up the SDK bridge "Plinth", which takes the bridge's resolver: the
        // device bridge's calls are kept by the fake SDK again, Plinth's own reach the transport.
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        world = glint::GameObject::Create("World");
        game = BuildGameWorld(world);
        canvasObject = glint::CreateUIObject("Canvas");
        canvasObject->AddComponent<glint::Canvas>()->matchWidthOrHeight = 0.5f;
        GameObject* gamePageObj = glint::CreateUIObject("GamePage", canvasObject);
        thumbPanel = glint::CreateUIObject("ThumbPanel", gamePageObj);
        auto* gamePage = gamePageObj->AddComponent<GamePage>();
        gamePage->thumb = glint::CreateUIObject("Thumb", thumbPanel)->AddComponent<glint::Image>();
        shellObj = glint::GameObject::Create("Shell");
        shellObj->SetActive(false);
        shell = shellObj->AddComponent<SceneManager>();
        SceneManager::instance = shell;
        shell->topHolder = glint::CreateUIObject("TopHolder", canvasObject)->AddComponent<glint::Image>();
        shell->topHolder->SetColor(TOP_BAR);
        homeObj = glint::CreateUIObject("Home", canvasObject);
        homeObj->SetActive(false);
        shell->homeScene = homeObj;
    }

    void CloseApp() {
        for (GameObject** g : {&canvasObject, &world, &shellObj})
            if (*g) {
                glint::GameObject::DestroyImmediate(*g);
                *g = nullptr;
            }
        if (SceneManager::instance == shell)
            SceneManager::instance = nullptr;
        shell = nullptr;
        page = nullptr;
        modalSetting = nullptr;
        modalRate = nullptr;
        modalPermission = nullptr;
    }

    // As after the process ended: everything built again over the store read from the file.
    void RestartApp() {
        CloseApp();
        Restart();
        OpenApp();
    }

    void BuildAll() {
        page = BuildSettingPage(canvasObject);
        modalSetting = BuildModalSetting(canvasObject);
        modalRate = BuildModalRate(canvasObject);
        modalPermission = BuildModalPermission(canvasObject);
    }

    // The value of key in the preference file as a fresh process would read it.
    int Saved(const std::string& key, int def = -1) const {
        glint::Preferences fromFile(PrefsPath());
        fromFile.Load();
        return fromFile.GetInt(key, def);
    }

    // Analytics events sent so far by name (user properties are recorded under their key).
    std::vector<Parameters> Events(const std::string& key) const {
        std::vector<Parameters> out;
        for (const auto& e : sdk->events)
            if (e.key == key)
                out.push_back(e.params);
        return out;
    }

    std::vector<glint::AudioSource*> SwitchedSounds() const {
        return {game->audioSuccess, game->audioComplete, game->audioWrong, game->audioPaintDown};
    }

    using GameObject = glint::GameObject;
    static constexpr glint::Color TOP_BAR{0.2f, 0.4f, 0.6f, 1.f};

    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeSdk> sdk;
    std::shared_ptr<sdktest::FakeTransport> transport;
    std::shared_ptr<RecordingSounds> island, tetris, draw, stitch;
    EventTracker* tracker = nullptr;
    GameObject* world = nullptr;
    Game* game = nullptr;
    GameObject* canvasObject = nullptr;
    GameObject* thumbPanel = nullptr;
    GameObject* shellObj = nullptr;
    GameObject* homeObj = nullptr;
    SceneManager* shell = nullptr;
    SettingScene* page = nullptr;
    ModalSetting* modalSetting = nullptr;
    ModalRate* modalRate = nullptr;
    ModalPermission* modalPermission = nullptr;
};

}  // namespace glintwork::testing
