// The level list page and its cells.
#include "modes/level/LevelScene.h"

#include "modes/level/LevelArt.h"
#include "modes/level/LevelPageRules.h"

#include "core/Coroutines.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/SceneManager.h"
#include "shell/SharedResource.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
namespace st = style;

namespace {

// Builds the scrolling level list and keeps its reused cells in step with their Level records.
// BuildLevelScene assembles the inactive page and gives the list a factory for cells. OnStarted
// reads the records through Dao, raises the shared maximum and only then reloads the list, whose
// cells are filled through BindCell, SetCell and Bind. Bind lets levelrules choose the look and
// hands a finished level its decoded snapshot a frame later. The maximum and its change flag are
// static, so one call to SetMaxLevel reaches every cell when it is next enabled.
constexpr float TOP_BAR_H = 200.f;
constexpr int COLUMNS = 3;
constexpr float CELL_H = 300.f;

}  // namespace

// ---- the cell -------------------------------------------------------------------------------------

void CellLevel::SetMaxLevel(int level) {
    // The maximum only rises: after 5, a call with 4 or 5 changes nothing and does not raise the
    // flag.
    if (level > maxLevel) {
        maxLevel = level;
        checkChange = true;
    }
}

void CellLevel::Bind(int boundIndex, std::shared_ptr<Level> record) {
    // A null record still moves the index, so a snapshot on its way for the former level no longer
    // matches; the drawing below is skipped.
    index = boundIndex;
    data = std::move(record);
    if (!data)
        return;
    // The record is shared and may change while the cell is hidden. This copy keeps the state as
    // drawn, and OnEnabled compares the two.
    preData->CopyState(*data);
    const levelrules::CellView view = levelrules::ViewOfCell(index, maxLevel, data->Progress(), data->Complete());
    if (lockBadge)
        lockBadge->SetActive(view.lockBadge);
    // The cell may have shown another level before, so its old texture goes before the new look is
    // set.
    DropSnapshot();
    if (image) {
        SharedResource* shared = SharedResource::instance;
        // Any other look puts the material back to null, or a reused cell would draw its start or
        // lock sprite with the snapshot material.
        image->material =
            view.look == levelrules::CellLook::Complete && shared ? shared->levelSnapshotMaterial : nullptr;
    }
    const glint::Color white{1, 1, 1, 1};
    if (view.look == levelrules::CellLook::Complete) {
        if (text)
            text->SetText("");
        if (image)
            image->SetSprite(nullptr);
        std::shared_ptr<glint::Texture2D> decoded;
        const auto& bytes = data->SnapshotData();
        // A finished level without snapshot bytes just stays blank; only bytes that fail to decode
        // are logged. The log counts from one, so index 0 reads as level 1.
        if (bytes && !bytes->empty()) {
            std::string error;
            decoded = glint::Texture2D::FromPng(bytes->data(), bytes->size(), &error);
            if (!decoded)
                glint::Log::WarningF("level list: the snapshot of level {} is not readable: {}", index + 1, error);
        }
        if (decoded) {
            // Point filtering keeps the picture's pixels hard-edged when enlarged, and clamping
            // stops opposite borders from blending into each other.
            decoded->SetFilterMode(glint::FilterMode::Point);
            decoded->SetWrapMode(glint::TextureWrapMode::Clamp);
            // Handed over on the next frame, as the image loader would: the cell may be bound to
            // another level by then.
            glint::Ref<CellLevel> self(this);
            const int asked = index;
            // The closure shares ownership of the texture but holds the cell through a Ref, which
            // is asked again on delivery, so a cell that has gone by then is skipped.
            auto deliver = [self, asked, decoded] {
                if (CellLevel* c = self.Get())
                    c->SetSpriteAsync(asked, decoded);
            };
            if (Coroutines* c = Coroutines::instance.Get())
                c->Post(deliver, 1);
            else
                deliver();
        }
    } else if (view.look == levelrules::CellLook::Locked) {
        if (text) {
            text->SetColor(white);
            text->SetText(view.label);
        }
        if (image)
            image->SetSprite(lockSprite);
    } else if (view.look == levelrules::CellLook::Started) {
        if (text)
            text->SetText("");
        if (image)
            image->SetSprite(inProgress);
    } else {
        if (text) {
            text->SetColor(darkColor);
            text->SetText(view.label);
        }
        if (image)
            image->SetSprite(startSprite);
    }
    if (toggle) {
        // Set without notifying, because binding a cell is not a user's choice and must not run
        // toggle listeners.
        toggle->SetIsOnWithoutNotify(view.toggleOn);
        // The ring shows exactly while the toggle is on, whatever state it was built in.
        if (glint::Graphic* ring = toggle->graphic.Get())
            ring->SetEnabled(view.toggleOn);
    }
}

