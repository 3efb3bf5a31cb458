// The controller's life cycle, opening, camera, palette, bomb, progress, saving and leaving.
#include "modes/stitch/StitchGame.h"

#include "modes/stitch/PopupBomb.h"
#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchGameInput.h"

#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/AppPaths.h"
#include "data/CoreBridges.h"
#include "data/Pic.h"
#include "data/Services.h"
#include "data/UserAgent.h"
#include "economy/AchievementManager.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/MaskRules.h"
#include "shell/ModalMask.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace glintwork {

using glint::Color;
using glint::Color32;
using glint::GameObject;
using glint::Log;
using glint::Vector2;
using glint::Vector3;

namespace {

constexpr float PAN_STEP_DELAY = 0.16f;
constexpr float TUTORIAL_HANDOFF_DELAY = 0.16f;
constexpr int PREVIEW_SIZE = 256;
// The board is aimed at on the plane z = 0 and the camera starts at z -1, so the near plane has to
// lie closer than one unit or the picture would be clipped away.
constexpr float STITCH_NEAR_CLIP = 0.05f;
constexpr float TOUCH_DELAY = 0.3f;
constexpr float CANVAS_WIDTH = 1080.f;

Color32 C32(Color c) {
    return Color32::From(c);
}

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

// At least 1, as is the height below, so that the aspect ratio and the scale sums stay finite
// while the screen reports no size.
float ScreenW() {
    return float(std::max(1, glint::Screen::width()));
}
float ScreenH() {
    return float(std::max(1, glint::Screen::height()));
}

UIManager* Ui() {
    return UIManager::instance;
}

void ShowMask(mask::Step step) {
    if (ModalMask* m = ModalMask::instance)
        m->Show(mask::Type::Stitch, step);
}

// The palette's swatch showing list index i, when on screen.
ItemColor* SwatchAt(PaletteList* list, int index) {
    if (!list)
        return nullptr;
    for (GameObject* item : list->Items())
        if (auto* swatch = item ? item->GetComponent<ItemColor>() : nullptr; swatch && swatch->index == index)
            return swatch;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- what the board and input call

class StitchGame::Listeners : public Stitch::OnProgressChangeListener,
                              public Stitch::OnBusyChangeListener,
                              public StitchGameInput::OnTouchListener,
                              public ItemColor::OnColorItemClickListener,
                              public IBombLabelView {
public:
    // This object is shared with the swatches and the bomb label's owner and may outlive the
    // controller, hence the Ref: once the controller is gone, the void calls do nothing and the
    // touch calls answer false, meaning not handled.
    explicit Listeners(StitchGame* g) : game(g) {}
    glint::Ref<StitchGame> game;

    void OnProgressChange(float c, float t, bool b) override {
        if (StitchGame* g = game.Get())
            g->OnProgressChange(c, t, b);
    }
    void OnBusyChange(bool b) override {
        if (StitchGame* g = game.Get())
            g->OnBusyChange(b);
    }
    bool OnTap(Vector2 pos) override { return game ? game->OnTap(pos) : false; }
    bool OnPan(Vector2 pivot, Vector2 offset) override { return game ? game->OnPan(pivot, offset) : false; }
    bool OnPanEnd() override { return game ? game->OnPanEnd() : false; }
    bool OnPinch(Vector2 pivot, Vector2 offset, float scale) override {
        return game ? game->OnPinch(pivot, offset, scale) : false;
    }
    void OnPinchEnd() override {
        if (StitchGame* g = game.Get())
            g->OnPinchEnd();
    }
    void OnColorItemClick(int index) override {
        if (StitchGame* g = game.Get())
            g->OnColorItemClick(index);
    }
    void UpdateBombLabel() override {
        if (StitchGame* g = game.Get())
            g->UpdateBombLabel();
    }
};

// ---------------------------------------------------------------- what the rules read and do

class StitchGame::Host : public IStitchPlayHost {
public:
    // The rules in StitchPlay reach the board, palette, wallet and ads through this object. It can
    // hold a plain reference because the controller owns it. The getters answer false, zero or
    // empty when the board is missing, so the rules need no null checks of their own.
    explicit Host(StitchGame& g) : game(g) {}
    StitchGame& game;

    Stitch* Board() const { return game.stitch; }

    bool BoardBusy() const override { return Board() && Board()->IsBusy(); }
    bool BombArmed() const override { return Board() && Board()->IsUsingBomb(); }
    float BoardProgress() const override { return Board() ? Board()->progress() : 0.f; }
    int BoardCells() const override { return Board() ? Board()->width * Board()->height : 0; }
    Color32 HighlightColor() const override {
        return Board() ? C32(Board()->GetHighlightColor()) : Color32(0, 0, 0, 0);
    }
    float ColorProgress(Color32 c) const override { return Board() ? Board()->GetProgress(c.ToColor()) : 0.f; }
    std::vector<Color32> VisibleColors() const override {
        std::vector<Color32> out;
        if (!Board())
            return out;
        UIManager* ui = Ui();
        auto* bar = ui && ui->colorsPanel ? glint::RectTransform::Of(ui->colorsPanel) : nullptr;
        for (const Color& c : Board()->GetVisibleColors(game.cam, bar))
            out.push_back(C32(c));
        return out;
    }
    // Three answers: empty when there is no board or camera or the tap falls outside the board,
    // otherwise the board's own result for the tap. The caller can thus tell a miss from a refused
    // cell.
    std::optional<bool> TapBoard(Vector2 screen) override {
        Stitch* b = Board();
        if (!b || !game.cam)
            return std::nullopt;
        // The depth handed over is the distance from the camera to the plane z = 0: with the
        // camera at z -1 it is 1.
        const Vector3 w = game.cam->ScreenToWorldPoint({screen.x, screen.y, -game.cam->transform().position().z});
        if (!b->HitTest({w.x, w.y}))
            return std::nullopt;
        return b->Tap({w.x, w.y});
    }
    void SetHighlightColor(Color32 c) override {
        if (Board())
            Board()->SetHighlightColor(c.ToColor());
    }
    void ArmBomb() override {
        if (Board())
            Board()->UseBomb();
    }
    void CancelBomb() override {
        if (Board())
            Board()->CancelBomb();
    }
    void SetPaletteCount(int count) override {
        if (game.scrollList)
            game.scrollList->SetCount(count);
    }
    void RefreshSwatchProgress() override {
        if (!game.scrollList || !Board())
            return;
        for (GameObject* item : game.scrollList->Items()) {
            auto* swatch = item ? item->GetComponent<ItemColor>() : nullptr;
            // A swatch may still carry an index from an earlier, longer list, so the range is
            // checked before colorList is read.
            if (swatch && swatch->index >= 0 && swatch->index < int(game.play->colorList.size()))
                swatch->SetProgress(ColorProgress(game.play->colorList[size_t(swatch->index)]));
        }
    }
    void ShowSelectedProgress(float progress) override {
        if (ItemColor* last = ItemColor::FindLast())
            last->SetProgress(progress);
    }
    void ClearSwatchSelection() override { ItemColor::ClearLastSelect(); }
    void MarkSwatchSelected(int index) override {
        // The index is recorded even if its swatch is not on screen; OnFillItem compares against
        // it and marks the swatch when the list fills that item.
        ItemColor::lastSelectIndex = index;
        if (ItemColor* swatch = SwatchAt(game.scrollList, index))
            swatch->SetSelect(true, true);
    }
    bool PressSwatch(Color32 c) override {
        ItemColor* swatch = ItemColor::FindNext(c.ToColor());
        if (!swatch)
            return false;
        // Cleared before the click, so that no swatch index is on record as already selected while
        // OnClick runs.
        ItemColor::lastSelectIndex = -1;
        swatch->OnClick();
        return true;
    }
    int Bombs() const override { return UserAgent::instance ? UserAgent::instance->bombs : 0; }
    void TakeBomb() override {
        if (UserAgent* user = UserAgent::instance.Get())
            user->AddBombs(-1, "game");
    }
    bool VideoAvailable() const override { return Facade::platformMethods().HasVideo(); }
    void ShowVideo(std::function<void()> reward) override {
        Game::ShowVideo(StitchGame::BOMB_VIDEO, std::move(reward), nullptr);
    }
    int64_t NowMs() const override { return Utils::CurrentTimeMillis(); }
    bool InterstitialAllowed() const override {
        RemoteControl* rc = RemoteControl::instance.Get();
        return rc && rc->ShouldShowInterstitialBase();
    }
    bool InterstitialAvailable() const override { return Facade::platformMethods().HasInterstitial(); }
    void ShowInterstitial() override {
        if (RemoteControl* rc = RemoteControl::instance.Get())
            rc->ShowInterstitial(false, true, false, false);
    }
    void ShowFitState(bool scaleDown) override {
        if (UIManager* ui = Ui())
            ui->UpdateToolFitImage(scaleDown, false);
    }
    void BombArmedLook(bool armed) override {
        // Sprite 0 is the plain look and sprite 1 the armed one; a missing sprite leaves the image
        // as it is.
        if (game.bombImage && game.bombSprites[armed ? 1 : 0])
            game.bombImage->SetSprite(game.bombSprites[armed ? 1 : 0]);
    }
    void HideBombPopup() override {
        if (game.popupBomb)
            game.popupBomb->Hide(false);
    }
    void ShowBombPopup() override {
        if (game.popupBomb)
            game.popupBomb->Show();
    }
    // Ends the tutorial's pan step. The fit button, hidden since the opening, comes back first
    // because the next step is about zooming out, and the old mask is disposed before the new one
    // is shown.
    void PanStepDone() override {
        if (UIManager* ui = Ui())
            SetActive(ui->toolFitButton, true);
        if (ModalMask* m = ModalMask::instance)
            m->Dispose();
        ShowMask(mask::Step::ZOOM_BACK);
    }
    void StartPanStepLater() override {
        glint::Ref<StitchGame> self(&game);
        game.StartRoutine(Utils::ExecuteAfterTime(PAN_STEP_DELAY, [self] {
            // The picture may have been left, or the controller destroyed, during the delay; in
            // either case the step is dropped.
            StitchGame* g = self.Get();
            if (!g || !g->play || !g->play->inited)
                return;
            // Tutorial pictures open with panning off, and this is where it is turned on for the
            // pan step.
            g->play->isPannable = true;
            ShowMask(mask::Step::PAN);
        }));
    }
    float ScreenWidth() const override { return ScreenW(); }
};

// ---------------------------------------------------------------- life cycle

StitchGame::StitchGame() = default;
// Defined here and not in the header because Host is complete only in this file, and the
// unique_ptr that owns it needs the full type to delete it.
StitchGame::~StitchGame() = default;

void StitchGame::OnCreated() {
    instance = this;
    // The host comes before the rules, which take a reference to it. A StitchPlay exists from here
    // on, so calls that arrive before the first picture find one that is simply not inited.
    host_ = std::make_unique<Host>(*this);
    play = std::make_unique<StitchPlay>(*host_);
    listeners_ = std::make_shared<Listeners>(this);
    DataServices::bombLabelView.Set(std::static_pointer_cast<IBombLabelView>(listeners_));
}

void StitchGame::OnStarted() {
    cam = glint::Camera::main();
    if (Game* g = Game::instance)
        scrollList = g->scrollList;
    if (!gameInput)
        gameInput = gameObject()->GetComponent<StitchGameInput>();
    UpdateBombLabel();
}

// Errors thrown inside OpenPicture are stored in the task, not raised at the caller of InitGame.
// This poll picks them up on a later frame and turns them into FailOpening.
void StitchGame::OnFrame() {
    if (openTask_.IsFaulted()) {
        std::string why = "the opening failed";
        try {
            // Called for the exception it rethrows, whose message becomes the logged reason.
            openTask_.Result();
        } catch (const std::exception& e) {
            why = e.what();
        }
        // Cleared before the failure is handled, so one fault is reported once instead of on every
        // frame.
        openTask_ = {};
        FailOpening(why);
    }
}

// Each registration is undone only while it still points at this controller's own listener; one
// that has since been taken over by somebody else is left alone.
void StitchGame::OnDestroyed() {
    if (gameInput && gameInput->touchListener == listeners_.get())
        gameInput->SetTouchListener(nullptr);
    if (DataServices::bombLabelView.Get() == listeners_.get())
        DataServices::bombLabelView.Reset();
    if (ItemColor::onColorItemClickListener.Get() == listeners_.get())
        ItemColor::onColorItemClickListener.Reset();
    if (instance == this)
        instance = nullptr;
}

void StitchGame::OnAppPause(bool paused) {
    if (paused)
        SaveOnLeavingApp();
}

void StitchGame::OnAppQuit() {
    SaveOnLeavingApp();
}

// Reached from both pause and quit. SaveState clears isChange, so a quit that follows a pause
// writes nothing more unless the board has changed in between.
void StitchGame::SaveOnLeavingApp() {
    if (!play || !play->inited || !play->isChange || !pic)
        return;
    Log::Info("cross-stitch: saving the open picture as the app goes away");
    SaveState(nullptr);
}

// ---------------------------------------------------------------- opening

void StitchGame::InitGame(std::shared_ptr<Pic> p) {
    if (!p)
        return;
    // OpenPicture runs across several frames, and a second one would replace the rules object the
    // first is still filling in.
    if (!openTask_.IsCompleted()) {
        Log::Warning("cross-stitch: a picture is already opening; the second opening is ignored");
        return;
    }
    openTask_ = OpenPicture(std::move(p));
}

// Undoes whatever a broken opening had reached: board, listeners, camera, the shell's loading view
// and touch block. The picture's name is read for the log before pic is cleared, and every step
// tolerates a part that was not set up yet.
void StitchGame::FailOpening(const std::string& reason) {
    Log::ErrorF("cross-stitch: {} cannot be opened: {}", pic ? pic->NameText() : std::string("?"), reason);
    if (stitch)
        stitch->Dispose();
    if (gameInput)
        gameInput->SetTouchListener(nullptr);
    if (ItemColor::onColorItemClickListener.Get() == listeners_.get())
        ItemColor::onColorItemClickListener.Reset();
    play->inited = false;
    play->touchable = false;
    pic = nullptr;
    RestoreCamera();
    if (IGameShell* shell = GameNeighbours::shell.Get()) {
        shell->SetBlockTouch(false);
        shell->HideLoading();
        shell->ShowHome();
    }
}

// Opens a picture in the numbered steps below. Both waits come early, while textures load; from
// the board onwards it runs through without a pause. A throw at any point ends in FailOpening by
// way of OnFrame, while a plain co_return means that the controller has gone or that a newer
// opening has taken over.
glint::Task<void> StitchGame::OpenPicture(std::shared_ptr<Pic> p) {
    glint::Ref<StitchGame> self(this);
    // This opening's number. After every wait it is compared with the counter, and the touch timer
    // at the end does the same.
    const int opening = ++opening_;
    play = std::make_unique<StitchPlay>(*host_);
    StitchPlay& r = *play;
    // The rules object is new for each picture, so the time of the last interstitial is carried
    // over from the controller; otherwise the spacing between ads would start again with every
    // opening.
    r.lastShowInterstitialTime = lastShowInterstitialTime_;
    // 1-2. Tutorial mode, the picture, the swatches' listener.
    r.isTutorialMode = p->IsTutorial() && p->CreatedAt() == p->UpdatedAt();
    r.isPannable = !r.isTutorialMode;
    pic = p;
    if (p->IsComplete())
        ItemColor::onColorItemClickListener.Reset();
    else
        ItemColor::SetListener(std::static_pointer_cast<ItemColor::OnColorItemClickListener>(listeners_));

    // 3. The picture texture.
    const std::string imageKey = p->ImageUriText();
    std::shared_ptr<glint::Texture2D> texture = co_await AssetLoadManager::LoadTextureAddressable(imageKey);
    // Checked in this order: self must be alive before opening_ can be read. If the counter has
    // moved on, play was replaced and r refers to a destroyed object, so nothing below may run.
    if (!self || opening_ != opening)
        co_return;
    if (!texture)
        throw std::runtime_error("no image at " + imageKey);

    // 4. The preview: the picture itself, or the ".bytes" image decoded into 256 x 256.
    std::shared_ptr<glint::Texture2D> preview = texture;
    if (const std::string previewKey = p->PreviewUri() ? *p->PreviewUri() : std::string(); !previewKey.empty()) {
        auto& loader = glint::AssetLoader::Main();
        std::shared_ptr<glint::TextAsset> asset = co_await loader.LoadText(previewKey);
        if (!self || opening_ != opening)
            co_return;
        if (!asset)
            throw std::runtime_error("no preview at " + previewKey);
        preview = glint::Texture2D::Create(PREVIEW_SIZE, PREVIEW_SIZE, glint::TextureFormat::RGBA32, false);
        std::string why;
        const bool decoded = preview->LoadImage(asset->bytes().data(), asset->bytes().size(), &why);
        // Released before the result is looked at, so a failed decode gives the asset back too.
        loader.Release(asset);
        if (!decoded)
            throw std::runtime_error("the preview " + previewKey + " cannot be decoded: " + why);
        preview->Apply(false);
    }

    // 5. The state texture.
    const int w = texture->width(), h = texture->height();
    auto state = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    // Point sampling keeps a cell's state from blending with its neighbours, and clamping keeps
    // one edge from bleeding into the opposite one.
    state->SetFilterMode(glint::FilterMode::Point);
    state->SetWrapMode(glint::TextureWrapMode::Clamp);
    const auto& saved = p->IndexBytes();
    bool restored = false;
    // Empty or one-byte data counts as no saved state and gives no warning.
    if (saved && saved->size() > 1) {
        std::string why;
        // The saved bytes are an encoded image and must decode to exactly the picture's size. A
        // 100 x 100 state for a 120 x 120 picture, for example, is dropped with the reason
        // "another size".
        if (state->LoadImage(saved->data(), saved->size(), &why) && state->width() == w && state->height() == h)
            restored = true;
        else
            Log::WarningF("cross-stitch: the saved state of {} is not read ({}); starting from it again", p->NameText(),
                          why.empty() ? "another size" : why);
        // A decoded image of another size leaves the texture in that size, so it is set back to w
        // x h before the fill.
        if (!restored)
            state->Reinitialize(w, h, glint::TextureFormat::Alpha8, false);
    }
    // Without a usable saved state the alpha is the same everywhere: 255 for a picture marked
    // complete, 0 for one still to be stitched.
    if (!restored)
        state->Fill({255, 255, 255, uint8_t(p->IsComplete() ? 255 : 0)});
    state->Apply(false);

    // 6. The board; more colours than it can name are refused here.
    if (!stitch)
        throw std::runtime_error("no board on the game page");
    stitch->gameObject()->SetActive(true);
    // The listener object goes in twice because it serves as both the progress and the busy
    // listener. It is handed over as a raw pointer, so listeners_ has to live as long as the board
    // may call it.
    stitch->Init(texture, preview, p->IsComplete(), state, listeners_.get(), listeners_.get());

    // 7. The camera.
    KeepCamera();
    r.pictureWidth = w;
    r.sizes = StitchCameraSizes::For(w, cam ? cam->aspect() : ScreenW() / ScreenH());
    if (cam) {
        cam->orthographic = true;
        cam->nearClipPlane = STITCH_NEAR_CLIP;
    }
    // The banner's room only while one is shown, in screen pixels (it is measured in units of
    // the 1080-wide canvas).
    IDiamondEntry* diamondPage = ShellNeighbours::diamond.Get();
    // A banner 150 units high on a screen 720 pixels wide comes to 150 * 720 / 1080 = 100 pixels.
    const float banner = diamondPage ? diamondPage->BannerHeight() * ScreenW() / CANVAS_WIDTH : 0.f;
    const bool bannerShown = RemoteControl::instance && RemoteControl::instance->ShouldShowBanner();
    const float aspect = cam ? cam->aspect() : ScreenW() / ScreenH();
    // The shift is negated: a positive one lowers the camera, which moves the picture up on the
    // screen.
    r.startPosition = {0.f, -StitchPlay::CameraShift(banner, ScreenH(), r.sizes.maxOrthSize, aspect, bannerShown),
                       -1.f};
    ResetCamera();
    stitch->SetPreviewAlpha(PREVIEW_MAX_ALPHA);

    // 8. Part rewards already paid.
    r.preProgress = p->Progress();
    const int parts = Game::GetRewardCount(p->Width());
    r.lastRewardProcess = StitchPlay::LastRewardProcess(r.preProgress, parts);

    // 9. The HUD.
    r.colorList.clear();
    UIManager* ui = Ui();
    r.inited = true;  // the palette's refresh and the finished view read it
    // A finished picture goes straight to the finished view, and the palette and tool buttons are
    // not prepared at all.
    if (stitch->progress() >= 1.f) {
        SetDone();
    } else {
        if (GameTopBar* bar = gameTopBar())
            bar->UpdateState(parts, r.preProgress);
        if (ui && ui->colorsPanel) {
            ui->colorsPanel->SetActive(true);
            if (auto* img = ui->colorsPanel->GetComponent<glint::Image>(); img && colorScrollBg) {
                img->SetEnabled(true);
                img->SetSprite(colorScrollBg);
            }
        }
        std::vector<Color32> board;
        for (const Color& c : stitch->GetColorList())
            board.push_back(C32(c));
        // Filled before InitScrollList, which takes both the item count and the first selected
        // colour from this list.
        r.colorList = r.OpeningColors(board);
        InitScrollList();
        SetActive(ui ? ui->bottomBarBg : nullptr, true);
        if (toolBombButton) {
            // In the tutorial the bomb and fit buttons start hidden. The bomb appears with the
            // TOOL step in OnZoomDone, the fit button when the pan step is done.
            toolBombButton->gameObject()->SetActive(!r.isTutorialMode);
            toolBombButton->SetInteractable(true);
        }
        if (ui) {
            SetActive(ui->toolFitButton, !r.isTutorialMode);
            SetActive(ui->toolFillButton, false);
            ui->UpdateToolFitImage(false, true);
        }
    }

    // 10. Ready.
    if (IGameShell* shell = GameNeighbours::shell.Get())
        shell->HideLoading();
    // The hint stays until the first pinch that brings the camera closer than its widest view;
    // OnPinch then hides it and remembers that.
    if (!hasShownTutorial)
        SetActive(tutorial, true);
    // The tap that opened the picture (a list cell's) ends after the board is up: touches start
    // a moment later so that it does not zoom the board as well.
    r.touchable = false;
    {
        glint::Ref<StitchGame> touchSelf(this);
        StartRoutine(Utils::ExecuteAfterTime(TOUCH_DELAY, [touchSelf, opening] {
            // The timer may fire after this picture was left or another was opened. The number and
            // the inited flag keep it from enabling touches for the wrong picture.
            if (StitchGame* g = touchSelf.Get(); g && g->opening_ == opening && g->play->inited)
                g->play->touchable = true;
        }));
    }
    if (gameInput)
        gameInput->SetTouchListener(p->IsComplete() ? nullptr : listeners_.get());

    // 11. The tutorial's first step.
    if (r.isTutorialMode) {
        // The shell stops taking touches while the tutorial's first mask leads the player.
        if (IGameShell* shell = GameNeighbours::shell.Get())
            shell->SetBlockTouch(true);
        ShowMask(mask::Step::AREA);
    }
    Log::InfoF("cross-stitch: {} open ({} x {}, {} colours, {} offered; camera at y {:.4f}, size {:.4f})",
               p->NameText(), w, h, stitch->GetColorList().size(), r.colorList.size(), r.startPosition.y,
               r.camera.size);
}

// ---------------------------------------------------------------- camera

void StitchGame::KeepCamera() {
    if (!cam || keptCamera_)
        return;
    keptCamera_ = true;
    camOrthographic_ = cam->orthographic;
    camNear_ = cam->nearClipPlane;
    camSize_ = cam->orthographicSize;
    camPosition_ = cam->transform().localPosition;
    camRotation_ = cam->transform().localRotation;
    camScale_ = cam->transform().localScale;
}

// The tween is killed first, because its next step would write the stitch camera over the restored
// values. Clearing keptCamera_ lets the next opening take a fresh copy.
void StitchGame::RestoreCamera() {
    if (zoomTween_) {
        zoomTween_->Kill();
        zoomTween_.reset();
    }
    if (!cam || !keptCamera_)
        return;
    keptCamera_ = false;
    cam->orthographic = camOrthographic_;
    cam->nearClipPlane = camNear_;
    cam->orthographicSize = camSize_;
    cam->transform().localPosition = camPosition_;
    cam->transform().localRotation = camRotation_;
    cam->transform().localScale = camScale_;
}

// Camera position and size are kept in play->camera. Gestures, tween and reset change them there,
// and this copies the result to the real camera, so a change made directly on cam is overwritten
// by the next call.
void StitchGame::ApplyCamera() {
    if (!cam)
        return;
    cam->transform().localPosition = play->camera.position;
    cam->orthographicSize = play->camera.size;
}

void StitchGame::SetPreviewAlphaFor(float size) {
    if (stitch)
        stitch->SetPreviewAlpha(play->sizes.PreviewAlpha(size));
}

void StitchGame::ResetCamera() {
    if (zoomTween_) {
        zoomTween_->Kill();
        zoomTween_.reset();
        // Zoom marked the board busy and OnZoomDone would have cleared that; with the tween
        // killed, it is cleared here, or the board would stay locked.
        if (stitch)
            stitch->SetBusy(false);
    }
    play->ResetCamera();
    if (cam) {
        cam->transform().localScale = Vector3(1.f);
        cam->transform().localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
    }
    ApplyCamera();
}

// Animates play->camera to the target and keeps the board busy meanwhile. A zoom that is still
// running is dropped and the new one starts from where the camera stands, so the view does not
// jump. The callbacks hold a Ref, as the tween may outlast the controller.
void StitchGame::Zoom(Vector3 position, float size) {
    if (stitch)
        stitch->SetBusy(true);
    if (zoomTween_)
        zoomTween_->Kill();
    const StitchPlay::Camera from = play->camera;
    glint::Ref<StitchGame> self(this);
    zoomTween_ = glint::Tweens::Progress(StitchPlay::ZOOM_SECONDS, [self, from, position, size](float t) {
        StitchGame* g = self.Get();
        if (!g)
            return;
        // Plain interpolation: going from size 10 to size 4, t = 0.5 gives 10 + (4 - 10) * 0.5 =
        // 7. The preview's alpha follows the size at every step.
        g->play->camera.position = from.position + (position - from.position) * t;
        g->play->camera.size = from.size + (size - from.size) * t;
        g->ApplyCamera();
        g->SetPreviewAlphaFor(g->play->camera.size);
    });
    zoomTween_->SetEase(glint::Ease::Smooth).OnComplete([self] {
        StitchGame* g = self.Get();
        if (!g)
            return;
        g->zoomTween_.reset();
        g->OnZoomDone();
    });
    zoomTween_->SetTarget(gameObject());
}

// The view has settled: touches on the board are free again, the palette is refreshed for what is
// now in view, and a tutorial step that was waiting for the zoom is shown.
void StitchGame::OnZoomDone() {
    if (stitch)
        stitch->SetBusy(false);
    ReInitScrollList();
    const auto step = static_cast<mask::Step>(play->pendingTutorialStep);
    // Taken and cleared before the mask is shown, so a step appears after one zoom and not after
    // the next as well. The value AREA counts as nothing waiting.
    play->pendingTutorialStep = 0;
    if (step != mask::Step::AREA) {
        if (step == mask::Step::TOOL) {
            if (toolBombButton)
                toolBombButton->gameObject()->SetActive(true);
            // During the bomb step the board must stay where it is, so panning is switched off
            // again.
            play->isPannable = false;
        }
        ShowMask(step);
    }
}

void StitchGame::TapZoom(Vector2 pos) {
    if (!cam || !stitch)
        return;
    const Vector3 w = cam->ScreenToWorldPoint({pos.x, pos.y, -cam->transform().position().z});
    // A tap beside the picture does not zoom and leaves the fit button's image alone.
    if (!stitch->HitTest({w.x, w.y}))
        return;
    const StitchPlay::Camera target = play->TapZoomTarget({w.x, w.y});
    Zoom(target.position, target.size);
    if (UIManager* ui = Ui())
        ui->UpdateToolFitImage(true, false);
}

// True zooms out and false zooms in. The button's image is then set to the opposite direction, so
// repeated presses go back and forth. Presses during a zoom or any other busy time are ignored.
void StitchGame::OnToolFitClick(bool scaleDown) {
    if (!stitch || stitch->IsBusy())
        return;
    const StitchPlay::Camera target = play->FitTarget(scaleDown);
    Zoom(target.position, target.size);
    if (UIManager* ui = Ui())
        ui->UpdateToolFitImage(!scaleDown, false);
}

// ---------------------------------------------------------------- touches

bool StitchGame::OnTap(Vector2 pos) {
    switch (play->TapDecision()) {
        case StitchPlay::TapAction::None:
            return false;
        case StitchPlay::TapAction::TapZoom:
            TapZoom(pos);
            return true;
        case StitchPlay::TapAction::Fill:
            (void)play->TryFill(pos);
            return true;
    }
    return false;
}

bool StitchGame::OnPan(Vector2 pivot, Vector2 offset) {
    play->OnPan(pivot, offset);
    ApplyCamera();
    SetPreviewAlphaFor(play->camera.size);
    return true;
}

// The rules are told whether the finger was lifted over the interface; their answer is not passed
// on, and the input is told false in every case.
bool StitchGame::OnPanEnd() {
    (void)play->OnPanEnd(glint::TouchHelper::IsPointerOverUI());
    return false;
}

bool StitchGame::OnPinch(Vector2 pivot, Vector2 offset, float scale) {
    (void)pivot;
    if (!play->inited)
        return false;
    play->Move(offset, scale, ScreenW());
    ApplyCamera();
    SetPreviewAlphaFor(play->camera.size);
    // A smaller orthographic size means a closer view, so this is true from the first moment the
    // player has zoomed in. The flag is stored in the preferences so that later sessions can skip
    // the hint.
    if (!hasShownTutorial && play->camera.size < play->sizes.maxOrthSize) {
        SetActive(tutorial, false);
        hasShownTutorial = true;
        glint::Preferences::Current().SetInt(KEY_HAS_SHOW_STITCH_TUTORIAL, 1);
    }
    return true;
}

void StitchGame::OnPinchEnd() {
    ReInitScrollList();
    play->CheckPanDistance();
}

void StitchGame::SetTouchable(bool b) {
    play->touchable = b;
}

// ---------------------------------------------------------------- palette

void StitchGame::InitScrollList() {
    if (!scrollList)
        return;
    glint::Ref<StitchGame> self(this);
    if (scrollItemTemplate)
        scrollList->itemFactory = scrollItemTemplate;
    scrollList->SetBindings(
        [self](int index, GameObject* item) {
            if (StitchGame* g = self.Get())
                g->OnFillItem(index, item);
        },
        [self](int index) { return self ? self->OnWidthItem(index) : StitchPlay::SWATCH_WIDTH; });
    // Set before SetCount, so that items filled by the list find index 0 selected. lastSelectColor
    // is set below as well, for the case that no item has been filled yet.
    ItemColor::lastSelectIndex = 0;
    scrollList->SetCount(int(play->colorList.size()));
    if (!play->colorList.empty())
        play->lastSelectColor = play->colorList.front();
    colorScrollInited = true;
}

// Called by the list for an item that comes into view. Indices outside colorList are ignored,
// since the colours may have changed after the list asked. The selection is read from
// lastSelectIndex, so a swatch that was off screen when it was chosen is marked once it appears.
void StitchGame::OnFillItem(int index, GameObject* item) {
    if (index < 0 || index >= int(play->colorList.size()) || !item || !stitch)
        return;
    auto* swatch = item->GetComponent<ItemColor>();
    if (!swatch)
        return;
    const Color c = play->colorList[size_t(index)].ToColor();
    swatch->SetColorAndIndex(c, index, "", stitch->GetProgress(c), false);
    swatch->SetLabel(stitch->GetLabel(c));
    const bool selected = index == ItemColor::lastSelectIndex;
    swatch->SetSelect(selected, selected);
    if (selected)
        play->lastSelectColor = play->colorList[size_t(index)];
}

float StitchGame::OnWidthItem(int index) const {
    (void)index;
    return StitchPlay::SWATCH_WIDTH;
}

void StitchGame::OnColorItemClick(int index) {
    play->OnColorItemClick(index);
}

// Run after zooms and pinches, when different cells may have come into view; the rules then work
// out the palette through the host.
void StitchGame::ReInitScrollList() {
    play->ReInitScrollList();
}

// ---------------------------------------------------------------- bomb

void StitchGame::OnToolBombClick() {
    (void)play->OnToolBombClick(DevSwitch::enabled);
}

void StitchGame::OnCancelBombClick() {
    play->OnCancelBombClick();
}

int StitchGame::toolCount() const {
    return UserAgent::instance ? UserAgent::instance->bombs : 0;
}

// With 3 bombs the label reads "3" and the video badge is hidden; with none the label is empty and
// the badge shows that a video can supply one.
void StitchGame::UpdateBombLabel() {
    const int bombs = toolCount();
    SetActive(bombVideoBadge, bombs <= 0);
    if (bombLabel)
        bombLabel->SetText(bombs > 0 ? std::to_string(bombs) : std::string());
}

// The board reports every change of its busy state here, which keeps the bomb button from being
// pressed during a zoom or another running action.
void StitchGame::OnBusyChange(bool b) {
    if (toolBombButton)
        toolBombButton->SetInteractable(!b);
}

// ---------------------------------------------------------------- progress

void StitchGame::OnProgressChange(float currentProgress, float totalProgress, bool batchChange) {
    // The board may report progress while a picture is still being set up; that is no change by
    // the player and must not mark it for saving.
    if (!play->inited)
        return;
    play->isChange = true;
    const StitchPlay::Reward reward = play->OnProgressChange(currentProgress, totalProgress, batchChange);
    UIManager* ui = Ui();
    if (reward.coins > 0 && pic) {
        const int parts = Game::GetRewardCount(pic->Width());
        if (ui)
            ui->PlaySinew(ui->giftSpark, std::floor(totalProgress * float(parts)) / float(parts));
        // Saved before the reward is shown, so progress that has been paid for is on disk even if
        // the app is closed while the reward is up.
        SaveState(nullptr);
        glint::Ref<StitchGame> self(this);
        if (reward.complete) {
            // The whole picture is done and no colour is left to choose, so the palette is emptied
            // before the finished view appears.
            if (scrollList) {
                scrollList->SetCount(0);
                scrollList->Refresh();
            }
            EconomyServices::ShowReward(
                reward.coins, ObtainType::CoinBomb, "", true,
                [self] {
                    StitchGame* g = self.Get();
                    // The picture may have been left by the time the reward calls back; then there
                    // is nothing to finish.
                    if (!g || !g->pic)
                        return;
                    if (!g->play->isTutorialMode)
                        if (AchievementManager* a = AchievementManager::instance.Get())
                            (void)a->CompletePic(g->pic, false);
                    g->SetDone();
                    if (UIManager* u = Ui(); u && u->cheerAnim)
                        u->cheerAnim->SetActive(true);
                    (void)g->play->CheckShowInterstitial();
                    // Copied back to the controller because play is replaced at the next opening.
                    g->lastShowInterstitialTime_ = g->play->lastShowInterstitialTime;
                },
                1, 0, false, false);
        } else {
            EconomyServices::ShowReward(
                reward.coins, ObtainType::Coin, "", true,
                [self] {
                    if (StitchGame* g = self.Get()) {
                        (void)g->play->CheckShowInterstitial();
                        g->lastShowInterstitialTime_ = g->play->lastShowInterstitialTime;
                    }
                },
                0, 0, false, false);
        }
    }
    if (GameTopBar* bar = gameTopBar())
        bar->SetProgress(totalProgress);
}

// ---------------------------------------------------------------- saving, done, leaving

void StitchGame::SaveState(std::function<void()> action) {
    if (!pic || !stitch)
        return;
    const bool isDone = stitch->progress() >= 1.f;
    const float progress = stitch->progress();
    // OpenPicture reads these bytes back with LoadImage and checks their size, so their format and
    // dimensions have to fit what it expects.
    std::vector<uint8_t> bytes = stitch->GetStateBytes();
    // Only the path is recorded here; this method writes no image file.
    const std::string snapshot = AppPaths::JoinSafe(AppPaths::DataFolder(), pic->NameText(), ".png");
    try {
        pic->Update([&] {
            pic->SnapshotPath = snapshot;
            pic->IsComplete = isDone;
            pic->Progress = progress;
            pic->IndexBytes = bytes;
        });
    } catch (const std::exception& e) {
        Log::ErrorF("cross-stitch: {} was not saved: {}", pic->NameText(), e.what());
    }
    if (action)
        action();
    if (isDone) {
        // Sent at the save that finds the picture finished. The flag then keeps Quit from
        // reporting the end a second time.
        TrackEndEvent(true);
        play->hasTrackGameEnd = true;
    }
    play->isChange = false;
}

// Switches to the finished view, both when a complete picture is opened and when the last cell's
// reward has been shown. Touches are cut off first, and the camera goes back to its starting view
// at the end.
void StitchGame::SetDone() {
    if (gameInput)
        gameInput->SetTouchListener(nullptr);
    UIManager* ui = Ui();
    if (ui) {
        ui->SetDone(pic ? pic->NameText() : std::string(), false, false);
        if (ui->videoTypeButton)
            ui->videoTypeButton->gameObject()->SetActive(false);
    }
    if (stitch)
        stitch->SetPreviewAlpha(PREVIEW_SHARE_ALPHA);
    if (toolBombButton)
        toolBombButton->gameObject()->SetActive(false);
    SetActive(ui ? ui->toolFitButton : nullptr, false);
    ResetCamera();
}

void StitchGame::TrackEndEvent(bool isDone) {
    if (pic)
        if (EventTracker* t = EventTracker::instance.Get())
            t->TrackGameEnd(ToPicFacts(*pic), isDone, play->hasUsedTool, 0);
    play->hasTrackGameEnd = true;
    Game* g = Game::instance;
    IGameOffers* offers = GameNeighbours::offers.Get();
    // Without the offers service the player is treated as not having been asked before, and the
    // other conditions decide.
    const bool isFirstRate = offers ? offers->IsFirstRate() : true;
    const int completes = EventTracker::instance ? EventTracker::instance->completeCount() : 0;
    const int clicked = glint::Preferences::Current().GetInt("hasClickRate", 0);
    if (StitchPlay::ShouldAskRate(isDone, play->isTutorialMode, g && g->hasShowRate, isFirstRate, completes, clicked)) {
        if (g)
            g->hasShowRate = true;
        EconomyServices::SetShowRateOnDismiss();
    }
}

void StitchGame::Back() {
    // A picture that is complete or not yet inited is passed to the rules in the same way, as
    // neither has play in progress. The rules may also ask for a zoom out first, and then it takes
    // another press to leave.
    const bool complete = stitch && stitch->isComplete();
    switch (play->Back(complete || !play->inited)) {
        case StitchPlay::BackAction::Ignore:
            return;
        case StitchPlay::BackAction::ZoomOut:
            OnToolFitClick(true);
            return;
        case StitchPlay::BackAction::Leave:
            break;
    }
    // The finished view swapped these two groups; they are put back so that the next picture
    // starts with the playing view.
    if (UIManager* ui = Ui()) {
        if (ui->shareGroup)
            ui->shareGroup->SetActive(false);
        if (ui->gameGroup)
            ui->gameGroup->SetActive(true);
    }
    Quit();
}

// Takes the page down in a fixed order: interface first, then save, then end tracking, and only
// then the picture and board, because saving and tracking still read both.
void StitchGame::Quit() {
    StitchPlay& r = *play;
    // Unbound before the list is emptied further down, so that the refresh does not call back into
    // a picture that is being closed.
    if (scrollList)
        scrollList->ClearBindings();
    if (!r.isTutorialMode)
        if (RemoteControl* rc = RemoteControl::instance.Get())
            rc->skipInterstitial = false;
    if (popupBomb)
        popupBomb->Hide(false);
    // Leaving mid-bomb ends it: the next picture takes taps at once.
    if (stitch)
        stitch->SetBusy(false);
    // The opening did not get as far as a playable board, so there is nothing to save, track or
    // hide; the board, the camera and the home page are all that need care.
    if (!r.inited) {
        if (stitch)
            stitch->Dispose();
        RestoreCamera();
        if (IGameShell* shell = GameNeighbours::shell.Get())
            shell->ShowHome();
        return;
    }
    // From here on the delayed touch and pan timers, as well as progress reports from the board,
    // find the picture closed and do nothing.
    r.inited = false;
    UIManager* ui = Ui();
    if (colorScrollInited && !r.isTutorialMode && scrollList) {
        scrollList->SetCount(0);
        scrollList->Refresh();
    }
    colorScrollInited = false;
    if (ui && ui->colorsPanel)
        ui->colorsPanel->SetActive(false);
    // The finished view's cheer and the reward spark stay with the picture they were for.
    if (ui) {
        SetActive(ui->cheerAnim, false);
        ui->DisposeSinew();
    }
    if (stitch)
        stitch->gameObject()->SetActive(false);
    if (toolBombButton)
        toolBombButton->gameObject()->SetActive(false);
    SetActive(ui ? ui->toolFitButton : nullptr, false);
    ItemColor::ClearLastSelect();
    // The button goes back to its plain look, in case the player left with a bomb armed.
    host_->BombArmedLook(false);
    if (GameTopBar* bar = gameTopBar())
        bar->SetProgress(0.f);

    const int64_t seconds = EventTracker::instance ? EventTracker::instance->GamePlaySeconds() : 0;
    // Copied into locals because the completion below captures plain values and does not depend on
    // the controller or its rules.
    const bool tutorialMode = r.isTutorialMode;
    const bool interstitial = r.QuitShowsInterstitial(int(seconds));
    // What happens once the picture is stored: the home page appears, then an ordinary picture may
    // be followed by an interstitial. After the tutorial picture the player is led on to a real
    // one instead, if the user record asks for it and the "my work" tab is not the one open.
    auto completion = [tutorialMode, interstitial] {
        if (IGameShell* home = GameNeighbours::shell.Get())
            home->ShowHome();
        SceneManager* shell = SceneManager::instance;
        if (!tutorialMode) {
            if (interstitial)
                if (RemoteControl* rc = RemoteControl::instance.Get())
                    rc->ShowInterstitial(false, false, false, false);
            return;
        }
        UserAgent* user = UserAgent::instance.Get();
        if (!user || !user->showStitchTutorialImmediately)
            return;
        if (shell && shell->myworkSceneTab && shell->myworkSceneTab->isOn())
            return;
        if (Coroutines* c = Coroutines::instance.Get())
            c->Post(
                [] {
                    if (SceneManager* s = SceneManager::instance)
                        s->SetBlockTouch(true);
                    if (ModalMask* m = ModalMask::instance) {
                        // The mask's step count starts again from zero for the new guide.
                        m->steps = 0;
                        m->Show(mask::Type::PlayStitch, mask::Step::AREA);
                    }
                },
                TUTORIAL_HANDOFF_DELAY, false);
    };
    // Unsaved changes go to disk first and SaveState then runs the completion; with nothing to
    // save it runs directly.
    if (r.isChange)
        SaveState(completion);
    else
        completion();
    // Comes after the save, which may have reported a finished picture already, and before
    // Dispose, since the board is asked whether it is complete.
    if (!r.hasTrackGameEnd)
        TrackEndEvent(stitch && stitch->isComplete());
    r.hasUsedTool = r.hasTrackGameEnd = r.isChange = false;
    // Cleared only now: both SaveState and TrackEndEvent read it above.
    pic = nullptr;
    if (gameInput)
        gameInput->SetTouchListener(nullptr);
    if (ItemColor::onColorItemClickListener.Get() == listeners_.get())
        ItemColor::onColorItemClickListener.Reset();
    if (stitch)
        stitch->Dispose();
    RestoreCamera();
}

// ---------------------------------------------------------------- what others read

GameTopBar* StitchGame::gameTopBar() const {
    return Game::instance ? Game::instance->gameTopBar : nullptr;
}

GameObject* StitchGame::toolFitButton() const {
    return Ui() ? Ui()->toolFitButton : nullptr;
}

// This and the getters below also work before OnCreated has made the rules object, answering false
// or zero.
bool StitchGame::inited() const {
    return play && play->inited;
}
bool StitchGame::touchable() const {
    return play && play->touchable;
}
bool StitchGame::isTutorialMode() const {
    return play && play->isTutorialMode;
}
int StitchGame::pendingTutorialStep() const {
    return play ? play->pendingTutorialStep : 0;
}
// Leaves a step for OnZoomDone to show, so it has to be set before the zoom it belongs to has
// finished.
void StitchGame::SetPendingTutorialStep(int step) {
    play->pendingTutorialStep = step;
}

}  // namespace glintwork
