/*
 * Runs a dialog that shows six steps of a reward ladder as cells and lets the player take them one
 * by one. CheckActive loads the ladder and records the slot positions, which Show needs before it
 * will build any cells. A click goes to the store, to a video or straight to ClaimReward, which
 * opens the reward dialog and then has AnimateClaim draw the step as taken. The progress lives in
 * NewComerLadder; its busy flag, set while a claim is drawn, holds off clicks, Show and Hide.
 * BuildModalNewComer assembles the dialog from code and leaves it closed.
 */
#include "economy/ModalNewComer.h"

#include "economy/CellNovice.h"
#include "economy/IAPManager.h"
#include "economy/ModalObtain.h"

#include "shell/CloseWindow.h"
#include "shell/SceneManager.h"
#include "shell/ShellToast.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/EconomyServices.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <array>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

// The grid's children in the order the steps follow them: a snake down the two columns.
constexpr std::array<int, NewComerLadder::SLOTS> SLOT_CHILDREN{0, 1, 3, 2, 4, 5};

void SetScale(GameObject* g, float s) {
    g->transform().localScale = glint::Vector3(s, s, 1.f);
}

glint::TweenPtr Smooth(glint::TweenPtr t, GameObject* target) {
    t->SetEase(glint::Ease::Smooth).SetTarget(target);
    return t;
}

glint::TweenPtr ScaleTo(GameObject* g, float to, float seconds) {
    return Smooth(glint::Tweens::Scale(&g->transform(), to, seconds), g);
}

// The target is a 2D slot position, so the current local z is carried over and the cell keeps its
// depth while it slides.
glint::TweenPtr MoveTo(GameObject* g, glint::Vector2 to, float seconds) {
    const glint::Vector3 local(to.x, to.y, g->transform().localPosition.z);
    return Smooth(glint::Tweens::LocalMove(&g->transform(), local, seconds), g);
}

// Gone from the container at once (the child indices count the cells on show); freed at the
// end of the frame.
void Drop(GameObject* g) {
    g->SetActive(false);
    // Destroy alone would leave the object among the container's children until the frame ends.
    // Detaching it here lets Cell, CellCount and GetSiblingIndex treat child index and slot as the
    // same number straight away.
    g->SetParent(nullptr, false);
    GameObject::Destroy(g);
}

EventTracker* Tracker() {
    return EventTracker::instance.Get();
}

void ShowOfferButton(bool on) {
    SceneManager* manager = SceneManager::instance;
    if (!manager)
        return;
    if (on)
        manager->SetNewbieButton(SceneManager::NEWBIE_BTN_TREASURE);
    else
        manager->ClearNewbieButton();
}

}  // namespace

// The ratio is height over width. A screen less tall than SCREEN_RATIO shrinks the card in
// proportion: at 0.8 of SCREEN_RATIO the result is 0.8 * SCALE. At SCREEN_RATIO or above it stays
// at SCALE and does not grow.
float ModalNewComer::ScaleFor(float ratio) {
    const float wide = ratio < SCREEN_RATIO ? ratio / SCREEN_RATIO : 1.f;
    return wide * SCALE;
}

void ModalNewComer::OnCreated() {
    instance = glint::Ref<ModalNewComer>(this);
    Facade::slots.modalNewComer.Set(this);
    ShellNeighbours::newcomer.Set(this);
    GrantTargets::ladder.Set(this);
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    ladder = std::make_unique<NewComerLadder>(glint::Preferences::Current());
    if (GameObject* c = card.Get()) {
        // The floor of 1 keeps the division below defined when the screen reports a width of zero.
        const float w = static_cast<float>(std::max(1, glint::Screen::width()));
        SetScale(c, ScaleFor(static_cast<float>(glint::Screen::height()) / w));
    }
}

void ModalNewComer::OnDestroyed() {
    // Clears the reference only if it still points here, so a dialog created later, which has
    // already put itself in instance, is not unregistered by the end of an older one.
    if (instance.Get() == this)
        instance.Reset();
}

// ---------------------------------------------------------------- the start-up step

