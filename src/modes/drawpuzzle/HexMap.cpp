/*
 * Runs the home page's honeycomb map, where chapters are rows of a scrolling list and pictures are
 * cells. HexContainer feeds the list and has each row's HexGroup populate itself, which creates
 * the cells and binds them to pictures. A tap travels from the cell to its group, which highlights
 * it and opens the popup with an action that starts or buys the picture. The groups share
 * maxClearChapter, which decides the locks, so it must be updated before a row works out its own.
 * Finished pictures load their thumbnails asynchronously and check on return that the cell still
 * shows them.
 */
#include "modes/drawpuzzle/HexMap.h"

#include "modes/drawpuzzle/HexResourceManager.h"

#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"

#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

#include <cmath>
#include <exception>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using State = HexSprites::State;

namespace {

constexpr float LOCKED_TOAST_SECONDS = 0.4f;
constexpr float COIN_TOAST_SECONDS = 0.6f;

// A key without a translation is shown as it is, so a missing text is visible and not blank.
std::string Tr(const std::string& key) {
    return glint::Localization::Main().TryGet(key).value_or(key);
}

// A picture counts as opened once its update time has moved away from its creation time.
bool Opened(const Pic& pic) {
    return pic.CreatedAt() != pic.UpdatedAt();
}

std::vector<std::shared_ptr<Pic>> CatalogueLevels(const std::string& category) {
    Dao* dao = Dao::instance.Get();
    if (!dao)
        return {};
    return dao->GetLevels(category).ToList();
}

}  // namespace

// ---------------------------------------------------------------- HexCellImage

bool HexCellImage::InsideHexagon(glint::Vector2 p, float w, float h) {
    // An empty rectangle contains nothing, and returning here also keeps the division by the
    // height below from dividing by zero.
    if (w <= 0.f || h <= 0.f)
        return false;
    // Folded into the first quadrant: under the top edge and inside the slanted right edge,
    // which runs from (w/4, h/2) to (w/2, 0).
    const float x = std::fabs(p.x), y = std::fabs(p.y);
    if (y > h * 0.5f || x > w * 0.5f)
        return false;
    // The allowed half-width shrinks evenly from w/2 at the middle to w/4 at the top. With w = 100
    // and h = 80, a point at y = 20 may have x up to 50 - 0.5 * 25 = 37.5, so (30, 20) hits and
    // (40, 20) misses.
    return x <= w * 0.5f - (y / (h * 0.5f)) * (w * 0.25f);
}

bool HexCellImage::IsRaycastLocationValid(glint::Vector2 localPoint) const {
    const RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt)
        return true;
    const glint::Rect r = rt->rect();
    // The hexagon test expects a point measured from the centre, so the rectangle's centre is
    // subtracted first; the pivot may lie anywhere.
    const glint::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return InsideHexagon(localPoint - centre, r.width, r.height);
}

// ---------------------------------------------------------------- HexCell

void HexCell::Show(State state) {
    // Kept even when there is no image to draw it with.
    shown_ = state;
    if (image && sprites)
        image->SetSprite(sprites->Get(state));
}

// Resets all that an earlier picture left behind, then picks the look from the level, the lock and
// the picture's progress. A null picture is allowed and leaves the facts at their defaults.
void HexCell::Bind(HexGroup* group, std::shared_ptr<Pic> pic, State state, bool locked) {
    // A thumbnail still loading for the previous picture carries the old number and is dropped
    // when it arrives.
    ++binding_;
    hexGroup = glint::Ref<HexGroup>(group);
    isLock = locked;
    defaultState = state;
    data = std::move(pic);
    isStartComplete = false;
    if (completeImage)
        completeImage->gameObject()->SetActive(false);
    HexMapRules::CellFacts facts;
    if (data) {
        facts.hasPicture = true;
        facts.complete = data->IsComplete();
        facts.opened = Opened(*data);
    }
    Show(HexMapRules::CellLook(state, locked, facts));
    // Marking the picture as already finished here keeps CheckComplete from reporting it as newly
    // finished. A locked cell does not show its finished picture at this point.
    if (!locked && facts.hasPicture && facts.complete) {
        isStartComplete = true;
        SetComplete();
    }
}

