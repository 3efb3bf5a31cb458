// The game page in the house look, on a 1080 x 1920 reference canvas: the top bar with back and
// home buttons, the thumbnail and mistakes badge under it, the tool buttons and the palette panel
// at the bottom, the hints, tutorial bubble and hand, the effects on the progress bar, the done
// display's controls, the background layer and the watermark. Objects carry their field names so
// scripted runs and tree dumps find them.
#include "core/Group.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

#include <algorithm>
#include <cmath>

#ifndef GLINT_ASSETS_DIR
#define GLINT_ASSETS_DIR "assets"
#endif

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Image;
using glint::RectTransform;
using glint::Vector2;

namespace {

// House colours.
const Color CARD{1.f, 1.f, 1.f, 1.f};
const Color BRAND{123 / 255.f, 92 / 255.f, 1.f, 1.f};               // #7B5CFF
const Color REWARD{1.f, 176 / 255.f, 32 / 255.f, 1.f};              // #FFB020
const Color SUCCESS{46 / 255.f, 194 / 255.f, 126 / 255.f, 1.f};     // #2EC27E
const Color ALERT{1.f, 90 / 255.f, 106 / 255.f, 1.f};               // #FF5A6A
const Color TEXT_MAIN{43 / 255.f, 42 / 255.f, 58 / 255.f, 1.f};     // #2B2A3A
const Color TEXT_SOFT{140 / 255.f, 138 / 255.f, 160 / 255.f, 1.f};  // #8C8AA0
const Color SHADOW{0.f, 0.f, 0.f, 0.08f};
const Color BG_TOP{1.f, 248 / 255.f, 241 / 255.f, 1.f};             // #FFF8F1
const Color BG_BOTTOM{253 / 255.f, 239 / 255.f, 244 / 255.f, 1.f};  // #FDEFF4

constexpr float MARGIN = 48.f;
constexpr float TOP_BAND = 176.f;
constexpr float PALETTE_HEIGHT = 200.f;
constexpr float BOTTOM_BAR = PALETTE_HEIGHT + 48.f;
constexpr float TOOL = 144.f;

GameObject* Place(const char* name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    GameObject* g = glint::CreateUIObject(name, parent);
    RectTransform* rt = RectTransform::Of(g);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
}

GameObject* Stretch(const char* name, GameObject* parent, Vector2 offMin = {0, 0}, Vector2 offMax = {0, 0}) {
    return glint::CreateUIObject(name, parent, {0.f, 0.f}, {1.f, 1.f}, offMin, offMax);
}

Image* AddImage(GameObject* g, const std::shared_ptr<glint::Sprite>& sprite, Color color, bool sliced = false) {
    auto* img = g->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(color);
    if (sliced && sprite)
        img->SetType(Image::Type::Sliced);
    img->preserveAspect = !sliced && sprite;
    return img;
}

glint::Text* AddText(GameObject* g, const std::string& s, int size, Color color, bool bold = true,
                     glint::TextAnchor align = glint::TextAnchor::MiddleCenter) {
    auto* t = g->AddComponent<glint::Text>();
    if (bold) {
        t->SetFont(glint::FontLibrary::DefaultBold());
        t->SetFontStyle(glint::FontStyle::Bold);
    }
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    t->raycastTarget = false;
    return t;
}

std::shared_ptr<glint::Sprite> Rounded(int radius) {
    return glint::CreateRoundedRectSprite(radius * 2 + 8, radius);
}

// A card filling g over a soft drop shadow (the same shape, a little lower, barely dark). Both are
// children of g, so whatever g holds next draws over the card.
Image* CardFace(GameObject* g, const std::shared_ptr<glint::Sprite>& shape, Color color) {
    GameObject* s = Stretch("Shadow", g, {-4.f, -10.f}, {4.f, 2.f});
    AddImage(s, shape, SHADOW, true)->raycastTarget = false;
    Image* face = AddImage(Stretch("Face", g), shape, color, true);
    face->raycastTarget = false;
    return face;
}

glint::Button* MakeButton(GameObject* g, Image* target) {
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = target;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return b;
}

// A round white tool with an icon; returns the icon's image.
Image* RoundTool(GameObject* g, const std::shared_ptr<glint::Sprite>& disc, const std::shared_ptr<glint::Sprite>& icon,
                 float size, float iconSize) {
    GameObject* shadow = Place("Shadow", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -6.f}, {size + 8.f, size + 8.f});
    AddImage(shadow, disc, SHADOW)->raycastTarget = false;
    GameObject* face = Place("Face", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {size, size});
    AddImage(face, disc, CARD);
    GameObject* i = Place("Icon", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {iconSize, iconSize});
    Image* img = AddImage(i, icon, icon ? Color::White() : BRAND);
    img->raycastTarget = false;
    return img;
}