void ModalNewComer::Init() {
    if (ladder->inited())
        return;
    // The return above makes this a one-time load, and the slot positions below are read in the
    // same pass. That has to happen before the first Show, which drops the placeholder children
    // the positions come from.
    ladder->Init(config, config2, Utils::GetInstallTime(), Utils::ElapseDaySinceInstall());
    GameObject* container = cellContainer.Get();
    if (!container || !cellPositions.empty())
        return;
    // Reads the positions in step order, not child order: cellPositions[2] comes from child 3
    // (right column, middle row) and cellPositions[3] from child 2 (left column, middle row). From
    // here on a slot number means a place along the snake.
    for (int child : SLOT_CHILDREN) {
        GameObject* g = container->GetChild(child);
        if (!g) {
            Log::WarningF("newcomer dialog: slot {} missing", child);
            // All six or none: Show refuses to open unless the list holds exactly SLOTS positions.
            cellPositions.clear();
            return;
        }
        const glint::Vector3 p = g->transform().localPosition;
        cellPositions.emplace_back(p.x, p.y);
    }
}

// Loads the ladder first, so that SetStartTime works on rows already read. The result is the state
// found before SetStartTime ran, and on a start that is not the first that call may also open the
// dialog.
bool ModalNewComer::CheckActive(bool firstTimeStartUp) {
    Init();
    const bool open = CanShow();
    if (open)
        SetStartTime(firstTimeStartUp);
    return open;
}

void ModalNewComer::SetStartTime(bool firstTime) {
    const bool open = CanShow();
    // The button is cleared first and set afterwards, so an open offer ends with its button on
    // even when the ladder's call returned true. In the reverse order the button would be lost.
    if (ladder->SetStartTime(open, Utils::ElapseDaySinceInstall()))
        ShowOfferButton(false);
    if (open)
        ShowOfferButton(true);
    ladder->isStartTimeSet = true;
    // The dialog opens by itself only when three things hold: this is not the first start, the
    // offer is open, and SetCheckShow was called beforehand.
    if (!firstTime && open && ladder->checkShow)
        Show();
}

bool ModalNewComer::CanShow() const {
    return NewComerLadder::CanShow();
}

std::string ModalNewComer::GetRemindText() const {
    return NewComerLadder::GetRemindText();
}

void ModalNewComer::SetCheckShow() {
    ladder->checkShow = true;
}

void ModalNewComer::SetSkipShowOnce(bool skip) {
    // Covers a single call: the next Show clears the flag and returns without opening anything.
    ladder->skipShowOnce = skip;
}

// ---------------------------------------------------------------- showing

bool ModalNewComer::IsShowing() const {
    glint::Window* w = window.Get();
    return w && w->on();
}

int ModalNewComer::CellCount() const {
    GameObject* c = cellContainer.Get();
    return c ? c->childCount() : 0;
}

// Gives null for a missing container, an index out of range or a child without a CellNovice, such
// as the placeholder slots present before the first Show. Callers have to test the result.
CellNovice* ModalNewComer::Cell(int idx) const {
    GameObject* c = cellContainer.Get();
    if (!c || idx < 0 || idx >= c->childCount())
        return nullptr;
    GameObject* g = c->GetChild(idx);
    return g ? g->GetComponent<CellNovice>() : nullptr;
}

// A slot outside the recorded positions leaves the cell where its template put it. Only x and y
// are written, so z is kept.
void ModalNewComer::Place(GameObject* cell, int slot) const {
    if (slot < 0 || slot >= static_cast<int>(cellPositions.size()))
        return;
    const glint::Vector2 p = cellPositions[static_cast<size_t>(slot)];
    cell->transform().localPosition.x = p.x;
    cell->transform().localPosition.y = p.y;
}

