/*
 * Passes requests from outside the mode to the cross-stitch controller, its board or the picture
 * list, and keeps no game state beyond an optional controller pointer. Game() picks the target
 * afresh on each call, so an answer can change once a controller appears or goes. Where the target
 * is missing, a call does nothing or returns false, null or a zero point.
 */
#include "modes/stitch/StitchEntry.h"

#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchGame.h"
#include "modes/stitch/StitchScene.h"

#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"

namespace glintwork {

void StitchEntry::OnCreated() {
    ShellNeighbours::stitch.Set(this);
    ShellNeighbours::stitchTutorial.Set(this);
}

// Each slot is cleared only while it still holds this object, so a newer entry that has registered
// meanwhile stays reachable.
void StitchEntry::OnDestroyed() {
    if (ShellNeighbours::stitch.Get() == this)
        ShellNeighbours::stitch.Reset();
    if (ShellNeighbours::stitchTutorial.Get() == this)
        ShellNeighbours::stitchTutorial.Reset();
}

// A pointer set on the component wins over the controller's own static instance.
StitchGame* StitchEntry::Game() const {
    return game ? game : StitchGame::instance;
}

// False means the opening could not even be asked for. True does not mean the picture is up: the
// controller loads it asynchronously and ignores the request while another opening runs.
bool StitchEntry::InitGame(const std::shared_ptr<Pic>& pic) {
    StitchGame* g = Game();
    if (!g || !g->stitch || !pic)
        return false;
    g->InitGame(pic);
    return true;
}

void StitchEntry::Back() {
    if (StitchGame* g = Game())
        g->Back();
}

bool StitchEntry::IsTutorialMode() const {
    StitchGame* g = Game();
    return g && g->isTutorialMode();
}

void StitchEntry::OnToolFitClick() {
    // The button passes the state it shows.
    if (StitchGame* g = Game())
        g->OnToolFitClick(UIManager::instance && UIManager::instance->isToolFitScaleDown);
}

void StitchEntry::Share(const std::string& platform) {
    if (StitchGame* g = Game())
        g->Share(platform);
}

void StitchEntry::ShowList(bool shown) {
    StitchScene* list = StitchScene::instance;
    if (!list) {
        glint::Log::Warning("cross-stitch list asked for; it is not in this scene");
        return;
    }
    if (shown)
        list->Show();
    else
        list->Hide();
}

std::shared_ptr<Pic> StitchEntry::ListPic(int index) const {
    return StitchScene::instance ? StitchScene::instance->GetPic(index) : nullptr;
}

void StitchEntry::SetTouchable(bool touchable) {
    if (StitchGame* g = Game())
        g->SetTouchable(touchable);
}

glint::Vector2 StitchEntry::GridScreenPoint(float x, float y) const {
    StitchGame* g = Game();
    return g && g->stitch ? g->stitch->GetScreenPosition(x, y) : glint::Vector2{0, 0};
}

void StitchEntry::TapZoom(glint::Vector2 screen) {
    if (StitchGame* g = Game())
        g->TapZoom(screen);
}

void StitchEntry::SetPendingTutorialStep(int step) {
    if (StitchGame* g = Game())
        g->SetPendingTutorialStep(step);
}

void StitchEntry::SelectFirstColor() {
    if (StitchGame* g = Game())
        g->OnColorItemClick(0);
    if (ItemColor* swatch = ItemColor::FindLast())
        swatch->SetSelect(true, false);
}

glint::GameObject* StitchEntry::FirstColorItem() const {
    StitchGame* g = Game();
    if (!g || !g->scrollList)
        return nullptr;
    // Looks through the items the palette holds at this moment, so the answer is null when none of
    // them shows index 0.
    for (glint::GameObject* item : g->scrollList->Items())
        if (auto* swatch = item ? item->GetComponent<ItemColor>() : nullptr; swatch && swatch->index == 0)
            return item;
    return nullptr;
}

glint::GameObject* StitchEntry::BombButton() const {
    StitchGame* g = Game();
    return g && g->toolBombButton ? g->toolBombButton->gameObject() : nullptr;
}

glint::GameObject* StitchEntry::FitButton() const {
    StitchGame* g = Game();
    return g ? g->toolFitButton() : nullptr;
}

// The button is hidden before the zoom starts, and stays hidden even if a busy board makes the
// controller ignore the zoom.
void StitchEntry::ZoomOutWithFit() {
    StitchGame* g = Game();
    if (!g)
        return;
    if (glint::GameObject* fit = g->toolFitButton())
        fit->SetActive(false);
    g->OnToolFitClick(true);
}

void StitchEntry::BombAt(int x, int y) {
    StitchGame* g = Game();
    if (!g || !g->stitch)
        return;
    // Straight on the board: the tutorial's bomb is not taken from the wallet.
    g->stitch->UseBomb();
    (void)g->stitch->Fill(x, y);
}

}  // namespace glintwork
