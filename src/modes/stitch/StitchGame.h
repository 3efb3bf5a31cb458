#pragma once
// The cross-stitch play controller: one component on the game page, reached through
// StitchGame::instance. It opens a picture on the board (Stitch), sets the orthographic camera
// up, turns taps, drags and pinches into fills and camera moves, keeps the colours to offer in
// the diamond mode's colour list, runs the bomb, pays part rewards, asks for interstitials,
// saves into the picture record, and leaves. The decisions are StitchPlay's; this class applies
// them to the scene.
//
//   StitchGame::instance->InitGame(pic);   // the page switcher, loading overlay showing
//   StitchGame::instance->Back();          // the HUD back button while cross-stitch plays
//
// The board, the input and the bomb popup are reached through pointers; the board's and the
// input's listener calls arrive at the public operations below.

#include "modes/stitch/StitchPlay.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Camera;
class Image;
class Sprite;
class Text;
class Texture2D;
class Tween;
}  // namespace glint

namespace glintwork {

class Pic;
class PaletteList;
class GameTopBar;
class PopupBomb;
class Stitch;
class StitchGameInput;

class StitchGame : public glint::Component {
public:
    static inline StitchGame* instance = nullptr;
    static constexpr float PREVIEW_MAX_ALPHA = StitchCameraSizes::PREVIEW_MAX_ALPHA;
    static constexpr float PREVIEW_SHARE_ALPHA = 0.1f;
    static constexpr const char* BOMB_VIDEO = "stitch_bomb";
    static constexpr const char* KEY_HAS_SHOW_STITCH_TUTORIAL = "hasShowStitchTutorial";

    StitchGame();
    ~StitchGame() override;

    // ---- scene-set fields
    Stitch* stitch = nullptr;
    // Makes a colour swatch under the list's content.
    std::function<glint::GameObject*(glint::GameObject* content)> scrollItemTemplate;
    std::shared_ptr<glint::Sprite> colorScrollBg;
    glint::GameObject* tutorial = nullptr;  // the zoom hint
    glint::Button* toolBombButton = nullptr;
    glint::Text* bombLabel = nullptr;
    glint::GameObject* bombVideoBadge = nullptr;
    PopupBomb* popupBomb = nullptr;
    glint::Image* bombImage = nullptr;
    std::array<std::shared_ptr<glint::Sprite>, 2> bombSprites;

    // ---- run-time fields (the rest live in play)
    glint::Camera* cam = nullptr;
    PaletteList* scrollList = nullptr;
    StitchGameInput* gameInput = nullptr;
    std::shared_ptr<Pic> pic;
    bool colorScrollInited = false;
    bool hasShownTutorial = true;
    std::string sharePlatform;

    std::unique_ptr<StitchPlay> play;

    // ---- life cycle
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;
    // Quitting or pausing the app saves an open picture with changes.
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

    // ---- entries
    // Starts opening pic on the frame loop and returns at once.
    void InitGame(std::shared_ptr<Pic> pic);
    // The opening; faults (throws) when the image is missing or the preview cannot be decoded.
    glint::Task<void> OpenPicture(std::shared_ptr<Pic> pic);
    void Back();
    void Quit();
    void OnToolFitClick(bool scaleDown);
    void UpdateBombLabel();
    void TapZoom(glint::Vector2 pos);
    void OnColorItemClick(int index);
    void OnToolBombClick();
    void OnCancelBombClick();
    void SetTouchable(bool b);
    void SetDone();
    void SaveState(std::function<void()> action);
    void TrackEndEvent(bool isDone);
    int toolCount() const;
    GameTopBar* gameTopBar() const;
    glint::GameObject* toolFitButton() const;

    // ---- the board's and the input's listener calls
    void OnProgressChange(float currentProgress, float totalProgress, bool batchChange);
    void OnBusyChange(bool b);
    bool OnTap(glint::Vector2 pos);
    bool OnPan(glint::Vector2 pivot, glint::Vector2 offset);
    bool OnPanEnd();
    bool OnPinch(glint::Vector2 pivot, glint::Vector2 offset, float scale);
    void OnPinchEnd();

    // ---- camera and palette
    void ResetCamera();
    void Zoom(glint::Vector3 position, float size);
    void ReInitScrollList();
    void InitScrollList();
    void OnFillItem(int index, glint::GameObject* item);
    float OnWidthItem(int index) const;
    void SetPreviewAlphaFor(float size);

    // ---- sharing (StitchGameShare.cpp)
    void Share(const std::string& platform);
    void DidShare(bool isImage);
    glint::Routine TakeShareSnapshot(bool isImage);

    // ---- state read by the tutorial and the HUD
    bool inited() const;
    bool touchable() const;
    bool isTutorialMode() const;
    int pendingTutorialStep() const;
    void SetPendingTutorialStep(int step);

private:
    class Listeners;
    class Host;
    std::shared_ptr<Listeners> listeners_;
    std::unique_ptr<Host> host_;
    glint::Task<void> openTask_;
    std::shared_ptr<glint::Tween> zoomTween_;
    int opening_ = 0;
    // Lives as long as the controller, across pictures.
    int64_t lastShowInterstitialTime_ = 0;
    // The shared camera as the diamond mode left it, given back on leaving.
    bool keptCamera_ = false;
    bool camOrthographic_ = false;
    float camNear_ = 0.3f;
    float camSize_ = 5.f;
    glint::Vector3 camPosition_{0, 0, 0};
    glint::Quaternion camRotation_{1, 0, 0, 0};
    glint::Vector3 camScale_{1, 1, 1};

    void SaveOnLeavingApp();
    void FailOpening(const std::string& reason);
    void KeepCamera();
    void RestoreCamera();
    void ApplyCamera();
    void OnZoomDone();
};

}  // namespace glintwork
