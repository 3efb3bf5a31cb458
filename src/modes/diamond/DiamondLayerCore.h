#pragma once
// What the two diamond layers share: the cut of the picture into areas, the hit set and the
// placement record, saved progress shown again, the fill tool's wave, the zoom between the whole
// picture and one area, and the share capture (a square image of the board, or the fill replay
// recorded as a video). A layer says how a diamond is shown, how its replay runs, what Dispose
// takes away and, where its diamonds are not scene objects, what the capture camera must draw.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/DiamondRules.h"
#include "modes/diamond/IDiamond.h"

#include <array>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace glint {
class Texture2D;
}  // namespace glint

namespace glintwork {

class Coroutines;
class IDiamondBoard;

class DiamondLayerCore : public IDiamond {
public:
    ~DiamondLayerCore() override;
    DiamondLayerCore(const DiamondLayerCore&) = delete;
    DiamondLayerCore& operator=(const DiamondLayerCore&) = delete;

    void Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
              std::shared_ptr<glint::Texture2D> errorStateTexture, std::shared_ptr<std::vector<uint16_t>> steps,
              bool isFillAnimationEnable, bool isComplete, bool showBanner, bool canFillAnywhere, float& initScale,
              float& zoomScale) override;
    void Dispose() override;
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return steps; }
    void Plant(int x, int y, bool isWrong) override;
    void PlantArea(glint::Rect bound) override;
    bool IsOccupied(int x, int y) const override;
    bool IsAreaAllFill(glint::Vector2Int offset) const override;
    glint::Rect CalculateRect(glint::Vector2Int offset) const override;
    glint::Vector2Int GetCellCounts() const override;
    glint::Vector2Int FindAreaOffset(glint::Vector2Int cellPosition) const override;
    void CancelAnimate() override;
    void ZoomIn(glint::Rect area, std::function<void()> callback) override;
    void ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) override;
    void Snapshot(const std::string& path, glint::RectTransform* watermark,
                  std::function<void(bool cancelled)> callback) override;
    // The layer's own replay (through the controller) recorded frame by frame.
    void RecordVideo(const std::string& path, glint::RectTransform* watermark,
                     std::function<void(float)> onProgressChange,
                     std::function<void(bool cancelled)> callback) override;
    void CancelRecord() override;

    // The key of a cell in the occupied set.
    static int64_t GetHitId(int x, int y) { return HitKey(x, y); }

    // State the controller, the tests and the measurements read.
    bool inited() const { return inited_; }
    bool isAnimating() const { return isAnimating_; }
    float boardInitScale() const { return boardInitScale_; }
    float zoomLargeScale() const { return zoomLargeScale_; }
    glint::Vector2Int boardSize() const { return boardSize_; }
    const AreaPartition& areas() const { return areas_; }
    const std::vector<CellRect>& allRects() const { return allRects_; }
    std::vector<CellRect> dirtyRects() const;
    std::vector<CellRect> errorRects() const;
    // The column and band border textures of the last Init.
    const std::vector<std::shared_ptr<glint::Texture2D>>& gridTextures() const { return gridTextures_; }
    // Area fills still stepping.
    int runningAreaFills() const;

