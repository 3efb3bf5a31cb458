/*
 * Turns drags, taps, colour picks and fills into camera moves, palette updates and bomb or reward
 * decisions, reaching the board, HUD and platform through host_. A drag runs from OnPan to
 * OnPanEnd: its first step settles whether it paints or pans, and a pan that moved the view ends
 * by rebuilding colorList. After a fill, OnProgressChange updates the palette and works out the
 * coins due. The host's palette mirrors colorList by index, so code here that changes the list
 * reports the new count before selecting by index. Until inited is set, taps, palette refreshes
 * and progress changes do nothing.
 */
#include "modes/stitch/StitchPlay.h"

#include "modes/diamond/RewardRules.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Color32;
using glint::Vector2;
using glint::Vector3;

namespace {

constexpr int TOOL_STEP = 3;  // mask::Step::TOOL
constexpr float ONE_CELL_LEFT_TOLERANCE = 0.001f;
constexpr int RATE_COUNTS[] = {5, 10, 20, 30, 50};

}  // namespace

// ---------------------------------------------------------------- camera sizes

StitchCameraSizes StitchCameraSizes::For(int textureWidth, float aspect) {
    StitchCameraSizes s;
    // The negated test catches NaN as well as zero and negative values; the divisions below need a
    // positive aspect.
    if (!(aspect > 0.f))
        aspect = 1.f;
    // Width over aspect is the visible height, and half of that is the orthographic size. A
    // 60-cell picture at aspect 0.5 gets a fit size of 0.6, a maximum of 0.66, a minimum of 0.1
    // and a preview threshold of 0.25.
    s.fitWidthOrthSize = (float(textureWidth) / 100.f) / aspect * 0.5f;
    s.maxOrthSize = 1.1f * s.fitWidthOrthSize;
    s.minOrthSize = 0.1f / aspect * 0.5f;
    s.previewOrthSize = 0.25f / aspect * 0.5f;
    return s;
}

// The fade is linear between the two sizes: with a threshold of 0.25 and a maximum of 0.66, size
// 0.455 lies halfway and gives 0.4.
float StitchCameraSizes::PreviewAlpha(float size) const {
    if (size < previewOrthSize)
        return 0.f;
    const float span = previewOrthSize - maxOrthSize;
    if (std::fabs(span) < 1e-6f)
        return PREVIEW_MAX_ALPHA;
    return PREVIEW_MAX_ALPHA + (size - maxOrthSize) * (0.f - PREVIEW_MAX_ALPHA) / span;
}

bool StitchCameraSizes::AtFullView(float size) const {
    return std::fabs(size - maxOrthSize) < TOLERANCE;
}

bool StitchCameraSizes::FullyZoomedIn(float size) const {
    return std::fabs(size - minOrthSize) < TOLERANCE;
}

// ---------------------------------------------------------------- opening and camera

float StitchPlay::CameraShift(float bannerHeight, float screenHeight, float maxOrthSize, float aspect,
                              bool bannerShown) {
    if (!(bannerHeight > 0.f) || !bannerShown || !(screenHeight > 0.f))
        return 0.f;
    return bannerHeight / screenHeight * maxOrthSize * 2.f * aspect;
}

float StitchPlay::LastRewardProcess(float progress, int parts) {
    return RewardRules::MilestoneBelow(progress, parts);
}

std::vector<Color32> StitchPlay::OpeningColors(const std::vector<Color32>& boardColors) const {
    if (isTutorialMode)
        return {TUTORIAL_COLOR};
    std::vector<Color32> out;
    for (const Color32& c : boardColors)
        if (host_.ColorProgress(c) < 1.f)
            out.push_back(c);
    return out;
}

void StitchPlay::ResetCamera() {
    camera.position = startPosition;
    // Resetting this too makes FitTarget(false) zoom into the start point until the next tap-zoom
    // records another.
    lastTapZoomPosition = startPosition;
    camera.size = sizes.maxOrthSize;
}

