/*
 * Polls keys and the mouse each frame for two components and counts clicks for a third; they share
 * no state.
 */
#include "core/ui/DevComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/input/Input.h"

#include <fmt/format.h>

namespace glintwork {

void Test::OnFrame() {
    glint::Engine* e = gameObject()->engine();
    if (!e)
        return;
    if (glint::Input::GetKeyDown(SDLK_a)) {
        e->LoadScene("Dia");
        glint::Log::Info("LoadScene Dia");
    }
    if (glint::Input::GetKeyDown(SDLK_b)) {
        glint::AssetLoader::Main().UnloadUnusedAssets();
        e->LoadScene("Empty");
        glint::Log::Info("UnloadUnusedAssets");
    }
}

void D::OnFrame() {
    glint::Vector2 p = glint::Input::mousePosition();
    if (!glint::Input::GetMouseButton(0)) {
        dragging_ = false;
        return;
    }
    // The first held frame only stores the position, so the object does not jump by the distance
    // from an old last_. A press at (100, 50) followed by (104, 50) passes on (4, 0).
    if (dragging_)
        transform().Translate(glint::Vector3(p - last_, 0.f), true);
    dragging_ = true;
    last_ = p;
}

void Demo::OnCreated() {
    mainCamera = glint::Camera::main();
}

void Demo::OnClick(glint::Text* label) {
    ++clicks;
    // A click without a label still counts.
    if (label)
        label->SetText(fmt::format("{0}", clicks));
}

}  // namespace glintwork