protected:
    DiamondLayerCore(IDiamondGame* game, IDiamondBoard* diamondBoard, std::array<DiamondTemplate, 2> diamondTemplates,
                     SparkTemplate sparkTemplate, glint::Transform* penTransform);

    // One diamond to show at diamond cell (x, y), picture pixel (px, py).
    struct Placement {
        int x, y, px, py;
        bool isWrong;
        glint::Color colour;
        // A flare goes with it.
        bool sparkle;
        // When its growth began and how long it lasts (the instanced layer's fade).
        double growStart;
        float growSeconds;
    };
    // Shows the diamond; returns the board-local point the pen moves to.
    virtual glint::Vector3 ShowDiamond(const Placement& p) = 0;
    // Init, once the picture's size is known and before the areas are cut.
    virtual void PreparePicture() {}
    // Init, at its end, before the layer counts as set up.
    virtual void FinishInit() {}
    // Dispose, before the containers are emptied.
    virtual void DisposeLayer() {}
    // Once the zoom into an area has arrived (the layer is still alive).
    virtual void ZoomedIn() {}
    // Around the capture camera's render of a video frame, which comes after the frame's own
    // rendering: draws that last only one frame are queued again before and dropped after.
    virtual void BeforeCaptureRender() {}
    virtual void AfterCaptureRender() {}
    // Whether a recording has run longer than the layer's longest replay can last, frames and
    // seconds after it began; a replay restarted under it would otherwise never end it.
    virtual bool RecordOutlasted(int frames, double seconds) const;

    // Records, marks and shows one diamond and tells the controller.
    void AddDiamond(int x, int y, bool batch, bool updatePen, bool isWrong, glint::Color c, double growStart = 0,
                    float growSeconds = 0);
    // A sparkle under parent: it flares up turning, then destroys itself, or with keep hides and
    // waits for whoever empties its parent. The caller places it.
    glint::GameObject* CreateSparkle(glint::GameObject* parent, float scale, bool keep) const;
    // Destroys the placed diamonds and the merged meshes.
    void EmptyContainers();
    void StopAreaFills();
    int AreaIndexOf(int px, int py) const;
    // The board-local centre of diamond cell (dx, dy), just above the board.
    glint::Vector3 CellCentre(int dx, int dy) const;
    glint::Rect ToRect(const CellRect& r) const;
    // The engine's clock in seconds (0 without an engine).
    static double Now();
    // How long a placed diamond grows into place.
    static constexpr float GROW_SECONDS = 0.3f;

    IDiamondGame* game;
    IDiamondBoard* diamondBoard;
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
    std::set<int> dirtyAreas;  // indexes into allRects_
    std::set<int> errorAreas;
    std::vector<std::shared_ptr<glint::Texture2D>> gridTextures_;
    glint::Vector2Int boardSize_{0, 0};
    float boardInitScale_ = 1.f;
    float zoomLargeScale_ = 1.f;
    float imageRatio = 1.f;
    bool isComplete = false;
    bool canFillAnywhere = false;
    bool inited_ = false;
    bool isAnimating_ = false;
    // Set while a replayed cell is placed: not recorded, the board uploaded once per frame.
    bool placingReplay = false;
    // Diamonds the running replay has placed (the share video's progress).
    int currentAnimateDiamondCount = 0;

    // Cleared when the layer goes, so late tween ends do not reach it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

private:
    struct AreaFillRun;
    struct CaptureShared;
    struct CaptureTarget;
    void BuildAreas();
    void ReplaySavedProgress(const std::shared_ptr<glint::Texture2D>& stateTexture,
                             const std::shared_ptr<glint::Texture2D>& errorStateTexture);
    glint::Routine RunAreaFill(std::shared_ptr<AreaFillRun> run, std::vector<FillAnimationData> entries);
    void Transition(glint::GameObject* target, float duration, std::function<void()> done);
    // What runs a new capture; null (logged, callback(true)) while another runs or nothing can.
    glint::Component* CaptureHost(const char* what, const std::function<void(bool)>& callback) const;
    // Where the capture square lies and how big it is; false (logged) when nothing can be shot.
    bool CaptureSquare(bool isVideo, glint::Vector2& corner, int& size) const;
    glint::Routine RunSnapshot(std::shared_ptr<CaptureShared> run, std::string path, glint::Vector2 corner, int size,
                               std::function<void(bool)> callback);
    glint::Routine RunRecord(std::shared_ptr<CaptureShared> run, std::unique_ptr<CaptureTarget> target,
                             std::function<void(float)> onProgressChange, std::function<void(bool)> callback);

    std::vector<std::shared_ptr<AreaFillRun>> areaFills;
    // The capture running now (one at a time), held by its routine; its flags are shared with
    // the encoder thread.
    std::weak_ptr<CaptureShared> capture_;
};

}  // namespace glintwork
