#include "Boot.h"
#include "GameShell.h"

#include "core/Coroutines.h"
#include "core/LaunchComplete.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"
#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"
#include "data/CoreBridges.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "data/import/ImportPage.h"
#include "data/import/ImportServices.h"
#include "economy/ObtainView.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

using namespace glint;

namespace {

const Color PAGE_BACKGROUND{1.0f, 0.973f, 0.945f};

Text* Label(GameObject* parent, const char* name, const std::string& s, int size, Vector2 offMin, Vector2 offMax) {
    GameObject* g = CreateUIObject(name, parent, {0, 1}, {1, 1}, offMin, offMax);
    auto* t = g->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor({0.169f, 0.165f, 0.227f});
    return t;
}

// Thumbnails of the first visible pictures, point-filtered so cells stay crisp.
// Start-up work still going: a scripted run waits for it before its last frame, so that what it
// checks is what the player would see and no forgotten task is cut off at exit.
int bootWork = 0;
struct BootWork {
    BootWork() { ++bootWork; }
    ~BootWork() { --bootWork; }
    BootWork(const BootWork&) = delete;
    BootWork& operator=(const BootWork&) = delete;
};

// A newer showing of the cells makes an older one stop, so two never fill the grid together.
int splashShowing = 0;

Task<void> ShowPictures(Ref<GameObject> grid, Ref<Text> status, std::shared_ptr<Pic> first = nullptr) {
    BootWork working;
    const int showing = ++splashShowing;
    Dao* dao = Dao::instance.Get();
    if (!dao)
        co_return;
    std::vector<std::shared_ptr<Pic>> pics;
    if (first)
        pics.push_back(first);
    for (auto& category : dao->GetCategories(false)) {
        for (auto p : dao->FindAllByCategory(category, false)) {
            if (pics.size() >= 12)
                break;
            if (!p->ImageUriText().empty())
                pics.push_back(p);
        }
        if (pics.size() >= 12)
            break;
    }
    if (GameObject* g = grid.Get())
        while (g->childCount() > 0)
            GameObject::DestroyImmediate(g->GetChild(g->childCount() - 1));
    int shown = 0;
    for (auto& p : pics) {
        std::shared_ptr<Texture2D> tex;
        try {
            std::string address = p->ImageUriText();
            // Imported pictures live in the data folder under an absolute path.
            if (!address.empty() && address[0] == '/')
                address = "file://" + address;
            if (address.rfind("file://", 0) == 0)
                tex = co_await AssetLoader::LoadTextureFromFile(address);
            else
                tex = co_await AssetLoader::Main().LoadTexture(address);
        } catch (const std::exception& e) {
            Log::WarningF("splash picture {}: {}", p->ImageUriText(), e.what());
            continue;
        }
        GameObject* g = grid.Get();
        if (!g || !tex || showing != splashShowing)
            co_return;
        tex->SetFilterMode(FilterMode::Point);
        int col = shown % 4, row = shown / 4;
        GameObject* cell = CreateUIObject("Cell", g, {0, 1}, {0, 1}, {12.f + col * 124.f, -124.f - row * 124.f},
                                          {124.f + col * 124.f, -12.f - row * 124.f});
        // A white card with the picture inset, as the picture cells of the lists show it.
        auto* card = cell->AddComponent<Image>();
        card->SetSprite(CreateRoundedRectSprite(40, 20));
        card->SetType(Image::Type::Sliced);
        card->SetColor({1, 1, 1});
        GameObject* thumb = CreateUIObject("Thumb", cell, {0, 0}, {1, 1}, {10, 10}, {-10, -10});
        thumb->AddComponent<RawImage>()->SetTexture(tex);
        thumb->GetComponent<RawImage>()->raycastTarget = false;
        // A cell opens its picture on the game page.
        auto* open = cell->AddComponent<Button>();
        open->targetGraphic = card;
        open->transition = Selectable::Transition::Scale;
        open->pressedScale = 0.94f;
        open->onClick.AddListener([p] {
            if (auto* shell = DesktopGameShell::Current())
                shell->Open(p);
        });
        ++shown;
    }
    if (Text* s = status.Get())
        s->SetText(fmt::format("{} pictures ready", shown));
}

std::string bootPicture;

// --dev --picture NAME: the catalogue picture opens as soon as the catalogue is ready.
void OpenBootPicture() {
    if (bootPicture.empty())
        return;
    const std::string name = std::exchange(bootPicture, std::string());
    Dao* dao = Dao::instance.Get();
    std::shared_ptr<Pic> pic = dao ? dao->FindByName(name) : nullptr;
    auto* shell = DesktopGameShell::Current();
    if (!pic) {
        Log::WarningF("--picture {}: no such picture in the catalogue", name);
        if (shell)
            shell->ShowMessage("No picture named " + name);
        return;
    }
    if (shell)
        shell->Open(pic);
}

// While a picture opens: the page colour with a short line, over the game page.
GameObject* BuildLoadingOverlay() {
    GameObject* root = CreateUIObject("LoadingCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 15;
    canvas->UpdateScale();
    GameObject* overlay = CreateUIObject("loading", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay->AddComponent<Image>()->SetColor(PAGE_BACKGROUND);
    GameObject* card = CreateUIObject("Card", overlay, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -80}, {300, 80});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->SetSprite(CreateRoundedRectSprite(96, 40));
    cardImage->SetType(Image::Type::Sliced);
    cardImage->SetColor({1, 1, 1});
    Text* t = CreateUIObject("Text", card, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
    t->SetText("Opening your picture…");
    t->SetFontSize(44);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor({0.169f, 0.165f, 0.227f});
    overlay->SetActive(false);
    return overlay;
}

Task<void> SeedCatalogue(Ref<GameObject> grid, Ref<Text> status) {
    BootWork working;
    Dao* dao = Dao::instance.Get();
    if (!dao)
        co_return;
    catalogue::LoadTexts(*dao);
    CatalogueStartResult started = co_await StartCatalogue(*dao, "");
    if (!started.ok) {
        if (Text* s = status.Get())
            s->SetText("The catalogue could not be opened");
        co_return;
    }
    // Until the shell's pages exist the splash stays up as the first page.
    HandOverLaunchComplete(nullptr);
    co_await ShowPictures(grid, status);
    OpenBootPicture();
}

// The back key leaves the import page for the splash.
struct ImportBack : Component {
    Ref<GameObject> page;
    void OnFrame() override {
        GameObject* g = page.Get();
        if (g && g->activeSelf() && Input::backKeyDown())
            g->SetActive(false);
    }
};

void BuildMainScene() {
    Utils::EnsureSetupInstallTime();
    RegisterCoreBridges();
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<Coroutines>();
    services->AddComponent<Dao>();
    services->AddComponent<UserAgent>();
    // Until the settings page exists every run plays the first run's variant: gems go anywhere.
    if (UserAgent::instance) {
        UserAgent::instance->canFillAnywhere = true;
        UserAgent::instance->hasFillAnywhere = true;
    }
    // The game page's one phrase, until the shell loads the phrase tables.
    if (!Localization::Main().TryGet("mistake"))
        Localization::Main().SetPhrase("English", "mistake", "Mistakes");
    services->AddComponent<EventTracker>();
    services->AddComponent<RemoteControl>();
    Plinth::Instance();

    GameObject* root = CreateUIObject("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {540, 960};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->UpdateScale();
    GameObject* splash = CreateUIObject("Splash", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    splash->AddComponent<Image>()->SetColor(PAGE_BACKGROUND);
    Label(splash, "Title", "Glintwork", 54, {0, -240}, {0, -150});
    Text* status = Label(splash, "Status", "Preparing pictures…", 22, {0, -300}, {0, -250});
    status->SetColor({0.549f, 0.541f, 0.627f});
    GameObject* grid = CreateUIObject("Pictures", splash, {0.5f, 0.5f}, {0.5f, 0.5f}, {-254, -260}, {254, 130});

    // Photo import: its own page over a canvas of the page's reference size.
    GameObject* importRoot = CreateUIObject("ImportCanvas");
    auto* importCanvas = importRoot->AddComponent<Canvas>();
    importCanvas->referenceResolution = {1080, 1920};
    importCanvas->matchWidthOrHeight = 0.5f;
    importCanvas->sortingOrder = 10;
    importCanvas->UpdateScale();
    ImportPage page = ImportPage::Build(importRoot);
    Ref<GameObject> importPage(page.scene->gameObject());
    // The page draws over the splash: give it a floor of its own.
    if (!page.scene->GetComponent<Image>())
        page.scene->gameObject()->AddComponent<Image>()->SetColor(PAGE_BACKGROUND);
    GameObject* importButton = CreateUIObject("Import", splash, {0.5f, 0}, {0.5f, 0}, {-150, 120}, {150, 190});
    // The page's one main action: a brand pill.
    importButton->AddComponent<Image>()->SetSprite(CreateRoundedRectSprite(72, 36));
    importButton->GetComponent<Image>()->SetType(Image::Type::Sliced);
    importButton->GetComponent<Image>()->SetColor({0.482f, 0.361f, 1.0f});
    Text* importLabel = CreateUIObject("Label", importButton, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
    importLabel->SetText("Import a photo");
    importLabel->SetFontSize(26);
    importLabel->SetAlignment(TextAnchor::MiddleCenter);
    importLabel->SetColor({1, 1, 1});
    importButton->AddComponent<Button>()->onClick.AddListener([importPage] {
        if (GameObject* g = importPage.Get())
            g->SetActive(true);
    });
    importRoot->AddComponent<ImportBack>()->page = importPage;
    Ref<GameObject> gridRef(grid);
    Ref<Text> statusRef(status);
    // The board world under everything, its page on a canvas of the page's reference size over
    // the splash.
    Game* game = BuildGameWorld(nullptr);
    LoadGameSounds(game, GLINT_ASSETS_DIR);
    GameObject* gameRoot = CreateUIObject("GameCanvas");
    auto* gameCanvas = gameRoot->AddComponent<Canvas>();
    gameCanvas->referenceResolution = {1080, 1920};
    gameCanvas->matchWidthOrHeight = 0.5f;
    gameCanvas->sortingOrder = 5;
    gameCanvas->UpdateScale();
    GameHud hud = BuildGameHud(gameRoot, game);
    GameObject* gamePage = hud.ui ? hud.ui->gameObject() : nullptr;
    if (gamePage)
        gamePage->SetActive(false);
    GameObject* loading = BuildLoadingOverlay();
    DesktopGameShell::Install(splash, gamePage, loading,
                              [gridRef, statusRef] { ShowPictures(gridRef, statusRef).Forget(); });

    // A new picture opens on the game page at once.
    ImportServices::showGame = [importPage](const std::shared_ptr<Pic>& pic) {
        if (GameObject* g = importPage.Get())
            g->SetActive(false);
        if (auto* shell = DesktopGameShell::Current())
            shell->Open(pic);
    };

    // The reward dialog over every page; it credits what was owed when the app last stopped.
    GameObject* dialogRoot = CreateUIObject("DialogCanvas");
    auto* dialogCanvas = dialogRoot->AddComponent<Canvas>();
    dialogCanvas->referenceResolution = {1080, 1920};
    dialogCanvas->matchWidthOrHeight = 0.5f;
    dialogCanvas->sortingOrder = 20;
    dialogCanvas->UpdateScale();
    ObtainView::Build(dialogRoot);

    SeedCatalogue(gridRef, statusRef).Forget();
}

}  // namespace

void SetBootPicture(const std::string& name) {
    bootPicture = name;
}

bool BootIsBusy() {
    return bootWork > 0;
}

void RegisterBootScenes() {
    Engine* e = Engine::Current();
    e->RegisterScene("Dia", BuildMainScene);
    e->RegisterScene("Dia3", BuildMainScene);
}

}  // namespace glintwork
