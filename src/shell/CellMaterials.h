#pragma once
// The shared thumbnail materials of the picture cells, made once from the "cell_thumb" shader.
// Cells use them as they are and copy one only when they need their own "StateTex" or
// "AtlasPosition". A material is null (logged) when the shader cannot be found.

#include "engine/render/Material.h"

#include <memory>

namespace glintwork {

struct CellMaterials {
    // Colour over light grey by "StateTex".
    std::shared_ptr<glint::Material> fitAspectRoundMaterial;
    // The same for cross-stitch pictures (the weave shows).
    std::shared_ptr<glint::Material> fitAspectRoundStitchMaterial;
    // A finished picture in full colour.
    std::shared_ptr<glint::Material> fitAspectRoundCompleteMaterial;
    // A preview image in full colour.
    std::shared_ptr<glint::Material> fitAspectRoundNoStyleMaterial;
    // A never-started picture in light grey: lists in general, the home rows, the "more" lists.
    std::shared_ptr<glint::Material> grayRoundMaterial;
    std::shared_ptr<glint::Material> grayRoundHomeMaterial;
    std::shared_ptr<glint::Material> grayRoundMoreMaterial;

    static CellMaterials& Shared();
    // Drops the shared set (tests; the next Shared() makes it anew).
    static void Reset();
};

}  // namespace glintwork
