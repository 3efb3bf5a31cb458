#include "modes/diamond/Game.h"

namespace glintwork {

void Game::OnToolFillClick() {}
void Game::UpdateItemCountUI() {}
void Game::UpdateItemCount(int count) {
    fillCount = count;
}
void Game::ScheduleSelectColorHint() {}
void Game::ScheduleToolsHint() {}
void Game::CancelHints() {}
void Game::ShowVideo(const std::string&, std::function<void()> rewardAction, std::function<void()>) {
    if (rewardAction)
        rewardAction();
}
void Game::Vibrate() {}

}  // namespace glintwork