void CellLevel::SetSpriteAsync(int boundIndex, std::shared_ptr<glint::Texture2D> texture) {
    // If the cell was bound to 4 and then to 7 before the texture for 4 arrived, 4 no longer
    // equals the index and the texture is ignored.
    if (boundIndex != index || !texture || !image)
        return;
    DropSnapshot();
    snapshot = std::move(texture);
    image->SetSprite(glint::Sprite::Create(
        snapshot, glint::Rect(0, 0, float(snapshot->width()), float(snapshot->height())), {0.5f, 0.5f}));
}

void CellLevel::DropSnapshot() {
    if (!snapshot)
        return;
    // The sprite is cleared only if it still draws this texture, so a start or lock sprite set
    // since then stays. This has to come before the reset, which gives up the pointer it compares
    // with.
    if (image && image->sprite() && image->sprite()->texture() == snapshot)
        image->SetSprite(nullptr);
    snapshot.reset();
}

void CellLevel::OnEnabled() {
    // All four channels at zero mean the colour is not set yet. It is static, so the first cell
    // enabled fills it in for the others.
    if (darkColor.r == 0 && darkColor.g == 0 && darkColor.b == 0 && darkColor.a == 0)
        darkColor = st::Hex(0x89470D);
    // An index of -1 marks a cell that was never bound and has nothing to refresh. For the rest,
    // the rule weighs the raised maximum and whether the record still equals the copy taken at the
    // last bind.
    if (data && index >= 0 && levelrules::ShouldRebind(checkChange, index, maxLevel, data->IsStateSame(*preData)))
        Bind(index, data);
}

void CellLevel::OnDisabled() {
    // The flag is shared, so it is cleared on the way out. Clearing it in OnEnabled would let the
    // first cell hide the change from those enabled after it.
    checkChange = false;
}

void CellLevel::OnDestroyed() {
    DropSnapshot();
}

void CellLevel::OnClick() {
    glint::Log::InfoF("level list: level {} tapped", index + 1);
    // The badge set by Bind doubles as the lock: while it is visible, a tap is logged but opens
    // nothing.
    if (lockBadge && lockBadge->activeInHierarchy())
        return;
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowLevel(index);
}

// ---- the page -------------------------------------------------------------------------------------

void LevelScene::OnCreated() {
    BaseScene::OnCreated();
    if (scrollContainer)
        scrollContainer->dataSource = this;
}

void LevelScene::OnStarted() {
    levels.clear();
    std::vector<std::pair<int, bool>> states;
    if (Dao* dao = Dao::instance.Get()) {
        try {
            // If reading throws halfway, the levels gathered so far stay in the list and are still
            // shown.
            for (const auto& level : dao->GetLevels()) {
                levels.push_back(level);
                states.emplace_back(level->Index(), level->Complete());
            }
        } catch (const std::exception& e) {
            glint::Log::ErrorF("level list: the levels could not be read: {}", e.what());
        }
    }
    // Must come before the reload, since Bind reads the maximum to tell locked cells from open
    // ones. Without a result the maximum stays as it was.
    if (auto max = levelrules::MaxLevelFromCompleted(states))
        CellLevel::SetMaxLevel(*max);
    if (scrollContainer)
        scrollContainer->ReloadData();
}

void LevelScene::Back() {
    gameObject()->SetActive(false);
    if (IGameShell* shell = GameNeighbours::shell.Get())
        shell->ShowHome();
}

void LevelScene::BindCell(GameObject* cell, int index) {
    if (auto* c = cell ? cell->GetComponent<CellLevel>() : nullptr)
        SetCell(c, index);
}

void LevelScene::SetCell(CellLevel* cell, int index) {
    // The index is the position in levels, so with 12 records 0 to 11 are bound and anything else
    // is ignored.
    if (cell && index >= 0 && index < static_cast<int>(levels.size()))
        cell->Bind(index, levels[size_t(index)]);
}

// ---- building -------------------------------------------------------------------------------------

