#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "modes/diamond/DiamondBoardDigits.h"
#include "modes/diamond/Game.h"
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleAudio.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace glintwork {

using glint::GameObject;

namespace {

// High enough above the board for the gems planted on it, well inside the clip range.
constexpr float ORTH_HEIGHT = 20.f;

GameObject* Child(GameObject* parent, const char* name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->name() == name)
            return parent->GetChild(i);
    return nullptr;
}

}  // namespace

std::shared_ptr<glint::Material> LoadDrawPuzzleBoardMaterial() {
    auto material = glint::Material::Create("drawpuzzle_board");
    if (material)
        material->SetTexture("_DigitTex", BoardDigits::Atlas());
    return material;
}

DrawPuzzle* BuildDrawPuzzleWorld(Game* game) {
    glint::Camera* cam = game ? game->cam : nullptr;
    if (!cam) {
        glint::Log::Error("draw puzzle world: the game world has no camera");
        return nullptr;
    }
    GameObject* camObject = cam->gameObject();
    // Poses are kept as the children's local values and copied onto the camera's own.
    GameObject* origin = Child(camObject, "Origin");
    if (!origin) {
        origin = GameObject::Create("Origin", camObject);
        origin->transform().localPosition = cam->transform().localPosition;
        origin->transform().localRotation = cam->transform().localRotation;
        origin->transform().localScale = cam->transform().localScale;
    }
    // The finish eases the camera to a 60 degree view: the world's camera starts there and
    // "Origin" comes down so that the finished board, at that angle as when a finished picture
    // is opened, spans most of the width and leaves room for the title and the share row.
    if (cam->fieldOfView != DrawPuzzle::FINISH_FIELD_OF_VIEW) {
        constexpr float FINISHED_WIDTH_SHARE = 0.88f;
        const float toRadians = 3.14159265f / 360.f;
        const float closer = std::tan(cam->fieldOfView * toRadians) /
                             std::tan(DrawPuzzle::FINISH_FIELD_OF_VIEW * toRadians) / FINISHED_WIDTH_SHARE;
        origin->transform().localPosition *= closer;
        cam->transform().localPosition *= closer;
        cam->fieldOfView = DrawPuzzle::FINISH_FIELD_OF_VIEW;
    }
    GameObject* orth = Child(camObject, "Orth");
    if (!orth)
        orth = GameObject::Create("Orth", camObject);
    // Straight down with the picture upright, as the rest pose looks.
    orth->transform().localPosition = {0.f, ORTH_HEIGHT, 0.f};
    orth->transform().localRotation = origin->transform().localRotation;
    orth->transform().localScale = {1.f, 1.f, 1.f};

    GameObject* parent = game->boardRenderer ? game->boardRenderer->transform().parent()->gameObject() : nullptr;
    GameObject* world = parent ? parent->parent() : camObject->parent();
    GameObject* object = GameObject::Create("DrawPuzzle", world, false);
    auto* puzzle = object->AddComponent<DrawPuzzle>();
    puzzle->boardMaterial = LoadDrawPuzzleBoardMaterial();
    puzzle->audio = DrawPuzzleAudio::Build(object, GLINT_ASSETS_DIR);
    object->SetActive(true);
    return puzzle;
}

}  // namespace glintwork
