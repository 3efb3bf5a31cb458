#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

namespace glintwork {

// Stand-in until the world is built.
Game* BuildGameWorld(glint::GameObject* parent) {
    auto* g = glint::GameObject::Create("Game", parent);
    return g->AddComponent<Game>();
}

}  // namespace glintwork
