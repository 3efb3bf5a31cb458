#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

// Stand-in until the page is built: every reference the controller touches exists.
GameHud BuildGameHud(glint::GameObject* canvasRoot, Game*) {
    auto* root = glint::GameObject::Create("GamePage", canvasRoot);
    auto* ui = root->AddComponent<UIManager>();
    for (auto** field : {&ui->toolFillButton, &ui->toolFitButton, &ui->hand, &ui->colorsPanel, &ui->waterMark,
                         &ui->peelSheetCanvas, &ui->bottomBarBg, &ui->giftSpark, &ui->processTrail,
                         &ui->firstFillTutorial, &ui->toolFillCountBadge, &ui->toolFillFreeBadge, &ui->cheerAnim})
        *field = glint::GameObject::Create("Stand-in", root);
    ui->gamePage = root;
    auto* page = root->AddComponent<GamePage>();
    page->mistakeBadge = glint::GameObject::Create("MistakeBadge", root);
    page->selectColorPopup = glint::GameObject::Create("SelectColorPopup", root);
    return {ui, page};
}

}  // namespace glintwork
