// The block-puzzle screen's object tree in the house look, on the 1080 x 1920 reference canvas:
// back and settings at the top, the picture thumbnail with the progress bar under it, the 8x8
// board in the middle (the engine fits its scale to the 3D board behind it), the tray at the
// bottom; over them the combo effects, the tutorial hand, the success and fail pages with the
// end card, and the screen's own touch blocker. Objects carry their field names so scripted runs
// and tree dumps find them.
#include "modes/blockpuzzle/TetrisArt.h"
#include "modes/blockpuzzle/TetrisObjective.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "core/Group.h"
#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/platform/SkeletonView.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <map>

#ifndef GLINT_ASSETS_DIR
#define GLINT_ASSETS_DIR "assets"
#endif

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr float TOP_Y = -st::MARGIN - 56.f;
constexpr float THUMB = 220.f;
constexpr float THUMB_Y = -240.f;
constexpr float BAR_W = 520.f, BAR_H = 36.f, BAR_Y = -440.f;
constexpr float TRAY_H = 360.f, TRAY_Y = 250.f;

template <class F>
std::function<void()> Call(TetrisScene* s, F f) {
    glint::Ref<TetrisScene> self(s);
    return [self, f] {
        if (TetrisScene* p = self.Get())
            f(p);
    };
}

glint::Image* Picture(const char* name, GameObject* parent, std::shared_ptr<glint::Sprite> sprite, Vector2 pos,
                      Vector2 size, glint::Color colour = glint::Color::White(), Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* g = st::Node(name, parent, pos, size, anchor);
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(std::move(sprite));
    img->SetColor(colour);
    img->raycastTarget = false;
    return img;
}

// A full-screen layer that swallows touches while shown.
GameObject* Blocker(const char* name, GameObject* parent) {
    GameObject* g = st::Stretch(name, parent);
    auto* img = g->AddComponent<glint::Image>();
    img->SetColor({1, 1, 1, 0});
    g->SetActive(false);
    return g;
}

// Skeleton slots name the mode's drawn sprites as "blockpuzzle/<name>"; any other name is read as
// a PNG of the assets folder, as the default loader does.
std::shared_ptr<glint::Sprite> LoadEffectSprite(const std::string& name) {
    static const std::string prefix = "blockpuzzle/";
    if (name.rfind(prefix, 0) == 0)
        return TetrisArt::Get(name.substr(prefix.size()));
    static std::map<std::string, std::shared_ptr<glint::Sprite>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::shared_ptr<glint::Sprite> sprite;
    if (!name.empty() && name.find("..") == std::string::npos && name[0] != '/')
        if (auto bytes = glint::ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/" + name)) {
            std::string error;
            if (auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size(), &error))
                sprite = glint::Sprite::FromTexture(tex);
            else
                glint::Log::WarningF("skeleton: sprite {}: {}", name, error);
        }
    if (!sprite)
        glint::Log::WarningF("skeleton: no sprite {}", name);
    cache[name] = sprite;
    return sprite;
}

// A UI skeletal effect whose slots show the mode's drawn sprites; clips as given.
glint::SkeletonAnimation* Effect(const char* name, GameObject* parent, Vector2 pos, const std::string& json) {
    GameObject* g = st::Node(name, parent, pos, {10, 10});
    auto* anim = g->AddComponent<glint::SkeletonAnimation>();
    auto parsed = glint::SkeletonData::FromJson(json);
    if (!parsed.ok) {
        glint::Log::ErrorF("block-puzzle screen: effect {}: {}", name, parsed.error);
        g->SetActive(false);
        return anim;
    }
    anim->SetData(parsed.data);
    g->AddComponent<glint::SkeletonView>()->Sync();
    g->SetActive(false);
    return anim;
}

