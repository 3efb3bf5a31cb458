// The decoration sheet in the house look: a white sheet rising from the bottom with its title,
// the close (x), three tab pills, a grid of entry tiles and the "done" button.
#include "shell/DecoBottomSheet.h"
#include "shell/DecoLook.h"
#include "shell/ui/SheetFrame.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

namespace {

constexpr float SHEET_H = 900.f;
constexpr int COLUMNS = 5;
constexpr float CELL = 168.f, CELL_GAP = 24.f;
constexpr float TAB_W = 272.f, TAB_H = 96.f;

// Builds an empty grid cell, with no entry in it yet. Only the tile's face takes raycasts; ring,
// picture and badge have them switched off, so they cannot catch a tap meant for the toggle.
CellDeco* MakeCell(GameObject* content) {
    GameObject* root = glint::CreateUIObject("CellDeco", content, {0, 1}, {0, 1}, {0, -CELL}, {CELL, 0});
    auto* cell = root->AddComponent<CellDeco>();
    // The ring shows while the entry is chosen; the tile sits inside it.
    GameObject* ring = style::Stretch("highlight", root);
    // The tile is inset by 8 on each side, so the ring's corner radius is 8 larger to keep its
    // visible band even around the corners.
    glint::Image* ringImage = style::Sliced(ring, "pill", style::THUMB_RADIUS + 8, style::BRAND);
    ringImage->raycastTarget = false;
    GameObject* tile = style::Stretch("Tile", root, {8, 8}, {-8, -8});
    glint::Image* face = style::Sliced(tile, "card", style::THUMB_RADIUS, style::Hex(0xF5F3FA));
    face->raycastTarget = true;
    GameObject* pictureBox = style::Stretch("image", tile, {12, 12}, {-12, -12});
    cell->image = pictureBox->AddComponent<glint::Image>();
    cell->image->raycastTarget = false;
    cell->image->preserveAspect = true;
    GameObject* badge = style::Node("badge", root, {-20, -20}, {40, 40}, {1, 1});
    style::Sliced(badge, "pill", 20, style::SUCCESS)->raycastTarget = false;
    badge->SetActive(false);
    auto* toggle = root->AddComponent<glint::Toggle>();
    toggle->targetGraphic = face;
    toggle->transition = glint::Selectable::Transition::Scale;
    toggle->pressedScale = 0.94f;
    toggle->graphic = ringImage;
    cell->highlight = ring;
    cell->toggle = toggle;
    cell->badge = badge;
    // The ring starts hidden, as a new cell stands for no chosen entry.
    ring->SetActive(false);
    return cell;
}

// A tab pill: brand when on, a soft tint when off; the label follows.
glint::Toggle* Tab(const char* name, GameObject* parent, const char* key, float x, glint::ToggleGroup* group) {
    GameObject* g = style::Node(name, parent, {x, 0}, {TAB_W, TAB_H});
    // A radius of half the height, 48 of 96, makes the ends full half circles.
    glint::Image* off = style::Sliced(g, "pill", TAB_H / 2, style::Hex(0xF0EDFA));
    GameObject* onFace = style::Stretch("On", g);
    glint::Image* on = style::Sliced(onFace, "pill", TAB_H / 2, style::BRAND);
    on->raycastTarget = false;
    glint::Text* label =
        style::PhraseLabel("Label", g, key, style::CAPTION + 4, style::TEXT, {0, 0}, {TAB_W - 32, TAB_H}, true);
    auto* t = g->AddComponent<glint::Toggle>();
    t->targetGraphic = off;
    t->transition = glint::Selectable::Transition::Scale;
    t->pressedScale = 0.94f;
    t->graphic = on;
    t->SetGroup(group);
    t->SetIsOnWithoutNotify(false);
    // The listener that shows and hides this face is added further down, so the starting off state
    // has to be set by hand here.
    onFace->SetActive(false);
    // The listener keeps checked references, not bare pointers, so a label or face that is already
    // gone is skipped.
    glint::Ref<glint::Text> labelRef(label);
    glint::Ref<GameObject> onRef(onFace);
    t->onValueChanged.AddListener([labelRef, onRef](bool isOn) {
        if (glint::Text* l = labelRef.Get())
            l->SetColor(isOn ? style::ON_BRAND : style::TEXT);
        if (GameObject* o = onRef.Get())
            o->SetActive(isOn);
    });
    return t;
}

}  // namespace

