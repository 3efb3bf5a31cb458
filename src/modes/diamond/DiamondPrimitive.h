#pragma once
// A second diamond layer that keeps no object per diamond: every frame it draws the placed cells
// in view with one instanced draw of the diamond mesh, at the board's current transform. Its own
// state texture (one alpha per cell) carries each diamond's fade-in, a colour texture the
// diamond's colour; the shader grows the diamond with the fade. The cut into areas, the scales,
// the zoom and the replay order are the ones DiamondObject uses.
//
//   DiamondPrimitive layer(game, board, DiamondPrimitive::InstancingMaterial(),
//                          {Gems::Normal(), Gems::Light()}, Gems::Spark(), penHolder);
//   layer.Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
//   layer.Plant(dx, dy, false);
//   layer.Render();                            // every frame: fades, then the one draw

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/DiamondRules.h"
#include "modes/diamond/IDiamond.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <unordered_set>
#include <vector>

namespace glint {
class Material;
class Mesh;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Coroutines;
class IDiamondBoard;

namespace PrimitiveRules {
// A placement's fade: its state alpha rises along a back-out curve over this long.
constexpr float FADE_SECONDS = 0.3f;
// The fade of each diamond of the timed replay.
constexpr float REPLAY_FADE_SECONDS = 0.6f;
// The back-out curve overshoots 1; the alpha is the curve over this, the shader's scale the
// alpha times it, so a placed cell's alpha is 8/9 and its diamond full size.
constexpr float OVERSHOT_SCALE = 1.125f;
constexpr float PLACED_ALPHA = 1.f / OVERSHOT_SCALE;
// Sparkles kept in the container once it holds more than SPARK_LIMIT objects.
constexpr int SPARK_LIMIT = 100;
constexpr int SPARK_KEEP = 80;

// The state alpha elapsed seconds into a fade of the given length.
float FadeAlpha(float elapsed, float seconds);
// How long the timed replay spreads its diamonds over.
float ReplaySeconds(int w, bool finished);
// When (seconds after the start) order position m begins its fade.
float ReplayStart(int m, int total, float seconds);

// Inclusive ranges of diamond coordinates; empty when x0 > x1.
struct CellRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const CellRange&) const = default;
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool Contains(int dx, int dy) const { return dx >= x0 && dx <= x1 && dy >= y0 && dy <= y1; }
};
// The cells under board-local points (the screen corners cast onto the board), one cell of
// margin for diamonds reaching past their cell, clipped to the picture.
CellRange CellsUnder(std::span<const glint::Vector3> boardPoints, int w, int h);
// Which of count container objects go: none up to SPARK_LIMIT, else all but SPARK_KEEP, picked at
// random; ascending.
std::vector<int> SparksToDestroy(int count, std::mt19937& random);
}  // namespace PrimitiveRules

class DiamondPrimitive : public IDiamond {
public:
    // material draws the diamond mesh instanced with the properties below;
    // InstancingMaterial() is the house one.
    DiamondPrimitive(IDiamondGame* game, IDiamondBoard* diamondBoard, std::shared_ptr<glint::Material> material,
                     std::array<DiamondTemplate, 2> diamondTemplates, SparkTemplate sparkTemplate,
                     glint::Transform* penTransform);
    ~DiamondPrimitive() override;
    DiamondPrimitive(const DiamondPrimitive&) = delete;
    DiamondPrimitive& operator=(const DiamondPrimitive&) = delete;

    // The instanced diamond shader (its own vertex stage, the placed diamonds' look); null
    // (logged) when the shader files are missing.
    static std::shared_ptr<glint::Material> InstancingMaterial();