// A small fully round badge with a number, at the top right of a tool.
glint::Text* Badge(GameObject* g, const char* name, const std::shared_ptr<glint::Sprite>& pill, Color fill,
                   const std::string& text, Vector2 pos, float width) {
    GameObject* b = Place(name, g, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {width, 56.f});
    AddImage(b, pill, fill, true)->raycastTarget = false;
    GameObject* l = Stretch("Text", b);
    return AddText(l, text, 32, Color::White());
}

// A speech bubble: a white card with a line of text and a small tail pointing down.
GameObject* Bubble(const char* name, GameObject* parent, const std::shared_ptr<glint::Sprite>& card, Vector2 anchor,
                   Vector2 pos, Vector2 size, const std::string& text, float tailX) {
    GameObject* g = Place(name, parent, anchor, {0.5f, 0.f}, pos, size);
    CardFace(g, card, CARD);
    GameObject* tail = Place("Tail", g, {0.5f, 0.f}, {0.5f, 0.5f}, {tailX, 0.f}, {36.f, 36.f});
    AddImage(tail, nullptr, CARD)->raycastTarget = false;
    tail->transform().SetLocalEulerAngles({0.f, 0.f, 45.f});
    GameObject* l = Stretch("Text", g, {24.f, 0.f}, {-24.f, 0.f});
    AddText(l, text, 36, TEXT_MAIN);
    return g;
}

// The pointing finger of the drag tutorial: a white disc with a brand ring, drawn here.
std::shared_ptr<glint::Sprite> FingerSprite() {
    constexpr int N = 96;
    auto tex = glint::Texture2D::Create(N, N, glint::TextureFormat::RGBA32, false);
    std::vector<glint::Color32> px(size_t(N) * N, glint::Color32(0, 0, 0, 0));
    const float c = (N - 1) * 0.5f;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float d = std::hypot(x - c, y - c);
            auto a = [](float edge, float d) { return std::clamp(edge - d + 0.5f, 0.f, 1.f); };
            const float outer = a(46.f, d), inner = a(34.f, d);
            const float ring = outer - inner;
            const float r = ring * 123 + inner * 255, g = ring * 92 + inner * 255, b = 255.f;
            const float alpha = ring + inner * 0.9f;
            if (alpha > 0.f)
                px[size_t(y) * N + x] = glint::Color32(uint8_t(r / std::max(alpha, 1e-3f) * alpha + 0.5f),
                                                       uint8_t(g / std::max(alpha, 1e-3f) * alpha + 0.5f), uint8_t(b),
                                                       uint8_t(alpha * 255.f + 0.5f));
        }
    tex->SetPixels32(px);
    tex->Apply();
    return glint::Sprite::FromTexture(tex);
}

// The palette list's objects as the swatch lookups find them.
class PaletteListSlot : public glint::Component, public ItemColor::IPaletteList {
public:
    GameObject* PaletteListObject() const override { return gameObject(); }
    void OnCreated() override { ItemColor::paletteList.Set(this); }
    void OnDestroyed() override {
        if (ItemColor::paletteList.Get() == this)
            ItemColor::paletteList.Reset();
    }
};

// A badge as wide as its label needs (its own minimum and a maximum), so a longer count or
// phrase is never cut.
class FitBadgeToText : public glint::Component {
public:
    glint::Ref<glint::Text> text;
    float padding = 0.f, minWidth = 200.f, maxWidth = 560.f;
    void OnLateFrame() override {
        glint::Text* t = text.Get();
        RectTransform* rt = RectTransform::Of(gameObject());
        if (!t || !rt)
            return;
        const float want = std::clamp(t->preferredWidth() + padding, minWidth, maxWidth);
        if (std::abs(rt->sizeDelta().x - want) > 0.5f)
            rt->SetSizeDelta({want, rt->sizeDelta().y});
    }
};

