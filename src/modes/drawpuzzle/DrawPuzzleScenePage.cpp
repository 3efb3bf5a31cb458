// The draw puzzle's game page in the house look on the 1080 x 1920 reference canvas: the back,
// help and settings buttons and the zoom-out button at the top, the eraser and hint tools at the
// bottom with the hint bubble over them, the path-length badge and arrow over the board, the
// tutorial layer (start card, typed rule panel, hand and slide marks) and the finished layout's
// share row. Objects carry their field names so scripted runs and tree dumps find them.
#include "modes/drawpuzzle/DrawPuzzleDashlines.h"
#include "modes/drawpuzzle/DrawPuzzleNumHintCell.h"
#include "modes/drawpuzzle/DrawPuzzleScene.h"

#include "core/Group.h"
#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#ifndef GLINT_ASSETS_DIR
// Used when the build sets no asset folder; being relative, it is then looked up from the working
// directory of the process.
#define GLINT_ASSETS_DIR "assets"
#endif

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

// Side of a tool in canvas units. The caption, the badges, the tool row and the hint bubble are
// all placed from it, so changing it moves them together.
constexpr float TOOL = 176.f;
constexpr float TOOL_ROW_Y = 232.f;  // centre of the tools above the bottom edge
// Offset down from the top edge to a button's centre. The 56 is half of the 112 wide buttons,
// which puts their upper edge exactly one margin below the top.
constexpr float TOP_Y = -st::MARGIN - 56.f;

using drawn::Capsule;
using drawn::Cover;
using drawn::Draw;
using drawn::HandSprite;
using drawn::Mix;

// A chevron pointing left (the arrow's unturned way), white-edged brand.
std::shared_ptr<glint::Sprite> ArrowSprite() {
    // Both strokes start at the tip (34, 48), and the smaller of their two distances joins them
    // into one shape. The d + 4 cover is the same shape drawn in by 4 units, which leaves that
    // width for the white edge.
    return Draw(96, 96, {0.5f, 0.5f}, [](Vector2 p) {
        const float d = std::min(Capsule(p, {34, 48}, {64, 74}, 9), Capsule(p, {34, 48}, {64, 22}, 9));
        return Mix(st::BRAND, glint::Color::White(), Cover(d + 4.f), Cover(d));
    });
}

// Makes a centred picture that ignores touches, so decoration never takes a press from the control
// or board beneath it. A caller that wants a hit area turns raycastTarget back on, as ToolToggle
// does for its face.
glint::Image* Picture(const char* name, GameObject* parent, std::shared_ptr<glint::Sprite> sprite, Vector2 size,
                      glint::Color colour = glint::Color::White()) {
    GameObject* g = st::Node(name, parent, {0, 0}, size);
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(std::move(sprite));
    img->SetColor(colour);
    img->raycastTarget = false;
    return img;
}

// A label whose text comes from a localization key. It ignores touches for the same reason as
// Picture: a caption must not swallow the tap meant for its button.
glint::Text* Phrase(const char* name, GameObject* parent, const char* key, int size, glint::Color c, Vector2 pos,
                    Vector2 box, bool heading) {
    glint::Text* t = st::PhraseLabel(name, parent, key, size, c, pos, box, heading);
    t->raycastTarget = false;
    return t;
}

// Returns null, after logging the path, when the file is missing or does not decode. The caller
// stores that null as well, so a picture's place in tutorialTextures still equals its number.
std::shared_ptr<glint::Texture2D> LoadTutorialTexture(int index) {
    const std::string path =
        std::string(GLINT_ASSETS_DIR) + "/ImageAssets/drawpuzzle/tutorial/tutorial_" + std::to_string(index) + ".png";
    const auto bytes = glint::ReadBinaryFile(path);
    if (!bytes) {
        glint::Log::ErrorF("draw puzzle page: no tutorial picture {}", path);
        return nullptr;
    }
    std::string error;
    auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size(), &error, glint::TextureFormat::RGBA32);
    if (!tex) {
        glint::Log::ErrorF("draw puzzle page: {}: {}", path, error);
        return nullptr;
    }
    tex->name = "tutorial_" + std::to_string(index);
    // Point filtering keeps neighbouring texels unblended, and clamping stops the opposite edge
    // from showing at the border.
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    return tex;
}

