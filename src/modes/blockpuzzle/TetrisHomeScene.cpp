/*
 * Lists the puzzle levels as numbered cells and moves the player through them. Enabling the page
 * fetches the pictures for the cleared count, rebinds the list and hands the names to the shared
 * rules; four frames later it scrolls to the current level and pulses it. A tap on an open cell
 * stores its index in lastClickIndex, which MoveToNext combines with the cleared count to find the
 * following level. Locks are worked out when a cell is bound, so a raised count shows only after
 * the next binding.
 */
#include "modes/blockpuzzle/TetrisHomeScene.h"

#include "shell/MaskRules.h"
#include "shell/ModalMask.h"
#include "shell/MoreGamesEntry.h"
#include "shell/MoreScene.h"
#include "shell/SceneManager.h"
#include "shell/ShellToast.h"

#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

constexpr const char* PREF_CLEAR_LEVELS = "clearLevels";
constexpr const char* PREF_CLICK_TUTORIAL = "isShowTetrisClickTutorial";
constexpr float PULSE_SCALE = 1.1f;
constexpr float PULSE_SECONDS = 0.18f;
constexpr float TOAST_SECONDS = 0.4f;
constexpr float DIGIT_GAP = 4.f;

void SetActive(GameObject* g, bool on) {
    if (g && g->activeSelf() != on)
        g->SetActive(on);
}

void ShowDigit(glint::Image* image, const NumberAtlas* atlas, int digit) {
    if (!image)
        return;
    // An earlier binding to a one-digit level may have hidden this image, so it is switched on
    // again each time.
    image->gameObject()->SetActive(true);
    if (atlas)
        image->SetSprite(atlas->GetSprite(std::to_string(digit)));
    // PostBind reads the width set here to space two digits, so this has to come before its layout
    // step.
    image->SetNativeSize();
}

}  // namespace

std::shared_ptr<glint::Sprite> NumberAtlas::GetSprite(const std::string& name) const {
    // Just the single characters 0 to 9 pass, which keeps the subtraction below within 0 to 9. The
    // size check after it covers an atlas holding fewer sprites.
    if (name.size() != 1 || name[0] < '0' || name[0] > '9')
        return nullptr;
    const size_t i = static_cast<size_t>(name[0] - '0');
    return i < digits.size() ? digits[i] : nullptr;
}

// ---------------------------------------------------------------- a level cell

void CellTetris::PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) {
    (void)showNewBadge;
    (void)gallery;
    // List indexes start at 0 and level numbers at 1: idx 11 gives level 12.
    const int n = idx + 1;
    if (badgeLabel)
        badgeLabel->SetText(std::to_string(n));
    const TetrisListRules::Digits digits = TetrisListRules::DigitsOf(n);
    ShowDigit(number1, numberAltas.get(), digits.units);
    if (number2) {
        if (digits.tens)
            ShowDigit(number2, numberAltas.get(), *digits.tens);
        else
            number2->gameObject()->SetActive(false);
    }
    // One digit sits in the middle of the plate, two side by side.
    if (number1 && number2) {
        auto* units = glint::RectTransform::Of(number1->gameObject());
        auto* tens = glint::RectTransform::Of(number2->gameObject());
        // For a digit 40 wide, half is 40 / 2 + 4 / 2 = 22: units go to +22, tens to -22, and a
        // gap of 4 stays between them. Without a tens digit half is 0 and the units digit is
        // centred.
        const float half = digits.tens ? units->sizeDelta().x / 2 + DIGIT_GAP / 2 : 0.f;
        units->SetAnchoredPosition({half, 0});
        tens->SetAnchoredPosition({-half, 0});
    }
    SetActive(lockBadge, isLock);
    if (plate)
        plate->SetColor(isLock ? style::DISABLED : style::BRAND);
    for (glint::Image* digit : {number1, number2})
        if (digit)
            digit->SetColor(isLock ? style::DISABLED_TEXT : style::ON_BRAND);
    // The second argument is true for a null picture as well as for one without index bytes. Cover
    // and picture exclude each other, so exactly one of them is switched on.
    const bool covered = TetrisListRules::ShowsCover(isLock, !p || !p->IndexBytes().has_value());
    SetActive(cover, covered);
    if (image)
        SetActive(image->gameObject(), !covered);
    // The list shows levels, not picture states: the base's badges stay off.
    SetActive(newBadge, false);
    SetActive(doneBadge, false);
    if (bottomLabel && bottomLabel->gameObject()->parent())
        SetActive(bottomLabel->gameObject()->parent(), false);
}