// The peel hint's card shows in the overview only: with an area open (the palette up) or in the
// done display it fades. The done display counts while a share capture has its controls away
// (the game group stays off then), so the hint never shows in a shared picture.
class PeelHintFade : public glint::Component {
public:
    glint::Ref<GameObject> palette;
    glint::Ref<Group> shareGroup, gameGroup;
    bool Hidden() const {
        GameObject* p = palette.Get();
        Group* share = shareGroup.Get();
        Group* game = gameGroup.Get();
        return (p && p->activeInHierarchy()) || (share && share->IsActive()) || (game && !game->IsActive());
    }
    void OnLateFrame() override {
        auto* group = GetComponent<glint::CanvasGroup>();
        if (!group)
            return;
        const float target = Hidden() ? 0.f : 1.f;
        const float dt = glint::Engine::Current()->time().unscaledDeltaTime;
        group->alpha = target > group->alpha ? std::min(target, group->alpha + dt / 0.2f)
                                             : std::max(target, group->alpha - dt / 0.2f);
    }
    void OnEnabled() override {
        if (auto* group = GetComponent<glint::CanvasGroup>())
            group->alpha = Hidden() ? 0.f : 1.f;
    }
};

// The back key while the game page is up; it waits while a dialog is open.
class GamePageBackKey : public glint::Component {
public:
    void OnFrame() override {
        if (!glint::Input::backKeyDown() || glint::Window::AnyOpen())
            return;
        if (GamePage::instance && GamePage::instance->shellOwnsBackKey)
            return;
        UIManager* ui = UIManager::instance;
        if (!ui)
            return;
        GameObject* home = GamePage::instance ? GamePage::instance->homeButton : nullptr;
        ui->OnBackClick(home && home->activeInHierarchy());
    }
};