void HexCell::OnClick() {
    // A cell without a picture (the second chapter) stands for a chapter still to come.
    if (isLock || !data) {
        // A locked cell names what has to be cleared first; an unlocked cell without a picture
        // says the chapter is coming.
        const char* key = !data && !isLock ? "coming_soon" : HexMapRules::LockedToastKey(HexGroup::maxClearChapter);
        ShellToast::Show(Tr(key), LOCKED_TOAST_SECONDS);
        return;
    }
    if (HexGroup* group = hexGroup.Get())
        group->OnClick(this);
}

// The finished image is switched on before its thumbnail is there; LoadThumbnail hides it again if
// none can be loaded.
void HexCell::SetComplete() {
    Show(defaultState);
    if (completeImage)
        completeImage->gameObject()->SetActive(true);
    LoadThumbnail(binding_).Forget();
}

// The binding number is the one current when the load began. The cell may be destroyed or bound to
// another picture during the wait, so its members are used afterwards only through self and only
// if the number still matches.
glint::Task<void> HexCell::LoadThumbnail(int binding) {
    glint::Ref<HexCell> self(this);
    HexResourceManager* res = HexResourceManager::instance;
    // Holds its own share of the picture, which LoadSprite and the warning below need even if the
    // cell lets go of it.
    std::shared_ptr<Pic> pic = data;
    if (!res || !pic) {
        glint::Log::Warning("hex map: no thumbnails to show a finished picture with");
        co_return;
    }
    std::shared_ptr<glint::Sprite> sprite;
    try {
        sprite = co_await res->LoadSprite(*pic);
    } catch (const std::exception& e) {
        // A failed load leaves sprite null and falls through to the branch that hides the image.
        glint::Log::WarningF("hex map: no thumbnail of {}: {}", pic->NameText(), e.what());
    }
    // The cell went, or shows another picture by now: this thumbnail is not its own.
    if (!self || self->binding_ != binding)
        co_return;
    if (!sprite || !self->completeImage) {
        if (self->completeImage)
            self->completeImage->gameObject()->SetActive(false);
        co_return;
    }
    self->completeImage->SetSprite(sprite);
    const glint::Rect r = sprite->rect();
    // Fixed width, height by the sprite's proportions: a 200 x 100 sprite gets half of THUMB_WIDTH
    // as its height. A sprite of zero width is shown square.
    const float h = r.width > 0.f ? THUMB_WIDTH * r.height / r.width : THUMB_WIDTH;
    if (auto* rt = RectTransform::Of(self->completeImage->gameObject()))
        rt->SetSizeDelta({THUMB_WIDTH, h});
}

// True only on the change from unfinished to finished, so repeated calls do not report the same
// picture again.
bool HexCell::CheckComplete() {
    if (!isStartComplete && data && data->IsComplete()) {
        isStartComplete = true;
        SetComplete();
        return true;
    }
    return false;
}

void HexCell::SetPlaying() {
    Show(HexSprites::ToProgress(defaultState));
}

// Without a picture the cell goes on looking locked, though a tap now gives the coming-soon
// message.
void HexCell::Unlock() {
    isLock = false;
    Show(data ? defaultState : State::LOCK);
}

void HexCell::SetHighlight(bool shown) {
    if (highlight)
        highlight->SetActive(shown);
}