    void Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
              std::shared_ptr<glint::Texture2D> errorStateTexture, std::shared_ptr<std::vector<uint16_t>> steps,
              bool isFillAnimationEnable, bool isComplete, bool showBanner, bool canFillAnywhere, float& initScale,
              float& zoomScale) override;
    void Dispose() override;
    void Render() override;
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return steps; }
    void Plant(int x, int y, bool isWrong) override;
    void PlantArea(glint::Rect bound) override;
    // Diamonds of this layer are not taken away one by one.
    void UnPlant(int x, int y) override;
    bool IsOccupied(int x, int y) const override;
    bool IsAreaAllFill(glint::Vector2Int offset) const override;
    glint::Rect CalculateRect(glint::Vector2Int offset) const override;
    glint::Vector2Int GetCellCounts() const override;
    glint::Vector2Int FindAreaOffset(glint::Vector2Int cellPosition) const override;
    // Timed: the diamonds start their fades spread over ReplaySeconds, in the replay order.
    void AnimateFill(bool preferManualSteps, std::function<void()> doneAction) override;
    void CancelAnimate() override;
    void ZoomIn(glint::Rect area, std::function<void()> callback) override;
    void ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) override;
    // The square of the board as the object layer frames it, as a PNG at path.
    void Snapshot(const std::string& path, glint::RectTransform* watermark,
                  std::function<void(bool cancelled)> callback) override;
    // Not made by this layer: callback(true) at once, logged.
    void RecordVideo(const std::string& path, glint::RectTransform* watermark,
                     std::function<void(float)> onProgressChange,
                     std::function<void(bool cancelled)> callback) override;
    void CancelRecord() override;
    void PrepareShare() override;
    void ClearErrorArea(glint::Rect area) override;

    // Shader property ids: the board's local-to-world matrix, the board's initial scale (set for
    // materials that want it; the house shader does not), the two textures below, (w, h, 0, 0),
    // meshScale() and OVERSHOT_SCALE. The positions buffer is the draw's instance stream
    // ("PositionsBuffer" in the shader), not a material property.
    static const int MATRIX, INIT_SCALE, STATE_TEXTURE, BOUND, TEXTURE, SCALE, OVERSHOT_SCALE;

    // State the tests and measurements read.
    bool inited() const { return inited_; }
    bool isAnimating() const { return isAnimating_; }
    float boardInitScale() const { return boardInitScale_; }
    float zoomLargeScale() const { return zoomLargeScale_; }
    glint::Vector2Int boardSize() const { return boardSize_; }
    std::vector<CellRect> dirtyRects() const;
    // Alpha per cell in pixel coordinates: 0 empty, PLACED_ALPHA placed, between: fading in.
    const std::shared_ptr<glint::Texture2D>& stateTexture() const { return stateTexture_; }
    // The diamond colour per cell (pixel coordinates); alpha 255 marks a wrong diamond.
    const std::shared_ptr<glint::Texture2D>& colourTexture() const { return colourTexture_; }
    // The cells the last Render found in view, and the instance positions it drew (diamond
    // coordinates in each matrix's translation), in the order of the positions buffer.
    PrimitiveRules::CellRange visibleRange() const { return visible_; }
    const std::vector<glint::Matrix4x4>& positionsBuffer() const { return positionsBuffer_; }
    // The mesh's scale in board-local units: 0.99 of a cell's width over the mesh's x extent.
    float meshScale() const { return meshScale_; }
    // Diamonds still fading in.
    int fadingCount() const { return static_cast<int>(fades.size()); }

private:
    struct Fade {
        int px, py;
        double start;
        float seconds;
    };
    struct Replay;
    struct AreaFillRun;
    void AddDiamond(int x, int y, bool batch, bool updatePen, bool isWrong, glint::Color c, double fadeStart,
                    float fadeSeconds);
    void SetCellAlpha(int px, int py, float alpha);
    void ReplaySavedProgress(const std::shared_ptr<glint::Texture2D>& stateTexture,
                             const std::shared_ptr<glint::Texture2D>& errorStateTexture);
    void BuildAreas();
    void AddSparkle(glint::Vector3 local);
    int AreaIndexOf(int px, int py) const;
    glint::Rect ToRect(const CellRect& r) const;
    glint::Vector3 CellCentre(int dx, int dy) const;
    void AdvanceReplay(double now);
    void AdvanceFades(double now);
    PrimitiveRules::CellRange ComputeVisible() const;
    void StopAreaFills();
    glint::Routine RunAreaFill(std::shared_ptr<AreaFillRun> run, std::vector<FillAnimationData> entries);
    void Transition(glint::GameObject* target, float duration, std::function<void()> done);
    // Where the share square lies and how big it is; false (logged) when nothing can be shot.
    bool CaptureSquare(glint::Vector2& corner, int& size) const;
    glint::Routine RunSnapshot(std::string path, glint::Vector2 corner, int size, std::function<void(bool)> callback);
    static double Now();

    IDiamondGame* game;
    IDiamondBoard* diamondBoard;
    std::shared_ptr<glint::Material> material;
    std::array<DiamondTemplate, 2> diamondTemplates;
    SparkTemplate sparkTemplate;
    glint::Ref<glint::GameObject> penHolder;
    glint::Ref<Coroutines> coroutines;
    bool isLowEndDevice = false;

    std::shared_ptr<glint::Texture2D> currentTexture;
    std::unordered_set<int64_t> hitSet;
    std::shared_ptr<std::vector<uint16_t>> steps;
    AreaPartition areas_;
    std::vector<CellRect> allRects_;
    std::set<int> dirtyAreas;
    std::set<int> errorAreas;
    std::vector<std::shared_ptr<glint::Texture2D>> gridTextures;
    glint::Vector2Int boardSize_{0, 0};
    float boardInitScale_ = 1.f;
    float zoomLargeScale_ = 1.f;
    float imageRatio = 1.f;
    bool isComplete = false;
    bool canFillAnywhere = false;
    bool inited_ = false;
    bool isAnimating_ = false;
    // The timed replay is placing: nothing recorded, one board upload per frame.
    bool placingReplay = false;

    std::shared_ptr<glint::Mesh> diaMesh;
    float meshScale_ = 1.f;
    std::shared_ptr<glint::Texture2D> stateTexture_;
    std::shared_ptr<glint::Texture2D> colourTexture_;
    std::vector<Fade> fades;
    PrimitiveRules::CellRange visible_;
    std::vector<glint::Matrix4x4> positionsBuffer_;
    std::unique_ptr<Replay> replay;
    std::vector<std::shared_ptr<AreaFillRun>> areaFills;
    std::mt19937 random{std::random_device{}()};
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace glintwork
