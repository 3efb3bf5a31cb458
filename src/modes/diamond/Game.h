#pragma once
// The diamond mode's controller: one component on the game screen. It opens a picture, builds
// the board from it, runs the peel / zoom / place loop, keeps progress and rewards, and saves
// into the picture's record when the player leaves.
//
//   Game::instance->InitGame(pic);     // the page shell, after it showed the loading overlay
//   ...                                // touches arrive through the gesture detector
//   Game::instance->QuitGame();        // the back button, when Back() declined the key
//
// Two coordinate systems: pixel cells (texture texels, y up) and diamond cells, the same grid
// turned by half a turn: diamond (x, y) = pixel (w-1-x, h-1-y). Areas are addressed by
// (column, band) and by index band + column * w.
//
// The methods are split over several files by concern: Game.cpp (life cycle, opening),
// GameBoard.cpp (board build), GamePlay.cpp (peel, zoom, place), GameTouch.cpp (gesture
// handlers), GameProgress.cpp (progress, rewards, completion), GameSave.cpp (saving, leaving),
// GameWrong.cpp (wrong placements), GameTools.cpp (fill tool, hints, video).
#include "data/Services.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "modes/diamond/IDiamond.h"
#include "modes/diamond/IDiamondBoard.h"
#include "modes/diamond/ItemInfo.h"
#include "modes/diamond/ui/ItemColor.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace glint {
class AudioSource;
class Camera;
class Tween;
class Material;
class MeshRenderer;
class Routine;
class Text;
class Texture2D;
class Transform;
}  // namespace glint

