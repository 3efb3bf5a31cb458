#pragma once
// A plain layout of the photo-import page for the desktop and the tests: three panels over a
// 1080 x 1920 reference canvas, a 600 x 600 crop area with the photo under a crop frame (nine
// resize handles and a drag handle), the preview, the two sliders, aspect toggles and the labels,
// with every control bound to its ImportScene operation. Scenes with their own layout set the
// ImportScene references themselves.

#include "data/import/ImportScene.h"

#include "engine/ui/Font.h"

#include <memory>

namespace glintwork {

struct ImportPage {
    ImportScene* scene = nullptr;
    glint::Button* galleryButton = nullptr;
    glint::Button* cropGalleryButton = nullptr;
    glint::Button* cropNextButton = nullptr;
    glint::Button* cropBackButton = nullptr;
    glint::Button* rotateButton = nullptr;
    glint::Button* importButton = nullptr;
    glint::Button* adjustBackButton = nullptr;
    // 1:1, 3:4, 4:3, in that order.
    std::array<glint::Toggle*, 3> aspectToggles{};

    // Builds the page under parent (a canvas or a page holder), named "ImportScene". The page
    // is built closed: whoever opens it turns its object on.
    static ImportPage Build(glint::GameObject* parent, std::shared_ptr<glint::Font> font = nullptr);
};

}  // namespace glintwork