// The combo badge: pops in ("action"), then breathes ("idle").
const char* COMBO_BG_JSON =
    R"({"slots": [{"name": "plate", "sprite": "blockpuzzle/combo_bg", "scaleX": 1, "scaleY": 1}],
 "animations": [
  {"name": "action", "duration": 0.3, "timelines": [
    {"slot": "plate", "property": "scaleX", "keys": [[0, 0.2], [0.2, 1.12], [0.3, 1]]},
    {"slot": "plate", "property": "scaleY", "keys": [[0, 0.2], [0.2, 1.12], [0.3, 1]]},
    {"slot": "plate", "property": "alpha", "keys": [[0, 0], [0.12, 1]]}]},
  {"name": "idle", "duration": 1.2, "timelines": [
    {"slot": "plate", "property": "scaleX", "keys": [[0, 1], [0.6, 1.04], [1.2, 1]]},
    {"slot": "plate", "property": "scaleY", "keys": [[0, 1], [0.6, 1.04], [1.2, 1]]}]}]})";

// Behind the combo digits: a sparkle that flares and settles.
const char* COMBO_NUMBER_BG_JSON =
    R"({"slots": [{"name": "star", "sprite": "blockpuzzle/xingxing", "scaleX": 1.6, "scaleY": 1.6}],
 "animations": [
  {"name": "action", "duration": 0.35, "timelines": [
    {"slot": "star", "property": "scaleX", "keys": [[0, 0.4], [0.25, 2.2], [0.35, 1.6]]},
    {"slot": "star", "property": "scaleY", "keys": [[0, 0.4], [0.25, 2.2], [0.35, 1.6]]},
    {"slot": "star", "property": "rotation", "keys": [[0, 0], [0.35, 45]]}]},
  {"name": "idle", "duration": 2.0, "timelines": [
    {"slot": "star", "property": "rotation", "keys": [[0, 45], [2.0, 135]]}]}]})";

// Where a flight lands: a sparkle that bursts and fades.
const char* FILL_EFFECT_JSON = R"({"slots": [{"name": "star", "sprite": "blockpuzzle/xingxing", "alpha": 0}],
 "animations": [
  {"name": "action", "duration": 0.4, "timelines": [
    {"slot": "star", "property": "scaleX", "keys": [[0, 0.3], [0.4, 1.3]]},
    {"slot": "star", "property": "scaleY", "keys": [[0, 0.3], [0.4, 1.3]]},
    {"slot": "star", "property": "alpha", "keys": [[0, 1], [0.25, 1], [0.4, 0]]}]}]})";

// The success page's celebration: sparkles thrown out from the picture.
const char* CELEBRATION_JSON = R"({"slots": [
  {"name": "s0", "sprite": "blockpuzzle/xingxing", "alpha": 0}, {"name": "s1", "sprite": "blockpuzzle/xingxing", "alpha": 0},
  {"name": "s2", "sprite": "blockpuzzle/xingxing", "alpha": 0}, {"name": "s3", "sprite": "blockpuzzle/xingxing", "alpha": 0},
  {"name": "s4", "sprite": "blockpuzzle/xingxing", "alpha": 0}, {"name": "s5", "sprite": "blockpuzzle/xingxing", "alpha": 0}],
 "animations": [{"name": "animation", "duration": 1.0, "timelines": [
  {"slot": "s0", "property": "x", "keys": [[0, 0], [0.8, -360]]}, {"slot": "s0", "property": "y", "keys": [[0, 0], [0.8, 200]]},
  {"slot": "s1", "property": "x", "keys": [[0, 0], [0.8, 360]]}, {"slot": "s1", "property": "y", "keys": [[0, 0], [0.8, 220]]},
  {"slot": "s2", "property": "x", "keys": [[0, 0], [0.8, -300]]}, {"slot": "s2", "property": "y", "keys": [[0, 0], [0.8, -240]]},
  {"slot": "s3", "property": "x", "keys": [[0, 0], [0.8, 300]]}, {"slot": "s3", "property": "y", "keys": [[0, 0], [0.8, -220]]},
  {"slot": "s4", "property": "y", "keys": [[0, 0], [0.8, 380]]}, {"slot": "s5", "property": "y", "keys": [[0, 0], [0.8, -380]]},
  {"slot": "s0", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]}, {"slot": "s1", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]},
  {"slot": "s2", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]}, {"slot": "s3", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]},
  {"slot": "s4", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]}, {"slot": "s5", "property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]}]}]})";

// The 8x8 board's frame and empty cells, under the blocks.
void BoardBackdrop(GameObject* board, float blockSize) {
    const float side = blockSize * 8.f;
    GameObject* frame = st::Node("boardFrame", board, {0, 0}, {side + 32, side + 32});
    st::Sliced(frame, "card", st::CARD_RADIUS, st::CARD)->raycastTarget = false;
    GameObject* cells = st::Stretch("boardCells", board);
    auto bg = TetrisArt::Get("cell_bg");
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            glint::Image* c = Picture("cell", cells, bg,
                                      {blockSize * 0.5f + blockSize * static_cast<float>(y),
                                       -blockSize * 0.5f - blockSize * static_cast<float>(x)},
                                      {blockSize, blockSize}, glint::Color::White(), {0.f, 1.f});
            (void)c;
        }
}