PaletteList* BuildPalette(GameObject* panel, const GameTopBarArt& art) {
    GameObject* listObject = Stretch("scrollList", panel, {24.f, 12.f}, {-24.f, -12.f});
    // A floor for drags between the swatches.
    AddImage(listObject, nullptr, Color(1.f, 1.f, 1.f, 0.f));
    GameObject* viewport = Stretch("Viewport", listObject);
    viewport->AddComponent<glint::RectMask2D>();
    GameObject* content = glint::CreateUIObject("Content", viewport, {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    RectTransform::Of(content)->SetPivot({0.f, 0.5f});
    auto* scroll = listObject->AddComponent<glint::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = glint::ScrollRect::MovementType::Elastic;
    scroll->content = RectTransform::Of(content);
    scroll->viewport = RectTransform::Of(viewport);
    auto* list = listObject->AddComponent<PaletteList>();
    list->content = content;
    listObject->AddComponent<PaletteListSlot>();
    auto light = ItemColor::CreateNumberAtlas(Color::White());
    auto dark = ItemColor::CreateNumberAtlas(TEXT_MAIN);
    auto badge = art.icons ? art.icons->GetSprite("new") : nullptr;
    list->itemFactory = [light, dark, badge](GameObject* parent) {
        // Each item is a 162-wide slot holding one swatch.
        return ItemColor::Create(parent, light, dark, badge)->gameObject();
    };
    return list;
}

// The done display's lower stack, from the bottom: the way home, the share row, the replay order.
constexpr float DONE_HOME_Y = 96.f;
constexpr float SHARE_ROW_Y = DONE_HOME_Y + 132.f + 40.f;
constexpr float SHARE_ROW_H = 168.f;
constexpr float SHARE_DISC = 112.f;
constexpr float VIDEO_TYPE_Y = SHARE_ROW_Y + SHARE_ROW_H + 24.f;
constexpr float VIDEO_TYPE_W = 600.f, VIDEO_TYPE_H = 96.f;

glint::Text* AddPhrase(GameObject* g, const char* key, int size, Color color) {
    glint::Text* t = AddText(g, key, size, color);
    g->AddComponent<glint::LocalizedText>()->SetKey(key);
    return t;
}

// The share row's cells, centred: the decoration pair only with a page shell that decorates.
class ShareRowLayout : public glint::Component {
public:
    std::vector<glint::Ref<GameObject>> cells;
    std::vector<glint::Ref<GameObject>> decoCells;
    float step = 200.f;
    void OnEnabled() override {
        IGameShell* shell = GameNeighbours::shell.Get();
        const bool deco = shell && shell->CanDecorate();
        for (auto& d : decoCells)
            if (GameObject* g = d.Get())
                g->SetActive(deco);
        std::vector<GameObject*> shown;
        for (auto& c : cells)
            if (GameObject* g = c.Get(); g && g->activeSelf())
                shown.push_back(g);
        const float first = -0.5f * step * float(shown.size() > 0 ? shown.size() - 1 : 0);
        for (size_t i = 0; i < shown.size(); ++i)
            if (auto* rt = RectTransform::Of(shown[i]))
                rt->SetAnchoredPosition({first + step * float(i), 0.f});
    }
};

// Decorate and add to the gallery, save to the device and the two share targets, each a round
// tool over its caption.
GameObject* BuildShareRow(GameObject* root, const std::shared_ptr<glint::Sprite>& disc,
                          const std::function<std::shared_ptr<glint::Sprite>(const char*)>& icon) {
    GameObject* row = Place("shareRow", root, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, SHARE_ROW_Y}, {984.f, SHARE_ROW_H});
    auto* layout = row->AddComponent<ShareRowLayout>();
    const struct {
        const char* name;
        const char* platform;
        const char* icon;
        const char* key;
    } buttons[] = {{"decoButton", "", "brush", "deco_button"},
                   {"addGalleryButton", "", "heart", "gallery_add_button"},
                   {"shareGallery", "Gallery", "gallery", "share_save"},
                   {"shareIns", "Ins", "camera", "share_ins"},
                   {"shareFb", "Fb", "share", "share_fb"}};
    for (const auto& b : buttons) {
        GameObject* g = Place(b.name, row, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {196.f, SHARE_ROW_H});
        layout->cells.emplace_back(g);
        // The whole cell takes the tap: the disc and its caption.
        Image* hit = AddImage(g, nullptr, Color(1.f, 1.f, 1.f, 0.f));
        GameObject* tool = Place("Tool", g, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -4.f}, {SHARE_DISC, SHARE_DISC});
        RoundTool(tool, disc, icon(b.icon), SHARE_DISC, 64.f);
        GameObject* caption = Place("Label", g, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {196.f, 44.f});
        AddPhrase(caption, b.key, 32, TEXT_MAIN);
        const std::string platform = b.platform;
        const std::string name = b.name;
        if (platform.empty())
            layout->decoCells.emplace_back(g);
        MakeButton(g, hit)->onClick.AddListener([platform, name] {
            if (!platform.empty()) {
                if (Game::instance)
                    Game::instance->Share(platform);
                return;
            }
            IGameShell* shell = GameNeighbours::shell.Get();
            if (!shell)
                return;
            if (name == "decoButton")
                shell->ShowDecoration();
            else if (Game::instance && Game::instance->pic)
                shell->AddToGallery(Game::instance->pic);
        });
    }
    return row;
}

// The replay order of the done display: a pill with two halves, the chosen one under a brand
// knob. It follows UIManager::videoPreferSteps, whoever changes it, and dims while not
// interactable (the share sheet is open).
class VideoTypeSwitch : public glint::Component {
public:
    glint::Ref<UIManager> ui;
    glint::Ref<GameObject> knob;
    glint::Ref<glint::Text> steps, colors;
    void OnLateFrame() override {
        UIManager* u = ui.Get();
        if (!u)
            return;
        const bool preferSteps = u->videoPreferSteps;
        if (GameObject* k = knob.Get())
            if (auto* rt = RectTransform::Of(k)) {
                const float x = (preferSteps ? -1.f : 1.f) * VIDEO_TYPE_W / 4.f;
                if (std::abs(rt->anchoredPosition().x - x) > 0.5f)
                    rt->SetAnchoredPosition({x, 0.f});
            }
        if (glint::Text* t = steps.Get())
            t->SetColor(preferSteps ? Color::White() : TEXT_MAIN);
        if (glint::Text* t = colors.Get())
            t->SetColor(preferSteps ? TEXT_MAIN : Color::White());
        if (auto* group = GetComponent<glint::CanvasGroup>())
            group->alpha = u->videoTypeButton && !u->videoTypeButton->interactable() ? 0.5f : 1.f;
    }
};