void StitchPlay::Move(Vector2 offset, float scale, float screenWidth) {
    if (!isPannable)
        return;
    if (!(scale > 0.f))
        scale = 1.f;
    const float size = std::clamp(camera.size / scale, sizes.minOrthSize, sizes.maxOrthSize);
    if (screenWidth > 0.f && sizes.fitWidthOrthSize > 0.f) {
        // k is the world width the screen shows at this size: 60 cells at half the fit size give
        // 0.3 units, so a drag over half the screen moves the camera 0.15. Vertical offsets also
        // divide by the width because one scale serves both axes. Subtracting makes the picture
        // follow the finger.
        const float k = (float(pictureWidth) / 100.f) * (size / sizes.fitWidthOrthSize);
        camera.position.x -= offset.x * k / screenWidth;
        camera.position.y -= offset.y * k / screenWidth;
    }
    camera.size = size;
    // Between the two tests the button keeps its state. With a maximum of 2, sizes above 1.9 are
    // full view and sizes below about 1.82 are zoomed in.
    if (sizes.AtFullView(size))
        host_.ShowFitState(false);
    else if (sizes.maxOrthSize / size > 1.1f)
        host_.ShowFitState(true);
    if (trackPanDistance) {
        panDelta.x += offset.x;
        panDelta.y += offset.y;
    }
}

StitchPlay::Camera StitchPlay::FitTarget(bool scaleDown) const {
    if (scaleDown)
        return {startPosition, sizes.maxOrthSize};
    return {lastTapZoomPosition, sizes.minOrthSize};
}

StitchPlay::Camera StitchPlay::TapZoomTarget(Vector2 worldHit) {
    // Remembered so that FitTarget(false) can return here; z stays that of the start, as the hit
    // has only x and y.
    lastTapZoomPosition = {worldHit.x, worldHit.y, startPosition.z};
    const float size = sizes.minOrthSize * (pendingTutorialStep == TOOL_STEP ? TUTORIAL_BOMB_ZOOM : 1.f);
    return {lastTapZoomPosition, size};
}

// ---------------------------------------------------------------- touches

StitchPlay::TapAction StitchPlay::TapDecision() const {
    if (!inited || !touchable)
        return TapAction::None;
    if (sizes.AtFullView(camera.size))
        return isTutorialMode ? TapAction::None : TapAction::TapZoom;
    return TapAction::Fill;
}

bool StitchPlay::TryFill(Vector2 screen) {
    const bool armed = host_.BombArmed();
    if (isTutorialMode && armed)
        return false;
    const std::optional<bool> r = host_.TapBoard(screen);
    if (!r)
        return false;
    // Sticky: one successful tap sets it and later failures leave it set. A tap that misses the
    // board returns before this.
    isChange = isChange || *r;
    if (!*r)
        return false;
    // Armed over a filled cell the tap is an ordinary fill, which fails there: a success with the
    // bomb armed is the bomb going off.
    if (!armed)
        return true;
    // A bomb armed through a video while the wallet is empty costs nothing.
    if (host_.Bombs() > 0)
        host_.TakeBomb();
    hasUsedTool = true;
    host_.HideBombPopup();
    host_.BombArmedLook(false);
    return true;
}

// The first step chooses the mode for the whole drag: a successful fill under the pivot makes it
// paint, anything else makes it pan. That step's own offset is not applied to the camera. While
// painting, later steps that fill nothing do not turn the drag into a pan.
void StitchPlay::OnPan(Vector2 pivot, Vector2 offset) {
    const bool noFill = !touchable || host_.BombArmed();
    if (!panning) {
        camPosBeforePan = camera.position;
        panning = true;
        moving = noFill || !TryFill(pivot);
        return;
    }
    if (moving)
        Move(offset, 1.f, host_.ScreenWidth());
    else if (!noFill)
        (void)TryFill(pivot);
}

bool StitchPlay::OnPanEnd(bool overUi) {
    bool refreshed = false;
    if (moving && !overUi) {
        const float dx = camera.position.x - camPosBeforePan.x, dy = camera.position.y - camPosBeforePan.y,
                    dz = camera.position.z - camPosBeforePan.z;
        // Compares squared lengths: 1e-10 stands for a move of 0.00001 units, a thousandth of a
        // cell, so a pan that ends where it began leaves the palette alone.
        if (dx * dx + dy * dy + dz * dz >= 1e-10f) {
            ReInitScrollList();
            refreshed = true;
        }
    }
    camPosBeforePan = camera.position;
    CheckPanDistance();
    panning = false;
    return refreshed;
}

