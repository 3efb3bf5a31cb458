/*
 * Plays one block-puzzle picture at a time, with the rules object holding the game state and the
 * registered screen showing it. InitGame opens a run over frames: it builds the board, lets the
 * screen enter, then starts the opening animation. A drop comes in through AddPiece, goes through
 * the line clear, and OnPlaced then checks for game over, deals again or moves the tutorial on.
 * Opening, delayed and fail-page callbacks carry the runId_ they were made under and do nothing
 * once InitGame or Dispose has raised it. The screen is looked up at each use and may be null, in
 * which case the rules still advance without drawing.
 */
#include "modes/blockpuzzle/Tetris.h"

#include "modes/blockpuzzle/ShakeableTransform.h"
#include "modes/blockpuzzle/TetrisAudios.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisCell.h"
#include "modes/blockpuzzle/TetrisContent.h"
#include "modes/blockpuzzle/TetrisHomeScene.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/Behaviours.h"
#include "data/Pic.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector3;

namespace {

IGameShell* Shell() {
    return GameNeighbours::shell.Get();
}

// Copies the board into the type ShowFail takes, keeping x as the first index and y as the second.
TetrisStates ToStates(const TetrisRules::Board& b) {
    TetrisStates s(TetrisRules::BOARD_SIZE, TetrisRules::BOARD_SIZE, false);
    for (int x = 0; x < TetrisRules::BOARD_SIZE; ++x)
        for (int y = 0; y < TetrisRules::BOARD_SIZE; ++y)
            s(x, y) = b[size_t(x)][size_t(y)];
    return s;
}

void ScaleTo(GameObject* obj, float scale, float seconds, glint::Ease ease, std::function<void()> done = nullptr) {
    auto t = glint::Tweens::Scale(&obj->transform(), scale, seconds);
    t->SetEase(ease);
    if (done)
        t->OnComplete(std::move(done));
}

}  // namespace

Tetris::Tetris() = default;
Tetris::~Tetris() = default;

void Tetris::OnCreated() {
    instance = this;
    auto& prefs = glint::Preferences::Current();
    clearLevels = prefs.GetInt(KEY_CLEAR_LEVELS, 0);
    rules.clearLevels = clearLevels;
    rules.lastTutorialStep = prefs.GetInt(KEY_LAST_TUTORIAL_STEP, 0);
    // The home scene reads and writes the count through these hooks. They look up instance when
    // called instead of capturing this, so a call with no engine reads 0 and writes nothing. The
    // count lives in this component, in the rules and in the preferences, and the sink updates all
    // three together.
    TetrisHomeScene::clearLevelsSource = [] { return Tetris::instance ? Tetris::instance->clearLevels : 0; };
    TetrisHomeScene::clearLevelsSink = [](int v) {
        if (Tetris* t = Tetris::instance) {
            t->clearLevels = v;
            t->rules.clearLevels = v;
            glint::Preferences::Current().SetInt(KEY_CLEAR_LEVELS, v);
        }
    };

    cam = glint::Camera::main();
    if (cam) {
        GameObject* camObj = cam->gameObject();
        if (GameObject* o = camObj->Find("Origin"))
            camOrigin = &o->transform();
        if (GameObject* t = camObj->Find("Tetris"))
            camTetris = &t->transform();
        // Compares a 9:16 screen with the real one; max(1) avoids a division by zero. At 1080x2400
        // the ratio is 0.45, a is 1.25, and the camera placement's y is multiplied by 0.95 * 1.25
        // = 1.1875. At 1080x1920 a is 1 and the placement stays as authored.
        float a = 0.5625f / (float(std::max(1, glint::Screen::width())) / float(std::max(1, glint::Screen::height())));
        if (camTetris && a > 1.1f)
            camTetris->localPosition.y *= 0.95f * a;
    }

    if (assetsDir.empty())
        assetsDir = GLINT_ASSETS_DIR;
    std::string error;
    // A false result means the content is missing and is logged as an error; true with a message
    // is just a warning. Creation carries on in both cases.
    if (!TetrisContent::Load(rules, assetsDir, &error))
        glint::Log::ErrorF("block puzzle: shapes or boards missing: {}", error);
    else if (!error.empty())
        glint::Log::WarningF("block puzzle: {}", error);

    // Created hidden: InitGameRoutine shows it and Dispose hides it again. A board assigned
    // beforehand is kept.
    if (!board) {
        board = GameObject::Create("TetrisBoard", gameObject());
        board->SetActive(false);
    }
}