// Makes the cell an empty placeholder. The pointers are cleared because what they point to is
// destroyed, and the null checks in the other methods then skip them.
void HexCell::SetDummy() {
    dummy_ = true;
    ++binding_;
    // From last to first, so that removing a child cannot shift the ones still to be visited.
    for (int i = gameObject()->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(gameObject()->GetChild(i));
    image = nullptr;
    completeImage = nullptr;
    highlight = nullptr;
    if (button)
        GameObject::Destroy(button);
    button = nullptr;
    // Nothing left to draw or tap: the placeholder only keeps its place in the honeycomb.
    if (auto* graphic = gameObject()->GetComponent<glint::Image>())
        GameObject::Destroy(graphic);
}

// Falls back to the static price when there is no manager; a cell without a picture is priced as
// width 0.
int HexCell::GetConsumeCoin() const {
    const int width = data ? data->Width() : 0;
    if (HexResourceManager* res = HexResourceManager::instance)
        return res->GetConsumeCoin(width);
    return HexResourceManager::ConsumeCoin(width);
}

// ---------------------------------------------------------------- HexGroupPopup

void HexGroupPopup::StopTweens() {
    // A fade left over from Hide would otherwise deactivate the popup after Show had opened it
    // again.
    for (auto& t : tweens_)
        if (t)
            t->Kill();
    tweens_.clear();
}

void HexGroupPopup::Show(HexCell* cell, std::function<void()> action) {
    if (!cell)
        return;
    Populate(cell);
    clickAction = std::move(action);
    StopTweens();
    GameObject* g = gameObject();
    g->SetActive(true);
    if (canvasGroup) {
        canvasGroup->alpha = 0.f;
        auto fade = glint::UITweens::Fade(canvasGroup, 1.f, HexMapRules::POPUP_SECONDS);
        fade->SetEase(glint::Ease::Smooth);
        tweens_.push_back(fade);
    }
    // Measured against the middle of the honeycomb, placeholders counted.
    HexMapRules::Point middle{};
    GameObject* parent = cell->gameObject()->parent();
    // With too few children the middle stays at (0, 0).
    if (parent && parent->childCount() > HexMapRules::MIDDLE_CHILD)
        if (auto* rt = RectTransform::Of(parent->GetChild(HexMapRules::MIDDLE_CHILD)))
            middle = {rt->anchoredPosition().x, rt->anchoredPosition().y};
    const glint::Vector2 at = RectTransform::Of(cell->gameObject())->anchoredPosition();
    quadrant_ = HexMapRules::PopupQuadrant({at.x, at.y}, middle);
    const HexMapRules::Point rest = positions[size_t(quadrant_)];
    // The popup slides in from beside its resting place. With a rest x of 100 and a delta of 30 it
    // starts at 70; Hide later slides it back to the same startX.
    startX = rest.x - positionDeltas[size_t(quadrant_)];
    RectTransform* rt = RectTransform::Of(g);
    rt->SetAnchoredPosition({startX, rest.y});
    auto slide = glint::UITweens::AnchorPos(rt, {rest.x, rest.y}, HexMapRules::POPUP_SECONDS);
    slide->SetEase(glint::Ease::Smooth);
    tweens_.push_back(slide);
}

// Without a picture the texts stay as they were.
void HexGroupPopup::Populate(HexCell* cell) {
    const Pic* pic = cell ? cell->data.get() : nullptr;
    if (!pic)
        return;
    if (text)
        text->SetText(
            HexMapRules::PopupText(pic->Width(), pic->Height(), HexSprites::StateToLevel(cell->defaultState), Tr));
    buttonKey = HexMapRules::ButtonKey(pic->IsComplete(), Opened(*pic));
    if (buttonText)
        buttonText->SetText(Tr(buttonKey));
}

void HexGroupPopup::OnClick() {
    HideNow();
    // Taken out of the member before it is called, so it runs at most once and may itself show the
    // popup again with a new action.
    auto action = std::exchange(clickAction, nullptr);
    if (action)
        action();
}

void HexGroupPopup::Hide() {
    StopTweens();
    glint::Ref<HexGroupPopup> self(this);
    if (canvasGroup) {
        auto fade = glint::UITweens::Fade(canvasGroup, 0.f, HexMapRules::POPUP_SECONDS);
        fade->SetEase(glint::Ease::Smooth);
        // The popup can be destroyed before the fade ends, hence the weak reference.
        fade->OnComplete([self] {
            if (HexGroupPopup* p = self.Get())
                p->gameObject()->SetActive(false);
        });
        tweens_.push_back(fade);
    } else {
        gameObject()->SetActive(false);
    }
    RectTransform* rt = RectTransform::Of(gameObject());
    auto slide = glint::UITweens::AnchorPos(rt, {startX, rt->anchoredPosition().y}, HexMapRules::POPUP_SECONDS);
    slide->SetEase(glint::Ease::Smooth);
    tweens_.push_back(slide);
}

void HexGroupPopup::HideNow() {
    StopTweens();
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- HexGroup

std::string HexGroup::Category(int index) {
    // Categories count from 1: index 0 gives the prefix followed by "1".
    return std::string(Pic::ChapterPrefix) + std::to_string(index + 1);
}

bool HexGroup::IsChapterClear(int chapter) {
    return HexMapRules::IsChapterClear(maxClearChapter, chapter);
}

// Rebuilds the row from scratch for the given chapter, since the list may hand the same row
// another one. Old cells are destroyed, so the popup is hidden and the last tapped cell forgotten
// first.
void HexGroup::Populate(int index) {
    groudIndex = index;
    const std::string category = Category(index);
    pics = levelsSource ? levelsSource(category) : CatalogueLevels(category);
    if (popup)
        popup->HideNow();
    lastClickCell.Reset();
    int complete = 0;
    for (const auto& p : pics)
        if (p && p->IsComplete())
            ++complete;
    // Comes before the lock is worked out below, so that this row's own count of finished pictures
    // is taken into account.
    maxClearChapter = HexMapRules::ClearedAfterPopulate(maxClearChapter, index, int(pics.size()), complete);

    hexCells.clear();
    if (layout) {
        // Copied to a separate list because destroying the objects changes the layout's children.
        std::vector<GameObject*> old;
        for (const auto& child : layout->gameObject()->children())
            old.push_back(child.get());
        // At once, so the new cells are the layout's only children when the popup measures them.
        GameObject::DestroyImmediate(old);
    }
    if (title)
        title->SetText(Utils::ReplaceWithNumber(Tr("chapter_n"), index + 1, "", ""));
    states = HexMapRules::Levels();
    isLock = HexMapRules::IsLocked(maxClearChapter, index);
    if (!cellTemplate || !layout)
        return;
    const auto& indices = HexMapRules::PictureIndices();
    int missing = 0;
    for (int p = 0; p < HexMapRules::POSITIONS; ++p) {
        HexCell* cell = cellTemplate(layout->gameObject());
        if (!cell)
            continue;
        if (HexMapRules::IsDummy(p)) {
            // Takes up a place in the layout but is left out of hexCells, so the checks for a
            // finished chapter do not trip over a cell without a picture.
            cell->SetDummy();
            continue;
        }
        std::shared_ptr<Pic> picture;
        // Only the first chapter has pictures; a chapter short of pictures leaves cells empty.
        if (index <= 0) {
            // The table maps a position in the honeycomb to an index in pics. With 10 pictures, an
            // index of 10 or more leaves the cell empty and counts as missing.
            const int at = indices[size_t(p)];
            if (at >= 0 && at < int(pics.size()))
                picture = pics[size_t(at)];
            else
                ++missing;
        }
        cell->Bind(this, picture, states[size_t(p)], isLock);
        hexCells.push_back(cell);
    }
    if (missing > 0)
        glint::Log::WarningF("hex map: chapter {} lacks {} of its {} pictures", index + 1, missing,
                             HexMapRules::REAL_CELLS);
    if (index == 0)
        glint::Log::Info("hex map:" + HexMapRules::LevelCountLog());
}

void HexGroup::OnClick(HexCell* cell) {
    if (!cell || !cell->data)
        return;
    if (HexCell* last = lastClickCell.Get())
        last->SetHighlight(false);
    cell->SetHighlight(true);
    lastClickCell = glint::Ref<HexCell>(cell);
    // Remembered so that OnEnabled can tell whether the picture was finished while the map was
    // away.
    isLastClickComplete = cell->data->IsComplete();
    if (!popup)
        return;
    glint::Ref<HexCell> ref(cell);
    // Runs when the popup's button is pressed, by which time the cell may have been destroyed, so
    // it is reached through a weak reference.
    popup->Show(cell, [ref] {
        HexCell* c = ref.Get();
        if (!c || !c->data)
            return;
        std::shared_ptr<Pic> pic = c->data;
        SceneManager* manager = SceneManager::instance;
        // A free picture turns to its in-progress look from the callback given to ShowGame; a
        // bought one does so directly after the purchase.
        if (pic->IsFree()) {
            if (manager)
                manager->ShowGame(pic, [ref] {
                    if (HexCell* played = ref.Get())
                        played->SetPlaying();
                });
            return;
        }
        const int price = c->GetConsumeCoin();
        UserAgent* user = UserAgent::instance.Get();
        // Having exactly the price is enough: with a price of 50, 50 coins buy the picture and 49
        // open the shop.
        if (!user || user->coins < price) {
            ShellNeighbours::Shop().Show("coins");
            ShellToast::Show(Tr("lack_of_coin"), COIN_TOAST_SECONDS);
            return;
        }
        user->AddCoins(-price, "unlock");
        pic->Unlock(false);
        if (manager)
            manager->ShowGame(pic, nullptr);
        c->SetPlaying();
    });
}

// Catches up after a game. The tapped cell is marked as already finished, so CheckComplete will
// not count it as a new change.
void HexGroup::OnEnabled() {
    HexCell* last = lastClickCell.Get();
    if (last && !isLastClickComplete && last->data && last->data->IsComplete()) {
        isLastClickComplete = true;
        last->isStartComplete = true;
        last->SetComplete();
    }
    // Only the step from no cleared chapter to the first is made here. A cell without a picture
    // counts as unfinished, so a row of empty cells cannot clear anything.
    if (maxClearChapter == -1 && !hexCells.empty()) {
        bool all = true;
        for (HexCell* c : hexCells)
            all = all && c && c->data && c->data->IsComplete();
        if (all)
            maxClearChapter = 0;
    }
}

bool HexGroup::CheckComplete() {
    bool changed = false;
    // Goes through all cells without stopping at the first change, since each newly finished one
    // has to update its look.
    for (HexCell* c : hexCells)
        if (c && c->CheckComplete())
            changed = true;
    if (!changed)
        return false;
    // Reached only when something changed, so true means this call saw the chapter's last picture
    // finish; a further call gives false.
    for (HexCell* c : hexCells)
        if (!c || !c->data || !c->data->IsComplete())
            return false;
    return true;
}

void HexGroup::Unlock() {
    // An open row returns here and leaves the shared chapter mark alone.
    if (!isLock)
        return;
    for (HexCell* c : hexCells)
        if (c)
            c->Unlock();
    isLock = false;
    maxClearChapter = groudIndex;
}

// ---------------------------------------------------------------- HexContainer

void HexContainer::OnCreated() {
    BaseScene::OnCreated();
    sceneName = "home";
    if (recyclableScrollRect) {
        recyclableScrollRect->dataSource = this;
        // Both chapters stay bound while the list scrolls between them.
        recyclableScrollRect->overscan = 3000.f;
    }
    // Subscribed under this object's address, which OnDestroyed uses to unsubscribe; the handler
    // must not outlive the page.
    if (UserAgent* user = UserAgent::instance.Get())
        user->OnCoinsChange.Subscribe(this, [this](int) { UpdateCoinText(); });
}

void HexContainer::OnStarted() {
    if (IDiamondEntry* game = ShellNeighbours::diamond.Get())
        game->UpdateBanner(false);
    // The data source was set in OnCreated, so the list can ask for its rows now.
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
}

void HexContainer::OnEnabled() {
    BaseScene::OnEnabled();
    UpdateCoinText();
    if (RemoteControl* remote = RemoteControl::instance.Get())
        remote->UpdateRemoteParameters();
    // The map is the new style's home page: the daily sign-in is offered here, as the classic
    // home page offers it.
    CheckSign();
}

void HexContainer::OnDestroyed() {
    if (UserAgent* user = UserAgent::instance.Get())
        user->OnCoinsChange.UnsubscribeAll(this);
}

int HexContainer::GetItemCount() {
    return HexMapRules::CHAPTERS;
}

float HexContainer::GetItemHeight(int index) {
    (void)index;
    return rowHeight;
}

// Called by the list whenever a row needs a chapter; Populate copes with rows that already hold
// one.
void HexContainer::SetCell(GameObject* cell, int index) {
    auto* group = cell ? cell->GetComponent<HexGroup>() : nullptr;
    if (!group) {
        glint::Log::ErrorF("hex map: the cell for chapter {} is not a chapter", index + 1);
        return;
    }
    group->Populate(index);
}

void HexContainer::UpdateCoinText() {
    if (coinText && UserAgent::instance)
        coinText->SetText(std::to_string(UserAgent::instance->coins));
}

void HexContainer::OnNewBieClick() {
    ShellNeighbours::NewComer().Show();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackButtonClick("newbie");
}

void HexContainer::ShowShop() {
    ShellNeighbours::Shop().Show("top");
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackButtonClick("store");
}

// Returns whether the sign-in was offered. The flag is set only when all conditions hold, so a
// page enabled too early tries again next time, while one that has shown the dialog does not
// repeat it.
bool HexContainer::CheckSign() {
    if (modalSignShown)
        return false;
    UserAgent* user = UserAgent::instance.Get();
    if (!user || !user->CanSign() || !Facade::platformMethods().HasVideo())
        return false;
    modalSignShown = true;
    ShellNeighbours::Sign().Show(nullptr);
    return true;
}

}  // namespace glintwork