void CellTetris::OnClick() {
    if (isLock && !DevSwitch::enabled) {
        ShellToast::Show(style::PhraseOr("clear_previous_unlock2", "Clear the previous level first"), TOAST_SECONDS);
        // In the middle of the screen, over the cells, rather than at the toast's usual foot.
        GameObject* toast = ShellToast::Current();
        if (GameObject* pill = toast ? toast->Find("Pill") : nullptr)
            if (auto* rt = glint::RectTransform::Of(pill)) {
                // The position is measured from the anchors, so they move to the centre first;
                // zero then means the middle of the parent.
                rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rt->SetAnchoredPosition({0, 0});
            }
        return;
    }
    if (!pic)
        return;
    // MoveToNext continues from this index, so it is stored before the puzzle opens.
    lastClickIndex = index;
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowTetris(pic);
}

// ---------------------------------------------------------------- the page

TetrisListRules& TetrisHomeScene::Rules() {
    // Outlives the page: names stored by Populate remain available to MoveToNext and IsFirstPic
    // after the scene is destroyed.
    static TetrisListRules rules;
    return rules;
}

int TetrisHomeScene::clearLevels() {
    if (clearLevelsSource)
        return clearLevelsSource();
    return glint::Preferences::Current().GetInt(PREF_CLEAR_LEVELS, 0);
}

void TetrisHomeScene::SetClearLevels(int value) {
    // Source and sink are tested separately, so install them together. With a source alone, writes
    // would go to the preference while reads still came from the source.
    if (clearLevelsSink) {
        clearLevelsSink(value);
        return;
    }
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(PREF_CLEAR_LEVELS, value);
    prefs.Save();
}

void TetrisHomeScene::OnCreated() {
    BaseScene::OnCreated();
    instance = this;
    if (recyclableScrollRect)
        recyclableScrollRect->dataSource = this;
    isShowTetrisClickTutorial = glint::Preferences::Current().GetInt(PREF_CLICK_TUTORIAL, 0) == 1;
}

void TetrisHomeScene::OnEnabled() {
    BaseScene::OnEnabled();
    Populate();
    // The routine fires frames later, so it holds a Ref and does nothing if the page is gone by
    // then.
    glint::Ref<TetrisHomeScene> self(this);
    StartRoutine(Utils::ExecuteAfterFrames(4, [self] {
        if (TetrisHomeScene* page = self.Get())
            page->ShowHere();
    }));
}

void TetrisHomeScene::OnDisabled() {
    // Order matters: with pics reset GetItemCount answers 0, and the reload that follows empties
    // the list.
    pics.reset();
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
}

void TetrisHomeScene::OnDestroyed() {
    // Another page may have registered itself in the meantime; its pointer must not be wiped.
    if (instance == this)
        instance = nullptr;
}

void TetrisHomeScene::Back() {
    MoreGamesEntry::Close(gameObject());
}

int TetrisHomeScene::GetItemCount() {
    return pics ? static_cast<int>(pics->size()) : 0;
}

float TetrisHomeScene::GetItemHeight(int index) {
    (void)index;
    return recyclableScrollRect ? SquareCellHeight(*recyclableScrollRect, recyclableScrollRect->columns, cellHeight)
                                : cellHeight;
}

