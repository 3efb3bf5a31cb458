// The controller's life cycle, opening, zoom, saving, finishing and sharing. Drags and taps are
// in DrawPuzzlePlay.cpp, the tutorial puzzles in DrawPuzzleTutorial.cpp.
#include "modes/drawpuzzle/DrawPuzzle.h"

#include "modes/drawpuzzle/DrawPuzzleAudio.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"
#include "modes/drawpuzzle/DrawPuzzleInput.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzlePage.h"
#include "modes/drawpuzzle/DrawPuzzlePlay.h"
#include "modes/drawpuzzle/DrawPuzzleRules.h"

#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <ctime>
#include <exception>
#include <unordered_map>

namespace glintwork {

using Rules = DrawPuzzleRules;
using glint::GameObject;
using glint::Vector3;

namespace {

// Runs a picture from opening to sharing as a board of n by n areas. InitGame loads the image,
// restores the finished areas from a saved mask and installs a board and a diamond planter; ZoomIn
// and ZoomBack move between one area and the whole board; CompleteArea saves progress and goes on
// to the next area or to FinishPicture. Much of this ends in delayed callbacks, so each opening
// has a number, and callbacks that use the board check it together with the board pointer. The
// busy flag covers the moves and makes Back swallow its call meanwhile.
constexpr const char* GALLERY = "Gallery";
constexpr const char* DONE_SNAPSHOT_PATH = "dummy";
constexpr float SAVED_TOAST_SECONDS = 0.5f;
const glint::Color32 WHITE32{255, 255, 255, 255};

// Opening numbers by controller address. An entry has to be erased with its controller, since a
// later one may be created at the same address and would inherit the count.
std::unordered_map<const DrawPuzzle*, int>& Openings() {
    static std::unordered_map<const DrawPuzzle*, int> openings;
    return openings;
}

// Shared way out of a failed opening: the loading view has to go as well, or it would stay over
// the home page.
void HideLoadingAndGoHome() {
    if (IGameShell* shell = GameNeighbours::shell.Get()) {
        shell->HideLoading();
        shell->ShowHome();
    }
}

GameObject* CameraChild(glint::Camera* cam, const char* name) {
    return cam ? cam->gameObject()->Find(name) : nullptr;
}

// A target pose for Utils::Transition; destroyed when the move ends.
GameObject* TemporaryPose(Vector3 position, Vector3 scale) {
    GameObject* target = GameObject::Create("DrawPuzzlePose");
    target->transform().localPosition = position;
    target->transform().localScale = scale;
    target->transform().localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
    return target;
}

}  // namespace

// ---- helpers shared by the controller's files ----------------------------------------------------

int DrawPuzzlePlay::NextOpening(const DrawPuzzle& p) {
    // A missing entry starts at 0, so the first opening is 1. InitGame and QuitGame both advance
    // the number: if an opening holds 3 and the player quits, the number becomes 4, and the image
    // arriving for 3 is dropped.
    return ++Openings()[&p];
}

// Looks up without inserting. A forgotten controller reads as 0, which matches no opening, because
// those start at 1.
int DrawPuzzlePlay::CurrentOpening(const DrawPuzzle& p) {
    auto it = Openings().find(&p);
    return it == Openings().end() ? 0 : it->second;
}

// The pointer alone is not enough: a new board can be allocated at the address of a deleted one.
// The number tells them apart, and the old pointer is only compared here, not followed.
bool DrawPuzzlePlay::SameBoard(const DrawPuzzle& p, const DrawPuzzleBoard* board, int opening) {
    return p.board.get() == board && CurrentOpening(p) == opening;
}

// Called from both OnDestroyed and the destructor; erasing a key that is already gone does
// nothing.
void DrawPuzzlePlay::ForgetOpenings(const DrawPuzzle& p) {
    Openings().erase(&p);
}

bool DrawPuzzlePlay::IsAreaFinished(const DrawPuzzle& p, Point area) {
    return std::find(p.completeAreas.begin(), p.completeAreas.end(), area) != p.completeAreas.end();
}

// The shared runner is not tied to this controller, so an action may come due after the controller
// is gone and should hold a Ref rather than a bare pointer. The fallback runs on the controller
// itself and stops with it.
void DrawPuzzlePlay::Post(DrawPuzzle& p, std::function<void()> action, float seconds) {
    if (Coroutines* c = Coroutines::instance.Get()) {
        c->Post(std::move(action), seconds, true);
        return;
    }
    p.StartRoutine(Utils::ExecuteAfterTime(seconds, std::move(action)));
}

// Belongs to no controller, so the callback must check for itself that its target still exists.
void DrawPuzzlePlay::Tween(float start, float end, float seconds, std::function<void(float)> callback) {
    if (Coroutines* c = Coroutines::instance.Get()) {
        c->Tween(start, end, seconds, std::move(callback));
        return;
    }
    Utils::Transition(start, end, seconds, std::move(callback), glint::Ease::Smooth);
}

// The puzzle moves the diamond game's own board transform, so it is null while there is no Game;
// callers then skip the animation and finish at once or leave the pose alone.
glint::Transform* DrawPuzzlePlay::BoardTransform() {
    return Game::instance ? Game::instance->boardTransform() : nullptr;
}

IDrawPuzzlePage* DrawPuzzlePlay::Page() {
    return DrawPuzzleNeighbours::page.Get();
}

// Takes a pointer to member instead of the source itself, so callers need not touch audio when it
// is null; the source is read only after the check.
void DrawPuzzlePlay::Play(DrawPuzzle& p, glint::AudioSource* DrawPuzzleAudio::*sound) {
    if (p.audio)
        p.audio->Play(p.audio->*sound);
}

// ---- life cycle -----------------------------------------------------------------------------------

size_t DrawPuzzle::Connect2Hash::operator()(const Connect2& k) const {
    // Smaller value first makes the hash independent of order: T with R and R with T fall into the
    // same bucket, as they must if the two pairs compare equal.
    const auto a = static_cast<int>(k.item1), b = static_cast<int>(k.item2);
    return std::hash<int>()(std::min(a, b)) * 31u + std::hash<int>()(std::max(a, b));
}

DrawPuzzle::DrawPuzzle() {
    for (Point offset : {Point{1, 0}, Point{0, -1}, Point{-1, 0}, Point{0, 1}})
        directionMap[offset] = Rules::SideToward(offset, {0, 0});
    const Connect sides[] = {Connect::T, Connect::R, Connect::B, Connect::L};
    // Tries all 16 ordered pairs of sides. A pair whose Join gives BG gets no entry, so a lookup
    // has to allow for a missing key.
    for (Connect a : sides)
        for (Connect b : sides)
            if (Connect joined = Rules::Join(a, b); joined != Connect::BG)
                directionMap2[{a, b}] = joined;
}

DrawPuzzle::~DrawPuzzle() {
    DrawPuzzlePlay::ForgetOpenings(*this);
}

IDrawPuzzlePage* DrawPuzzle::drawPuzzleScene() const {
    return DrawPuzzleNeighbours::page.Get();
}

void DrawPuzzle::OnCreated() {
    instance = this;
    // The board's timers (the two-cell hint) run on this component.
    DrawPuzzleNeighbours::timerHost = glint::Ref<glint::Component>(this);
}

void DrawPuzzle::OnStarted() {
    // InitGame repeats this check, so whichever of the two runs first creates the input and the
    // other keeps it.
    if (!input)
        input = std::make_unique<DrawPuzzleInput>();
    cam = glint::Camera::main();
    showTapRegionCount = glint::Preferences::Current().GetInt(KEY_SHOW_TAP_REGION_COUNT, 0);
}

void DrawPuzzle::OnFrame() {
    if (input)
        input->Update();
}

void DrawPuzzle::OnDestroyed() {
    // Routines still waiting on this component end with it (the engine stops them).
    if (input && input->touchListener == this)
        input->SetTouchListener(nullptr);
    if (board)
        board->Dispose();
    if (diamondPlanter)
        diamondPlanter->Dispose();
    // The disposed board is still held by the field, so its pointer would still match. Dropping
    // the number is what makes late callbacks fail SameBoard.
    DrawPuzzlePlay::ForgetOpenings(*this);
    // Another controller may have registered itself since; only this one's own registration is
    // cleared, here and for the timer host.
    if (instance == this)
        instance = nullptr;
    if (DrawPuzzleNeighbours::timerHost.Get() == this)
        DrawPuzzleNeighbours::timerHost.Reset();
}

// ---- opening --------------------------------------------------------------------------------------

DrawPuzzle::Point DrawPuzzle::GetGridSize(const Pic& pic) {
    // InitGame calls this before it checks the level, so AreasPerSide has to accept any level
    // value.
    const int n = Rules::AreasPerSide(pic.Width(), pic.Random());
    return {n, n};
}

// The new board is built in a local and reaches the field only if this opening is still the
// current one. A failure logs, hides the loading view and goes home; an opening overtaken by
// another call ends silently with false, since the screen then belongs to the later one.
glint::Task<bool> DrawPuzzle::InitGame(std::shared_ptr<Pic> p) {
    glint::Ref<DrawPuzzle> self(this);
    // Taken before any check, so even an opening that fails cancels the one still waiting before
    // it.
    const int opening = DrawPuzzlePlay::NextOpening(*this);
    auto fail = [this](const std::string& name, const std::string& reason) {
        glint::Log::ErrorF("draw puzzle: {} cannot be opened: {}", name, reason);
        HideLoadingAndGoHome();
    };
    if (!p) {
        fail("?", "no picture");
        co_return false;
    }
    const std::string name = p->NameText();

    // A negative index means an ordinary picture; ZoomIn, CompleteArea and FinishPicture branch on
    // it.
    tutorialIndex = -1;
    if (IDrawPuzzlePage* page = drawPuzzleScene())
        page->UpdateUI(p->IsComplete());
    pic = p;
    gridSize = GetGridSize(*p);
    const int n = gridSize.x;
    const int level = p->Random();
    // The level indexes the three per-level tables further down, so it must be in range before
    // they are read.
    if (level < 0 || level >= LEVEL_COUNT) {
        fail(name, "level " + std::to_string(level) + " is outside 0..4");
        co_return false;
    }
    if (n < 1) {
        fail(name, "the picture is too narrow for one area");
        co_return false;
    }

    std::shared_ptr<glint::Texture2D> texture;
    std::string failure;
    // The error text is only noted here. Reporting waits for the check below, otherwise an
    // overtaken opening with a bad image would send the player home from the picture opened after
    // it.
    try {
        texture = co_await AssetLoadManager::LoadTextureAddressable(p->ImageUriText());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The controller may have been destroyed during the wait, so self is tested before anything
    // reads this.
    if (!self || DrawPuzzlePlay::CurrentOpening(*this) != opening)
        co_return false;
    if (!texture) {
        fail(name, failure.empty() ? "the image could not be read" : failure);
        co_return false;
    }
    // The size comes from the loaded image rather than the catalogue entry; the mask, cell picking
    // and zoom all work with it.
    boardSize = {texture->width(), texture->height()};
    const int w = boardSize.x, h = boardSize.y;

    // The mask holds one byte per pixel, so a 400 by 300 image takes 120000 bytes. It starts all
    // zero, meaning nothing is finished, and point filtering keeps neighbouring values from
    // blending.
    stateTexture = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    stateTexture->SetFilterMode(glint::FilterMode::Point);
    stateTexture->SetWrapMode(glint::TextureWrapMode::Clamp);
    stateTexture->Fill({0, 0, 0, 0});
    completeAreas.clear();
    const auto& saved = p->IndexBytes();
    // Only a PNG is decoded. No saved bytes, or bytes of another form, leave the list empty and
    // the puzzle starts from the beginning.
    if (Rules::FormOf(saved ? &*saved : nullptr) == Rules::MaskForm::PNG) {
        std::string why;
        if (auto alpha = Rules::DecodeMask(*saved, w, h, &why)) {
            completeAreas = Rules::FinishedAreas(*alpha, w, h, areaW(), areaH(), n);
            // Only origins count: stray pixels of an open area would plant diamonds on the
            // puzzle and be saved again, so the mask is rebuilt from the areas read.
            auto dst = stateTexture->rawTextureData();
            for (Point area : completeAreas)
                Rules::MarkFinished(dst, w, h, Rules::AreaRect(area, areaW(), areaH()));
        } else {
            // Played on from scratch; the next finished area writes a whole new mask.
            glint::Log::WarningF("draw puzzle: the saved mask of {} is not read: {}", name, why);
        }
    }
    stateTexture->Apply(false);

    const int maxLen = MAX_LEN[level], initActiveNums = INIT_ACTIVE_NUMS[level], newNumStep = NEW_NUM_STEP[level];
    if (board)
        board->Dispose();
    // Kept alive by this routine while it sets up, whatever happens to the field meanwhile.
    auto building = std::make_shared<std::unique_ptr<DrawPuzzleBoard>>(std::make_unique<DrawPuzzleBoard>());
    // Until the set-up ends the field is empty, so ZoomIn and CompleteArea return at once and
    // IsDirty is false.
    board.reset();
    DrawPuzzleBoard* b = building->get();
    const bool complete = p->IsComplete();
    // The board reads the list again after its workers; this routine's copy outlives the controller.
    const Points areas = completeAreas;
    bool ready = false;
    failure.clear();
    try {
        ready = co_await b->Init(texture, boardMaterial, gridSize, &areas, maxLen, initActiveNums, newNumStep,
                                 std::nullopt, false, complete);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The field never received this board, so nobody else will dispose it.
    if (!self || DrawPuzzlePlay::CurrentOpening(*this) != opening) {
        b->Dispose();
        co_return false;
    }
    // Only an exception counts as a failed set-up; the returned flag is deliberately ignored.
    if (!failure.empty()) {
        b->Dispose();
        fail(name, "the board set-up failed: " + failure);
        co_return false;
    }
    (void)ready;
    board = std::move(*building);

    if (diamondPlanter)
        diamondPlanter->Dispose();
    diamondPlanter = std::make_unique<DrawPuzzleDiamondPlanter>(texture);
    mode = Mode::NORMAL;
    if (!input)
        input = std::make_unique<DrawPuzzleInput>();
    input->enabled = true;

    IDrawPuzzlePage* page = drawPuzzleScene();
    // A finished picture opens for viewing: every diamond is planted, the camera takes the Origin
    // pose in perspective, and this branch attaches no touch listener.
    if (complete) {
        board->SetComplete();
        diamondPlanter->FillAll();
        if (cam) {
            if (GameObject* origin = CameraChild(cam, "Origin"))
                Utils::CopyTo(origin->transform(), cam->transform());
            cam->orthographic = false;
        }
        if (glint::Transform* bt = DrawPuzzlePlay::BoardTransform()) {
            // FinishPicture scales to this same value, so a picture looks alike whether just
            // finished or opened again.
            const float s = CalculateBoardInitScale();
            bt->localScale = {s, s, s};
        }
    } else {
        input->SetTouchListener(this);
        if (!completeAreas.empty())
            diamondPlanter->FillAreas(*stateTexture);
        if (page)
            page->UpdateHintState();
        // The count is kept in the preferences, so the hint appears only in the first
        // TAP_REGION_SHOWS openings across runs of the app. hideTapHint leaves its removal to the
        // first ZoomIn.
        if (showTapRegionCount < TAP_REGION_SHOWS) {
            ++showTapRegionCount;
            auto& prefs = glint::Preferences::Current();
            prefs.SetInt(KEY_SHOW_TAP_REGION_COUNT, showTapRegionCount);
            prefs.Save();
            hideTapHint = true;
            if (page)
                page->ShowTapRegion();
        }
    }

    if (IGameShell* shell = GameNeighbours::shell.Get())
        shell->HideLoading();
    touchEnable = true;
    glint::Log::InfoF("initGame {} {}x{}", name, p->Width(), p->Height());
    co_return true;
}

// ---- the board in space ---------------------------------------------------------------------------

float DrawPuzzle::CalculateBoardInitScale() const {
    return Rules::BoardInitScale(glint::Screen::width(), glint::Screen::height());
}

// Casts a ray through the screen point and turns the hit into a cell. A false result does not
// always mean no cell: a hit outside the zoomed area fills cell and still returns false, while the
// other failures leave it at {0, 0}.
bool DrawPuzzle::FindBoardCellPos(glint::Vector2 screenPoint, Point& cell) const {
    cell = {0, 0};
    // With two fingers down the gesture is not aimed at a single cell.
    if (glint::Input::touchCount() > 1)
        return false;
    glint::Transform* bt = DrawPuzzlePlay::BoardTransform();
    if (!cam || !bt || boardSize.x <= 0 || boardSize.y <= 0)
        return false;
    glint::RaycastHit hit;
    if (!glint::Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit))
        return false;
    // Working in the board's own space makes the result independent of its current zoom and
    // position; the cells lie along local x and z.
    const Vector3 local = bt->InverseTransformPoint(hit.point);
    Point found;
    if (!Rules::CellAtLocal(local.x, local.z, boardSize.x, boardSize.y, found))
        return false;
    cell = found;
    if (gridSize.x < 2 || !zoomedIn())
        return true;
    // In a 2 by 2 grid zoomed to area {0, 0}, a touch on a visible edge of {1, 0} is refused here.
    return Rules::InArea(found, currentArea, areaW(), areaH());
}

// The way back from FindBoardCellPos: cell centre in board space, then world, then screen. Without
// a camera or board it gives {0, 0}, which could also be a real screen point.
glint::Vector2 DrawPuzzle::ClampCenter(Point cell) const {
    glint::Transform* bt = DrawPuzzlePlay::BoardTransform();
    if (!cam || !bt || boardSize.x <= 0)
        return {0.f, 0.f};
    const Vector3 world = bt->TransformPoint(Rules::CellCentreLocal(cell, boardSize.x, boardSize.y));
    const Vector3 screen = cam->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// ---- zoom -------------------------------------------------------------------------------------------

void DrawPuzzle::ZoomIn() {
    // Zooms to currentArea, which the caller must have set. The cover fades while the board moves,
    // and the end of the board's move, not of the fade, releases busy.
    if (!board)
        return;
    busy = true;
    board->SetShowDetail(true);
    board->ClearArea(WHITE32, false);
    const Point area = currentArea;
    const int n = gridSize.x;
    glint::Ref<DrawPuzzle> self(this);
    DrawPuzzleBoard* b = board.get();
    const int opening = DrawPuzzlePlay::CurrentOpening(*this);
    auto done = [self, b, area, opening] {
        DrawPuzzle* p = self.Get();
        // A stale move leaves busy untouched: QuitGame has already cleared it, and by now it may
        // belong to a newer opening.
        if (!p || !DrawPuzzlePlay::SameBoard(*p, b, opening))
            return;
        b->UpdateCurrentArea(area, -1.f);
        IDrawPuzzlePage* page = p->drawPuzzleScene();
        if (page && p->tutorialIndex < 0)
            page->SetZoomOutButtonShown(true);
        // The arrow returns only in the area where an unfinished path of two or more cells was
        // left; ZoomBack remembered that area.
        if (page && p->drawingPath.size() >= 2 && p->currentArea == p->zoomBackArea)
            page->SetArrowShown(true);
        p->busy = false;
    };

    glint::Transform* bt = DrawPuzzlePlay::BoardTransform();
    if (bt) {
        DrawPuzzlePlay::Tween(1.f, 0.1f, ZOOM_IN_COVER_SECONDS, [self, b, area, opening](float a) {
            if (DrawPuzzle* p = self.Get(); p && DrawPuzzlePlay::SameBoard(*p, b, opening))
                b->UpdateCurrentArea(area, a);
        });
        // Scaling by n makes one area as wide as the whole board was: with n = 3 an area covers a
        // third of the side, and three times that is the full side.
        GameObject* target =
            TemporaryPose(Rules::ZoomPosition(area, areaW(), areaH(), boardSize.x, boardSize.y, n), Vector3(float(n)));
        glint::Ref<GameObject> targetRef(target);
        // The pose object is destroyed before done checks for staleness, so an abandoned zoom
        // leaves nothing behind.
        Utils::Transition(bt, &target->transform(), ZOOM_IN_SECONDS, [targetRef, done] {
            if (GameObject* t = targetRef.Get())
                GameObject::Destroy(t);
            done();
        });
    } else {
        done();
    }
    if (hideTapHint) {
        hideTapHint = false;
        if (IDrawPuzzlePage* page = drawPuzzleScene())
            page->HideTapRegion();
    }
}

void DrawPuzzle::ZoomBack(std::function<void()> doneAction, bool immediately) {
    busy = true;
    // The path's area is stored only once. With a path left in {1, 0}, zooming into {0, 1} and
    // back keeps {1, 0} while the path still has two cells; a shorter path forgets it.
    if (drawingPath.size() > 1) {
        if (zoomBackArea == invalidValue)
            zoomBackArea = currentArea;
    } else {
        zoomBackArea = invalidValue;
    }
    // Must follow the lines above, which still need the area being left.
    currentArea = invalidValue;
    if (board)
        board->SetShowDetail(false);
    if (IDrawPuzzlePage* page = drawPuzzleScene()) {
        page->SetArrowShown(false);
        page->StopAnimateTool();
    }
    glint::Ref<DrawPuzzle> self(this);
    // Unlike ZoomIn this checks only the controller, so the follow-up action runs even if the
    // board has changed. busy is released first, which lets the action start a new move.
    auto done = [self, doneAction = std::move(doneAction)] {
        DrawPuzzle* p = self.Get();
        if (!p)
            return;
        p->busy = false;
        if (IDrawPuzzlePage* page = p->drawPuzzleScene())
            page->SetZoomOutButtonShown(false);
        if (doneAction)
            doneAction();
    };
    glint::Transform* bt = DrawPuzzlePlay::BoardTransform();
    // Here the pose is set directly and doneAction runs before ZoomBack returns; Restart relies on
    // that.
    if (!bt || immediately) {
        if (bt) {
            bt->localPosition = {0.f, 0.f, 0.f};
            bt->localScale = {1.f, 1.f, 1.f};
            bt->localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
        }
        done();
        return;
    }
    GameObject* target = TemporaryPose({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    glint::Ref<GameObject> targetRef(target);
    Utils::Transition(bt, &target->transform(), ZOOM_OUT_SECONDS, [targetRef, done] {
        if (GameObject* t = targetRef.Get())
            GameObject::Destroy(t);
        done();
    });
}

// True means the call was used up, also when it is merely swallowed during a move. False lets the
// caller leave the page; a puzzle of one area has nothing to zoom out of.
bool DrawPuzzle::Back() {
    if (busy)
        return true;
    if (zoomedIn() && gridSize.x > 1) {
        ZoomBack(nullptr, false);
        return true;
    }
    return false;
}

bool DrawPuzzle::IsDirty() const {
    return board && board->IsDirty();
}

void DrawPuzzle::Restart(bool reset) {
    glint::Ref<DrawPuzzle> self(this);
    auto action = [self, reset] {
        DrawPuzzle* p = self.Get();
        if (!p)
            return;
        std::shared_ptr<Pic> again = p->pic;
        // Cleared before the reopening, so InitGame finds no mask and starts afresh; without reset
        // the finished areas come back.
        if (reset && again)
            again->Update([&] { again->IndexBytes = std::nullopt; });
        p->QuitGame();
        p->InitGame(again).Forget();
    };
    // InitGame does not touch the board's transform for an unfinished picture, so a zoomed board
    // has to be put back first or the new one would open enlarged.
    if (zoomedIn() && gridSize.x >= 2)
        ZoomBack(action, true);
    else
        action();
}

void DrawPuzzle::QuitGame() {
    // An opening still waiting for its image or its board drops its result.
    DrawPuzzlePlay::NextOpening(*this);
    if (board) {
        board->Dispose();
        board.reset();
    }
    if (diamondPlanter) {
        diamondPlanter->Dispose();
        diamondPlanter.reset();
    }
    // The input object is kept and only switched off; InitGame enables it again.
    if (input) {
        input->enabled = false;
        input->SetTouchListener(nullptr);
    }
    currentArea = invalidValue;
    // Callbacks of the dropped opening no longer get as far as clearing this, so it is done here.
    busy = false;
    if (IDrawPuzzlePage* page = drawPuzzleScene())
        page->StopAnimateTool();
    // Runs with the board already gone, so ClearDrawingPath has to cope with a null board.
    ClearDrawingPath(false);
}

// ---- areas ------------------------------------------------------------------------------------------

void DrawPuzzle::CompleteArea() {
    if (!board)
        return;
    const Point area = currentArea;
    // Listed before the planting starts, so both the count in done and the search for the next
    // area include it. In a 2 by 2 puzzle the third area gives 3 < 4 and play goes on; the fourth
    // ends it.
    completeAreas.push_back(area);
    const glint::RectInt rect = Rules::AreaRect(area, areaW(), areaH());
    board->CompleteArea(rect);
    if (tutorialIndex < 0 || tutorialIndex == 2)
        board->ClearCount(area);
    busy = true;
    DrawPuzzlePlay::Play(*this, &DrawPuzzleAudio::areaComplete);

    glint::Ref<DrawPuzzle> self(this);
    DrawPuzzleBoard* b = board.get();
    const int opening = DrawPuzzlePlay::CurrentOpening(*this);
    // Runs once the area's diamonds are planted, or at once without a planter.
    auto done = [self, b, rect, opening] {
        DrawPuzzle* p = self.Get();
        if (!p || !DrawPuzzlePlay::SameBoard(*p, b, opening))
            return;
        p->busy = false;
        const int n = p->gridSize.x;
        // The last area skips SaveState, because FinishPicture replaces the mask anyway. Tutorial
        // areas are not saved either.
        if (p->tutorialIndex < 0 && int(p->completeAreas.size()) < n * n) {
            p->SaveState(rect);
            if (n > 1) {
                // Has to come before ZoomIn, which reads currentArea and sets busy again.
                p->UpdateNextArea();
                p->ZoomIn();
            }
            return;
        }
        if (p->tutorialIndex == 0 || p->tutorialIndex == 1) {
            DrawPuzzlePlay::TutorialAreaDone(*p);
        } else {
            if (p->tutorialIndex == 2)
                if (EventTracker* tracker = EventTracker::instance.Get())
                    tracker->TrackCounting("guide_puzzle_end");
            glint::Ref<DrawPuzzle> again(p);
            // The controller is looked up again at each stage, since it may be destroyed during
            // the zoom or the delay.
            auto finish = [again] {
                if (DrawPuzzle* q = again.Get())
                    DrawPuzzlePlay::Post(
                        *q,
                        [again] {
                            if (DrawPuzzle* r = again.Get())
                                DrawPuzzlePlay::FinishPicture(*r);
                        },
                        FINISH_DELAY_SECONDS);
            };
            if (n > 1)
                p->ZoomBack(finish, false);
            else
                finish();
        }
        // Ordinary areas have returned above, so this sounds only for a finished picture or a
        // tutorial area.
        DrawPuzzlePlay::Play(*p, &DrawPuzzleAudio::gameComplete);
    };
    if (diamondPlanter)
        diamondPlanter->FillArea(rect, done);
    else
        done();
}

void DrawPuzzle::UpdateNextArea() {
    currentArea = Rules::NextArea(currentArea, gridSize.x, completeAreas);
}

// Adds one area to the mask built up since InitGame and stores the whole mask again, so the last
// save alone is enough to restore the puzzle.
void DrawPuzzle::SaveState(const glint::RectInt& area) {
    if (!pic || !stateTexture)
        return;
    Rules::MarkFinished(stateTexture->rawTextureData(), stateTexture->width(), stateTexture->height(), area);
    stateTexture->Apply(false);
    std::vector<uint8_t> png = stateTexture->EncodeToPNG();
    if (png.empty()) {
        // The mask saved before stays: an empty one would read as never played.
        glint::Log::ErrorF("draw puzzle: the mask of {} could not be encoded", pic->NameText());
        return;
    }
    std::shared_ptr<Pic> p = pic;
    // The lambda borrows locals by reference, so Update must run it before returning.
    p->Update([&] { p->IndexBytes = std::move(png); });
}

// ---- the finish ---------------------------------------------------------------------------------------

void DrawPuzzlePlay::FinishPicture(DrawPuzzle& p) {
    if (p.board)
        p.board->SetComplete();
    IDrawPuzzlePage* page = p.drawPuzzleScene();
    if (page)
        page->StopAnimateTool();

    glint::Camera* cam = p.cam;
    GameObject* origin = CameraChild(cam, "Origin");
    glint::Ref<DrawPuzzle> self(&p);
    if (cam && origin) {
        // A copy of the Origin pose, because the target is destroyed after the move and Origin
        // must remain for later openings.
        GameObject* target = GameObject::Create("DrawPuzzleFinishPose");
        Utils::CopyTo(origin->transform(), target->transform());
        // The field of view has no effect in an orthographic projection, so the switch comes
        // before it is animated.
        if (cam->orthographic)
            Utils::SwitchOrthPerspective(cam);
        p.busy = true;
        glint::Ref<GameObject> targetRef(target);
        Utils::Transition(&cam->transform(), &target->transform(), DrawPuzzle::FINISH_SECONDS, [self, targetRef] {
            if (GameObject* t = targetRef.Get())
                GameObject::Destroy(t);
            DrawPuzzle* q = self.Get();
            if (!q)
                return;
            q->busy = false;
            if (IDrawPuzzlePage* pg = q->drawPuzzleScene())
                pg->UpdateUI(true);
        });
        // The camera gets its own Ref as this tween may outlast it; the cast holds because the Ref
        // was made from a camera.
        glint::Ref<glint::Component> camRef(cam);
        Utils::Transition(
            cam->fieldOfView, DrawPuzzle::FINISH_FIELD_OF_VIEW, DrawPuzzle::FINISH_SECONDS,
            [camRef](float v) {
                if (auto* c = static_cast<glint::Camera*>(camRef.Get()))
                    c->fieldOfView = v;
            },
            glint::Ease::Smooth);
    } else if (page) {
        page->UpdateUI(true);
    }
    if (UIManager* ui = UIManager::instance; ui && ui->cheerAnim)
        if (auto* anim = ui->cheerAnim->GetComponent<glint::SkeletonAnimation>())
            Utils::Play(anim, "animation", nullptr, false);
    if (glint::Transform* bt = BoardTransform())
        glint::Tweens::Scale(bt, p.CalculateBoardInitScale(), DrawPuzzle::FINISH_SECONDS)->SetEase(glint::Ease::Smooth);

    // The tools tutorial marks its catalogue picture; never the picture opened before it.
    if (p.tutorialIndex == 2) {
        // Without a Dao the picture becomes null, so nothing is marked rather than the wrong one.
        Dao* dao = Dao::instance.Get();
        p.pic = dao ? dao->FindByName(DrawPuzzle::TOOLS_TUTORIAL_PICTURE) : nullptr;
    }
    if (std::shared_ptr<Pic> pic = p.pic)
        pic->Update([&] {
            pic->SnapshotPath = std::string(DONE_SNAPSHOT_PATH);
            pic->IsComplete = true;
            // One byte replaces the PNG mask. Later openings go by IsComplete and plant
            // everything, so single areas no longer matter.
            pic->IndexBytes = glint::Bytes{1};
        });
}

// ---- share ------------------------------------------------------------------------------------------------

void DrawPuzzle::Share(const std::string& platform) {
    // A planter exists only from a successful set-up until QuitGame.
    if (!diamondPlanter) {
        glint::Log::Warning("draw puzzle: share without a board");
        return;
    }
    // The picture is taken at the finished scale, wherever the board was left.
    diamondPlanter->ResetBoardTransform(CalculateBoardInitScale());
    busy = true;
    UIManager* ui = UIManager::instance;
    if (ui)
        ui->ToggleShareUI(false);
    const std::string folder = AppPaths::CacheFolder();
    AppPaths::EnsureFolder(folder);
    const std::string path = folder + "/" + glint::MediaFileName(std::time(nullptr), ".png");
    // Stays null when the watermark is switched off, and the snapshot is then asked for without
    // one.
    glint::RectTransform* watermark = nullptr;
    if (ui && ui->waterMark && ui->watermarkOn())
        watermark = glint::RectTransform::Of(ui->waterMark);

    glint::Ref<DrawPuzzle> self(this);
    diamondPlanter->Snapshot(path, watermark, [self, platform, path](bool ok) {
        // Comes before the controller check, so the share controls hidden above return even if the
        // puzzle has been closed or the snapshot failed.
        if (UIManager* u = UIManager::instance)
            u->ToggleShareUI(true);
        DrawPuzzle* p = self.Get();
        if (p)
            p->busy = false;
        if (!ok) {
            // An empty share square: nothing was written, so nothing is handed on.
            glint::Log::WarningF("draw puzzle: nothing to share at {}", path);
            return;
        }
        // Captures only the platform name, so the answer can arrive after the controller is gone.
        Facade::platformMethods().Share(platform, path, true, [platform](bool shared) {
            if (!shared) {
                glint::Log::WarningF("draw puzzle: the share to {} did not go through", platform);
                return;
            }
            // Only saving to the gallery is confirmed with a toast here; other successful shares
            // end silently.
            if (platform == GALLERY)
                if (IGameShell* shell = GameNeighbours::shell.Get())
                    shell->ShowToast(glint::Localization::Main().Get("saved"), SAVED_TOAST_SECONDS);
        });
    });
}

}  // namespace glintwork
