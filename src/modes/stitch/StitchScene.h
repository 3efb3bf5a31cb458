#pragma once
// The home page's cross-stitch list: the visible cross-stitch pictures, newest first, in a
// recycling list of picture cells. It shows instead of the diamond rows while the home page's
// game-type switch is on cross-stitch; a tap on a cell opens the picture in the cross-stitch game.
//
//   StitchScene::instance->Show();                 // HomeScene.OnGameTypeChange(false)
//   auto first = StitchScene::instance->GetPic(0); // the PlayStitch tutorial opens it

#include "core/Group.h"
#include "shell/BaseScene.h"
#include "shell/MoreScene.h"

#include "engine/storage/Database.h"
#include "engine/ui/RecyclingList.h"

#include <memory>
#include <optional>

namespace glintwork {

class Pic;

class StitchScene : public BaseScene, public glint::IRecyclingDataSource, public GroupItemCondition {
public:
    static inline StitchScene* instance = nullptr;
    // The page object's name: the tutorial finds the list under the home page by
    // "Stitch/Images/Viewport/Content".
    static constexpr const char* OBJECT_NAME = "Stitch";
    static constexpr const char* CATEGORY = "stitch";

    glint::RecyclingListView* imageContainer = nullptr;
    // The home page's rows, whose top edge the list follows.
    glint::RectTransform* homeList = nullptr;
    CellFactory protoImage;
    int columns = 2;
    float cellHeight = 480;

    std::optional<glint::Results<Pic>> pics;
    bool show = false;

    std::string ClassName() const override { return "StitchScene"; }
    void OnCreated() override;
    void OnDestroyed() override;

    void Show();
    void Hide();
    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    void SetCell(glint::GameObject* cell, int index);
    bool Accept(bool b) override;
    // The index-th picture of the shown list; null outside it or while hidden.
    std::shared_ptr<Pic> GetPic(int index);
};

// The page under the home page's object between top and bottom (canvas units from the page's
// edges), hidden, its list of two columns bound to this page.
StitchScene* BuildStitchScene(glint::GameObject* homePage, float top, float bottom);

}  // namespace glintwork