namespace {

GameObject* BuildCell(GameObject* content, const LevelArt& art) {
    GameObject* g = glint::CreateUIObject("CellLevel", content);
    auto* cell = g->AddComponent<CellLevel>();
    // The newest unlocked level: a brand ring round the card, under it.
    GameObject* ring = st::Stretch("Toggle", g, {0, 0}, {0, 0});
    // The card is inset by 12 on each side, so a corner radius larger by 12 keeps the visible band
    // equally wide round the corners.
    auto* ringImage = st::Sliced(ring, "card", st::CARD_RADIUS + 12, st::BRAND);
    ringImage->raycastTarget = false;
    cell->toggle = ring->AddComponent<glint::Toggle>();
    cell->toggle->graphic = glint::Ref<glint::Graphic>(ringImage);
    // The toggle is display only: Bind sets it, and taps belong to the button on the cell's root.
    cell->toggle->SetInteractable(false);
    GameObject* card = st::Stretch("Card", g, {12, 12}, {-12, -12});
    auto* face = st::Sliced(card, "card", st::CARD_RADIUS, st::CARD);
    GameObject* imageObject = st::Stretch("Image", card, {st::INSET, st::INSET}, {-st::INSET, -st::INSET});
    cell->image = imageObject->AddComponent<glint::Image>();
    cell->image->preserveAspect = true;
    cell->image->raycastTarget = false;
    cell->text = st::Label("Text", card, "", st::TITLE, st::TEXT, {0, 0}, {240, 120}, true);
    cell->lockBadge = st::Node("LockBadge", card, {-40, -40}, {72, 72}, {1, 1});
    st::Sliced(cell->lockBadge, "badge", 36, st::TEXT_SECONDARY)->raycastTarget = false;
    st::IconImage("Icon", cell->lockBadge, "lock", {0, 0}, 48);
    cell->startSprite = art.startSprite;
    cell->inProgress = art.inProgress;
    cell->lockSprite = art.lockSprite;
    auto* button = g->AddComponent<glint::Button>();
    button->targetGraphic = face;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    glint::Ref<CellLevel> ref(cell);
    button->onClick.AddListener([ref] {
        if (CellLevel* c = ref.Get())
            c->OnClick();
    });
    return g;
}

}  // namespace

LevelScene* BuildLevelScene(GameObject* canvas) {
    GameObject* page = glint::CreateUIObject("LevelScene", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    page->SetActive(false);
    st::PageBackground(page);
    const LevelArt art = LevelArt::Load();

    GameObject* bar = glint::CreateUIObject("TopBar", page);
    auto* barRt = RectTransform::Of(bar);
    barRt->SetAnchors({0, 1}, {1, 1});
    barRt->SetPivot({0.5f, 1.f});
    barRt->SetSizeDelta({0, TOP_BAR_H});
    barRt->SetAnchoredPosition({0, 0});
    st::PhraseLabel("Title", bar, "level_list_title", st::TITLE, st::TEXT, {0, -100}, {640, 112}, true);
    // With the anchor at the bar's top centre, the offset of -100 places the title halfway down
    // the 200-unit bar.
    RectTransform::Of(bar->Find("Title"))->SetAnchors({0.5f, 1}, {0.5f, 1});
    glint::Button* back = st::IconButton("Back", bar, "back", {st::MARGIN + 56, -100}, 112, true, {0, 1});

    glint::RecyclingListView* list = glint::RecyclingListView::Create("LevelList", page);
    auto* listRt = RectTransform::Of(list->gameObject());
    listRt->SetAnchors({0, 0}, {1, 1});
    listRt->SetOffsetMin({0, 0});
    listRt->SetOffsetMax({0, -TOP_BAR_H});
    list->columns = COLUMNS;
    // Each card sits 12 inside its cell, so two neighbours already add 24 between them; taking
    // that off leaves a visible gap of exactly GAP. The side padding gives up 12 for the same
    // reason.
    list->columnSpacing = st::GAP - 24;
    list->spacing = st::GAP - 24;
    list->padding.left = list->padding.right = int(st::MARGIN - 12);
    list->padding.top = int(st::GAP);
    list->padding.bottom = int(st::MARGIN);
    list->defaultItemHeight = CELL_H;
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    list->horizontal = false;
    // The art is captured by value because the list goes on making cells after this function has
    // returned.
    list->cellFactory = [art](GameObject* content) { return BuildCell(content, art); };

    auto* scene = page->AddComponent<LevelScene>();
    scene->scrollContainer = list;
    list->dataSource = scene;
    glint::Ref<LevelScene> ref(scene);
    back->onClick.AddListener([ref] {
        if (LevelScene* s = ref.Get())
            s->Back();
    });
    return scene;
}

}  // namespace glintwork