void StitchPlay::CheckPanDistance() {
    if (!trackPanDistance)
        return;
    // A 1080-pixel screen gives 270; the cap of 500 takes effect from 2000 pixels. panDelta sums
    // signed offsets, so dragging back and forth cancels out.
    const int limit = std::min(PAN_LIMIT, int(host_.ScreenWidth()) / 4);
    if (std::max(std::fabs(panDelta.x), std::fabs(panDelta.y)) > float(limit)) {
        trackPanDistance = false;
        host_.PanStepDone();
    }
}

// ---------------------------------------------------------------- colours

int StitchPlay::IndexOf(const std::vector<Color32>& list, Color32 c) {
    auto it = std::find(list.begin(), list.end(), c);
    return it == list.end() ? -1 : int(it - list.begin());
}

void StitchPlay::OnColorItemClick(int index) {
    if (index < 0 || index >= int(colorList.size()))
        return;
    lastSelectColor = colorList[size_t(index)];
    host_.SetHighlightColor(lastSelectColor);
}

void StitchPlay::ReInitScrollList() {
    if (!inited || host_.BoardProgress() >= 1.f)
        return;
    // Looked up before the list is replaced, to tell below whether the selected colour kept its
    // index.
    const int old = IndexOf(colorList, lastSelectColor);
    colorList = host_.VisibleColors();
    if (isTutorialMode) {
        const bool shown = IndexOf(colorList, TUTORIAL_COLOR) >= 0;
        colorList.clear();
        if (shown)
            colorList.push_back(TUTORIAL_COLOR);
    }
    host_.SetPaletteCount(int(colorList.size()));
    if (colorList.empty())
        return;
    int now = IndexOf(colorList, lastSelectColor);
    if (now >= 0 && now == old)
        return;
    host_.ClearSwatchSelection();
    // The selected colour has left the view. Nothing replaces it, and lastSelectColor is kept so
    // the colour is selected again once it returns. The exception is a board with one cell to go,
    // such as progress 0.9975 of 400 cells, where the first offered colour is picked.
    if (now < 0) {
        const float cells = float(std::max(1, host_.BoardCells()));
        if (std::fabs((cells - 1.f) / cells - host_.BoardProgress()) > ONE_CELL_LEFT_TOLERANCE)
            return;
        now = 0;
    }
    OnColorItemClick(now);
    host_.MarkSwatchSelected(now);
}

void StitchPlay::AutoSelectNext() {
    const Color32 c = host_.HighlightColor();
    int i = IndexOf(colorList, c);
    const int n = int(colorList.size());
    if (isTutorialMode && !panStepStarted && c == TUTORIAL_COLOR) {
        panStepStarted = true;
        trackPanDistance = true;
        host_.StartPanStepLater();
    }
    if (i >= 0)
        colorList.erase(colorList.begin() + i);
    host_.SetPaletteCount(int(colorList.size()));
    // n is the count before the erase. Erasing slides the next colour into index i, so only a
    // finished last colour steps back: index 2 of 3 becomes 1, and index 0 of 1 becomes -1, which
    // selects nothing.
    if (i >= n - 1)
        i = i - 1;
    if (i < 0 || i >= int(colorList.size()))
        return;
    // A swatch on screen selects its colour through its own press; one scrolled out of sight has
    // to be marked and selected here.
    if (!host_.PressSwatch(colorList[size_t(i)])) {
        host_.MarkSwatchSelected(i);
        OnColorItemClick(i);
    }
}

// ---------------------------------------------------------------- bomb

StitchPlay::BombAction StitchPlay::OnToolBombClick(bool editor) {
    if (host_.Bombs() > 0) {
        UseBomb();
        return BombAction::Used;
    }
    if (host_.VideoAvailable() || editor) {
        // The callback keeps a pointer to this object, which must still exist when the host runs
        // it.
        host_.ShowVideo([this] { UseBomb(); });
        return BombAction::Video;
    }
    return BombAction::Nothing;
}

