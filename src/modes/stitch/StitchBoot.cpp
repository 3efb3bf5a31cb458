/*
 * Builds the cross-stitch mode's objects and hooks them into a game page and a home page that
 * already exist. BuildStitch first makes one root with the board, input, controller and entry,
 * then adds the bomb button, zoom hint and bomb popup to the game page, and last the picture list
 * and mode switch to the home page. Missing host parts are tolerated: that piece is left out and
 * the rest is still built. Callbacks reach the controller, toggle and home scene through Refs that
 * are checked on each call. The bomb button and the switch start hidden.
 */
#include "modes/stitch/StitchBoot.h"

#include "modes/stitch/PopupBomb.h"
#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchArt.h"
#include "modes/stitch/StitchEntry.h"
#include "modes/stitch/StitchGame.h"
#include "modes/stitch/StitchGameInput.h"
#include "modes/stitch/StitchScene.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/HomeScene.h"
#include "shell/MaskRules.h"
#include "shell/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

namespace st = style;
using glint::GameObject;
using glint::RectTransform;

namespace {

constexpr float TOOL = 144.f;
// Each half gets a 360 wide slot, centred 180 to either side of the middle.
constexpr float SWITCH_W = 720, SWITCH_H = 96, HALF_W = SWITCH_W / 2;
// The band the home page keeps free under its top bar while cross-stitch is offered.
constexpr float SWITCH_BAND = 120;
constexpr float TAB_BAR_H = 200;

// The bomb tool where the diamond mode's fill tool stands (that one is hidden in this mode): a
// disc with the bomb, the count badge and the video badge.
void BuildBombButton(StitchGame* game, GameObject* tools) {
    glint::Button* button =
        st::IconButton("toolBombButton", tools, "bomb", {-st::MARGIN - TOOL / 2, 0}, TOOL, true, {1.f, 0.5f});
    game->toolBombButton = button;
    if (GameObject* icon = button->gameObject()->Find("Icon"))
        game->bombImage = icon->GetComponent<glint::Image>();
    game->bombSprites = {StitchArt::Load(StitchArt::BOMB_IDLE), StitchArt::Load(StitchArt::BOMB_ARMED)};
    // The button keeps the icon it was built with if the idle picture couldn't be loaded.
    if (game->bombImage && game->bombSprites[0])
        game->bombImage->SetSprite(game->bombSprites[0]);

    // The count and video badges have the same place and size, so only one should be visible at a
    // time; the video badge starts off. Raycasts are off on both pills so that they don't catch
    // touches meant for the button beneath.
    GameObject* count = st::Node("bombCount", button->gameObject(), {48, 52}, {72, 56});
    st::Sliced(count, "pill", 28, st::BRAND)->raycastTarget = false;
    game->bombLabel = st::Label("Label", count, "", 32, st::ON_BRAND, {0, 0}, {72, 56}, true);
    GameObject* video = st::Node("bombVideoBadge", button->gameObject(), {48, 52}, {72, 56});
    st::Sliced(video, "pill", 28, st::REWARD)->raycastTarget = false;
    st::IconImage("Icon", video, "video", {0, 0}, 40);
    video->SetActive(false);
    game->bombVideoBadge = video;

    // The listener holds a Ref instead of the raw pointer, so a click after the controller is gone
    // does nothing.
    glint::Ref<StitchGame> ref(game);
    button->onClick.AddListener([ref] {
        if (StitchGame* g = ref.Get())
            g->OnToolBombClick();
    });
    button->gameObject()->SetActive(false);
}

// The home page's diamond / cross-stitch switch under its top bar: a pill of two halves, the
// chosen one filled. Children: [0] the track, [1] the halves (diamond, cross-stitch).
GameObject* BuildGameTypeToggle(HomeScene* home) {
    GameObject* bar = home && home->topBar ? home->topBar->gameObject() : nullptr;
    if (!bar)
        return nullptr;
    // Hung from the bar's bottom edge at y = -120 / 2 - 4 = -64. At 96 high it covers 16 to 112
    // below the bar, inside the 120 band.
    GameObject* sw =
        st::Node(mask::GAME_TYPE_TOGGLE, bar, {0, -SWITCH_BAND / 2 - 4}, {SWITCH_W, SWITCH_H}, {0.5f, 0.f});
    // Created before the halves so that it is drawn behind them.
    GameObject* track = st::Stretch("Track", sw);
    st::Sliced(track, "pill", SWITCH_H / 2, st::DISABLED)->raycastTarget = false;
    GameObject* halves = st::Stretch("Halves", sw);
    // The toggle holds the choice, on for diamond and off for cross-stitch. The two halves are
    // plain buttons that only write to it, so the look and the home page follow a single value.
    auto* toggle = sw->AddComponent<glint::Toggle>();
    toggle->transition = glint::Selectable::Transition::None;
    struct Half {
        glint::Image* face = nullptr;
        glint::Text* label = nullptr;
    };
    glint::Ref<glint::Toggle> toggleRef(toggle);
    auto half = [&](const char* name, const char* key, float x, bool diamond) {
        // 352 x 88 in a 360 x 96 slot, which leaves 4 units of track showing around each half.
        GameObject* g = st::Node(name, halves, {x, 0}, {HALF_W - 8, SWITCH_H - 8});
        Half h{st::Sliced(g, "pill", (SWITCH_H - 8) / 2, st::BRAND),
               st::PhraseLabel("Label", g, key, st::CAPTION + 4, st::ON_BRAND, {0, 0}, {HALF_W - 40, SWITCH_H - 16},
                               true)};
        h.label->raycastTarget = false;
        auto* b = g->AddComponent<glint::Button>();
        b->targetGraphic = h.face;
        b->transition = glint::Selectable::Transition::Scale;
        b->pressedScale = 0.94f;
        b->onClick.AddListener([toggleRef, diamond] {
            // Tapping the half that is already chosen changes nothing, so the home page isn't told
            // to switch again.
            if (glint::Toggle* t = toggleRef.Get(); t && t->isOn() != diamond)
                t->SetIsOn(diamond);
        });
        return h;
    };
    const Half diamond = half("Diamond", "sa4_1", -HALF_W / 2, true);
    const Half stitch = half("Stitch", "sa4_2", HALF_W / 2, false);
    // Captures the two structs by value because the listener below outlives this function; the
    // images and texts they point to are children of the switch. The unchosen face is made clear,
    // not disabled, so it remains its button's target graphic while the track shows through.
    auto look = [diamond, stitch](bool diamondOn) {
        diamond.face->SetColor(diamondOn ? st::BRAND : glint::Color::Clear());
        diamond.label->SetColor(diamondOn ? st::ON_BRAND : st::TEXT_SECONDARY);
        stitch.face->SetColor(diamondOn ? glint::Color::Clear() : st::BRAND);
        stitch.label->SetColor(diamondOn ? st::TEXT_SECONDARY : st::ON_BRAND);
    };
    // The first state is set silently and painted by hand, so building the switch doesn't trigger
    // OnGameTypeChange.
    toggle->SetIsOnWithoutNotify(true);
    look(true);
    glint::Ref<HomeScene> homeRef(home);
    toggle->onValueChanged.AddListener([homeRef, look](bool diamondOn) {
        look(diamondOn);
        if (HomeScene* h = homeRef.Get())
            h->OnGameTypeChange(diamondOn);
    });
    sw->SetActive(false);
    return sw;
}

}  // namespace

