#pragma once
// The cross-stitch controller's decisions without a scene: camera sizes and the preview's
// opacity, camera moves, which drags paint and which pan, the colours offered after the view
// changed, the next colour once one is finished, the bomb, part rewards, interstitial pacing,
// Back and the rate prompt. StitchGame feeds in the board, the palette and the platform through
// IStitchPlayHost and applies the answers to the camera and the HUD.
//
//   play.Open({.width = 60, .tutorial = false, ...});
//   play.OnPan(pivot, offset);          // a drag step
//   play.OnProgressChange(0.4f, 0.7f, false);

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

// The orthographic sizes of one picture on one screen (half the visible height, world units; a
// cell is 0.01 units).
struct StitchCameraSizes {
    static constexpr float PREVIEW_MAX_ALPHA = 0.8f;
    static constexpr float TOLERANCE = 0.1f;

    float maxOrthSize = 1.f;
    float minOrthSize = 1.f;
    float fitWidthOrthSize = 1.f;
    float previewOrthSize = 1.f;

    static StitchCameraSizes For(int textureWidth, float aspect);
    // 0 below previewOrthSize, else maxOrthSize..previewOrthSize mapped onto 0.8..0.
    float PreviewAlpha(float size) const;
    bool AtFullView(float size) const;
    bool FullyZoomedIn(float size) const;
};

// What the rules read of the board, the palette, the wallet and the platform, and what they ask
// them to do.
class IStitchPlayHost {
public:
    virtual ~IStitchPlayHost() = default;

    // ---- board
    virtual bool BoardBusy() const = 0;
    virtual bool BombArmed() const = 0;
    virtual float BoardProgress() const = 0;
    virtual int BoardCells() const = 0;
    virtual glint::Color32 HighlightColor() const = 0;
    virtual float ColorProgress(glint::Color32 c) const = 0;
    // The colours worth offering for the current view (Stitch.GetVisibleColors).
    virtual std::vector<glint::Color32> VisibleColors() const = 0;
    // Stitch.Tap at the board point under a screen point; nothing when it misses the board.
    virtual std::optional<bool> TapBoard(glint::Vector2 screen) = 0;
    virtual void SetHighlightColor(glint::Color32 c) = 0;
    virtual void ArmBomb() = 0;
    virtual void CancelBomb() = 0;

    // ---- palette (the diamond mode's colour list and its swatches)
    virtual void SetPaletteCount(int count) = 0;
    // Every swatch on screen shows its colour's progress.
    virtual void RefreshSwatchProgress() = 0;
    // The last selected swatch shows progress.
    virtual void ShowSelectedProgress(float progress) = 0;
    virtual void ClearSwatchSelection() = 0;
    // The last-selected index is index and its swatch, when on screen, is marked selected.
    virtual void MarkSwatchSelected(int index) = 0;
    // The swatch showing c is pressed (it selects its colour through OnColorItemClick); false when
    // none is on screen.
    virtual bool PressSwatch(glint::Color32 c) = 0;

    // ---- wallet, adverts, clock
    virtual int Bombs() const = 0;
    virtual void TakeBomb() = 0;
    virtual bool VideoAvailable() const = 0;
    virtual void ShowVideo(std::function<void()> reward) = 0;
    virtual int64_t NowMs() const = 0;
    virtual bool InterstitialAllowed() const = 0;
    virtual bool InterstitialAvailable() const = 0;
    virtual void ShowInterstitial() = 0;

    // ---- HUD and tutorial
    // The fit button's state: true shows the zoom-out state.
    virtual void ShowFitState(bool scaleDown) = 0;
    virtual void BombArmedLook(bool armed) = 0;
    virtual void HideBombPopup() = 0;
    virtual void ShowBombPopup() = 0;
    // The tutorial's pan step is over: the fit button shows and the ZOOM_BACK step follows.
    virtual void PanStepDone() = 0;
    // The pan step starts 0.16 s after the tutorial colour is finished.
    virtual void StartPanStepLater() = 0;
    virtual float ScreenWidth() const = 0;
};

