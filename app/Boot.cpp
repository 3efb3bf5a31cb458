#include "Boot.h"

#include "core/Coroutines.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"
#include "data/CoreBridges.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "economy/EconomyScene.h"
#include "economy/ObtainView.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "modes/blockpuzzle/BlockPuzzleBoot.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"
#include "modes/drawpuzzle/DrawPuzzleScene.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"
#include "modes/drawpuzzle/HexMapPage.h"
#include "modes/level/LevelGameBoot.h"
#include "modes/stitch/StitchBoot.h"
#include "shell/DiamondEntry.h"
#include "shell/SceneManager.h"
#include "shell/ShellScene.h"
#include "shell/SplashHooks.h"
#include "shell/SplashScene.h"

namespace glintwork {

using namespace glint;

namespace {

std::string bootPicture;

// --dev --picture NAME: the picture takes the place of the first page the start opens.
void OpenBootPicture() {
    const std::string name = std::exchange(bootPicture, std::string());
    Dao* dao = Dao::instance.Get();
    std::shared_ptr<Pic> pic = dao ? dao->FindByName(name) : nullptr;
    SceneManager* manager = SceneManager::instance;
    if (!manager)
        return;
    if (!pic) {
        Log::WarningF("--picture {}: no such picture in the catalogue", name);
        manager->ShowMessage("No picture named " + name);
        manager->ShowHome();
        return;
    }
    manager->ShowGame(pic);
}

// The English phrases before any page is built, so no label shows a bare key while the splash
// sets up the player's language.
void LoadEnglishPhrases() {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv";
    auto text = ReadTextFile(path);
    if (!text) {
        Log::WarningF("no English phrase table at {}; labels show their keys", path);
        return;
    }
    try {
        Localization::Main().LoadCsv("English", *text, path);
    } catch (const LocalizationError& e) {
        Log::WarningF("English phrase table: {}", e.what());
    }
}

// The new style ("Dia3") adds the draw puzzle's objects to the board world.
void BuildMainScene(bool drawPuzzle) {
    LoadEnglishPhrases();
    RegisterCoreBridges();
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<Coroutines>();
    services->AddComponent<Dao>();
    services->AddComponent<UserAgent>();
    services->AddComponent<EventTracker>();
    services->AddComponent<RemoteControl>();
    Plinth::Instance();

    // The board world under everything; every page on one canvas of the reference size.
    Game* game = BuildGameWorld(nullptr);
    if (drawPuzzle)
        BuildDrawPuzzleWorld(game);
    DiamondEntry::LoadSounds(game, GLINT_ASSETS_DIR);
    GameObject* root = CreateUIObject("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->UpdateScale();
    GameHud hud = BuildGameHud(root, game);
    // The new style's game page is the draw puzzle's own.
    ShellScene shell = BuildShellScene(root, hud, game, drawPuzzle ? GamePageBuilder(AttachDrawPuzzleScene) : nullptr);
    // The new style's home page is the hex chapter map.
    if (drawPuzzle)
        BuildHexMapHome(root, shell.manager);
    // The other modes: their pages over the shell's, their parts of the game page.
    BuildBlockPuzzle(root, shell, hud, game);
    BuildStitch(root, shell, hud, game);
    BuildLevelGame(root, shell, hud, game);
    // The game page waits for its first picture.
    if (hud.ui)
        hud.ui->gameObject()->SetActive(false);
    // The economy's dialogs over the pages, and the reward dialog over them all (it credits
    // what was owed when the app last stopped).
    BuildEconomyScene(root);
    ObtainView::Build(root);
    shell.Activate();

    if (!bootPicture.empty()) {
        SplashHooks::showHome = [] { OpenBootPicture(); };
        SplashHooks::showGame = [](const std::shared_ptr<Pic>&) { OpenBootPicture(); };
    }
}

}  // namespace

void SetBootPicture(const std::string& name) {
    bootPicture = name;
}

bool BootIsBusy() {
    return SplashScene::Busy();
}

void RegisterBootScenes() {
    Engine* e = Engine::Current();
    e->RegisterScene("Dia", [] { BuildMainScene(false); });
    e->RegisterScene("Dia3", [] { BuildMainScene(true); });
}

}  // namespace glintwork
