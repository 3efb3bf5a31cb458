#pragma once
// The works page, a tab of the home page: one list of the player's works (pictures started or
// imported) or of the albums they own, with a note when the list is empty. The list is rebuilt
// each time the page shows and dropped when it hides; the choice of list stays.
//
//   page->SelectTab(false);      // the albums next time the page shows (SceneManager::ShowGallery)

#include "shell/BaseScene.h"
#include "shell/MoreScene.h"

#include "engine/storage/Database.h"
#include "engine/ui/RecyclingList.h"

#include <optional>

namespace glint {
class Text;
class Toggle;
}  // namespace glint

namespace glintwork {

class Pic;

class MyWorkScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    // ---- layout references
    glint::GameObject* workEmptyIndicator = nullptr;
    glint::RecyclingListView* recyclableScrollRect = nullptr;
    // On: the works list. May be absent.
    glint::Toggle* toggle = nullptr;
    glint::GameObject* title = nullptr;
    CellFactory protoImage;
    CellFactory protoTheme;
    // The empty note's text, told which list is empty.
    glint::LocalizedText* emptyText = nullptr;
    int imageColumns = 3;
    int themeColumns = 2;
    float imageCellHeight = 312;
    float themeCellHeight = 400;

    // ---- state
    std::optional<glint::Results<Pic>> pics;
    bool isSelectMyWork = true;

    std::string ClassName() const override { return "MyWorkScene"; }
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;

    void SelectTab(bool myWork);
    void OnMyWorkSelect();
    void OnBoughtSelect();
    void ShowSelectWork() {}
    void ActiveMyWorks(bool active, bool force);

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    void SetCell(glint::GameObject* cell, int index);
    // The works or albums list reads its query again (a work changed elsewhere).
    void ReloadList();
    bool showsAlbums() const { return showsAlbums_; }

private:
    void Track(const char* button);
    bool showsAlbums_ = false;
};

}  // namespace glintwork