void TetrisHomeScene::SetCell(GameObject* cell, int index) {
    auto* c = cell ? cell->GetComponent<CellTetris>() : nullptr;
    if (!c || !pics || index < 0 || index >= static_cast<int>(pics->size()))
        return;
    // PostBind reads both the atlas and the lock flag, so they are set before binding starts.
    c->numberAltas = numberAtlas;
    c->isLock = TetrisListRules::IsLocked(index, clearLevels());
    c->Bind((*pics)[static_cast<size_t>(index)], index, true, false).Forget();
}

void TetrisHomeScene::Populate() {
    // Emptied first: every cell is bound again, with the locks of now.
    pics.reset();
    if (recyclableScrollRect) {
        recyclableScrollRect->dataSource = this;
        recyclableScrollRect->ReloadData();
    }
    const int cleared = clearLevels();
    Dao* dao = Dao::instance.Get();
    pics = dao ? dao->GetTetris(TetrisListRules::Limit(cleared)) : std::vector<std::shared_ptr<Pic>>{};
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
    if (bottomLabel)
        bottomLabel->SetKey(TetrisListRules::BottomPhrase(cleared));
    std::vector<std::string> names;
    names.reserve(pics->size());
    // A null picture still adds an empty name, which keeps positions in names equal to list
    // indexes.
    for (const auto& p : *pics)
        names.push_back(p ? p->NameText() : std::string());
    Rules().Remember(names);
}

void TetrisHomeScene::ShowHere() {
    const int level = clearLevels();
    glint::RecyclingListView* list = recyclableScrollRect;
    // The cleared count doubles as the index of the next level to play: with 5 cleared, index 5 is
    // level 6. When the count reaches the list's length there is no such cell, and nothing scrolls
    // or pulses.
    if (list && level >= 0 && level < GetItemCount()) {
        list->ScrollToIndex(level);
        // Brings the visible cells in line with the new scroll position, so that GetCell can find
        // the level's cell.
        list->UpdateVisible();
        if (GameObject* cell = list->GetCell(level)) {
            for (glint::Transform* t : Utils::GetAllChildren(cell->transform())) {
                auto grow = glint::Tweens::Scale(t, PULSE_SCALE, PULSE_SECONDS);
                grow->SetEase(glint::Ease::Smooth);
                auto back = glint::Tweens::Scale(t, 1.f, PULSE_SECONDS);
                // The delay equals the length of the growing tween, so shrinking starts when
                // growing ends: 0.18 + 0.18 = 0.36 seconds in all, finishing at scale 1.
                back->SetEase(glint::Ease::Smooth).SetDelay(PULSE_SECONDS);
            }
        }
    }
    if (level == 0 && !isShowTetrisClickTutorial) {
        // Set in memory and in the preferences, so neither a later visit nor a restart shows the
        // tutorial again while no level is cleared.
        isShowTetrisClickTutorial = true;
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt(PREF_CLICK_TUTORIAL, 1);
        prefs.Save();
        if (ModalMask::instance)
            ModalMask::instance->Show(mask::Type::FirstPickTetris, mask::Step::AREA);
    }
    // Reached on every path, so touch is released even when the list is empty.
    if (SceneManager* manager = SceneManager::instance)
        manager->SetBlockTouch(false);
}

std::shared_ptr<Pic> TetrisHomeScene::MoveToNext() {
    const auto next = Rules().MoveToNext(CellTetris::lastClickIndex, clearLevels());
    if (!next)
        return nullptr;
    SetClearLevels(next->clearLevels);
    // Lets a further call go on from this level without a tap on its cell.
    CellTetris::lastClickIndex = next->index;
    Dao* dao = Dao::instance.Get();
    return dao ? dao->GetTetrisByName(next->name) : nullptr;
}

bool TetrisHomeScene::IsFirstPic(const Pic& pic) const {
    return Rules().IsFirstPic(pic.NameText());
}

CellTetris* TetrisHomeScene::FirstLevelCell() const {
    GameObject* cell = recyclableScrollRect ? recyclableScrollRect->GetCell(0) : nullptr;
    return cell ? cell->GetComponent<CellTetris>() : nullptr;
}

}  // namespace glintwork
