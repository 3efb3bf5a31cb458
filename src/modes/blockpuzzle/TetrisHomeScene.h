#pragma once
// The block-puzzle level list: a page of numbered level cells that unlock one after another as
// levels are cleared. Shown from the home page's "More games" entry; a tap on an open level
// starts the block puzzle with its picture.
//
//   TetrisHomeScene::instance->MoveToNext();   // the success page's continue
//   TetrisHomeScene::instance->IsFirstPic(pic); // the tutorial restarts on level 1

#include "modes/blockpuzzle/TetrisListRules.h"

#include "shell/BaseScene.h"
#include "shell/CellImage.h"

#include "engine/ui/RecyclingList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
class LocalizedText;
}  // namespace glint

namespace glintwork {

class Pic;

// Digit sprites by name "0".."9".
class NumberAtlas {
public:
    std::vector<std::shared_ptr<glint::Sprite>> digits;  // index = digit
    std::shared_ptr<glint::Sprite> GetSprite(const std::string& name) const;
};

class CellTetris : public CellImage {
public:
    // Index of the level opened last; lives for the app's life.
    static inline int lastClickIndex = 0;

    glint::Text* badgeLabel = nullptr;
    glint::Image* number1 = nullptr;
    glint::Image* number2 = nullptr;
    glint::GameObject* lockBadge = nullptr;
    glint::GameObject* cover = nullptr;
    // The number's plate: brand colour for the levels open to play, grey for the locked.
    glint::Image* plate = nullptr;
    std::shared_ptr<const NumberAtlas> numberAltas;
    bool isLock = false;

    void PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) override;
    void OnClick() override;
};

class TetrisHomeScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    static inline TetrisHomeScene* instance = nullptr;
    // Smallest number of cells the list keeps.
    static constexpr int MIN_POOL = 60;

    glint::RecyclingListView* recyclableScrollRect = nullptr;
    glint::LocalizedText* bottomLabel = nullptr;
    glint::Button* backButton = nullptr;
    std::shared_ptr<const NumberAtlas> numberAtlas;
    // The pictures listed now; empty while the list is empty.
    std::optional<std::vector<std::shared_ptr<Pic>>> pics;
    bool isShowTetrisClickTutorial = false;
    // The first listing's names and the list's other rules; app-wide.
    static TetrisListRules& Rules();

    // Levels cleared: the engine's count when it has registered itself, else the pref
    // "clearLevels". Raising it goes to the engine the same way (which stores the pref).
    static inline std::function<int()> clearLevelsSource;
    static inline std::function<void(int)> clearLevelsSink;
    static int clearLevels();
    static void SetClearLevels(int value);
    // Row height before the list knows its width (square cells after).
    float cellHeight = 320.f;

    std::string ClassName() const override { return "TetrisHomeScene"; }
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void Back() override;

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    float GetItemHeight(int index) override;
    void SetCell(glint::GameObject* cell, int index);

    void Populate();
    void ShowHere();
    // The next level's picture, or nothing when the list has no further level.
    std::shared_ptr<Pic> MoveToNext();
    bool IsFirstPic(const Pic& pic) const;

    // The first level's cell as the first-pick spotlight aims at it and presses it.
    CellTetris* FirstLevelCell() const;
};

}  // namespace glintwork
