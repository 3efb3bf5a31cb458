/*
 * Shows the achievement service's tasks in a recycling list for which the scene itself is the data
 * source. Enabling reads the tasks and Apply pushes them to the list, which then asks back through
 * GetItemCount and SetCell; disabling drops them, so the next enable reads afresh. Cells are made,
 * measured and filled by the service, and this code only passes the index on.
 */
#include "shell/AchievementScene.h"

#include "shell/HomeScene.h"
#include "shell/MoreScene.h"
#include "shell/SceneManager.h"

#include "core/UtilsUi.h"

namespace glintwork {

namespace {

std::vector<std::shared_ptr<IAchievementTask>> ReadTasks() {
    return ShellNeighbours::Achievements().GetTasks();
}

}  // namespace

void AchievementScene::OnCreated() {
    BaseScene::OnCreated();
    if (container)
        container->dataSource = this;
}

void AchievementScene::OnEnabled() {
    BaseScene::OnEnabled();
    // Empty after OnDisabled, so each new showing reads the service again.
    if (!tasks)
        tasks = ReadTasks();
    Apply();
}

void AchievementScene::OnDisabled() {
    ClearList(container);
    tasks.reset();
}

void AchievementScene::Show() {
    gameObject()->SetActive(true);
}

void AchievementScene::Hide() {
    gameObject()->SetActive(false);
    // Being enabled made this page the current one, so the home page has to be made current again
    // or the Back key would stay with the hidden page.
    if (SceneManager* manager = SceneManager::instance)
        if (HomeScene* home = manager->innerHomeScene)
            home->SetCurrentScene();
}

void AchievementScene::Reload() {
    tasks = ReadTasks();
    Apply();
}

void AchievementScene::Apply() {
    // Done before the container check, so the empty sign is right even without a list.
    Utils::SetActive(emptyIndicator, GetItemCount() == 0);
    if (!container)
        return;
    container->cellFactory = [](glint::GameObject* content) {
        return ShellNeighbours::Achievements().MakeCell(content);
    };
    container->defaultItemHeight = ShellNeighbours::Achievements().CellHeight();
    container->dataSource = this;
    container->ReloadData();
}

int AchievementScene::GetItemCount() {
    return tasks ? static_cast<int>(tasks->size()) : 0;
}

// The same -1 for every index: the height is given once for all cells, through defaultItemHeight
// in Apply.
float AchievementScene::GetItemHeight(int) {
    return -1.f;
}

// An index outside the tasks held now, or a call after OnDisabled dropped them, leaves the cell as
// it is.
void AchievementScene::SetCell(glint::GameObject* cell, int index) {
    if (!cell || !tasks || index < 0 || index >= static_cast<int>(tasks->size()))
        return;
    ShellNeighbours::Achievements().BindCell(cell, (*tasks)[static_cast<size_t>(index)]);
}

}  // namespace glintwork
