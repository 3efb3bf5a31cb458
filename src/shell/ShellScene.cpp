#include "shell/ShellScene.h"

#include "shell/AchievementScene.h"
#include "shell/DecoBottomSheet.h"
#include "shell/DiamondEntry.h"
#include "shell/GalleryBottomSheet.h"
#include "shell/GalleryDialogs.h"
#include "shell/GalleryScene.h"
#include "shell/GameScene.h"
#include "shell/HomeBottomBar.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/ImportTabScene.h"
#include "shell/ListPages.h"
#include "shell/LoadingOverlay.h"
#include "shell/ModalMask.h"
#include "shell/ModalNotify.h"
#include "shell/ModalPermission.h"
#include "shell/ModalQuitWarn.h"
#include "shell/ModalRate.h"
#include "shell/ModalSetting.h"
#include "shell/ModalSurvey.h"
#include "shell/ModalTutorial.h"
#include "shell/ModalVideoGenerate.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"
#include "shell/PopupShare.h"
#include "shell/SceneManager.h"
#include "shell/SettingNeighbours.h"
#include "shell/SettingScene.h"
#include "shell/SharedResource.h"
#include "shell/SplashHooks.h"
#include "shell/SplashScene.h"
#include "shell/ThemeScene.h"

#include "core/Group.h"
#include "data/import/ImportPage.h"
#include "data/import/ImportScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

using glint::GameObject;