namespace glintwork {

class DiamondObject;
class GameTopBar;
class GestureDetector;
class PaletteList;
class Pic;
struct DiamondTemplate;

// Colours as map keys, compared whole.
struct ColorLess {
    bool operator()(const glint::Color& a, const glint::Color& b) const {
        if (a.r != b.r)
            return a.r < b.r;
        if (a.g != b.g)
            return a.g < b.g;
        if (a.b != b.b)
            return a.b < b.b;
        return a.a < b.a;
    }
};
struct Vector2IntLess {
    bool operator()(const glint::Vector2Int& a, const glint::Vector2Int& b) const {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

// The next area to peel and its distance; NONE when there is none.
struct NextPeel {
    static constexpr int NONE = INT_MAX;
    glint::Vector2Int area{0, 0};
    int distance = NONE;
};

class Game : public glint::Component,
             public ItemColor::OnColorItemClickListener,
             public IDiamondGame,
             public IItemCountView {
public:
    class TouchHandler2;  // gestures while playing (GameTouch.cpp)
    class TouchHandler;   // gestures in free view (GameTouch.cpp)

    static inline Game* instance = nullptr;
    static constexpr int NO_HIGHLIGHT = -1;
    static constexpr float minScale = 0.8f;
    static constexpr float maxScale = 40.f;

    // ---- References set when the game screen is built ----------------------------------------
    glint::Transform* combineMeshesContainer = nullptr;
    glint::MeshRenderer* boardRenderer = nullptr;  // its parent is the board root
    std::shared_ptr<glint::Material> boardMaterial;
    glint::Transform* container = nullptr;
    glint::Transform* pen = nullptr;  // its parent is the pen holder
    glint::Transform* penDiamond = nullptr;
    glint::AudioSource* audioPaintDown = nullptr;
    glint::AudioSource* audioWrong = nullptr;
    glint::AudioSource* audioSuccess = nullptr;
    glint::AudioSource* audioComplete = nullptr;
    glint::AudioSource* audioBgm = nullptr;
    glint::AudioSource* audioEraser = nullptr;
    glint::AudioSource* audioUseProp = nullptr;
    PaletteList* scrollList = nullptr;  // the palette list
    glint::GameObject* scrollScrim = nullptr;
    GestureDetector* gestureDetector = nullptr;
    glint::Text* labelFill = nullptr;
    glint::Transform* cube = nullptr;
    glint::Transform* cubes = nullptr;
    glint::MeshRenderer* snapshotRenderer = nullptr;
    GameTopBar* gameTopBar = nullptr;
    // Builds the colour-done animation under a swatch (its two callbacks as the controller sets them).
    std::function<glint::GameObject*(glint::GameObject* parent, std::function<void()> onHide,
                                     std::function<void()> onDone)>
        colorCompleteAnimationTemplate;

    // ---- Picture and palette -------------------------------------------------------------------
    std::shared_ptr<Pic> pic;
    std::unique_ptr<ItemInfo> itemInfo;
    glint::Vector2Int boardSize{0, 0};
    std::shared_ptr<glint::Texture2D> currentTexture;
    std::vector<glint::Color> allColors;
    std::vector<glint::Color> allColorsImmutable;
    int allColorsCount = 0;
    std::map<glint::Color, int, ColorLess> colorCountDict;
    std::map<glint::Color, int, ColorLess> colorCurrentCountDict;
    std::set<glint::Color, ColorLess> doneColors;
    std::vector<glint::Color> currentColors;
    std::vector<glint::Color> currentColorsImmutable;
    int currentSelectIndex = 0;
    glint::Color currentColor{0, 0, 0, 0};
    std::vector<glint::Color32> indexColors;
    std::vector<glint::Color32> highlightMaskColors;
    std::vector<float> colorRandoms;

    // ---- Board textures (w x h, Alpha8, point, clamped) ----------------------------------------
    std::shared_ptr<glint::Texture2D> indexTexture;
    std::shared_ptr<glint::Texture2D> stateTexture;
    std::shared_ptr<glint::Texture2D> errorStateTexture;  // fill-anywhere only, diamond coordinates
    std::shared_ptr<glint::Texture2D> highlightMaskTexture;
    std::shared_ptr<glint::Texture2D> coverTintMaskTexture;

    // ---- Areas, zoom, board transform ----------------------------------------------------------
    glint::Vector2Int currentArea{0, 0};
    glint::Rect currentRect{0, 0, 0, 0};
    int currentPeelIdx = 0;
    std::set<int> hasPeeledList;
    std::set<int> newPeeledList;
    std::set<int> peelSet;
    float boardInitScale = 1.f;
    float zoomLargeScale = 1.f;
    float sparkInitScale = 5.f;
    int lodSmallSizeThreshold = 80;
    int lod = 0;
    float planeHalfWidth = 0.f;
    int combineMeshPerCount = 0;
    glint::Camera* cam = nullptr;
    glint::Transform* camOriginTransform = nullptr;

    // ---- Input and transition flags ------------------------------------------------------------
    bool inited = false;
    bool isPlaying = false;
    bool enableTouch = false;
    bool busy = false;
    bool canTap = true;
    bool moving = false;
    bool singleFingerPanEnable = true;
    glint::Routine* pendingAction = nullptr;
    std::shared_ptr<TouchHandler2> _touchHandler2;
    bool colorScrollInited = false;
    std::array<float, 2> toolStartAnchorY{0, 0};

    // ---- Rewards, tools, tutorial, saving ------------------------------------------------------
    float preProgress = 0.f;
    float startProgress = 0.f;
    float lastRewardProcess = 0.f;
    int rewardCoinCount = 0;
    int fillCount = 3;
    int extraFillCount = 0;
    bool hasUsedTool = false;
    bool trackUseTool = false;
    bool isFreeUseTool = false;
    int usedPropCount = 0;
    int64_t lastPropUseTime = 0;
    bool hideFillTutorial = false;
    std::map<glint::Vector2Int, int, Vector2IntLess> wrongCounts;
    // The order areas were first entered into wrongCounts (ZoomWrongArea takes the first).
    std::vector<glint::Vector2Int> wrongCountsOrder;
    bool isTutorialMode = false;
    glint::Vector2Int tutorialPoint{20, 13};
    std::array<glint::Vector2Int, 3> tutorialPoints{{{21, 14}, {20, 14}, {19, 14}}};
    int tutorialArea = 81;
    glint::Routine* tutorialRoutine = nullptr;
    bool isChange = false;
    bool savable = false;
    bool hasTrackGameEnd = false;
    bool hasShowRate = false;
    bool hasShowStitchTutorial = false;
    bool isFillAnimationEnable = false;
    bool showInterstialWhenZoom = false;
    int selectColorHintShowCount = 0;
    glint::Routine* selectColorRoutine = nullptr;
    glint::Routine* toolsHintRoutine = nullptr;
    std::string shareFileName, sharePlatform;
    std::unique_ptr<IDiamondBoard> diamondBoard;
    std::unique_ptr<IDiamond> diamond;
    // Set while an opening runs: a second InitGame is ignored.
    bool opening = false;

    // ---- Read-only properties ------------------------------------------------------------------
    int doneCount() const { return int(doneColors.size()); }
    bool isDone() const { return inited && doneCount() >= allColorsCount; }
    float imageRatio() const { return boardSize.x > 0 ? float(boardSize.y) / float(boardSize.x) : 1.f; }
    bool small() const { return boardSize.x <= lodSmallSizeThreshold; }
    glint::Transform* boardTransform() const;
    bool shouldShowPen() const;

    // ---- Life cycle and opening (Game.cpp) -----------------------------------------------------
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;
    // Quitting or pausing the app saves an open picture with changes.
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    // Starts opening pic on the frame loop and returns at once.
    void InitGame(std::shared_ptr<Pic> pic);
    void EnableTouch(bool enable);
    void DisableTouch();
    void EnableTouchDelay();
    void SetPenActive(bool active);
    void PlayAudio(glint::AudioSource* source);
    void SetTableShowBg(bool showBg);
    glint::Color GetCurrentColor() const { return currentColor; }
    void UpdateBannerState() {}
    void Reset();
    void ClearPic();
    // The opening's task; InitGame starts it.
    glint::Task<void> OpenPicture(std::shared_ptr<Pic> pic);

    // ---- Board construction (GameBoard.cpp) ----------------------------------------------------
    // Throws std::runtime_error with a short reason when the picture cannot be played.
    void InitGame(std::shared_ptr<glint::Texture2D> t);
    static glint::Color RectifyColor(glint::Color c);
    glint::Color GetPixel(int x, int y) const override;
    void InitStateTextures();
    void UpdatePeelArea(glint::Vector2Int offset);
    void SetHighLightIndex(int index);
    int OriginIndex(int index) const;
    glint::Vector3 GetDiamondPosition(int x, int y) const;
    void SetDone(bool animate);
    void ChangeSparkScale(float scale);

    // ---- Play loop (GamePlay.cpp) --------------------------------------------------------------
    bool Tap(glint::Vector2 screenPoint);
    void TryPeel(glint::Vector2 screenPoint);
    bool FindBoardCellPos(glint::Vector2 screenPoint, glint::Vector2Int& pos) const;
    void Peel(glint::Vector2Int areaPos);
    void ZoomCurrentRect();
    void ZoomBack(bool force, std::function<void()> doneAction, bool showInterstitial);
    NextPeel FindNextPeel() const;
    bool Back();
    void EnterBuildMode();
    void ScheduleShowZoomBackTutorial();
    void CancelZoomBackTutorial();
    void OnPinchSmall();
    void HideFillTutorial();
    bool IsFillable(int x, int y) const;
    void OnColorItemClick(int index) override;
    void AutoSelectNextInRect(int preIdx);
    void OnForcepsOn();
    void InitScrollList();
    float OnWidthItem(int index) const {
        (void)index;
        return 162.f;
    }

    // ---- Touch handlers and board transform (GameTouch.cpp) ------------------------------------
    void SetupFreeDragTouchHandler();
    void ResetBoardTransform(float scale);
    void ResetGameBoardTransform(bool animate);

    // ---- Progress, rewards, completion (GameProgress.cpp) --------------------------------------
    static int GetRewardCount(int size);
    static int GetRewardCountNew(int size);
    static int GetPartRewardCount(int size, int idx);
    static int GetPartRewardCountNew(int size, int idx);
    int GetPartRewardCount(float progress, float& lastProcess, int size, bool force);
    int GetTotalRewards() const;
    void UpdateProgress();
    void UpdateProgressBar(float progress);
    float CalculateProgress(glint::Color color) const;
    void OnFillItem(int index, glint::GameObject* item);
    void OnDiamondCountChanged(glint::Color color, glint::Vector2Int pos, int delta, bool wrong, bool batch) override;

    // ---- Saving and leaving (GameSave.cpp) -----------------------------------------------------
    void SaveState(std::function<void()> action, bool updatePicOnly);
    void QuitGame();
    std::string GetSnapshotPath() const;
    int GetDiamondChangeCount() const;
    bool IsSavable() const { return savable; }
    void TestChangeSavable();

    // ---- Wrong placements (GameWrong.cpp) ------------------------------------------------------
    void UpdateErrorDict() override;
    void UpdateWrongLabel(int delta, bool total);
    int GetErrorCount(glint::Vector2Int area) const override;
    void ZoomWrongArea();
    void ClearCurrentAreaErrors();

    // ---- Fill tool, hints, video (GameTools.cpp) -----------------------------------------------
    void OnToolFillClick();
    void UpdateItemCountUI();
    // The wallet tells every change of its fill-tool charges.
    void UpdateItemCount(int count) override;
    void ScheduleSelectColorHint();
    void ScheduleToolsHint();
    void CancelHints();
    // The app's one way to a rewarded video. rewardAction is required.
    static void ShowVideo(const std::string& placementId, std::function<void()> rewardAction,
                          std::function<void()> skipRewardAction);
    static void Vibrate();

    // ---- What the diamond layer reads (IDiamondGame) -------------------------------------------
    glint::Transform* BoardTransform() override { return boardTransform(); }
    glint::Transform* Container() override { return container; }
    glint::Transform* CombineMeshesContainer() override { return combineMeshesContainer; }
    const std::vector<glint::Color>& AllColorsImmutable() const override { return allColorsImmutable; }
    glint::Color CurrentColor() const override { return currentColor; }
    bool IsTutorialMode() const override { return isTutorialMode; }
    bool ShowInterstialWhenZoom() const override { return showInterstialWhenZoom; }
    bool IsDone() const override { return isDone(); }
    glint::Component* RoutineHost() override { return this; }
    glint::Transform* BoardMeshTransform() override;
    glint::Camera* ShareVideoCamera() override { return shareVideoCamera; }
    // Made on first use.
    std::shared_ptr<glint::Texture2D> WaterMarkTexture() override;

    // ---- Sharing and the fill replay (GameShare.cpp) -------------------------------------------
    // The camera that renders the board alone for the share video, and the video's watermark
    // (made by WaterMarkTexture).
    glint::Camera* shareVideoCamera = nullptr;
    std::shared_ptr<glint::Texture2D> waterMark;
    // The finished picture's share buttons: the share sheet when the replay is on, else an image.
    void Share(const std::string& platform);
    // An image (true) or the replay video (false) to platform ("Gallery", "Ins", "Fb").
    void Share(const std::string& platform, bool isImage);
    // Captures the file and hands it to the device bridge.
    void DidShare(bool isImage);
    // The video progress dialog's cancel.
    void CancelGenerateVideo();
    // The replay again after seconds (a cancelable delayed action).
    void ReplayLater(float seconds);
    // Names the next share file (shareFileName) and gives its path in the cache folder.
    std::string ShareFilePath(bool isImage);
    // The running capture was stopped by the player (not a failure to tell).
    bool shareCancelledByPlayer = false;
    void AnimateFill(std::function<void()> doneAction) override;
    // The replay-type switch: the replay again, 0.1 s later, in the new order.
    void RestartAnimation();

    // ---- Game.cpp helpers ----------------------------------------------------------------------
    glint::GameObject* PenHolder() const;
    // Quitting or pausing the app: an open picture with changes is saved.
    void SaveOnLeavingApp();
    glint::Routine TouchAfter(double seconds, bool clearPending);
    glint::Routine HideBlockerAfter(double seconds);
    // A failed opening: logged, the controller left with no picture, the player sent back with a
    // short message; the loading overlay and the touch blocker never stay up.
    void FailOpening(const std::string& reason);
    glint::Task<void> openTask;
    // Made and installed where the handler's class is defined (GameTouch.cpp).
    std::shared_ptr<TouchHandler2> NewTouchHandler2();
    void InstallTouchHandler2();
    void ResetTouchHandler2();

    // ---- GameBoard.cpp helpers -----------------------------------------------------------------
    // Palette number of each colour of allColorsImmutable.
    std::unordered_map<uint32_t, int> paletteNumbers;
    // The saved placements handed to the layer (its live record from then on).
    std::shared_ptr<std::vector<uint16_t>> steps;
    int PaletteNumber(glint::Color c) const;
    static std::shared_ptr<glint::Texture2D> NewMask(int w, int h);

    // ---- GamePlay.cpp helpers ------------------------------------------------------------------
    // The pen holder's delayed hiding after a placement or the end of a drag.
    glint::Routine* penHideRoutine = nullptr;
    void ShowPenForPlacement();
    void HidePenLater();
    bool PenHolderShowing() const;
    // The world point where a ray from the game camera through a screen point hits anything.
    bool RayHit(glint::Vector2 screenPoint, glint::Vector3& point) const;
    // Diamond cell under a world point on the board; false when off the board.
    bool DiamondCellAt(glint::Vector3 worldPoint, glint::Vector2Int& diamondCell) const;
    bool TweezersOn() const;
    bool SlideCellsFilled() const;
    void OnZoomInDone();
    void OnZoomBackDone(bool force, NextPeel next, const std::function<void()>& doneAction, bool showInterstitial);
    void TapTutorialAfterPlace(glint::Vector2Int diamondCell);
    void TapTutorialAfterRemove();
    // Counts zooms started; a zoom's completion that a later zoom overtook leaves the flags to it.
    int zoomGeneration = 0;

    // ---- GameTouch.cpp helpers -----------------------------------------------------------------
    // The free view's board tilt and the board's way back to rest.
    std::shared_ptr<glint::Tween> boardTween;

    // ---- GameProgress.cpp helpers --------------------------------------------------------------
    // Per report: the success sound played, a colour of the area finished; shared with what the
    // report schedules.
    struct ReportFlags {
        bool successPlayed = false;
        bool colorFinished = false;
    };
    // The opening whose first progress was reported: the attribution event goes once per opening.
    const ItemInfo* firstProgressOpening = nullptr;
    const Pic* firstProgressPic = nullptr;
    int RewardParts() const;
    int PaidParts() const;
    bool IsCorrectlyFilled(int x, int y) const;
    glint::RectInt ClampedCurrentRect() const;
    void FinishColorInArea(glint::Color c, const std::shared_ptr<ReportFlags>& flags);
    void FinishArea(bool fromAreaFill);
    void FinishPicture(bool open);
    void OnRewardClosed(bool usedTool);
    void BobPen();
    glint::Routine RunAfter(float seconds, std::function<void()> action);

    // ---- GameSave.cpp helpers ------------------------------------------------------------------
    // Back to the created state: no picture, no board, empty tables.
    void ResetPictureState();
    // The layer's record cut to each occupied, correct cell once at its latest placement.
    std::vector<uint16_t> CompactedSteps() const;
    // Set when the last SaveState could not write (the player was told).
    bool lastSaveFailed = false;

    // ---- GameWrong.cpp helpers -----------------------------------------------------------------
    glint::Routine* forcepsOffRoutine = nullptr;
    void NoteWrongArea(glint::Vector2Int area);

    // ---- GameTools.cpp helpers -----------------------------------------------------------------
    glint::Routine SelectColorHint();
    glint::Routine ToolsHint();
    int EmptyCellsInCurrentRect() const;
};

}  // namespace glintwork