void Tetris::OnDestroyed() {
    // A newer engine may have taken over instance in its OnCreated. The hooks are then left alone,
    // since they already serve that one.
    if (instance == this) {
        instance = nullptr;
        TetrisHomeScene::clearLevelsSource = nullptr;
        TetrisHomeScene::clearLevelsSink = nullptr;
    }
}

void Tetris::OnAppQuit() {
    // Quitting with a run open keeps it, as Back would.
    if (running_ && pic && IsChanged)
        if (ITetrisScene* s = scene())
            s->SaveSate(false);
}

ITetrisScene* Tetris::scene() const {
    return ITetrisScene::current.Get();
}

GameObject* Tetris::table() const {
    ITetrisScene* s = scene();
    return s && s->tempCellContainer ? s->tempCellContainer->gameObject() : nullptr;
}

GameObject* Tetris::cubeContainer() const {
    ITetrisScene* s = scene();
    return s && s->cellContainer ? s->cellContainer->gameObject() : nullptr;
}

// ---------------------------------------------------------------- a run

bool Tetris::InitGame(const std::shared_ptr<Pic>& p) {
    if (!p)
        return false;
    // Raised before the routine starts, so an earlier opening still waiting for its end of frame
    // finds another number and stops.
    ++runId_;
    StartRoutine(InitGameRoutine(p, runId_));
    return true;
}

glint::Routine Tetris::InitGameRoutine(std::shared_ptr<Pic> p, int run) {
    if (IGameShell* sh = Shell())
        sh->ApplyCanvasMatch();
    co_await glint::Wait::EndOfFrame();
    // Another InitGame or a Dispose came during the wait. Neither pic nor running_ has been
    // touched yet, so leaving here needs no cleanup.
    if (run != runId_)
        co_return;
    pic = p;
    running_ = true;
    if (IGameShell* sh = Shell())
        sh->HideLoading();
    if (board)
        board->SetActive(true);
    if (cam && camTetris)
        Utils::CopyTo(*camTetris, cam->gameObject()->transform());
    FitBoard();

    ClearTemporal(false);
    rules.clearLevels = clearLevels;
    rules.StartRun();
    // OnAppQuit saves only while IsChanged is set. Past the first tutorial step the flag is
    // dropped, so quitting does not save until a new deal or a drop sets it again.
    if (isTutorial() && rules.lastTutorialStep > 0)
        IsChanged = false;

    openingRoutine_.reset();
    ITetrisScene* s = scene();
    if (!pic->IsComplete()) {
        if (s)
            s->SetBusy(true, true, true);
        // Builds the board now but just stores the animation. It is started from the UpdateUI
        // callback below, once the screen reports back, and the busy state set above covers the
        // time between.
        openingRoutine_ = InitState();
        // A restart between tutorial steps sets skipTrackOnce, so moving to the next step is not
        // reported as a new start. The flag is used up by this one opening.
        if (!skipTrackOnce)
            if (EventTracker* tracker = EventTracker::instance.Get())
                tracker->TrackTetrisStart(clearLevels);
        skipTrackOnce = false;
    }
    if (!s)
        co_return;
    bool skipEnter = rules.lastTutorialStep == 1 || rules.lastTutorialStep == 2;
    // The callback can outlive the component or the run. The reference covers the first case and
    // the run number the second.
    glint::Ref<Tetris> self(this);
    s->UpdateUI(pic, skipEnter, [self, run] {
        Tetris* t = self.Get();
        if (!t || run != t->runId_)
            return;
        if (t->audios)
            t->PlayAudio(t->audios->gameStart);
        if (t->openingRoutine_) {
            // Moving out of an optional leaves it engaged, so it is reset by hand; otherwise a
            // second callback would start an empty routine.
            glint::Routine r = std::move(*t->openingRoutine_);
            t->openingRoutine_.reset();
            t->StartRoutine(std::move(r));
        } else if (ITetrisScene* sc = t->scene()) {
            // Reached when there is nothing to animate, for a complete picture or an ended game,
            // so the busy state is lifted here.
            sc->SetBusy(false, true, false);
        }
    });
}

void Tetris::FitBoard() {
    // The board is the screen's own 8×8 rectangle, laid out by the screen; only the banner height
    // that would call for a new fit is remembered.
    float h = 0.f;
    if (RemoteControl* rc = RemoteControl::instance.Get(); rc && rc->ShouldShowBanner())
        if (IDiamondEntry* d = ShellNeighbours::diamond.Get())
            h = d->BannerHeight();
    if (std::abs(h - lastBannerHeight) > Utils::EPSILON)
        lastBannerHeight = h;
}