// Builds a cell from the template, binds it to a ladder row and puts it in the slot. The row is
// checked before the template runs, so a bad row returns null without leaving a stray child in the
// container; AnimateClaim relies on that null when there is no further row to bring in.
CellNovice* ModalNewComer::MakeCell(int row, bool locked, bool obtained, int slot) {
    GameObject* container = cellContainer.Get();
    const auto& rows = ladder->cellDatas();
    if (!container || !cellTemplate || row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    CellNovice* cell = cellTemplate(container);
    if (!cell)
        return nullptr;
    cell->Bind(rows[static_cast<size_t>(row)], locked, obtained);
    Place(cell->gameObject(), slot);
    return cell;
}

void ModalNewComer::Show() {
    if (ladder->skipShowOnce) {
        ladder->skipShowOnce = false;
        return;
    }
    // A claim on show keeps its cells: rebuilding them would cut its animation short.
    if (ladder->busy)
        return;
    const std::vector<NewComerLadder::Slot> slots = ladder->ShownSlots();
    if (slots.size() != NewComerLadder::SLOTS || cellPositions.size() != NewComerLadder::SLOTS) {
        Log::Warning("newcomer dialog: the ladder is not loaded or has fewer than six rows; not shown");
        return;
    }
    // Set only after the checks above, so a refused call does not count as shown.
    ladder->hasShown = true;
    if (glint::Window* w = window.Get())
        w->TurnOn();
    if (EventTracker* t = Tracker())
        t->TrackAdButtonShow(AD_BUTTON_PLACEMENT);
    if (GameObject* container = cellContainer.Get()) {
        // The children are copied out first because Drop detaches them and shifts the remaining
        // indices. Dropping inside the indexed loop would skip cells: with child 0 gone, the old
        // child 1 becomes child 0 while the loop moves on to 1.
        std::vector<GameObject*> old;
        for (int i = 0; i < container->childCount(); ++i)
            old.push_back(container->GetChild(i));
        for (GameObject* g : old)
            Drop(g);
    }
    // Cells are made in slot order into the emptied container, so a cell's sibling index is also
    // its slot. OnCellClick and AnimateClaim depend on this.
    for (int k = 0; k < NewComerLadder::SLOTS; ++k) {
        const NewComerLadder::Slot& s = slots[static_cast<size_t>(k)];
        MakeCell(s.row, s.locked, s.obtained, k);
    }
    if (glint::Text* t = text.Get())
        t->SetText(GetRemindText());
}

void ModalNewComer::Hide() {
    // Closing in the middle of a claim is refused. Finish therefore clears busy before it calls
    // this.
    if (ladder->busy)
        return;
    if (SceneManager* manager = SceneManager::instance)
        manager->SetBlockTouch(false);
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

// ---------------------------------------------------------------- taking a step

void ModalNewComer::OnCellClick(CellNovice& cell) {
    if (ladder->busy)
        return;
    const CellData& data = cell.data;
    // A taken step ignores clicks, except a purchase step, which goes on to the store again.
    if (cell.isObtained && data.type != NewComerLadder::TYPE_PURCHASE)
        return;
    if (cell.isLock && !cell.isObtained) {
        ShellToast::Show(style::PhraseOr("claim_previous", "Take the step before first"), TOAST_SECONDS);
        return;
    }
    // The slot, sku and grant are copied out of the cell now, because the video callback runs
    // later and must not depend on the cell still existing.
    const int idx = cell.gameObject()->GetSiblingIndex();
    const std::string sku = data.sku;
    const NewComerLadder::Grant grant = NewComerLadder::GrantOf(data);
    switch (data.type) {
        case NewComerLadder::TYPE_PURCHASE:
            // This only starts the purchase; no step is counted or drawn on this path.
            // NoviceBought counts a bought sku and AnimateClaimSku draws it.
            if (IAPManager* store = IAPManager::Get())
                store->Purchase(sku);
            else
                Log::WarningF("newcomer pack: no store to buy {} from", sku);
            return;
        case NewComerLadder::TYPE_AD: {
            if (!Facade::platformMethods().HasVideo()) {
                Log::Info("newcomer pack: no video to watch");
                return;
            }
            // The callback asks this reference for the dialog again when the video ends, and does
            // nothing if the dialog has gone.
            glint::Ref<ModalNewComer> self(this);
            ModalObtain::PlayVideo(
                PLACEMENT,
                [self, idx, grant, sku] {
                    ModalNewComer* d = self.Get();
                    if (!d)
                        return;
                    if (CellNovice* c = d->Cell(idx))
                        c->SetObtained();
                    d->ClaimReward(idx, grant, sku);
                },
                nullptr);
            return;
        }
        default:
            cell.SetObtained();
            ClaimReward(idx, grant, sku);
            return;
    }
}

// Settles one step, either through the reward dialog or, when both counts are zero or less, by
// drawing it directly. With count 0 and count2 2 the reward dialog still opens. The direct path
// has not counted the step yet, so it uses the AnimateClaim that advances the ladder itself.
void ModalNewComer::ClaimReward(int idx, NewComerLadder::Grant grant, const std::string& sku) {
    // A row that pays nothing still counts, or the ladder would stop at it.
    if (grant.count <= 0 && grant.count2 <= 0) {
        Log::WarningF("newcomer pack: step {} pays nothing", sku);
        if (EventTracker* t = Tracker())
            t->TrackNoviceClaim(sku);
        AnimateClaim(idx);
        return;
    }
    // The step is counted before the reward dialog keeps its grant, so both reach the file in
    // that one save: a process killed with the dialog up pays the step once and does not offer
    // it again. The claim then only draws it.
    ladder->AdvanceBought(true);
    glint::Ref<ModalNewComer> self(this);
    auto claimed = [self, idx, sku] {
        ModalNewComer* d = self.Get();
        if (!d)
            return;
        if (EventTracker* t = Tracker())
            t->TrackNoviceClaim(sku);
        d->AnimateClaim(idx, true);
    };
    EconomyServices::ShowReward(grant.count, grant.type, PLACEMENT, false, claimed, grant.count2, 0, false, false);
}

void ModalNewComer::AnimateClaim(int idx) {
    AnimateClaim(idx, false);
}

// Draws a claim and holds busy until the drawing ends. Without a slide the cell is marked done and
// Finish runs at once. With a slide the taken cell must be child 0 of a full set of six: it
// shrinks away, the other five each move up one slot, and a new locked cell grows in the last.
void ModalNewComer::AnimateClaim(int idx, bool counted) {
    CellNovice* cell = Cell(idx);
    if (!cell) {
        Log::WarningF("newcomer dialog: no step in slot {}", idx);
        return;
    }
    ladder->busy = true;
    cell->SetObtained();
    // The counted flag means AdvanceBought has already run for this step, so the ladder is asked
    // for the claim through TakeBought instead of Take, which would count it a second time.
    const NewComerLadder::Claim claim = counted ? ladder->TakeBought(idx, CellCount()) : ladder->Take(idx, CellCount());
    if (!claim.slide) {
        cell->SetDone();
        Finish(claim);
        return;
    }
    glint::Ref<ModalNewComer> self(this);
    glint::Ref<GameObject> taken(cell->gameObject());
    cell->AnimateObtained([self, taken, claim] {
        ModalNewComer* d = self.Get();
        GameObject* container = d ? d->cellContainer.Get() : nullptr;
        if (!d || !container) {
            return;
        }
        if (GameObject* g = taken.Get()) {
            ScaleTo(g, 0.f, SLIDE_SECONDS)->OnComplete([taken] {
                if (GameObject* x = taken.Get())
                    Drop(x);
            });
        }
        // Drop runs only when the shrink completes, so the taken cell is still child 0 here and
        // the cells that move are children 1 to 5.
        const int count = container->childCount();
        for (int k = 1; k < count && k < NewComerLadder::SLOTS; ++k) {
            GameObject* g = container->GetChild(k);
            // Each cell goes to the slot before it, always a direct neighbour on the snake. The
            // delays run them one after another: child 1 starts at once, child 5 after 4 *
            // SLIDE_SECONDS, arriving at 5 * SLIDE_SECONDS.
            auto move = MoveTo(g, d->cellPositions[static_cast<size_t>(k - 1)], SLIDE_SECONDS);
            move->SetDelay(SLIDE_SECONDS * static_cast<float>(k - 1));
            if (k != NewComerLadder::SLOTS - 1)
                continue;
            // Only the last cell's move carries the follow-up. By then the taken cell has long
            // been dropped, so the new cell becomes child 5, matching its slot.
            move->OnComplete([self, claim] {
                ModalNewComer* m = self.Get();
                if (!m)
                    return;
                CellNovice* next = m->MakeCell(claim.newRow, true, false, NewComerLadder::SLOTS - 1);
                if (!next) {
                    // No cell could be made, for instance because newRow lies outside the rows.
                    // Finish then unlocks the next step, releases busy and closes the offer if the
                    // ladder is finished.
                    m->Finish(claim);
                    return;
                }
                SetScale(next->gameObject(), 0.f);
                ScaleTo(next->gameObject(), 1.f, SLIDE_SECONDS)->OnComplete([self] {
                    if (ModalNewComer* n = self.Get())
                        n->ladder->busy = false;
                });
                // Runs after the slide, so unlockSlot is looked up among the shifted cells. The
                // step unlocks while the new cell is still growing, but clicks wait until that
                // tween clears busy.
                m->Advance(claim);
            });
        }
    });
}

// A negative unlockSlot means the claim opens no further step.
void ModalNewComer::Advance(const NewComerLadder::Claim& claim) {
    if (claim.unlockSlot < 0)
        return;
    if (CellNovice* c = Cell(claim.unlockSlot))
        c->Unlock();
}

void ModalNewComer::Finish(const NewComerLadder::Claim& claim) {
    Advance(claim);
    // Must come before Hide, which returns without closing while busy is set.
    ladder->busy = false;
    if (!claim.finished)
        return;
    if (IsShowing())
        Hide();
    ShowOfferButton(false);
}

// Draws a bought step that NoviceBought has counted. The first purchase cell with this sku that is
// not yet obtained is taken and the search stops, so two rows sharing a sku are drawn one per
// call. Without a match nothing happens.
void ModalNewComer::AnimateClaimSku(const std::string& sku) {
    for (int i = 0; i < CellCount(); ++i) {
        CellNovice* c = Cell(i);
        if (c && c->data.type == NewComerLadder::TYPE_PURCHASE && c->GetSku() == sku && !c->IsObtained()) {
            AnimateClaim(i, true);
            return;
        }
    }
}

void ModalNewComer::SetLastBoughtSku(const std::string& sku) {
    ladder->SetLastBoughtSku(sku);
}

// AdvanceBought stands first in the condition, so the purchase is counted whether the dialog is
// open or not. The offer button is cleared here only with the dialog closed; otherwise Finish
// clears it once the claim is drawn.
void ModalNewComer::NoviceBought(const std::string& sku, bool dialogOpen) {
    SetLastBoughtSku(sku);
    // With the dialog up the step is counted now and drawn when its reward closes (Finish).
    if (ladder->AdvanceBought(dialogOpen) && !dialogOpen)
        ShowOfferButton(false);
}

// ---------------------------------------------------------------- layout

namespace {

namespace st = style;

constexpr glint::Vector2 CARD{960, 1360};
constexpr glint::Vector2 CELL{408, 320};
constexpr glint::Vector2 CELL_GAP{36, 32};
constexpr glint::Vector2 BUTTON{352, 92};
// Measured from the card's centre, the grid is 3 * 320 + 2 * 32 = 1024 high and spans 400 down to
// -624, inside the card's 680 either way. The 80-high remind pill spans 444 to 524, which leaves
// 44 between them. Changing the cell height or gap means checking these two offsets again.
constexpr float GRID_Y = -112;
constexpr float REMIND_Y = 484;
constexpr glint::Color REMIND_BG = st::Hex(0xF1EEFF);
constexpr glint::Color COUNT = st::Hex(0xE08600);

glint::Text* CountLine(const char* name, GameObject* cell, const char* icon, float x) {
    GameObject* group = st::Node(name, cell, {x, 40}, {156, 180});
    st::IconImage("Icon", group, icon, {0, 40}, 88);
    return st::Label("Count", group, "x0", st::BODY, COUNT, {0, -44}, {156, 52}, true);
}

// Builds an empty cell with no row in it; MakeCell binds the row and sets the position afterwards.
// This is the dialog's cellTemplate, so it runs for each cell of a Show and for the one that grows
// in after a slide.
CellNovice* BuildCell(GameObject* parent) {
    GameObject* g = st::Node("CellNovice", parent, {0, 0}, CELL);
    st::Sliced(g, "card", st::THUMB_RADIUS, st::REWARD_BG)->raycastTarget = false;
    auto* cell = g->AddComponent<CellNovice>();
    cell->coinText = glint::Ref<glint::Text>(CountLine("Coins", g, "coin", -CellNovice::COUNT_X));
    cell->propText = glint::Ref<glint::Text>(CountLine("Props", g, "wand", CellNovice::COUNT_X));

    // Puts the button's bottom edge 20 above the cell's: -160 + 20 + 46 = -94 for its centre.
    const float buttonY = -CELL.y / 2 + 20 + BUTTON.y / 2;
    GameObject* b = st::Node("Button", g, {0, buttonY}, BUTTON);
    glint::Image* face = st::Sliced(b, "pill", BUTTON.y / 2, st::REWARD);
    auto* button = b->AddComponent<glint::Button>();
    button->targetGraphic = face;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    glint::Text* label = st::Label("Label", b, "", st::BODY, st::ON_BRAND, {0, 0}, {BUTTON.x - 40, BUTTON.y - 8}, true);

    // In the button's place once the step is taken.
    GameObject* doneMark = st::Node("Done", g, {0, buttonY}, {BUTTON.y, BUTTON.y});
    st::Sliced(doneMark, "pill", BUTTON.y / 2, st::SUCCESS)->raycastTarget = false;
    st::IconImage("Icon", doneMark, "check", {0, 0}, 72);
    doneMark->SetActive(false);

    GameObject* mark = st::Node("Lock", g, {-40, -40}, {64, 64}, {1, 1});
    auto* lock = mark->AddComponent<glint::Image>();
    lock->raycastTarget = false;
    lock->preserveAspect = true;

    cell->buttonImage = glint::Ref<glint::Image>(face);
    cell->buttonText = glint::Ref<glint::Text>(label);
    cell->button = glint::Ref<glint::Button>(button);
    cell->done = glint::Ref<GameObject>(doneMark);
    cell->lockImage = glint::Ref<glint::Image>(lock);
    const auto lockIcon = st::Icon("lock");
    cell->lockSprites = {lockIcon, lockIcon, lockIcon, st::Icon("video"), st::Icon("check")};
    const auto pill = st::Panel("pill");
    cell->buttonSprites = {pill, pill, pill};
    cell->buttonColors = {st::REWARD, st::BRAND, st::SUCCESS};
    cell->textColors = {st::ON_BRAND, st::ON_BRAND, st::ON_BRAND};
    glint::Ref<CellNovice> ref(cell);
    button->onClick.AddListener([ref] {
        if (CellNovice* c = ref.Get())
            c->OnClick();
    });
    return cell;
}

}  // namespace

ModalNewComer* BuildModalNewComer(GameObject* canvas) {
    return BuildModalNewComer(canvas, NewComerLadder::ReadConfig(NewComerLadder::CONFIG_ASSET),
                              NewComerLadder::ReadConfig(NewComerLadder::CONFIG2_ASSET));
}

// Takes the two configs as text, so a ladder can be built without reading the assets. The text is
// only stored here; Init parses it on the first CheckActive.
ModalNewComer* BuildModalNewComer(GameObject* canvas, std::string config, std::string config2) {
    st::Dialog d = st::DialogFrame("ModalNewComer", canvas, "newcomer_title", CARD, false);
    // Inactive until every reference is set: the dialog reads them at creation.
    d.root->SetActive(false);

    GameObject* remind = st::Node("Remind", d.card, {0, REMIND_Y}, {480, 80});
    st::Sliced(remind, "pill", 40, REMIND_BG)->raycastTarget = false;
    st::IconImage("Icon", remind, "hourglass", {-196, 0}, 56);
    glint::Text* left = st::Label("Text", remind, "", st::BODY, st::BRAND, {28, 0}, {360, 72}, true);

    const glint::Vector2 grid{2 * CELL.x + CELL_GAP.x, 3 * CELL.y + 2 * CELL_GAP.y};
    GameObject* cells = st::Node("Cells", d.card, {0, GRID_Y}, grid);
    // Two columns of three rows, in reading order.
    for (int i = 0; i < NewComerLadder::SLOTS; ++i) {
        // The division i / 2 is a whole-number one and gives the row. Slot 2 lands at x -222, y 0
        // and slot 5 at x 222, y -352. These nodes are only placeholders: Init reads their
        // positions and the first Show drops them.
        const float x = (i % 2 == 0 ? -0.5f : 0.5f) * (CELL.x + CELL_GAP.x);
        const float y = static_cast<float>(1 - i / 2) * (CELL.y + CELL_GAP.y);
        st::Node("Slot", cells, {x, y}, CELL);
    }

    glint::Button* close = st::IconButton("Close", d.card, "close", {-64, -64}, 96, false, {1, 1});

    auto* dialog = d.root->AddComponent<ModalNewComer>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->text = glint::Ref<glint::Text>(left);
    dialog->card = glint::Ref<GameObject>(d.card);
    dialog->cellContainer = glint::Ref<GameObject>(cells);
    dialog->config = std::move(config);
    dialog->config2 = std::move(config2);
    dialog->cellTemplate = BuildCell;
    glint::Ref<ModalNewComer> ref(dialog);
    close->onClick.AddListener([ref] {
        if (ModalNewComer* m = ref.Get())
            m->Hide();
    });
    d.root->SetActive(true);
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