// Arming takes nothing from the wallet. TryFill takes the bomb once it goes off, so cancelling
// before that costs nothing.
void StitchPlay::UseBomb() {
    host_.ArmBomb();
    // A busy board refuses the bomb: no popup and no armed icon for a bomb that is not armed.
    if (!host_.BombArmed())
        return;
    host_.ShowBombPopup();
    host_.BombArmedLook(true);
}

void StitchPlay::OnCancelBombClick() {
    host_.CancelBomb();
    host_.BombArmedLook(false);
}

// ---------------------------------------------------------------- progress and rewards

StitchPlay::Reward StitchPlay::OnProgressChange(float currentProgress, float totalProgress, bool batchChange) {
    if (!inited)
        return {};
    if (totalProgress < 1.f) {
        if (batchChange) {
            std::vector<Color32> unfinished;
            for (const Color32& c : colorList)
                if (host_.ColorProgress(c) < 1.f)
                    unfinished.push_back(c);
            // A batch may finish several colours at once, so they are filtered out together; when
            // none dropped out, the change is handled like a single fill.
            if (unfinished.size() != colorList.size()) {
                colorList = std::move(unfinished);
                host_.SetPaletteCount(int(colorList.size()));
            } else {
                host_.RefreshSwatchProgress();
                if (currentProgress < 1.f)
                    host_.ShowSelectedProgress(currentProgress);
                else
                    AutoSelectNext();
            }
        } else if (currentProgress < 1.f) {
            host_.ShowSelectedProgress(currentProgress);
        } else {
            AutoSelectNext();
        }
    }
    // The diamond mode's part rule: every part boundary crossed since the last payment pays once,
    // so a bomb crossing two boundaries pays both.
    const int parts = RewardRules::RewardCount(pictureWidth, false);
    const int width = pictureWidth;
    Reward r;
    r.coins = RewardRules::CoinsDue(totalProgress, lastRewardProcess, parts,
                                    [width](int idx) { return RewardRules::PartRewardCount(width, idx); });
    r.complete = totalProgress >= 1.f;
    return r;
}

bool StitchPlay::CheckShowInterstitial() {
    if (isTutorialMode || !host_.InterstitialAllowed())
        return false;
    const int64_t now = host_.NowMs();
    // The gap must be exceeded: at exactly 120000 ms nothing shows. The time is stored only when
    // an advert is about to be shown, so refused attempts do not restart the wait.
    if (now - lastShowInterstitialTime <= INTERSTITIAL_GAP_MS || !host_.InterstitialAvailable())
        return false;
    lastShowInterstitialTime = now;
    host_.ShowInterstitial();
    return true;
}

bool StitchPlay::QuitShowsInterstitial(int seconds) const {
    return !isTutorialMode && seconds >= QUIT_INTERSTITIAL_SECONDS;
}

bool StitchPlay::ShouldAskRate(bool isDone, bool tutorial, bool hasShowRate, bool isFirstRate, int completeCount,
                               int hasClickRate) {
    // Only the value 1 of hasClickRate blocks the prompt. After these checks a first prompt
    // ignores the count, while later ones need an exact match: 10 finished pictures ask, 11 do
    // not.
    if (!isDone || tutorial || hasShowRate || hasClickRate == 1)
        return false;
    return isFirstRate ||
           std::find(std::begin(RATE_COUNTS), std::end(RATE_COUNTS), completeCount) != std::end(RATE_COUNTS);
}

// ---------------------------------------------------------------- Back

StitchPlay::BackAction StitchPlay::Back(bool complete) const {
    // A finished picture can be left even in the tutorial. Otherwise only a view near the minimum
    // size zooms out first; from a middling zoom Back leaves directly.
    if (!complete) {
        if (isTutorialMode)
            return BackAction::Ignore;
        if (sizes.FullyZoomedIn(camera.size))
            return BackAction::ZoomOut;
    }
    return BackAction::Leave;
}

}  // namespace glintwork