std::optional<glint::Routine> Tetris::InitState() {
    std::optional<TetrisRules::StepBytes> saved;
    // The tutorial ignores any saved board. Data shorter than two bytes counts as no save, and
    // data that fails to decode leaves saved empty, so in each case the rules set up a start
    // board.
    if (pic && pic->Steps() && pic->Steps()->size() >= 2 && !isTutorial()) {
        saved = TetrisContent::DecodeStepPng(*pic->Steps());
        if (!saved)
            glint::Log::WarningF("block puzzle: the saved board of {} does not decode; a start board is used",
                                 pic->Name().value_or(""));
    }
    TetrisRules::BoardSetup setup = rules.InitState(saved, Utils::IsLowEndDevice());
    // The blocks go straight to the screen, because Tetris::AddBlock would also pass them to
    // rules.AddBlock.
    if (ITetrisScene* s = scene())
        for (const auto& b : setup.blocks)
            s->AddBlock(b.x, b.y, b.color, false, "");
    if (pic && !pic->IsTetrisEnd())
        return Animate(std::move(setup.fill), nullptr);
    // An ended game, or no picture at all, gets its tray at once. Returning nothing tells
    // InitGameRoutine that no animation is pending.
    AddPieces();
    return std::nullopt;
}

// A temporal block is shown but not entered in the rules, and carries the tag "t". Null comes back
// when there is no screen, even though the rules may have changed.
TetrisBlock* Tetris::AddBlock(int x, int y, int colorIndex, bool temporal, bool shiny) {
    if (!temporal)
        rules.AddBlock(x, y, colorIndex);
    ITetrisScene* s = scene();
    return s ? s->AddBlock(x, y, colorIndex, shiny, temporal ? "t" : "") : nullptr;
}

// Dispose leaves pic in place, so the same picture opens again. Passing false keeps the canvas
// match, which the new opening applies in any case.
void Tetris::Restart() {
    Dispose(false);
    InitGame(pic);
}

// Continues the open run instead of starting one: runId_ stays the same, so callbacks already
// pending remain valid. The level count is copied to the rules first, as at the start of a run.
void Tetris::Revive() {
    IsChanged = true;
    rules.clearLevels = clearLevels;
    rules.Revive();
    AddPieces();
}

void Tetris::DestroyTray() {
    // Pieces flying back hold the app-wide blocker: destroying them releases it.
    for (TetrisCell* c : TrayPieces())
        c->EndFlyBackNow();
    if (ITetrisScene* s = scene(); s && s->partsContainer)
        Utils::DestroyChildren(*s->partsContainer);
}

// Tears the run down without saving, so a caller that wants to keep it must call SaveSate first,
// as OnPlaced does. The run number rises first, so callbacks that fire during the teardown already
// count as stale. With quit the canvas match is restored too; Restart leaves it.
void Tetris::Dispose(bool quit) {
    ++runId_;
    running_ = false;
    clearing_ = false;
    openingRoutine_.reset();
    StopAllRoutines();
    ClearTemporal(false);
    DestroyTray();
    if (board)
        board->SetActive(false);
    // The camera moved only where the scene has both placements.
    if (cam && camOrigin && camTetris)
        Utils::CopyTo(*camOrigin, cam->gameObject()->transform());
    if (ITetrisScene* s = scene()) {
        if (s->cellContainer)
            Utils::DestroyChildren(*s->cellContainer);
        if (s->tempCellContainer)
            Utils::DestroyChildren(*s->tempCellContainer);
    }
    rules.currentShapes.clear();
    rules.tobeComplete = false;
    if (quit)
        if (IGameShell* sh = Shell())
            sh->RestoreCanvasMatch();
}

void Tetris::ResetTutorialIfNeed() {
    // Acts only when the open picture is the home scene's first one. The step is reset both in the
    // rules and in the preferences, so it holds after a relaunch.
    if (pic && TetrisHomeScene::instance && TetrisHomeScene::instance->IsFirstPic(*pic)) {
        rules.lastTutorialStep = 0;
        glint::Preferences::Current().SetInt(KEY_LAST_TUTORIAL_STEP, 0);
    }
}

void Tetris::RunAfter(float seconds, std::function<void()> action) {
    int run = runId_;
    glint::Ref<Tetris> self(this);
    // Both the component and the run are checked before action is called, which is why the callers
    // in this class may capture a plain this.
    StartRoutine(Utils::ExecuteAfterTime(seconds, [self, run, action = std::move(action)] {
        Tetris* t = self.Get();
        if (t && run == t->runId_)
            action();
    }));
}

// ---------------------------------------------------------------- fit tests

bool Tetris::CheckPlace(int x, int y, const Shape& shape, glint::Color color) {
    return CheckPlace(x, y, shape, color, rules.states, true);
}

