#include "modes/level/LevelGameBoot.h"

#include "modes/level/LevelGame.h"
#include "modes/level/LevelGameBoard.h"
#include "modes/level/LevelGameScene.h"
#include "modes/level/LevelScene.h"

#include "core/DevSwitch.h"
#include "core/sdk/Neighbours.h"
#include "modes/diamond/Game.h"
#include "shell/GameScene.h"
#include "shell/ModalMask.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/input/Input.h"

#include <memory>

namespace glintwork {

namespace {

// SceneManager.ShowLevel's way in (the page opens the level without waiting), and the analytics
// front's view of the highest unlocked level; both slots hold it while the page lives.
class LevelEntry : public glint::Component, public ILevelEntry, public CellLevelFacts {
public:
    LevelGameScene* page = nullptr;
    bool Show(int level) override {
        if (!page)
            return false;
        page->Show(level).Forget();
        return true;
    }
};

// --dev: the L key opens the level list from wherever the app is (the home page's entry to it
// belongs to the shell's layout).
class LevelListDevKey : public glint::Component {
public:
    LevelScene* list = nullptr;
    void OnFrame() override {
        if (!DevSwitch::enabled || !list || !glint::Input::GetKeyDown(SDLK_l))
            return;
        // Straight over the page in play: the home page's first-time spotlights and the sign-in
        // would come up over the list.
        SceneManager* manager = SceneManager::instance;
        if (manager && manager->gameScene && manager->gameScene->gameObject()->activeSelf()) {
            manager->gameScene->gameObject()->SetActive(false);
            if (IDiamondEntry* diamond = ShellNeighbours::diamond.Get())
                diamond->Leave();
        }
        if (ModalMask* mask = ModalMask::instance; mask && mask->IsShowing())
            mask->Hide();
        list->gameObject()->SetActive(true);
        if (manager)
            manager->SetCurrentScene(list);
    }
};

}  // namespace

LevelGame* BuildLevelGameObject(Game* game) {
    glint::GameObject* world = nullptr;
    if (game && game->boardRenderer) {
        glint::Transform* boardRoot = game->boardRenderer->transform().parent();
        world = boardRoot && boardRoot->parent() ? boardRoot->parent()->gameObject() : nullptr;
    }
    glint::GameObject* object = glint::GameObject::Create("LevelGame", world, false);
    BuildLevelGameBoard(object, game);
    object->AddComponent<LevelGameInput>();
    auto* controller = object->AddComponent<LevelGame>();
    object->SetActive(true);
    return controller;
}

void BuildLevelGame(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)hud;
    LevelGame* controller = BuildLevelGameObject(game);
    LevelScene* list = BuildLevelScene(canvas);
    LevelGameScene* page = BuildLevelGameScene(canvas, controller);
    page->listPage = list->gameObject();
    controller->page = page;
    if (controller->gameBoard)
        controller->gameBoard->screen = page;

    auto* entry = page->gameObject()->AddComponent<LevelEntry>();
    entry->page = page;
    ShellNeighbours::level.Set(entry);
    SdkNeighbours::levels.Set(entry);
    if (SceneManager* manager = shell.manager) {
        manager->levelGameScene = page->gameObject();
        manager->levelScene = list->gameObject();
        // Just over the home page: the loading overlay and the dialogs stay above them.
        if (glint::GameObject* home = manager->homeScene) {
            list->gameObject()->SetSiblingIndex(home->GetSiblingIndex() + 1);
            page->gameObject()->SetSiblingIndex(home->GetSiblingIndex() + 2);
        }
    }
    controller->gameObject()->AddComponent<LevelListDevKey>()->list = list;
}

}  // namespace glintwork