glint::Button* Pill(const char* name, GameObject* parent, const char* key, glint::Color fill, const char* icon,
                    Vector2 pos, float width, std::function<void()> onClick) {
    glint::Button* b = st::PillButton(name, parent, key, fill, icon, false, width);
    RectTransform::Of(b->gameObject())->SetAnchoredPosition(pos);
    b->onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace

TetrisScene* BuildTetrisScene(glint::GameObject* tetrisGroupObject) {
    if (!tetrisGroupObject) {
        glint::Log::Warning("block-puzzle screen: no block-puzzle group to build in");
        return nullptr;
    }
    Group* tetrisGroup = tetrisGroupObject->GetComponent<Group>();
    GameObject* hudRoot = tetrisGroupObject->transform().parent()
                              ? tetrisGroupObject->transform().parent()->gameObject()
                              : tetrisGroupObject;
    glint::SkeletonView::SetSpriteLoader(LoadEffectSprite);
    // The screen fills the page; the group switches it with the block-puzzle group.
    GameObject* root = st::Stretch("TetrisScene", hudRoot);
    root->SetActive(false);
    auto* s = root->AddComponent<TetrisScene>();
    s->ownGroup = tetrisGroup;
    if (tetrisGroup)
        tetrisGroup->objects.push_back(glint::Ref<GameObject>(root));

    // ---- background (shown on the end pages; play shows the world's clear colour through it)
    s->bgImage = st::PageBackground(root);
    s->bgImage->SetEnabled(false);

    // ---- the board, centred; the engine scales it onto the 3D board behind
    GameObject* boardObj = st::Node("board", root, {0, -12}, {s->blockSize * 8, s->blockSize * 8});
    s->board = RectTransform::Of(boardObj);
    BoardBackdrop(boardObj, s->blockSize);
    s->cellContainer = RectTransform::Of(st::Stretch("cellContainer", boardObj));
    s->tempCellContainer = RectTransform::Of(st::Stretch("tempCellContainer", boardObj));

    // ---- the top: thumbnail group (holder, thumb) and the progress group
    GameObject* thumbGroup = st::Node("thumbGroup", root, {0, 0}, {1080, 520}, {0.5f, 1.f});
    s->thumbGroup = thumbGroup;
    RectTransform::Of(thumbGroup)->SetPivot({0.5f, 1.f});
    RectTransform::Of(thumbGroup)->SetAnchoredPosition({0, 0});
    GameObject* thumbHolder = st::Node("thumbHolder", thumbGroup, {0, THUMB_Y}, {THUMB + 40, THUMB + 40}, {0.5f, 1.f});
    s->shinyBg = Picture("shinyBg", thumbHolder, TetrisArt::Get("xingxing"), {0, 0}, {THUMB + 40, THUMB + 40});
    s->shinyBg->SetEnabled(false);
    GameObject* glow = s->shinyBg->gameObject();
    GameObject* thumbCard = st::Card("thumbCard", glow, {0, 0}, {THUMB + 24, THUMB + 24}, st::THUMB_RADIUS);
    (void)thumbCard;
    s->thumb = Picture("thumb", glow, nullptr, {0, 0}, {THUMB, THUMB});
    s->thumb->preserveAspect = true;
    s->thumb->material = glint::Material::Create("tetris_thumb");
    GameObject* progressGroup = st::Node("progressGroup", thumbGroup, {0, BAR_Y}, {BAR_W + 180, 64}, {0.5f, 1.f});
    GameObject* track = st::Node("progressTrack", progressGroup, {-60, 0}, {BAR_W, BAR_H});
    st::Sliced(track, "pill", BAR_H / 2, st::DISABLED)->raycastTarget = false;
    // A pill that grows from the left (the fill amount is its share of the track).
    GameObject* bar = st::Node("progress", track, {0, 0}, {BAR_W, BAR_H}, {0.f, 0.5f});
    RectTransform::Of(bar)->SetPivot({0.f, 0.5f});
    s->progress = st::Sliced(bar, "pill", BAR_H / 2, st::SUCCESS);
    s->progress->raycastTarget = false;
    s->progress->SetFillAmount(0.f);
    s->progressLabel =
        st::Label("progressLabel", progressGroup, "0%", st::BODY, st::TEXT, {BAR_W / 2 + 40, 0}, {140, 56}, true);

    // ---- top buttons: back at the left, settings at the right, each in its holder
    GameObject* backHolder = st::Node("backHolder", root, {st::MARGIN + 56, TOP_Y}, {112, 112}, {0.f, 1.f});
    glint::Button* back = st::IconButton("backButton", backHolder, "back", {0, 0}, 112);
    // The icon is the image that changes; its parent, the round button, is what slides and hides.
    s->backButton = back->gameObject()->Find("Icon")->GetComponent<glint::Image>();
    s->backSprites = {s->backButton ? s->backButton->sprite() : nullptr, st::Icon("home")};
    back->onClick.AddListener(Call(s, [](TetrisScene* p) { p->OnBackClick(); }));
    GameObject* settingHolder = st::Node("settingHolder", root, {-st::MARGIN - 56, TOP_Y}, {112, 112}, {1.f, 1.f});
    glint::Button* setting = st::IconButton("settingButton", settingHolder, "gear", {0, 0}, 112);
    s->settingButton = setting->gameObject()->Find("Icon")->GetComponent<glint::Image>();
    setting->onClick.AddListener(Call(s, [](TetrisScene* p) { p->OnSettingClick(); }));

    // ---- the tray
    GameObject* tray = st::Node("partsContainer", root, {0, TRAY_Y}, {1080 - 2 * st::MARGIN, TRAY_H}, {0.5f, 0.f});
    auto* layout = tray->AddComponent<glint::HorizontalLayoutGroup>();
    layout->childAlignment = glint::TextAnchor::MiddleCenter;
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = true;
    layout->childForceExpandHeight = false;
    s->partsContainer = RectTransform::Of(tray);

    // ---- combo effects (the clear places and plays them)
    GameObject* comboLayer = st::Stretch("comboLayer", root);
    GameObject* comboGroup = st::Node("comboGroup", comboLayer, {0, 200}, {420, 240});
    s->comboBgEffect = Effect("comboBgEffect", comboGroup, {0, 0}, COMBO_BG_JSON);
    s->comboNumberBgEffect = Effect("comboNumberBgEffect", comboGroup, {150, 0}, COMBO_NUMBER_BG_JSON);
    glint::Text* comboText =
        st::Label("comboLabel", comboGroup, "Combo", st::TITLE, st::ON_BRAND, {-50, 0}, {260, 96}, true);
    comboText->raycastTarget = false;
    s->comboLabel = RectTransform::Of(comboText->gameObject());
    comboText->gameObject()->SetActive(false);
    GameObject* digits = st::Node("comboDigits", comboGroup, {150, 0}, {144, 112});
    s->comboImage = Picture("comboImage", digits, TetrisArt::Get("com1"), {-36, 0}, {72, 112});
    s->comboImage2 = Picture("comboImage2", digits, TetrisArt::Get("com0"), {36, 0}, {72, 112});
    digits->SetActive(false);
    for (int d = 0; d <= 9; ++d)
        s->comboDigits.push_back(TetrisArt::Get("com" + std::to_string(d)));
    for (int i = 0; i <= 4; ++i)
        s->cheerSprites.push_back(TetrisArt::Get("cheer" + std::to_string(i)));
    s->cheerImage = Picture("cheerImage", comboLayer, s->cheerSprites[0], {0, 420}, {480, 160});
    s->cheerImage->gameObject()->SetActive(false);
    s->fillEffect = Effect("fillEffect", comboLayer, {0, 0}, FILL_EFFECT_JSON)->gameObject();
    for (bool horizontal : {true, false}) {
        const float side = s->blockSize * 8.f;
        glint::Image* strip = Picture(horizontal ? "stripHorizontal" : "stripVertical", comboLayer,
                                      TetrisArt::Get(horizontal ? "strip_h" : "strip_v"), {0, 0},
                                      horizontal ? Vector2{side, s->blockSize} : Vector2{s->blockSize, side});
        strip->gameObject()->SetActive(false);
        (horizontal ? s->stripHorizontal : s->stripVertical) = strip->gameObject();
    }

    // ---- tutorial hand
    s->tutorialHand =
        RectTransform::Of(Picture("tutorialHand", root, drawn::HandSprite(), {0, 0}, {140, 140})->gameObject());
    s->tutorialHand->SetPivot({0.3f, 0.9f});
    s->tutorialHand->gameObject()->SetActive(false);

    // ---- the scrim laid over the screen before the picture completes (the thumbnail group goes above it)
    GameObject* scrim = st::Stretch("successScrim", root);
    scrim->AddComponent<glint::Image>()->SetColor(st::SCRIM);
    scrim->SetActive(false);
    s->successScrim = scrim;

    // ---- the end card: the large picture, the title and the page's buttons
    GameObject* endCard = st::Node("endCard", root, {0, 80}, {900, 1180});
    GameObject* card = st::Card("Card", endCard, {0, 0}, {900, 1180});
    (void)card;
    s->largeThumb = Picture("largeThumb", endCard, nullptr, {0, 120}, {720, 720});
    s->largeThumb->preserveAspect = true;
    s->largeThumb->material = glint::Material::Create("tetris_thumb");
    s->largeThumb->gameObject()->SetActive(false);
    endCard->SetActive(false);
    s->endCard = endCard;

    // Success: a title over the card, continue, and the share row.
    GameObject* successTitle = st::Node("successTitle", endCard, {0, 520}, {840, 96});
    st::PhraseLabel("Label", successTitle, "tetris_success", st::TITLE, st::TEXT, {0, 0}, {840, 96}, true);
    glint::Button* cont = Pill("continueButton", endCard, "tetris_continue", st::BRAND, "", {0, -420}, 640,
                               Call(s, [](TetrisScene* p) { p->OnContinueClick(); }));
    s->continueButton = RectTransform::Of(cont->gameObject());
    GameObject* shareRow = st::Node("shareRow", endCard, {0, -250}, {840, 112});
    struct ShareButtonInfo {
        const char* name;
        const char* platform;
        const char* icon;
        float x;
    } shares[] = {{"shareGallery", "Gallery", "gallery", -180},
                  {"shareIns", "Ins", "camera", 0},
                  {"shareOther", "Other", "share", 180}};
    std::vector<glint::Ref<GameObject>> shareObjects;
    for (const ShareButtonInfo& sh : shares) {
        glint::Button* b = st::IconButton(sh.name, shareRow, sh.icon, {sh.x, 0}, 112);
        const std::string platform = sh.platform;
        b->onClick.AddListener(Call(s, [platform](TetrisScene* p) { p->OnShareClick(platform); }));
    }
    shareObjects.emplace_back(shareRow);
    auto* shareGroup = shareRow->AddComponent<Group>();
    shareGroup->objects = shareObjects;
    s->shareGroup = shareGroup;
    auto* successGroup = successTitle->AddComponent<Group>();
    successGroup->objects = {glint::Ref<GameObject>(successTitle), glint::Ref<GameObject>(cont->gameObject()),
                             glint::Ref<GameObject>(shareRow)};
    s->successGroup = successGroup;

    // Fail: the progress text, the revive offers and restart.
    GameObject* failTitle = st::Node("failTitle", endCard, {0, 520}, {840, 96});
    st::PhraseLabel("Label", failTitle, "tetris_fail", st::TITLE, st::TEXT, {0, 0}, {840, 96}, true);
    s->progressText = st::Label("progressText", endCard, "", st::BODY, st::TEXT_SECONDARY, {0, -272}, {840, 64}, false);
    glint::Button* revive = Pill("reviveButton", endCard, "tetris_revive", st::REWARD, "coin", {0, -400}, 640,
                                 Call(s, [](TetrisScene* p) { p->OnReviveClick(); }));
    glint::Button* watch = Pill("watchAdButton", endCard, "tetris_watch_video", st::BRAND, "video", {0, -400}, 640,
                                Call(s, [](TetrisScene* p) { p->OnWatchAdClick(); }));
    glint::Button* restart = st::PillButton("restartButton", endCard, "restart", st::BRAND, "", true, 400);
    RectTransform::Of(restart->gameObject())->SetAnchoredPosition({0, -520});
    restart->onClick.AddListener(Call(s, [](TetrisScene* p) { p->OnRestartClick(); }));
    s->reviveButton = revive->gameObject();
    s->watchAdButton = watch->gameObject();
    s->failPageButtons = {RectTransform::Of(revive->gameObject()), RectTransform::Of(watch->gameObject()),
                          RectTransform::Of(restart->gameObject())};
    auto* failGroup = failTitle->AddComponent<Group>();
    failGroup->objects = {glint::Ref<GameObject>(revive->gameObject()), glint::Ref<GameObject>(failTitle),
                          glint::Ref<GameObject>(s->progressText->gameObject()),
                          glint::Ref<GameObject>(restart->gameObject())};
    s->failGroup = failGroup;
    successGroup->SetActive(false);
    failGroup->SetActive(false);
    watch->gameObject()->SetActive(false);

    // The fail banner: comes in over the board before the card.
    GameObject* failPage = st::Stretch("failPage", root);
    GameObject* banner = st::Node("banner", failPage, {0, 120}, {860, 220});
    st::Sliced(banner, "card", st::CARD_RADIUS, st::CARD)->raycastTarget = false;
    st::PhraseLabel("Label", banner, "tetris_fail", st::TITLE, st::ALERT, {0, 0}, {800, 120}, true);
    s->failPage = failPage->AddComponent<glint::CanvasGroup>();
    failPage->SetActive(false);

    // The celebration, over the card.
    glint::SkeletonAnimation* cheer = Effect("celebration", root, {0, 200}, CELEBRATION_JSON);
    s->celebration = cheer;

    // ---- the objective card (the picture's entrance) and the screen's touch blocker on top
    s->objective = BuildTetrisObjective(root);
    s->blockTouch = Blocker("blockTouch", root);

    // Off until the block-puzzle group shows it; reachable by the engine from now on.
    ITetrisScene::current.Set(s);
    return s;
}

}  // namespace glintwork