bool Tetris::CheckPlace(int x, int y, const Shape& shape, const Board& b) {
    return TetrisRules::CheckPlace(x, y, shape, b);
}

// Tests the plain fit first and returns without drawing when it fails. With temporalPlace the
// piece is put on a scratch copy, so TemporalStrip can find the lines it would fill while b stays
// unchanged, and the rules are then asked again with their own flag set. The preview is drawn
// whatever that second answer is, unless the colour index is negative.
bool Tetris::CheckPlace(int x, int y, const Shape& shape, glint::Color color, const Board& b, bool temporalPlace) {
    if (!TetrisRules::CheckPlace(x, y, shape, b))
        return false;
    int colorIndex = TetrisRules::ColorIndex(color);
    bool result = true;
    if (temporalPlace) {
        Board copy = b;
        TetrisRules::Place(x, y, shape, copy, true);
        TemporalStrip(copy, colorIndex);
        result = rules.CheckPlace(x, y, shape, b, true);
    }
    ITetrisScene* s = scene();
    if (s && colorIndex >= 0)
        for (const auto& p : TetrisRules::Cells(x, y, shape))
            s->AddTempBlock(p.x, p.y, colorIndex);
    return result;
}

// ---------------------------------------------------------------- the tray

std::vector<TetrisCell*> Tetris::TrayPieces() const {
    std::vector<TetrisCell*> out;
    ITetrisScene* s = scene();
    if (!s || !s->partsContainer)
        return out;
    // Pieces marked for destruction can still be children of the tray. Skipping them keeps a fresh
    // deal from being mixed with the tray it replaces.
    for (const auto& child : s->partsContainer->gameObject()->children())
        if (!child->destroyed() && !child->destroyPending())
            if (auto* c = child->GetComponent<TetrisCell>())
                out.push_back(c);
    return out;
}

// The anchor must already have passed CheckPlace, as it is not tested again here. The rules take
// the piece first and return the blocks to draw, and the clear follows. OnPlaced waits for the
// clear to end, and does not run when that clear completes the picture.
void Tetris::AddPiece(int x, int y, const ShapeRef& shape, glint::Color color) {
    if (!shape)
        return;
    int colorIndex = std::max(0, TetrisRules::ColorIndex(color));
    std::vector<TetrisRules::Block> blocks = rules.AddPiece(x, y, shape, colorIndex);
    if (ITetrisScene* s = scene())
        for (const auto& b : blocks)
            s->AddBlock(b.x, b.y, b.color, true, "");
    IsChanged = true;
    glint::Ref<Tetris> self(this);
    int run = runId_;
    CheckStrip(colorIndex, [self, run] {
        Tetris* t = self.Get();
        if (t && run == t->runId_)
            t->OnPlaced();
    });
}

void Tetris::OnPlaced() {
    // Pieces are left in the tray, so nothing is dealt; the changed board may still have no room
    // for them.
    if (!rules.currentShapes.empty()) {
        CheckGameOver();
        return;
    }
    if (isTutorial()) {
        ++rules.lastTutorialStep;
        glint::Preferences::Current().SetInt(KEY_LAST_TUTORIAL_STEP, rules.lastTutorialStep);
        // Asked again because the step has just advanced. If the tutorial goes on, the run is
        // saved and restarted for the next step; if it has ended, play continues on the same board
        // with a normal deal.
        if (isTutorial()) {
            RunAfter(DEAL_DELAY_SECONDS, [this] {
                if (ITetrisScene* s = scene())
                    s->SaveSate(false);
                skipTrackOnce = true;
                Restart();
            });
        } else {
            rules.turns = 1;
            RunAfter(DEAL_DELAY_SECONDS, [this] { AddPieces(); });
        }
        return;
    }
    // A picture about to complete gets no further tray.
    if (rules.tobeComplete)
        return;
    RunAfter(DEAL_DELAY_SECONDS, [this] { AddPieces(); });
}

