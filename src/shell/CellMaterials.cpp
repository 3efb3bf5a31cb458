/*
 * Keeps one set of thumbnail materials for all picture cells, built by the first Shared() call and
 * dropped by Reset(). The materials share one shader and differ in three numbers: Gray, GrayFloor
 * and Stitch.
 */
#include "shell/CellMaterials.h"

#include <optional>

namespace glintwork {

namespace {

std::optional<CellMaterials>& Slot() {
    static std::optional<CellMaterials> slot;
    return slot;
}

std::shared_ptr<glint::Material> Make(const char* name, float gray, float grayFloor, float stitch) {
    // Null is passed on and stored in the set, so a missing shader is not tried again until
    // Reset().
    auto m = glint::Material::Create("cell_thumb");
    if (!m)
        return nullptr;
    m->name = name;
    m->SetFloat("Gray", gray);
    m->SetFloat("GrayFloor", grayFloor);
    m->SetFloat("Stitch", stitch);
    return m;
}

}  // namespace

// The reference is good until Reset(); a cell that keeps a material's shared_ptr holds that
// material beyond it.
CellMaterials& CellMaterials::Shared() {
    auto& slot = Slot();
    if (!slot) {
        CellMaterials m;
        m.fitAspectRoundMaterial = Make("fitAspectRound", 0, 0.78f, 0);
        m.fitAspectRoundStitchMaterial = Make("fitAspectRoundStitch", 0, 0.78f, 1);
        m.fitAspectRoundCompleteMaterial = Make("fitAspectRoundComplete", 0, 0.62f, 0);
        m.fitAspectRoundNoStyleMaterial = Make("fitAspectRoundNoStyle", 0, 0.62f, 0);
        m.grayRoundMaterial = Make("grayRound", 1, 0.6f, 0);
        m.grayRoundHomeMaterial = Make("grayRoundHome", 1, 0.62f, 0);
        m.grayRoundMoreMaterial = Make("grayRoundMore", 1, 0.58f, 0);
        slot = std::move(m);
    }
    return *slot;
}

void CellMaterials::Reset() {
    Slot().reset();
}

}  // namespace glintwork
