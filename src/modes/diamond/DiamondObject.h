#pragma once
// The diamond layer of scene objects: one object per placed diamond above the shader board, the
// merge of placed diamonds into meshes of at most 60,000 vertices, and a replay stepped by frames.
// The areas, the placement record, the zoom and the share capture are DiamondLayerCore's.
//
//   DiamondObject layer(game, board, std::make_shared<MaterialPropertyBlock>(),
//                       {Gems::Normal(), Gems::Light()}, Gems::Spark(), penHolder);
//   layer.Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);

#include "modes/diamond/DiamondLayerCore.h"

#include <memory>
#include <unordered_map>

namespace glint {
class MaterialPropertyBlock;
class Mesh;
class MeshRenderer;
}  // namespace glint

namespace glintwork {

class DiamondObject : public DiamondLayerCore {
public:
    DiamondObject(IDiamondGame* game, IDiamondBoard* diamondBoard, std::shared_ptr<glint::MaterialPropertyBlock> mpb,
                  std::array<DiamondTemplate, 2> diamondTemplates, SparkTemplate sparkTemplate,
                  glint::Transform* penTransform);
    ~DiamondObject() override;

    void Render() override {}
    void UnPlant(int x, int y) override;
    void AnimateFill(bool preferManualSteps, std::function<void()> doneAction) override;
    void PrepareShare() override;
    void ClearErrorArea(glint::Rect area) override;

    // Merges the placed diamonds once the container holds combineMeshPerCount of them.
    void CheckCombine();
    // Folds the placed diamonds (in fill-anywhere mode only those that can no longer change)
    // into merged meshes and destroys their objects.
    void CombineDoneMeshes();
    // Every cell of the picture as merged meshes, for the share view.
    void CreateCompleteMesh();

    // State the controller and the tests read.
    int combineMeshPerCount() const { return combineMeshPerCount_; }
    int chosenTemplate() const { return chosen_; }
    const std::shared_ptr<glint::Mesh>& diaMesh() const { return diaMesh_; }
    // CPU bytes of the merged meshes' vertices and indices (for measurements).
    size_t mergedMeshBytes() const;

    // Below this many screen pixels per cell the merged diamonds are drawn by one quad over the
    // board instead of their meshes (0: never; the benchmarks compare both).
    static inline float farCellPixels = 12.f;

private:
    glint::Vector3 ShowDiamond(const Placement& p) override;
    void PreparePicture() override;
    void FinishInit() override { CheckCombine(); }
    void DisposeLayer() override;
    void ZoomedIn() override { CheckCombine(); }

    int PaletteIndex(const glint::Color& c) const;
    std::shared_ptr<glint::Mesh> ColouredMesh(glint::Color32 colour);
    std::vector<glint::GameObject*> LiveDiamonds() const;
    std::vector<glint::GameObject*> FilterMergeable(const std::vector<glint::GameObject*>& list) const;
    void Merge(std::vector<glint::Matrix4x4>& matrices, std::vector<glint::Color32>& colours,
               std::vector<glint::Vector2Int>& cells);
    void GpuInstance(glint::MeshRenderer* renderer) const;

    std::shared_ptr<glint::MaterialPropertyBlock> mpb;
    int combineMeshPerCount_ = 1;
    std::shared_ptr<glint::Mesh> diaMesh_;
    int chosen_ = 0;
    // Meshes coloured for one colour, shared by the diamonds of that colour.
    std::unordered_map<uint32_t, std::shared_ptr<glint::Mesh>> colouredMeshes;
    // The far look of the merged diamonds, under the first merged mesh.
    glint::Ref<glint::Component> farGems;
    // ---- fill replay (DiamondReplay.cpp) ----
    struct ReplayRun;
    // The run whose posted placements may still land; any other run's are stale.
    std::shared_ptr<ReplayRun> replayRun;
    void PlaceReplayed(const std::shared_ptr<ReplayRun>& run, uint16_t index);
    bool IsCurrentReplay(const std::shared_ptr<ReplayRun>& run) const { return isAnimating_ && replayRun == run; }
};

}  // namespace glintwork