// Turns a function that takes the page into a plain click callback. The page is held by a Ref and
// looked up at each click, so a click that comes after the page is gone does nothing. The function
// is copied into the callback, so whatever it captures must outlive the building code.
template <class F>
std::function<void()> Call(DrawPuzzleScene* page, F f) {
    glint::Ref<DrawPuzzleScene> self(page);
    return [self, f] {
        if (DrawPuzzleScene* p = self.Get())
            f(p);
    };
}

// A round tool: the cap (white disc, icon, the brand ring while on) as its first child, a caption
// under it, the toggle on the object.
glint::Toggle* ToolToggle(const char* name, GameObject* parent, const char* icon, const char* captionKey, float x,
                          glint::ToggleGroup* group) {
    GameObject* g = st::Node(name, parent, {x, 0}, {TOOL, TOOL});
    GameObject* cap = st::Node("Cap", g, {0, 0}, {TOOL, TOOL});
    glint::Image* shadow = Picture("Shadow", cap, st::DiscSprite(0.f), {TOOL + 8, TOOL + 8}, st::SHADOW);
    RectTransform::Of(shadow->gameObject())->SetAnchoredPosition({0, -6});
    glint::Image* face = Picture("Face", cap, st::DiscSprite(0.f), {TOOL, TOOL});
    // Picture switched touches off; the face needs them on because it is the graphic that takes
    // the press for the toggle.
    face->raycastTarget = true;
    // At 192 across, the ring reaches 8 units past the 176 face on every side.
    glint::Image* ring = Picture("On", cap, st::DiscSprite(0.86f), {TOOL + 16, TOOL + 16}, st::BRAND);
    st::IconImage("Icon", cap, icon, {0, 0}, 96);
    // The caption's centre is at -88 - 36 = -124. Its box is 48 high, so 12 units stay free
    // between the tool's lower edge and the text.
    glint::Text* caption =
        Phrase("Caption", g, captionKey, st::CAPTION, st::TEXT, {0, -TOOL / 2 - 36}, {260, 48}, true);
    (void)caption;
    auto* toggle = g->AddComponent<glint::Toggle>();
    toggle->targetGraphic = face;
    toggle->transition = glint::Selectable::Transition::Scale;
    toggle->pressedScale = 0.94f;
    // The toggle shows this graphic while it is on, so the ring needs no code in the page's change
    // handlers.
    toggle->graphic = ring;
    // The tool starts off without telling listeners, and the ring is then hidden by hand to match.
    // Joining the group comes last, when the toggle is already off and cannot compete with the
    // other tool.
    toggle->SetIsOnWithoutNotify(false);
    ring->SetEnabled(false);
    toggle->SetGroup(group);
    return toggle;
}

// A small round badge at a tool's top right.
GameObject* Badge(const char* name, GameObject* parent, glint::Color fill, Vector2 size) {
    // With a 176 tool the centre lands at (60, 64), inside the upper right corner. Both hint
    // badges use this spot, so showing them together would overlap them.
    GameObject* b = st::Node(name, parent, {TOOL / 2 - 28, TOOL / 2 - 24}, size);
    // A corner radius of half the height gives round ends. Touches pass through the badge to the
    // tool below.
    st::Sliced(b, "pill", size.y / 2, fill)->raycastTarget = false;
    return b;
}

// One share control: the whole 220 x 200 cell is the button, so a tap on the icon, the label or
// the space between them counts the same.
glint::Button* ShareButton(const char* name, GameObject* row, const char* icon, const char* key, float x) {
    GameObject* cell = st::Node(name, row, {x, 0}, {220, 200});
    auto* hit = cell->AddComponent<glint::Image>();
    // Fully transparent, so nothing is seen, yet the image still gives the button its hit area.
    hit->SetColor({1, 1, 1, 0});
    glint::Button* disc = st::IconButton("Tool", cell, icon, {0, 30}, 128, true);
    // The icon disc is a button of its own with no listener here. With touches left on, it would
    // take the taps meant for the cell.
    for (auto* g : disc->gameObject()->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;
    Phrase("Label", cell, key, st::CAPTION, st::TEXT, {0, -72}, {220, 48}, true);
    auto* b = cell->AddComponent<glint::Button>();
    b->targetGraphic = hit;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return b;
}

}  // namespace

