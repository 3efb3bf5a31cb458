#pragma once
// The level list: one cell per Level record, locked, started or finished (with its snapshot),
// the newest unlocked level marked. LevelScene is the page and the list's data source; CellLevel
// is a cell, and keeps the run's highest unlocked level (CellLevel::maxLevel) that the level
// page and the analytics read.
//
//   CellLevel::SetMaxLevel(level + 1);     // a completion unlocks the next level
//   LevelScene* list = BuildLevelScene(canvas);

#include "shell/BaseScene.h"
#include "shell/IndexCell.h"

#include "core/sdk/Neighbours.h"
#include "data/Level.h"

#include "engine/core/Math.h"
#include "engine/ui/RecyclingList.h"

#include <memory>
#include <vector>

namespace glint {
class Image;
class Sprite;
class Text;
class Texture2D;
class Toggle;
}  // namespace glint

namespace glintwork {

class CellLevel : public IndexCell {
public:
    static inline int maxLevel = 0;
    static inline bool checkChange = false;
    static inline glint::Color darkColor{0, 0, 0, 0};
    static constexpr int MAXLevel = 50;
    static constexpr const char* DARK_COLOR = "#89470D";

    // ---- set in the scene ---------------------------------------------------------------------
    glint::Image* image = nullptr;
    glint::Text* text = nullptr;
    glint::GameObject* lockBadge = nullptr;
    glint::Toggle* toggle = nullptr;
    std::shared_ptr<glint::Sprite> startSprite, inProgress, lockSprite;

    // ---- own state (the bound index is IndexCell::index, -1 before the first bind) ------------
    std::shared_ptr<Level> data;
    std::shared_ptr<Level> preData = std::make_shared<Level>();
    // The snapshot texture shown, destroyed when the cell binds again or goes.
    std::shared_ptr<glint::Texture2D> snapshot;

    static void SetMaxLevel(int level);
    void Bind(int index, std::shared_ptr<Level> record);
    void OnClick();
    // The decoded snapshot of a bind arrives: shown only while the cell keeps that index.
    void SetSpriteAsync(int boundIndex, std::shared_ptr<glint::Texture2D> texture);

    void OnCreated() override { index = -1; }
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void DropSnapshot();
};

// SdkNeighbours::levels: the analytics front's view of CellLevel::maxLevel.
class CellLevelFacts : public ILevelFacts {
public:
    int MaxLevel() const override { return CellLevel::maxLevel; }
};

class LevelScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    glint::RecyclingListView* scrollContainer = nullptr;
    std::vector<std::shared_ptr<Level>> levels;

    std::string ClassName() const override { return "LevelScene"; }
    void OnCreated() override;
    void OnStarted() override;
    void Back() override;

    int GetItemCount() override { return static_cast<int>(levels.size()); }
    void BindCell(glint::GameObject* cell, int index) override;
    void SetCell(CellLevel* cell, int index);
    float GetItemHeight(int) override { return -1.f; }
};

// The list page (inactive) under the canvas.
LevelScene* BuildLevelScene(glint::GameObject* canvas);

}  // namespace glintwork