// List positions are the entry indices that the sheet selects and stores, so the order of
// deco.json matters. An image that cannot be loaded leaves a null in its place and the load goes
// on; a JSON error ends the load, and the entries read up to then are still returned.
DecoArt LoadDecoArt() {
    DecoArt art;
    const std::string dir = std::string(GLINT_ASSETS_DIR) + "/ui/";
    auto load = [&](const std::string& rel) -> std::shared_ptr<glint::Texture2D> {
        auto bytes = glint::ReadBinaryFile(dir + rel);
        if (!bytes) {
            glint::Log::WarningF("decoration art {} is missing", rel);
            return nullptr;
        }
        auto tex = glint::Texture2D::Create(2, 2, glint::TextureFormat::RGBA32, false);
        std::string error;
        if (!tex->LoadImage(bytes->data(), bytes->size(), &error)) {
            glint::Log::WarningF("decoration art {} cannot be read: {}", rel, error);
            return nullptr;
        }
        tex->SetWrapMode(glint::TextureWrapMode::Clamp);
        tex->Apply(false);
        return tex;
    };
    auto text = glint::ReadTextFile(dir + "deco.json");
    if (!text) {
        glint::Log::Warning("decoration art: ui/deco.json is missing; the sheet has no frames or wallpapers");
        return art;
    }
    try {
        glint::JsonValue index = glint::Json::Parse(*text, "deco.json");
        for (const auto& f : glint::Json::AsArray(glint::Json::Get(index, "frames"), "frames")) {
            auto tex = load(glint::Json::GetString(f, "icon"));
            // A null is pushed for a failed icon as well; leaving it out would shift every later
            // frame to a wrong index.
            art.frames.push_back(tex ? glint::Sprite::FromTexture(tex) : nullptr);
        }
        for (const auto& w : glint::Json::AsArray(glint::Json::Get(index, "wallpapers"), "wallpapers")) {
            // An eleventh wallpaper would get index 10, and DecoRules::Read takes a stored 10 for
            // a colour value, so the choice could not be read back.
            if (art.wallpapers.size() >= static_cast<size_t>(DecoRules::MAX_WALLPAPERS)) {
                glint::Log::Warning("decoration art: more than ten wallpapers, the rest are left out");
                break;
            }
            auto thumb = load(glint::Json::GetString(w, "thumb"));
            art.wallpapers.push_back(thumb ? glint::Sprite::FromTexture(thumb) : nullptr);
            const std::string full = glint::Json::GetStringOr(w, "full", "");
            // An entry without a full image gets a null and load is not called, so the log does
            // not report it as missing. The push keeps this list in step with the thumbnails.
            art.fullWallpapers.push_back(full.empty() ? nullptr : load(full));
        }
    } catch (const glint::JsonError& e) {
        glint::Log::WarningF("decoration art: {}", e.what());
    }
    return art;
}