void BuildStitch(GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)canvas;
    (void)game;
    // The controller, its input and the shell's entry on one object that is always active; the
    // board stands at the world origin under it.
    GameObject* root = GameObject::Create("StitchGame");
    Stitch* board = BuildStitchBoard(root);
    auto* input = root->AddComponent<StitchGameInput>();
    auto* controller = root->AddComponent<StitchGame>();
    controller->stitch = board;
    controller->gameInput = input;
    auto* entry = root->AddComponent<StitchEntry>();
    entry->game = controller;

    UIManager* ui = hud.ui;
    // The diamond fill button is used only to find its row, where the bomb button becomes its
    // sibling.
    GameObject* tools = ui && ui->toolFillButton ? ui->toolFillButton->parent() : nullptr;
    if (tools)
        BuildBombButton(controller, tools);
    else
        glint::Log::Warning("cross-stitch: the game page has no tool row; no bomb button");
    if (ui && ui->gamePage) {
        controller->tutorial = StitchArt::BuildZoomHint(ui->gamePage);
        glint::Ref<StitchGame> ref(controller);
        // The popup gets its cancel action as a callback, so it needs no knowledge of the
        // controller.
        controller->popupBomb = BuildPopupBomb(ui->gamePage, [ref] {
            if (StitchGame* g = ref.Get())
                g->OnCancelBombClick();
        });
    }

    // The home page: the cross-stitch list beside the rows and the switch between them.
    SceneManager* manager = shell.manager;
    HomeScene* home = shell.home;
    // The game page is finished by this point, so leaving early for want of a home page still
    // gives a working board, controller and entry.
    GameObject* homeRoot = manager ? manager->homeScene : nullptr;
    if (!homeRoot || !home)
        return;
    StitchScene* list = BuildStitchScene(homeRoot, 0, TAB_BAR_H);
    if (!list)
        return;
    list->homeList = home->homeList;
    manager->stitchScene = list->gameObject();
    // Null when the home page has no top bar; the list is then registered without a switch.
    GameObject* toggle = BuildGameTypeToggle(home);
    if (home->stitchGroup) {
        if (toggle)
            home->stitchGroup->objects.emplace_back(toggle);
        home->stitchGroup->objects.emplace_back(list->gameObject());
    }
    // The list belongs to both groups, the switch to stitchGroup alone.
    if (manager->homeGroup)
        manager->homeGroup->objects.emplace_back(list->gameObject());
}

}  // namespace glintwork
