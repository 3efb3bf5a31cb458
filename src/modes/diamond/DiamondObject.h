#pragma once
// The diamond layer: one scene object per placed diamond above the shader board, the cut of the
// picture into areas, the placement record, zoom between the whole picture and one area, the
// fill tool's wave and the merge of placed diamonds into meshes of at most 60,000 vertices.
//
//   DiamondObject layer(game, board, std::make_shared<MaterialPropertyBlock>(),
//                       {Gems::Normal(), Gems::Light()}, Gems::Spark(), penHolder);
//   layer.Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/DiamondRules.h"
#include "modes/diamond/IDiamond.h"

#include <array>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace glint {
class MaterialPropertyBlock;
class Mesh;
class MeshRenderer;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Coroutines;
class IDiamondBoard;

class DiamondObject : public IDiamond {
public:
    DiamondObject(IDiamondGame* game, IDiamondBoard* diamondBoard, std::shared_ptr<glint::MaterialPropertyBlock> mpb,
                  std::array<DiamondTemplate, 2> diamondTemplates, SparkTemplate sparkTemplate,
                  glint::Transform* penTransform);
    ~DiamondObject() override;
    DiamondObject(const DiamondObject&) = delete;
    DiamondObject& operator=(const DiamondObject&) = delete;

    void Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
              std::shared_ptr<glint::Texture2D> errorStateTexture, std::shared_ptr<std::vector<uint16_t>> steps,
              bool isFillAnimationEnable, bool isComplete, bool showBanner, bool canFillAnywhere, float& initScale,
              float& zoomScale) override;
    void Dispose() override;
    void Render() override {}
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return steps; }
    void Plant(int x, int y, bool isWrong) override;
    void PlantArea(glint::Rect bound) override;
    void UnPlant(int x, int y) override;
    bool IsOccupied(int x, int y) const override;
    bool IsAreaAllFill(glint::Vector2Int offset) const override;
    glint::Rect CalculateRect(glint::Vector2Int offset) const override;
    glint::Vector2Int GetCellCounts() const override;
    glint::Vector2Int FindAreaOffset(glint::Vector2Int cellPosition) const override;
    void AnimateFill(bool preferManualSteps, std::function<void()> doneAction) override;
    void CancelAnimate() override;
    void Snapshot(const std::string& path, glint::RectTransform* watermark,
                  std::function<void(bool cancelled)> callback) override;
    void RecordVideo(const std::string& path, glint::RectTransform* watermark,
                     std::function<void(float)> onProgressChange,
                     std::function<void(bool cancelled)> callback) override;
    void CancelRecord() override;
    void PrepareShare() override;
    void ZoomIn(glint::Rect area, std::function<void()> callback) override;
    void ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) override;
    void ClearErrorArea(glint::Rect area) override;

    // Merges the placed diamonds once the container holds combineMeshPerCount of them.
    void CheckCombine();
    // Folds the placed diamonds (in fill-anywhere mode only those that can no longer change)
    // into merged meshes and destroys their objects.
    void CombineDoneMeshes();
    // Every cell of the picture as merged meshes, for the share view.
    void CreateCompleteMesh();
    // The key of a cell in the occupied set.
    static int64_t GetHitId(int x, int y) { return HitKey(x, y); }

    // State the controller and the tests read.
    bool inited() const { return inited_; }
    bool isAnimating() const { return isAnimating_; }
    int combineMeshPerCount() const { return combineMeshPerCount_; }
    float boardInitScale() const { return boardInitScale_; }
    float zoomLargeScale() const { return zoomLargeScale_; }
    glint::Vector2Int boardSize() const { return boardSize_; }
    const AreaPartition& areas() const { return areas_; }
    const std::vector<CellRect>& allRects() const { return allRects_; }
    std::vector<CellRect> dirtyRects() const;
    std::vector<CellRect> errorRects() const;
    int chosenTemplate() const { return chosen_; }
    const std::shared_ptr<glint::Mesh>& diaMesh() const { return diaMesh_; }
    // The column and band border textures of the last Init.
    const std::vector<std::shared_ptr<glint::Texture2D>>& gridTextures() const { return gridTextures_; }
    // CPU bytes of the merged meshes' vertices and indices (for measurements).
    size_t mergedMeshBytes() const;
    // Area fills still stepping.
    int runningAreaFills() const;

    // Below this many screen pixels per cell the merged diamonds are drawn by one quad over the
    // board instead of their meshes (0: never; the benchmarks compare both).
    static inline float farCellPixels = 12.f;