GameObject* BuildVideoTypeSwitch(GameObject* root, UIManager* ui) {
    GameObject* g =
        Place("videoTypeButton", root, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, VIDEO_TYPE_Y}, {VIDEO_TYPE_W, VIDEO_TYPE_H});
    g->AddComponent<glint::CanvasGroup>();
    Image* track = AddImage(g, Rounded(48), Color(240 / 255.f, 237 / 255.f, 250 / 255.f, 1.f), true);
    GameObject* knob = Place("Knob", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {-VIDEO_TYPE_W / 4.f, 0.f},
                             {VIDEO_TYPE_W / 2.f - 12.f, VIDEO_TYPE_H - 12.f});
    AddImage(knob, Rounded(42), BRAND, true)->raycastTarget = false;
    GameObject* left = Place("steps", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {-VIDEO_TYPE_W / 4.f, 0.f},
                             {VIDEO_TYPE_W / 2.f - 24.f, VIDEO_TYPE_H});
    GameObject* right = Place("colors", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {VIDEO_TYPE_W / 4.f, 0.f},
                              {VIDEO_TYPE_W / 2.f - 24.f, VIDEO_TYPE_H});
    auto* view = g->AddComponent<VideoTypeSwitch>();
    view->ui = ui;
    view->knob = knob;
    view->steps = AddPhrase(left, "replay_steps", 36, Color::White());
    view->colors = AddPhrase(right, "replay_colors", 36, TEXT_MAIN);
    glint::Button* button = MakeButton(g, track);
    button->pressedScale = 0.97f;
    glint::Ref<UIManager> uiRef(ui);
    button->onClick.AddListener([uiRef] {
        if (UIManager* u = uiRef.Get())
            u->OnVideoTypeChange(!u->videoPreferSteps);
    });
    ui->videoTypeButton = button;
    return g;
}

}  // namespace