ShellScene BuildShellScene(GameObject* canvas, const GameHud& hud, Game* game, const GamePageBuilder& attachGamePage) {
    ShellScene out;
    // The game page (the HUD is already on the canvas, over the board world).
    out.gameScene = attachGamePage ? attachGamePage(hud) : AttachGameScene(hud);
    if (hud.ui)
        DiamondEntry::Attach(hud.ui, game);

    // The home page's root holds its page, the import tab's page, the tab bar and the tip, so
    // that switching the root switches all of them.
    GameObject* homeRoot = glint::CreateUIObject("Home", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    homeRoot->SetActive(false);
    HomePage home = BuildHomePage(homeRoot);
    out.home = home.scene;
    ImportPage importPage = ImportPage::Build(homeRoot);
    GameObject* importObject = importPage.scene ? importPage.scene->gameObject() : nullptr;
    if (importObject) {
        AttachImportPage(importPage.scene);
        // Under the tab bar, over the rows.
        if (home.scene)
            importObject->SetSiblingIndex(home.scene->gameObject()->GetSiblingIndex() + 1);
        importObject->SetActive(false);
    }
    // The works tab's page, under the tab bar like the import page.
    MyWorkScene* works = BuildMyWorkPage(homeRoot);
    if (home.scene)
        works->gameObject()->SetSiblingIndex(home.scene->gameObject()->GetSiblingIndex() + 1);
    // The rows are the first tab's page; the root stays hidden until the start opens home.
    if (home.scene)
        home.scene->gameObject()->SetActive(true);
    // Over the home page: the category and achievement pages.
    MoreScene* more = BuildMorePage(canvas);
    AchievementScene* achievements = BuildAchievementPage(canvas);

    // The album page stands in for the home page while it shows.
    ThemeScene* album = BuildThemePage(canvas);

    out.settings = BuildSettingPage(canvas);
    GameObject* loading = BuildLoadingOverlay(canvas);
    // Taps go nowhere while it is up (the first run's tutorial clears it).
    GameObject* blockTouch = glint::CreateUIObject("BlockTouch", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    blockTouch->AddComponent<glint::Image>()->SetColor({0, 0, 0, 0});
    blockTouch->SetActive(false);

    // The decoration and gallery sheets and the share sheet over the game page, under the dialogs.
    BuildDecoBottomSheet(canvas);
    BuildGalleryBottomSheet(canvas);
    // The gallery's page has nothing of its own and nothing opens it; it waits, off.
    GameObject* galleryPage = glint::CreateUIObject("GalleryScene", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    galleryPage->SetActive(false);
    galleryPage->AddComponent<GalleryScene>();
    BuildPopupShare(canvas);
    BuildModalSetting(canvas);
    BuildModalRate(canvas);
    BuildModalPermission(canvas);
    BuildModalNotify(canvas);
    BuildModalQuitWarn(canvas);
    BuildModalVideoGenerate(canvas);
    BuildModalTutorial(canvas);
    BuildSurveyDialogs(canvas);
    BuildModalBuyGalleySeat(canvas);
    BuildModalRemoveFromGallery(canvas);
    // The spotlight over every page and the dialogs built so far.
    AimAtHomeTabs(BuildModalMask(canvas), home.bottomBar);

    // The splash over everything until the start has finished.
    out.splash = BuildSplashPage(canvas);
    out.splashObject = out.splash ? out.splash->gameObject() : nullptr;
    if (out.splashObject)
        out.splashObject->SetActive(false);

    GameObject* managerObject = GameObject::Create("SceneManager");
    managerObject->SetActive(false);
    BuildSharedResource(managerObject);
    auto* m = managerObject->AddComponent<SceneManager>();
    m->gameScene = out.gameScene;
    if (out.gameScene && out.gameScene->IsDrawPuzzlePage())
        m->drawPuzzleScene = out.gameScene->gameObject();
    m->homeScene = homeRoot;
    m->innerHomeScene = home.scene;
    m->settingScene = out.settings;
    m->importScene = importObject;
    m->themeScene = album->gameObject();
    m->homeGroup = homeRoot->AddComponent<Group>();
    // What the category page hides and its back button brings back: the rows and the tab bar.
    if (home.scene)
        m->homeGroup->objects.emplace_back(home.scene->gameObject());
    if (home.bottomBar)
        m->homeGroup->objects.emplace_back(home.bottomBar->gameObject());
    m->moreScene = more->gameObject();
    m->moreBackButton = more->backButton;
    m->myWorkScene = works->gameObject();
    m->achievementScene = achievements->gameObject();
    m->loading = loading;
    m->homeBottomBar = home.bottomBar;
    m->importSceneTab = home.importTab;
    m->myworkSceneTab = home.myWorkTab;
    m->topHolder = home.topHolder;
    m->newbieButton = home.newbieButton;
    m->newbieButtonText = home.newbieButtonText;
    m->newbieButtonImage = home.newbieButtonImage;
    m->newbieButtonSprites = home.newbieButtonSprites;
    m->continueTip = home.continueTip;
    m->blockTouch = blockTouch;
    m->canvasScalar = canvas->GetComponent<glint::Canvas>();
    out.manager = m;
    out.managerObject = managerObject;

    // The pages that the start-up sequence and the settings read of each other.
    glint::Ref<HomeScene> homeRef(home.scene);
    SplashHooks::skipTutorial = [homeRef] {
        if (HomeScene* h = homeRef.Get())
            h->SkipTutorial();
    };
    SplashHooks::updateStitchUI = [homeRef] {
        if (HomeScene* h = homeRef.Get())
            h->UpdateStitchUI();
    };
    SplashHooks::removeStitch = [homeRef] {
        if (HomeScene* h = homeRef.Get())
            h->RemoveStitch();
    };
    SplashHooks::setupSettings = [](bool noErrFill) {
        if (SettingScene::instance)
            SettingScene::instance->SetupState(noErrFill);
    };
    SettingNeighbours::settingBadgeActive = [homeRef] {
        HomeScene* h = homeRef.Get();
        return h && h->isSettingBadgeActive;
    };
    HomeScene::showSettingPage = [] {
        if (SettingScene::instance)
            SettingScene::instance->gameObject()->SetActive(true);
    };
    HomeScene::hideSettingSignInBadge = [] {
        if (SettingScene::instance && SettingScene::instance->signInSettingBadge)
            SettingScene::instance->signInSettingBadge->SetActive(false);
    };
    return out;
}

void ShellScene::Activate() {
    if (managerObject)
        managerObject->SetActive(true);
    if (splashObject)
        splashObject->SetActive(true);
}

}  // namespace glintwork
