#pragma once
// The achievement page: the achievement service's levels, one cell each. The list is read when
// the page shows and on Reload (after a reward is claimed), never in between, so a counter that
// moves while the page is up shows the next time.

#include "shell/BaseScene.h"
#include "shell/ShellNeighbours.h"

#include "engine/ui/RecyclingList.h"

#include <memory>
#include <optional>
#include <vector>

namespace glintwork {

class AchievementScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    glint::RecyclingListView* container = nullptr;
    // Shown while the list is empty.
    glint::GameObject* emptyIndicator = nullptr;

    // Null while the page is hidden.
    std::optional<std::vector<std::shared_ptr<IAchievementTask>>> tasks;

    std::string ClassName() const override { return "AchievementScene"; }
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    void Show();
    void Hide();
    void Reload();

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    float GetItemHeight(int index) override;
    void SetCell(glint::GameObject* cell, int index);

private:
    void Apply();
};

}  // namespace glintwork