class StitchPlay {
public:
    // Screen pixels a pan must cover in the tutorial's pan step: min(500, width / 4).
    static constexpr int PAN_LIMIT = 500;
    static constexpr int64_t INTERSTITIAL_GAP_MS = 120000;
    static constexpr int QUIT_INTERSTITIAL_SECONDS = 30;
    static constexpr float ZOOM_SECONDS = 0.24f;
    static constexpr float SWATCH_WIDTH = 162.f;
    static constexpr float TUTORIAL_BOMB_ZOOM = 1.25f;
    // The colour the tutorial asks for.
    static constexpr glint::Color32 TUTORIAL_COLOR{173, 124, 255, 255};

    struct Camera {
        glint::Vector3 position{0, 0, -1};
        float size = 1.f;
    };

    explicit StitchPlay(IStitchPlayHost& host) : host_(host) {}

    // ---- state, as the controller's fields
    StitchCameraSizes sizes;
    Camera camera;
    glint::Vector3 startPosition{0, 0, -1};
    glint::Vector3 lastTapZoomPosition{0, 0, -1};
    glint::Vector3 camPosBeforePan{0, 0, -1};
    int pictureWidth = 0;
    std::vector<glint::Color32> colorList;
    glint::Color32 lastSelectColor{0, 0, 0, 0};
    bool inited = false;
    bool touchable = false;
    bool isTutorialMode = false;
    bool isPannable = true;
    bool isChange = false;
    bool hasUsedTool = false;
    bool hasTrackGameEnd = false;
    bool panning = false;
    bool moving = false;
    bool trackPanDistance = false;
    glint::Vector2 panDelta{0, 0};
    // The tutorial step shown after the next finished zoom (the mask's Step; 0 = none).
    int pendingTutorialStep = 0;
    float preProgress = 0.f;
    float lastRewardProcess = 0.f;
    int64_t lastShowInterstitialTime = 0;
    // Set when the player went to the tutorial's pan step.
    bool panStepStarted = false;

    // ---- opening and the camera
    static float CameraShift(float bannerHeight, float screenHeight, float maxOrthSize, float aspect, bool bannerShown);
    // Part rewards already paid when a picture opens at progress.
    static float LastRewardProcess(float progress, int parts);
    // The board's colours offered at opening: every unfinished one, or the tutorial colour alone.
    std::vector<glint::Color32> OpeningColors(const std::vector<glint::Color32>& boardColors) const;
    void ResetCamera();
    // A camera move by a pinch (scale) or drag (offset in screen pixels); the pivot is not used.
    void Move(glint::Vector2 offset, float scale, float screenWidth);
    // Where the fit tool goes: the start at full view (scaleDown) or the last tap-zoom point.
    Camera FitTarget(bool scaleDown) const;
    // A tap-zoom's target around a board world point.
    Camera TapZoomTarget(glint::Vector2 worldHit);

    // ---- touches
    // What a tap does.
    enum class TapAction { None, TapZoom, Fill };
    TapAction TapDecision() const;
    // Stitch.Tap through the host; spends a bomb when one started.
    bool TryFill(glint::Vector2 screen);
    // A drag step; noFill: touches off or the bomb armed (a drag then always pans).
    void OnPan(glint::Vector2 pivot, glint::Vector2 offset);
    // The end of a drag; true when the view moved and the palette was refreshed.
    bool OnPanEnd(bool overUi);
    void CheckPanDistance();

    // ---- colours
    void OnColorItemClick(int index);
    void ReInitScrollList();
    void AutoSelectNext();

    // ---- bomb
    enum class BombAction { Used, Video, Nothing };
    BombAction OnToolBombClick(bool editor);
    void UseBomb();
    void OnCancelBombClick();

    // ---- progress and rewards
    struct Reward {
        int coins = 0;
        bool complete = false;
    };
    // The palette after a fill and the coins now due (0: none).
    Reward OnProgressChange(float currentProgress, float totalProgress, bool batchChange);
    // After a reward dialog closed: an interstitial when allowed and not too soon.
    bool CheckShowInterstitial();
    // Leaving after seconds of play: an interstitial from 30 s on (not in the tutorial).
    bool QuitShowsInterstitial(int seconds) const;
    // The rate prompt after a finished picture.
    static bool ShouldAskRate(bool isDone, bool tutorial, bool hasShowRate, bool isFirstRate, int completeCount,
                              int hasClickRate);

    // ---- Back
    enum class BackAction { Ignore, ZoomOut, Leave };
    BackAction Back(bool complete) const;

private:
    IStitchPlayHost& host_;
    static int IndexOf(const std::vector<glint::Color32>& list, glint::Color32 c);
};

}  // namespace glintwork