GameHud BuildGameHud(GameObject* canvasRoot, Game* game) {
    GameTopBarArt art = GameTopBarArt::Load(GLINT_ASSETS_DIR);
    auto icon = [&](const char* name) { return art.icons ? art.icons->GetSprite(name) : nullptr; };
    const auto disc = glint::CreateRoundedRectSprite(96, 48);
    const auto pill = Rounded(28);
    const auto card = Rounded(40);

    GameObject* root = Stretch("GamePage", canvasRoot);
    auto* ui = root->AddComponent<UIManager>();
    auto* page = root->AddComponent<GamePage>();
    ui->gamePage = root;

    // ---- background layer: shown in the done display, under everything else
    GameObject* bgLayer = Stretch("bgLayer", root);
    GameObject* bg = Stretch("bgImage", bgLayer);
    // The board world draws under the page, so the page's background is the camera's clear
    // colour (UIManager::SetBgColor keeps both); this image only carries the colours.
    ui->bgImage = AddImage(bg, nullptr, Color(1.f, 1.f, 1.f, 0.f));
    ui->bgImage->raycastTarget = false;
    if (auto mat = glint::Material::Create("ui_gradient")) {
        ui->bgImage->material = mat;
        mat->SetColor("_Color1", BG_TOP);
        mat->SetColor("_Color2", BG_BOTTOM);
        mat->SetFloat("_ShowBg", 1.f);
    }
    ui->normalBgColor = BG_TOP;
    ui->SetBgColor({BG_TOP, BG_BOTTOM});
    bgLayer->SetActive(false);

    // ---- peel hint: just above the tools. The controller keeps its layer up over a newly peeled
    // area too; the card itself fades out while an area is open.
    GameObject* peel =
        Place("peelSheetCanvas", root, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, BOTTOM_BAR + 24.f + TOOL + 24.f}, {560.f, 96.f});
    CardFace(peel, pill, CARD);
    GameObject* peelIcon = Place("Icon", peel, {0.f, 0.5f}, {0.f, 0.5f}, {24.f, 0.f}, {64.f, 64.f});
    AddImage(peelIcon, icon("target"), icon("target") ? Color::White() : BRAND)->raycastTarget = false;
    AddText(Stretch("Text", peel, {96.f, 0.f}, {-24.f, 0.f}), "Tap an area to start", 40, TEXT_MAIN);
    peel->AddComponent<glint::CanvasGroup>()->blocksRaycasts = false;
    ui->peelSheetCanvas = peel;
    peel->SetActive(false);

    // ---- top band: back, the bar, home
    GameObject* top =
        glint::CreateUIObject("TopBand", root, {0.f, 1.f}, {1.f, 1.f}, {0.f, -TOP_BAND - MARGIN}, {0.f, -MARGIN / 2.f});
    GameObject* back = Place("backButton", top, {0.f, 0.5f}, {0.f, 0.5f}, {MARGIN - 8.f, 0.f}, {112.f, 112.f});
    MakeButton(back, RoundTool(back, disc, icon("back"), 112.f, 72.f));
    GameObject* home = Place("homeButton", top, {1.f, 0.5f}, {1.f, 0.5f}, {-(MARGIN - 8.f), 0.f}, {112.f, 112.f});
    MakeButton(home, RoundTool(home, disc, icon("home"), 112.f, 72.f));
    GameObject* barHolder = glint::CreateUIObject("BarHolder", top, {0.f, 0.f}, {1.f, 1.f}, {MARGIN + 112.f, 0.f},
                                                  {-(MARGIN + 112.f), 0.f});
    GameTopBar* bar = GameTopBar::Create(barHolder, art);
    page->homeButton = home;
    glint::Ref<UIManager> uiRef(ui);
    back->GetComponent<glint::Button>()->onClick.AddListener([uiRef] {
        if (uiRef)
            uiRef->OnBackClick(false);
    });
    home->GetComponent<glint::Button>()->onClick.AddListener([uiRef] {
        if (uiRef)
            uiRef->OnBackClick(true);
    });

    // ---- effects along the bar's strip
    GameObject* track = bar->progressBg ? bar->progressBg->gameObject() : barHolder;
    auto effect = [&](const char* name, const char* iconName, float size) {
        GameObject* e = Place(name, track, {0.f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {size, size});
        AddImage(e, icon(iconName), icon(iconName) ? Color::White() : REWARD)->raycastTarget = false;
        e->SetActive(false);
        return e;
    };
    ui->processTrail = effect("processTrail", "sparkles", 88.f);
    ui->giftSpark = effect("giftSpark", "star", 128.f);

    // ---- in-game controls under the bar: thumbnail (right) and mistakes (left)
    GameObject* info = glint::CreateUIObject("InfoRow", root, {0.f, 1.f}, {1.f, 1.f}, {0.f, -TOP_BAND - MARGIN - 200.f},
                                             {0.f, -TOP_BAND - MARGIN});
    GameObject* thumbHolder = Place("thumbHolder", info, {1.f, 0.5f}, {1.f, 0.5f}, {-MARGIN, 0.f}, {176.f, 176.f});
    const auto thumbCard = Rounded(24);
    CardFace(thumbHolder, thumbCard, CARD);
    GameObject* thumb = Stretch("thumb", thumbHolder, {16.f, 16.f}, {-16.f, -16.f});
    page->thumb = AddImage(thumb, nullptr, Color(0.94f, 0.93f, 0.96f, 1.f));
    page->thumb->preserveAspect = true;
    page->thumb->raycastTarget = false;
    thumbHolder->SetActive(false);

    GameObject* mistakes = Place("mistakeBadge", info, {0.f, 0.5f}, {0.f, 0.5f}, {MARGIN, 0.f}, {200.f, 88.f});
    CardFace(mistakes, pill, CARD);
    GameObject* mIcon = Place("Icon", mistakes, {0.f, 0.5f}, {0.f, 0.5f}, {16.f, 0.f}, {64.f, 64.f});
    AddImage(mIcon, icon("close"), icon("close") ? Color::White() : ALERT)->raycastTarget = false;
    page->mistakeText = AddText(Stretch("mistakeText", mistakes, {88.f, 0.f}, {-24.f, 0.f}), "0", 40, ALERT, true,
                                glint::TextAnchor::MiddleLeft);
    auto* fitText = mistakes->AddComponent<FitBadgeToText>();
    fitText->text = page->mistakeText;
    fitText->padding = 88.f + 24.f;
    page->mistakeBadge = mistakes;
    mistakes->SetActive(false);

    // ---- bottom bar: its background, the palette panel, the tools above it
    GameObject* bottom =
        glint::CreateUIObject("bottomBarBg", root, {0.f, 0.f}, {1.f, 0.f}, {-8.f, -48.f}, {8.f, BOTTOM_BAR});
    CardFace(bottom, card, CARD);
    ui->bottomBarBg = bottom;
    // Shown with the palette while an area is open: the overview keeps the whole picture clear.
    bottom->SetActive(false);

    GameObject* colors =
        glint::CreateUIObject("colorsPanel", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, 24.f}, {0.f, 24.f + PALETTE_HEIGHT});
    ui->colorsPanel = colors;
    auto* peelFade = peel->AddComponent<PeelHintFade>();
    peelFade->palette = colors;
    // The shade behind the swatches while the list has entries: a soft tray on the white bar.
    GameObject* scrim = Stretch("scrollScrim", colors, {16.f, 8.f}, {-16.f, -8.f});
    AddImage(scrim, Rounded(48), Color(245 / 255.f, 243 / 255.f, 250 / 255.f, 1.f), true)->raycastTarget = false;
    scrim->SetActive(false);
    PaletteList* list = BuildPalette(colors, art);

    GameObject* tools = glint::CreateUIObject("Tools", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, BOTTOM_BAR + 24.f},
                                              {0.f, BOTTOM_BAR + 24.f + TOOL});
    GameObject* fill = Place("toolFillButton", tools, {1.f, 0.5f}, {1.f, 0.5f}, {-MARGIN, 0.f}, {TOOL, TOOL});
    glint::Button* fillButton = MakeButton(fill, RoundTool(fill, disc, icon("wand"), TOOL, 88.f));
    GameObject* countBadge = nullptr;
    {
        glint::Text* count = Badge(fill, "toolFillCountBadge", pill, BRAND, "3", {48.f, 52.f}, 72.f);
        countBadge = count->gameObject()->transform().parent()->gameObject();
        count->gameObject()->SetName("labelFill");
        if (game)
            game->labelFill = count;
    }
    glint::Text* freeText = Badge(fill, "toolFillFreeBadge", pill, SUCCESS, "Free", {-8.f, -64.f}, 120.f);
    GameObject* freeBadge = freeText->gameObject()->transform().parent()->gameObject();
    freeText->gameObject()->SetName("fillFreeCountText");
    freeBadge->SetActive(false);
    fillButton->onClick.AddListener([] {
        if (Game::instance)
            Game::instance->OnToolFillClick();
    });
    ui->toolFillButton = fill;
    ui->toolFillCountBadge = countBadge;
    ui->toolFillFreeBadge = freeBadge;
    ui->fillFreeCountText = freeText;
    fill->SetActive(false);

    GameObject* fit =
        Place("toolFitButton", tools, {1.f, 0.5f}, {1.f, 0.5f}, {-MARGIN - TOOL - 32.f, 0.f}, {TOOL, TOOL});
    ui->toolFitImage = RoundTool(fit, disc, icon("zoom"), TOOL, 80.f);
    ui->toolFitImage->gameObject()->SetName("toolFitImage");
    ui->toolFitSprites = {icon("zoom"), icon("wallpaper")};
    MakeButton(fit, ui->toolFitImage)->onClick.AddListener([uiRef] {
        if (uiRef)
            uiRef->OnToolFitClick();
    });
    ui->toolFitButton = fit;
    fit->SetActive(false);

    GameObject* forcep = Place("toolForcep", tools, {0.f, 0.5f}, {0.f, 0.5f}, {MARGIN, 0.f}, {TOOL, TOOL});
    Image* forcepIcon = RoundTool(forcep, disc, icon("eraser"), TOOL, 80.f);
    GameObject* onRing = Place("On", forcep, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {TOOL + 12.f, TOOL + 12.f});
    AddImage(onRing, disc, Color(BRAND.r, BRAND.g, BRAND.b, 0.35f))->raycastTarget = false;
    onRing->SetAsFirstSibling();
    auto* toggle = forcep->AddComponent<glint::Toggle>();
    toggle->targetGraphic = forcepIcon;
    toggle->transition = glint::Selectable::Transition::Scale;
    toggle->pressedScale = 0.94f;
    toggle->graphic = onRing->GetComponent<Image>();
    toggle->SetIsOnWithoutNotify(false);
    onRing->SetActive(false);
    glint::Ref<GameObject> ringRef(onRing);
    toggle->onValueChanged.AddListener([ringRef](bool on) {
        if (GameObject* r = ringRef.Get())
            r->SetActive(on);
        if (on && Game::instance)
            Game::instance->OnForcepsOn();
    });
    page->toolForcep = toggle;
    forcep->SetActive(false);

    // ---- hints and tutorials
    // Between the tweezers and the fit button, pointing down at the palette.
    GameObject* selectPopup = Bubble("selectColorPopup", root, card, {0.f, 0.f}, {452.f, BOTTOM_BAR + 16.f},
                                     {480.f, 104.f}, "Pick a colour below", 0.f);
    selectPopup->SetActive(false);
    page->selectColorPopup = selectPopup;
    GameObject* fillTip =
        Bubble("firstFillTutorial", root, card, {1.f, 0.f}, {-MARGIN - 300.f, BOTTOM_BAR + 24.f + TOOL + 24.f},
               {600.f, 104.f}, "Tap the wand to fill an area", 300.f - TOOL / 2.f);
    fillTip->SetActive(false);
    ui->firstFillTutorial = fillTip;

    GameObject* hand = Place("hand", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f});
    AddImage(hand, FingerSprite(), Color::White())->raycastTarget = false;
    hand->SetActive(false);
    ui->hand = hand;

    GameObject* cheer = Place("cheerAnim", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 120.f}, {320.f, 320.f});
    AddImage(cheer, icon("sparkles"), icon("sparkles") ? Color::White() : REWARD)->raycastTarget = false;
    cheer->SetActive(false);
    ui->cheerAnim = cheer;

    // ---- done display: a title, the replay order, the share row and the way home
    GameObject* share = glint::CreateUIObject("shareGroup", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    GameObject* doneTitle =
        Place("doneTitle", root, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -TOP_BAND - MARGIN - 24.f}, {900.f, 96.f});
    AddText(doneTitle, "Done!", 64, TEXT_MAIN);
    GameObject* doneSub = Place("doneSubtitle", doneTitle, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, -8.f}, {900.f, 56.f});
    AddText(doneSub, "Drag to turn your picture", 36, TEXT_SOFT, false);
    GameObject* doneButton =
        Place("doneHomeButton", root, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, DONE_HOME_Y}, {560.f, 132.f});
    Image* doneFace = CardFace(doneButton, Rounded(66), BRAND);
    doneFace->raycastTarget = true;
    AddText(Stretch("Label", doneButton), "Back home", 48, Color::White());
    MakeButton(doneButton, doneFace)->onClick.AddListener([uiRef] {
        if (uiRef)
            uiRef->OnBackClick(true);
    });
    GameObject* shareRow = BuildShareRow(root, disc, icon);
    GameObject* videoType = BuildVideoTypeSwitch(root, ui);
    auto* shareGroup = share->AddComponent<Group>();
    shareGroup->objects = {glint::Ref<GameObject>(doneTitle), glint::Ref<GameObject>(doneButton),
                           glint::Ref<GameObject>(shareRow), glint::Ref<GameObject>(videoType)};
    shareGroup->SetActive(false);
    ui->shareGroup = shareGroup;
    peelFade->shareGroup = shareGroup;

    GameObject* gameGroupObject =
        glint::CreateUIObject("gameGroup", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    auto* gameGroup = gameGroupObject->AddComponent<Group>();
    // The palette is not a member: the controller shows it only while an area is open.
    gameGroup->objects = {glint::Ref<GameObject>(tools), glint::Ref<GameObject>(info)};
    gameGroup->SetActive(true);
    ui->gameGroup = gameGroup;
    peelFade->gameGroup = gameGroup;
    // Built awake so its lists register, then put away until an area opens.
    colors->SetActive(false);

    // Shown only while a share capture runs, which places it in the captured square.
    GameObject* mark = Place("waterMark", root, {1.f, 0.f}, {1.f, 0.f}, {-MARGIN, MARGIN}, {360.f, 64.f});
    // Kept off the square's edge.
    AddText(Stretch("Label", mark, {0.f, 0.f}, {-24.f, 0.f}), "Glintwork", 40,
            Color(TEXT_MAIN.r, TEXT_MAIN.g, TEXT_MAIN.b, 0.45f), true, glint::TextAnchor::MiddleRight);
    mark->SetActive(false);
    ui->waterMark = mark;

    root->AddComponent<GamePageBackKey>();

    if (game) {
        game->scrollList = list;
        game->scrollScrim = scrim;
        game->gameTopBar = bar;
    }
    return {ui, page};
}

}  // namespace glintwork