private:
    struct AreaFillRun;
    void AddDiamond(int x, int y, bool batch, bool updatePen, bool isWrong, glint::Color c);
    void ReplaySavedProgress(const std::shared_ptr<glint::Texture2D>& stateTexture,
                             const std::shared_ptr<glint::Texture2D>& errorStateTexture);
    void BuildAreas();
    int AreaIndexOf(int px, int py) const;
    glint::Rect ToRect(const CellRect& r) const;
    int PaletteIndex(const glint::Color& c) const;
    std::shared_ptr<glint::Mesh> ColouredMesh(glint::Color32 colour);
    std::vector<glint::GameObject*> LiveDiamonds() const;
    std::vector<glint::GameObject*> FilterMergeable(const std::vector<glint::GameObject*>& list) const;
    void Merge(std::vector<glint::Matrix4x4>& matrices, std::vector<glint::Color32>& colours,
               std::vector<glint::Vector2Int>& cells);
    void GpuInstance(glint::MeshRenderer* renderer) const;
    void StopAreaFills();
    glint::Routine RunAreaFill(std::shared_ptr<AreaFillRun> run, std::vector<FillAnimationData> entries);
    void Transition(glint::GameObject* target, float duration, std::function<void()> done);

    IDiamondGame* game;
    IDiamondBoard* diamondBoard;
    std::shared_ptr<glint::MaterialPropertyBlock> mpb;
    std::array<DiamondTemplate, 2> diamondTemplates;
    SparkTemplate sparkTemplate;
    glint::Ref<glint::GameObject> penHolder;
    glint::Ref<Coroutines> coroutines;

    std::shared_ptr<glint::Texture2D> currentTexture;
    std::unordered_set<int64_t> hitSet;
    AreaPartition areas_;
    std::vector<CellRect> allRects_;
    std::set<int> dirtyAreas;  // indexes into allRects_
    std::set<int> errorAreas;
    std::vector<std::shared_ptr<glint::Texture2D>> gridTextures_;
    float boardInitScale_ = 1.f;
    float zoomLargeScale_ = 1.f;
    float imageRatio = 1.f;
    glint::Vector2Int boardSize_{0, 0};
    int combineMeshPerCount_ = 1;
    std::shared_ptr<std::vector<uint16_t>> steps;
    std::shared_ptr<glint::Mesh> diaMesh_;
    int chosen_ = 0;
    bool isComplete = false;
    bool isAnimating_ = false;
    int currentAnimateDiamondCount = 0;
    bool inited_ = false;
    bool isLowEndDevice = false;
    bool canFillAnywhere = false;
    // Meshes coloured for one colour, shared by the diamonds of that colour.
    std::unordered_map<uint32_t, std::shared_ptr<glint::Mesh>> colouredMeshes;
    std::vector<std::shared_ptr<AreaFillRun>> areaFills;
    // The far look of the merged diamonds, under the first merged mesh.
    glint::Ref<glint::Component> farGems;
    // ---- fill replay (DiamondReplay.cpp) ----
    struct ReplayRun;
    // The run whose posted placements may still land; any other run's are stale.
    std::shared_ptr<ReplayRun> replayRun;
    // Set while AddDiamond places a replayed cell: not recorded, uploaded once per frame.
    bool placingReplay = false;
    void PlaceReplayed(const std::shared_ptr<ReplayRun>& run, uint16_t index);
    bool IsCurrentReplay(const std::shared_ptr<ReplayRun>& run) const { return isAnimating_ && replayRun == run; }

    // ---- share capture (DiamondCapture.cpp) ----
    struct CaptureShared;
    struct CaptureTarget;
    // Where the capture square lies and how big it is; false (logged) when nothing can be shot.
    bool CaptureSquare(bool isVideo, glint::Vector2& corner, int& size) const;
    glint::Routine RunSnapshot(std::shared_ptr<CaptureShared> run, std::string path, glint::Vector2 corner, int size,
                               std::function<void(bool)> callback);
    glint::Routine RunRecord(std::shared_ptr<CaptureShared> run, std::unique_ptr<CaptureTarget> target,
                             std::function<void(float)> onProgressChange, std::function<void(bool)> callback);
    // The capture running now (one at a time), held by its routine; its flags are shared with
    // the encoder thread.
    std::weak_ptr<CaptureShared> capture_;

    // Cleared when the layer goes, so late tween ends do not reach it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace glintwork