// Passes any tray saved with the picture to the rules, which decide what to deal. The old tray is
// destroyed before the new pieces are made. IsChanged is set only for newly drawn pieces, so a
// deal that draws none does not by itself mark the run as changed.
void Tetris::AddPieces() {
    const std::vector<uint8_t>* saved = nullptr;
    if (pic && pic->ErrorSnapshot())
        saved = &*pic->ErrorSnapshot();
    TetrisRules::Deal deal = rules.AddPieces(saved, pic ? pic->IsTetrisEnd() : false);
    ITetrisScene* s = scene();
    if (deal.comboReset && s && s->comboBgEffect)
        s->comboBgEffect->gameObject()->SetActive(false);
    DestroyTray();
    if (deal.drewNew)
        IsChanged = true;
    if (s && s->partsContainer)
        for (size_t i = 0; i < deal.pieces.size(); ++i) {
            TetrisCell* cell = TetrisCell::Create(s->partsContainer->gameObject());
            // pieces and colors run in parallel, and each colour is an index into AllColors.
            int c = deal.colors[i];
            cell->Init(TetrisRules::AllColors()[size_t(c)], deal.pieces[i], c);
            GameObject* obj = cell->gameObject();
            // Starts at zero size so the tween can grow the piece to full size in 0.2 s; OutBack
            // overshoots a little before it settles.
            obj->transform().localScale = Vector3(0.f);
            ScaleTo(obj, 1.f, PIECE_GROW_SECONDS, glint::Ease::OutBack);
        }
    // A tray where nothing fits ends the game, never a board without a move.
    if (!deal.pieces.empty())
        CheckGameOver();
}

// An empty tray is not a lost game, since a deal is still to come. True is returned at once, while
// the fail page opens later.
bool Tetris::CheckGameOver() {
    if (rules.currentShapes.empty() || !rules.CheckGameOver())
        return false;
    // Ends flights and dragging right away, so no piece can be dropped during the delay before the
    // fail page.
    for (TetrisCell* c : TrayPieces()) {
        c->EndFlyBackNow();
        c->DestroyDrag();
    }
    RunAfter(GAME_OVER_DELAY_SECONDS, [this] {
        // With the tray list empty, a further CheckGameOver returns false and cannot open a second
        // fail page.
        rules.currentShapes.clear();
        ITetrisScene* s = scene();
        if (!s)
            return;
        s->SetBusy(true, true, false);
        // A local copy: the pointer handed to ShowFail is valid only until this callback returns.
        TetrisStates st = ToStates(rules.states);
        glint::Ref<Tetris> self(this);
        int run = runId_;
        s->ShowFail(&st, [self, run] {
            Tetris* t = self.Get();
            if (!t || run != t->runId_)
                return;
            // Fetched again, because the screen may have changed while the page was open. The
            // ended state is saved before the advert is requested, and the busy state is lifted
            // last.
            ITetrisScene* sc = t->scene();
            if (sc)
                sc->SaveSate(true);
            if (RemoteControl* rc = RemoteControl::instance.Get())
                rc->ShowInterstitial(AD_PLACEMENT);
            if (sc)
                sc->SetBusy(false, true, false);
        });
    });
    return true;
}

void Tetris::ClearTable() {
    // The preview layer is emptied whole: previews, and the strips of the last clear with them.
    if (GameObject* t = table(); t && t->childCount() > 0)
        Utils::DestroyChildren(t->transform());
}

void Tetris::PlayAudio(glint::AudioSource* source) {
    if (audios)
        audios->Play(source);
}

glint::AudioSource* Tetris::dragStartSound() const {
    return audios ? audios->dragStart : nullptr;
}
glint::AudioSource* Tetris::dragEndSound() const {
    return audios ? audios->dragEnd : nullptr;
}

void Tetris::Test() {
    if (!devMode)
        return;
    // Shows the page over the current board with an empty callback, so nothing is saved and the
    // run is left as it was.
    if (ITetrisScene* s = scene()) {
        TetrisStates st = ToStates(rules.states);
        s->ShowFail(&st, [] {});
    }
}

std::vector<uint8_t> Tetris::EncodeStepBytes() const {
    return TetrisContent::EncodeStepPng(rules.stepBytes);
}

std::vector<uint8_t> Tetris::EncodePieces() const {
    return rules.EncodePieces();
}

Tetris* BuildTetris(GameObject* parent) {
    GameObject* obj = GameObject::Create("Tetris", parent);
    auto* audios = TetrisAudios::Build(obj, GLINT_ASSETS_DIR);
    // Created before the component so that OnCreated finds the sounds in place.
    auto* t = obj->AddComponent<Tetris>();
    t->audios = audios;
    t->devMode = DevSwitch::enabled;
    return t;
}

void Tetris::SetFlyBackBlock(bool on) {
    int before = flyBackBlocks_;
    flyBackBlocks_ = std::max(0, flyBackBlocks_ + (on ? 1 : -1));
    // The shell is told only when the count leaves or reaches zero. Two overlapping fly-backs go
    // 0, 1, 2, 1, 0: touch is blocked at the first step and released at the last. A surplus
    // release stays at 0 and sends nothing.
    if ((before == 0) != (flyBackBlocks_ == 0))
        if (IGameShell* sh = Shell())
            sh->SetBlockTouch(flyBackBlocks_ > 0);
}

}  // namespace glintwork