// Builds the page and all its objects on the HUD's root and returns it, or null when there is no
// HUD. The order matters: the component exists before the controls, whose callbacks refer to it,
// and the root stays inactive until everything is wired.
GameScene* AttachDrawPuzzleScene(const GameHud& hud) {
    if (!hud.ui) {
        glint::Log::Warning("draw puzzle page: there is no HUD to put the page on");
        return nullptr;
    }
    GameObject* root = hud.ui->gameObject();
    // This flag goes to the page already registered in the HUD, not to the new one, which is added
    // below.
    if (hud.page)
        hud.page->shellOwnsBackKey = true;
    // Remembered so that the end of the build restores it: a root that was hidden on entry stays
    // hidden.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    // The shared page's bar, tools and done display are the diamond mode's; this page has its own.
    for (const char* shared : {"TopBand", "InfoRow", "Tools", "peelSheetCanvas", "doneTitle", "doneHomeButton",
                               "shareRow", "videoTypeButton"})
        if (GameObject* g = root->Find(shared))
            g->SetActive(false);

    auto* page = root->AddComponent<DrawPuzzleScene>();
    GameObject* hudRoot = st::Stretch("DrawPuzzleHud", root);

    // ---- over the board: the numbered cells, the path-length badge and the arrow
    GameObject* cells = st::Stretch("HintCells", hudRoot);
    // A 1 x 1 anchor point. Moving this one object carries the badge, its shadow, the progress
    // ring and the number, which all hang from it at the same lift.
    GameObject* indicator = st::Node("indicator", cells, {0, 0}, {1, 1});
    // The badge floats over the finger, not under it.
    const Vector2 lift{0, 190};
    // Created before the disc so that it lies under it. It is 8 units wider and sits 6 lower, at
    // (0, 184) against the disc's (0, 190).
    glint::Image* bgShadow = Picture("Shadow", indicator, st::DiscSprite(0.f), {158, 158}, st::SHADOW);
    RectTransform::Of(bgShadow->gameObject())->SetAnchoredPosition(lift + Vector2{0, -6});
    page->indicatorBg = Picture("indicatorBg", indicator, st::DiscSprite(0.f), {150, 150});
    RectTransform::Of(page->indicatorBg->gameObject())->SetAnchoredPosition(lift);
    glint::Image* process = Picture("indicatorProcess", indicator, st::DiscSprite(0.8f), {138, 138}, st::BRAND);
    RectTransform::Of(process->gameObject())->SetAnchoredPosition(lift);
    process->SetType(glint::Image::Type::Filled);
    process->SetFillMethod(glint::Image::FillMethod::Radial360);
    process->SetFillOrigin(2);
    // An empty ring to begin with; the arc appears only once a fill amount above zero is set.
    process->SetFillAmount(0.f);
    page->indicatorProcess = process;
    page->indicatorText = st::Label("indicatorText", indicator, "0", st::DIALOG_TITLE, st::TEXT, lift, {120, 96}, true);
    page->indicatorText->raycastTarget = false;
    indicator->SetActive(false);
    glint::Image* arrow = Picture("arrow", cells, ArrowSprite(), {88, 88});
    page->arrow = RectTransform::Of(arrow->gameObject());
    arrow->gameObject()->SetActive(false);

    // ---- the tap-region hand and the slide marks: their rectangle is the whole page
    GameObject* handParent = st::Stretch("TapRegion", hudRoot);
    // The marks are made before the ring and the hand so that both are drawn over them. Entry i of
    // tutorialSlideHints is the object named with the same i.
    for (int i = 0; i < 3; ++i) {
        glint::Image* mark =
            Picture("slideHint", handParent, st::DiscSprite(0.f), {120, 120}, st::Hex(0x7B5CFF, 0.35f));
        mark->gameObject()->SetName("tutorialSlideHint" + std::to_string(i));
        page->tutorialSlideHints.push_back(RectTransform::Of(mark->gameObject()));
        mark->gameObject()->SetActive(false);
    }
    glint::Image* ring = Picture("tutorialHandRing", handParent, st::DiscSprite(0.84f), {200, 200}, st::BRAND);
    page->tutorialHandRing = RectTransform::Of(ring->gameObject());
    glint::Image* hand = Picture("tutorialHand", handParent, HandSprite(), {150, 200});
    page->tutorialHand = RectTransform::Of(hand->gameObject());
    // Positions given to the hand now place this point instead of its middle. On the 150 x 200
    // picture it lies 63 from the left and 194 up, close to the top edge.
    page->tutorialHand->SetPivot({0.42f, 0.97f});
    ring->gameObject()->SetActive(false);
    hand->gameObject()->SetActive(false);
    // The parent is hidden as well as its children, so showing a mark or the hand takes both the
    // child and this parent being active.
    handParent->SetActive(false);

    // ---- the tutorial layer: the typed rule panel at the top and the first-start card
    GameObject* tutorial = st::Stretch("TutorialLayer", hudRoot);
    GameObject* panel = st::Card("TextPanel", tutorial, {0, 0}, {984, 320});
    // Across the page between its margins, so that a tall screen's narrower canvas keeps it whole.
    RectTransform* panelRt = RectTransform::Of(panel);
    // Anchored to the full width of the top edge, so the size below is relative in x: the parent's
    // width less two margins, with a fixed height of 320. The 984 passed to Card no longer counts.
    panelRt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    panelRt->SetSizeDelta({-2 * st::MARGIN, 320});
    // 160 is half the panel's height, so its upper edge sits one margin below the top.
    panelRt->SetAnchoredPosition({0, -st::MARGIN - 160});
    // Lets touches through the panel to what lies beneath. This must run before the close button
    // is added, or that button would lose its touches too; the two labels come later and are
    // switched off separately.
    for (auto* g : panel->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;
    page->tutorialTitle = st::Label("tutorialTitle", panel, "", st::DIALOG_TITLE, st::BRAND, {0, 96}, {820, 80}, true);
    page->tutorialContent = st::Label("tutorialContent", panel, "", st::BODY, st::TEXT, {0, -36}, {800, 170}, false,
                                      glint::TextAnchor::UpperCenter);
    page->tutorialTitle->raycastTarget = false;
    page->tutorialContent->raycastTarget = false;
    glint::Button* close = st::IconButton("tutorialCloseButton", panel, "close", {-56, -56}, 96, false, {1, 1});
    close->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->CloseTutorial(); }));
    page->tutorialCloseButton = close->gameObject();
    page->tutorialCloseButton->SetActive(false);
    panel->SetActive(false);

    GameObject* start = st::Node("tutorialStart", tutorial, {0, 0}, {1080, 1920});
    // Full-range anchors with a zero size delta make the start page fill its parent at any canvas
    // size, replacing the 1080 x 1920 it was created with.
    RectTransform::Of(start)->SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(start)->SetSizeDelta({0, 0});
    st::PageBackground(start);
    GameObject* startCard = st::Card("Card", start, {0, -40}, {920, 880});
    GameObject* halo = st::Node("Halo", startCard, {0, 250}, {240, 240});
    st::Sliced(halo, "pill", 120, st::Hex(0xEFEAFF))->raycastTarget = false;
    st::IconImage("Icon", startCard, "puzzle", {0, 250}, 144);
    Phrase("Title", startCard, "tutorial_start_title", st::DIALOG_TITLE, st::TEXT, {0, 60}, {800, 80}, true);
    Phrase("Body", startCard, "tutorial_start_body", st::BODY, st::TEXT_SECONDARY, {0, -70}, {780, 150}, false);
    glint::Button* go = st::PillButton("StartButton", startCard, "tutorial_start_go", st::BRAND, "", false, 560);
    // The card is 880 high, so -440 is its lower edge; a margin and half of the 132 high button
    // bring the button's centre up from there.
    RectTransform::Of(go->gameObject())->SetAnchoredPosition({0, -440 + st::MARGIN + 66});
    // The first start runs the tutorial as not closable, while the help button passes true.
    go->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->StartTutorial(false); }));
    page->tutorialStart = start;
    start->SetActive(false);

    // ---- top row (with the game group): back and settings; the zoom-out under settings
    GameObject* top = glint::CreateUIObject("TopRow", hudRoot, {0, 1}, {1, 1}, {0, -240}, {0, 0});
    glint::Button* back = st::IconButton("backButton", top, "back", {st::MARGIN + 56, TOP_Y}, 112, true, {0, 1});
    back->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->OnBackClick(); }));
    page->settingButton = st::IconButton("settingButton", top, "gear", {-st::MARGIN - 56, TOP_Y}, 112, true, {1, 1});
    page->settingButton->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->OnSettingClick(); }));
    // The rules again, on a page of their own that the player may close.
    glint::Button* help =
        st::IconButton("helpButton", top, "question", {-st::MARGIN - 56 - 112 - st::GAP, TOP_Y}, 112, true, {1, 1});
    help->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->StartTutorial(true); }));
    // A child of the HUD root rather than of TopRow, so switching the game group leaves it alone.
    // It sits one button height and one gap below the settings button.
    glint::Button* zoom =
        st::IconButton("zoomOutButton", hudRoot, "zoom", {-st::MARGIN - 56, TOP_Y - 112 - st::GAP}, 112, true, {1, 1});
    zoom->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->OnZoomOutClick(); }));
    page->zoomOutButton = zoom->gameObject();
    page->zoomOutButton->SetActive(false);

    // ---- the tools, one group so that they exclude each other
    GameObject* tools = glint::CreateUIObject("ToolRow", hudRoot, {0, 0}, {1, 0}, {0, TOOL_ROW_Y - TOOL / 2},
                                              {0, TOOL_ROW_Y + TOOL / 2});
    auto* group = tools->AddComponent<glint::ToggleGroup>();
    // Lets a second tap on the active tool turn it off, leaving no tool selected. Without this the
    // group would keep one tool on.
    group->allowSwitchOff = true;
    // The centres are 300 apart, which leaves 124 between the two tools and 40 between their 260
    // wide captions.
    page->eraserToggle = ToolToggle("eraserToggle", tools, "eraser", "tool_eraser", -150, group);
    page->hintToggle = ToolToggle("hintToggle", tools, "bulb", "tool_hint", 150, group);
    // Call makes callbacks without arguments, so the toggles, which pass their new state, get
    // their own lambda with the same check for a page that is gone.
    page->eraserToggle->onValueChanged.AddListener([ref = glint::Ref<DrawPuzzleScene>(page)](bool b) {
        if (DrawPuzzleScene* p = ref.Get())
            p->OnEraserToggleChange(b);
    });
    page->hintToggle->onValueChanged.AddListener([ref = glint::Ref<DrawPuzzleScene>(page)](bool b) {
        if (DrawPuzzleScene* p = ref.Get())
            p->OnHintToggleChange(b);
    });
    GameObject* hintObject = page->hintToggle->gameObject();
    GameObject* counter = Badge("hintCount", hintObject, st::BRAND, {72, 56});
    page->hintCountText = st::Label("hintCountText", counter, "1", st::CAPTION, st::ON_BRAND, {0, 0}, {72, 56}, true);
    page->hintCountText->raycastTarget = false;
    GameObject* ad = Badge("hintAd", hintObject, st::REWARD, {88, 60});
    st::IconImage("Icon", ad, "video", {0, 0}, 48);
    page->hintAd = ad;
    // Hidden from the start because it shares its place with the counter.
    ad->SetActive(false);
    // Over the tool while no props are left: a tap asks for the video.
    GameObject* tap = st::Stretch("hintClick", hintObject);
    // An invisible cover over the whole tool. Being a later child than the cap, it takes the tap
    // before the toggle does, so it has to stay inactive for the toggle to be usable.
    auto* tapHit = tap->AddComponent<glint::Image>();
    tapHit->SetColor({1, 1, 1, 0});
    auto* tapButton = tap->AddComponent<glint::Button>();
    tapButton->targetGraphic = tapHit;
    tapButton->transition = glint::Selectable::Transition::None;
    tapButton->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->OnHintClick(); }));
    tap->SetActive(false);

    // ---- the hint bubble over the tools
    GameObject* bubble = st::Card("HintBubble", hudRoot, {0, 0}, {820, 136}, 68);
    RectTransform* bubbleRt = RectTransform::Of(bubble);
    bubbleRt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    // The centre is at 232 + 88 + 40 + 68 = 428. With a height of 136 the bubble starts at 360,
    // which is 40 above the tools' upper edge at 320.
    bubbleRt->SetAnchoredPosition({0, TOOL_ROW_Y + TOOL / 2 + 40 + 68});
    for (auto* g : bubble->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;
    page->hintText = Phrase("hintText", bubble, "hint_number", st::BODY, st::TEXT, {0, 0}, {760, 120}, false);
    bubble->SetActive(false);

    // ---- the finished layout: a title, the share row and the way home
    GameObject* doneTitle = st::Node("puzzleDoneTitle", hudRoot, {0, -st::MARGIN - 140}, {900, 96}, {0.5f, 1.f});
    Phrase("Label", doneTitle, "puzzle_done", st::TITLE, st::TEXT, {0, 0}, {900, 96}, true);
    // A child of the title, so it is shown and hidden with it and needs no entry in shareObjects.
    GameObject* doneSub = st::Node("Sub", doneTitle, {0, -80}, {900, 56});
    Phrase("Label", doneSub, "puzzle_done_sub", st::CAPTION, st::TEXT_SECONDARY, {0, 0}, {900, 56}, false);
    // Counted up from the bottom: 96 below the home button, its height of 132, a gap of 40 and
    // half of this row, 368 in all. The row then spans 268 to 468, clear of the button, which ends
    // at 228.
    GameObject* shareRow = st::Node("puzzleShareRow", hudRoot, {0, 96 + 132 + 40 + 100}, {984, 200}, {0.5f, 0.f});
    const struct {
        const char* name;
        const char* platform;
        const char* icon;
        const char* key;
        float x;
    } shares[] = {{"shareGallery", "Gallery", "gallery", "share_save", -240},
                  {"shareIns", "Ins", "camera", "share_ins", 0},
                  {"shareFb", "Fb", "share", "share_fb", 240}};
    for (const auto& s : shares) {
        // Copied into a string that the callback owns, since the loop's table is gone by the time
        // anyone taps.
        const std::string platform = s.platform;
        ShareButton(s.name, shareRow, s.icon, s.key, s.x)
            ->onClick.AddListener(Call(page, [platform](DrawPuzzleScene* p) { p->OnShareClick(platform); }));
    }
    glint::Button* home = st::PillButton("puzzleHomeButton", hudRoot, "back_home", st::BRAND, "home", false, 560);
    RectTransform* homeRt = RectTransform::Of(home->gameObject());
    homeRt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    homeRt->SetAnchoredPosition({0, 96 + 66});
    // Leaving from the finished layout takes the same route as the back button.
    home->onClick.AddListener(Call(page, [](DrawPuzzleScene* p) { p->OnBackClick(); }));
    page->shareObjects = {doneTitle, shareRow, home->gameObject()};
    if (UIManager* ui = hud.ui) {
        if (ui->shareGroup) {
            // Drops the objects the group held before, so switching it now affects this page's
            // finished layout alone.
            ui->shareGroup->objects.clear();
            for (GameObject* g : page->shareObjects)
                ui->shareGroup->objects.emplace_back(g);
            ui->shareGroup->SetActive(false);
        }
        if (ui->gameGroup) {
            // The top row becomes the group's sole member. The tools, the bubble and the zoom-out
            // button are outside it and must be switched on their own.
            ui->gameGroup->objects = {glint::Ref<GameObject>(top)};
            ui->gameGroup->SetActive(true);
        }
    }
    // Repeated directly on the objects because the HUD may have no share group to hide them.
    for (GameObject* g : page->shareObjects)
        g->SetActive(false);
    // Can be null when the HUD has no game group, so users of the field must check it.
    page->gameGroup = hud.ui->gameGroup;

    // ---- the numbered cells' template and the tutorial pictures
    // The shared connector strokes; they live as long as the process.
    std::shared_ptr<const DashlineSprites> sprites(std::shared_ptr<void>(), &DefaultDashlineSprites());
    // The captured pointer refers to the shared strokes without owning them: it was built on an
    // empty owner, so dropping the last copy deletes nothing.
    page->hintCellTemplate = [sprites](GameObject* parent) { return DrawPuzzleNumHintCell::Create(parent, sprites); };
    for (int i = 0; i < 3; ++i)
        page->tutorialTextures.push_back(LoadTutorialTexture(i));

    // Done last, when every field and listener is in place, so an active root never shows a
    // half-built page.
    root->SetActive(wasActive);
    return page;
}

}  // namespace glintwork