// Builds the widgets first, then adds the sheet component to the root, hands it the widgets and
// the art, and connects the events last. No tab is selected here and the tab pills all start off.
DecoBottomSheet* BuildDecoBottomSheet(GameObject* canvas) {
    GameObject* root = style::Stretch("DecoBottomSheet", canvas);
    root->AddComponent<glint::CanvasGroup>();
    // The picture behind stays clear: its decoration is what the player looks at.
    SheetFrame frame = BuildSheetFrame(root, SHEET_H, "deco_title", {0.f, 0.f, 0.f, 0.f}, true);
    GameObject* scrim = frame.scrim;
    glint::Button* scrimButton = frame.scrimButton;
    // Hidden while the sheet is down, so that it does not take the taps meant for the page.
    scrim->SetActive(false);
    glint::Window* backGuard = frame.backGuard;
    GameObject* panel = frame.panel;
    RectTransform* rt = frame.rt;
    glint::Button* close = frame.close;

    // Three pills and two gaps of 24 make 3 * 272 + 48 = 864 units. The outer pills stand 272 + 24
    // = 296 to either side of the middle one.
    GameObject* tabs = style::Node("Tabs", panel, {0.f, -208.f}, {3 * TAB_W + 2 * 24.f, TAB_H}, {0.5f, 1.f});
    auto* group = tabs->AddComponent<glint::ToggleGroup>();
    glint::Toggle* frameTab = Tab("frameToggle", tabs, "deco_tab_frame", -(TAB_W + 24.f), group);
    glint::Toggle* wallTab = Tab("wallpaperToggle", tabs, "deco_tab_wallpaper", 0.f, group);
    glint::Toggle* colorTab = Tab("colorToggle", tabs, "deco_tab_color", TAB_W + 24.f, group);

    // The grid between the tabs and the button.
    const float gridTop = 208.f + TAB_H / 2 + 40.f;
    // Follows the done button's place further down: its margin of 48, its height, then a gap of
    // 32. If the button is moved, this has to change with it or the grid will run under it.
    const float gridBottom = 48.f + style::PRIMARY_H + 32.f;
    // The anchors span the whole panel, so the offsets work as insets. The top one is 208 + 48 +
    // 40 = 296: down to the tab row, half a pill and a gap.
    GameObject* gridBox =
        glint::CreateUIObject("Grid", panel, {0.f, 0.f}, {1.f, 1.f}, {0.f, gridBottom}, {0.f, -gridTop});
    glint::RecyclingListView* list = glint::RecyclingListView::Create("recyclableScrollRect", gridBox);
    RectTransform* listRt = RectTransform::Of(list->gameObject());
    listRt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    listRt->SetOffsetMin({0.f, 0.f});
    listRt->SetOffsetMax({0.f, 0.f});
    // Five cells and four gaps need 5 * 168 + 4 * 24 = 936 units of width, besides the margin on
    // each side. A larger cell or another column has to fit the same panel.
    list->columns = COLUMNS;
    list->defaultItemHeight = CELL;
    list->spacing = CELL_GAP;
    list->columnSpacing = CELL_GAP;
    list->padding.left = static_cast<int>(style::MARGIN);
    list->padding.right = static_cast<int>(style::MARGIN);
    // The list makes its cells through this function and has them filled through its data source,
    // the sheet set below.
    list->cellFactory = [](GameObject* content) { return MakeCell(content)->gameObject(); };

    glint::Button* done = style::PillButton("doneButton", panel, "deco_done", style::BRAND, "", false, 560.f);
    RectTransform* doneRt = RectTransform::Of(done->gameObject());
    doneRt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    doneRt->SetAnchoredPosition({0.f, 48.f + style::PRIMARY_H / 2});
    AddDisabledLook(done, style::BRAND);

    DecoArt art = LoadDecoArt();
    auto* sheet = root->AddComponent<DecoBottomSheet>();
    sheet->recyclableScrollRect = list;
    list->dataSource = sheet;
    sheet->frameSprites = art.frames;
    sheet->wallpapers = art.wallpapers;
    sheet->bgWallPapers = art.fullWallpapers;
    sheet->doneButton = done;
    sheet->closeButton = close;
    sheet->frameToggle = frameTab;
    sheet->wallpaperToggle = wallTab;
    sheet->colorToggle = colorTab;
    sheet->panel = rt;
    sheet->scrim = scrim;
    sheet->backGuard = backGuard;

    // The callbacks hold a checked reference, so an event that comes after the sheet is gone does
    // nothing.
    glint::Ref<DecoBottomSheet> self(sheet);
    frameTab->onValueChanged.AddListener([self](bool on) {
        // Changing tabs turns one pill off and another on, and both report it. Acting on the "on"
        // report alone switches the tab once.
        if (DecoBottomSheet* s = self.Get(); s && on)
            s->OnFrameSelect();
    });
    wallTab->onValueChanged.AddListener([self](bool on) {
        if (DecoBottomSheet* s = self.Get(); s && on)
            s->OnWallpaperSelect();
    });
    colorTab->onValueChanged.AddListener([self](bool on) {
        if (DecoBottomSheet* s = self.Get(); s && on)
            s->OnColorSelect();
    });
    done->onClick.AddListener([self] {
        if (DecoBottomSheet* s = self.Get())
            s->Done();
    });
    for (glint::Button* b : {close, scrimButton})
        b->onClick.AddListener([self] {
            // The close button and the scrim share this handler. Testing showing drops a tap that
            // arrives when the sheet is not up.
            if (DecoBottomSheet* s = self.Get(); s && s->showing)
                s->Hide(true);
        });
    return sheet;
}

}  // namespace glintwork
