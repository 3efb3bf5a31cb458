// Sharing a finished picture (an image, or the replay video) and the replay on the done view.
#include "modes/diamond/Game.h"

#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "data/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/platform/Gallery.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace glintwork {

using glint::Log;

namespace {

constexpr const char* GALLERY = "Gallery";
// Seconds before the replay starts again, used both by the callback given to the share sheet and
// after a finished capture.
constexpr float REPLAY_AFTER_SHARE = 1.f;
constexpr float SAVED_TOAST_SECONDS = 0.5f;
constexpr float FAILED_TOAST_SECONDS = 2.f;

// Takes a localization key, not the text itself. Without a shell the message is dropped.
void Toast(const char* key, float seconds) {
    if (IGameShell* s = GameNeighbours::shell.Get())
        s->ShowToast(glint::Localization::Main().Get(key), seconds);
}

}  // namespace

// Fallback for an island view that has no capture of its own. The true it passes means cancelled,
// so the finished callback of DidShare brings the share UI and touch back and reports a failed
// share, where silence would leave the game waiting.
void IIslandBuilder::Snapshot(const std::string& path, glint::RectTransform*, std::function<void(bool)> callback) {
    Log::WarningF("share of {}: this island view cannot be captured", path);
    if (callback)
        callback(true);
}

namespace {

bool IslandActive() {
    IIslandBuilder* island = GameNeighbours::island.Get();
    return island && island->IsActive();
}

// Made when a recording first asks for it: most plays never share a video.
std::shared_ptr<glint::Texture2D> MakeWaterMark() {
    // The HUD's mark (its 360 x 64 element, 40 px bold, right-aligned), white on a soft dark edge
    // so it reads on light and dark pictures alike.
    constexpr int W = 360, H = 64, PX = 40, MARGIN = 8, EDGE = 2;
    auto font = glint::FontLibrary::DefaultBold();
    auto& cache = glint::GlyphCache::Instance();
    const glint::GlyphCache::Entry* run =
        font ? cache.Get(font.get(), "Glintwork", PX, glint::FontStyle::Normal) : nullptr;
    // Having no font is not an error for the caller: the null result means that the video goes
    // without a mark.
    if (!run) {
        glint::Log::Warning("game world: no font for the share watermark; videos go without it");
        return nullptr;
    }
    // The atlas position is stored as a fraction of its size and is turned back into whole pixels.
    // Rounding matters: a product of 36.9999 must give 37, where a plain cast would give 36 and
    // shift the text by a pixel.
    const int atlasSize = glint::GlyphCache::ATLAS_SIZE;
    const int ax = static_cast<int>(std::lround(run->uv.x * atlasSize));
    const int ay = static_cast<int>(std::lround(run->uv.y * atlasSize));
    const auto atlas = cache.atlas()->GetRawTextureData();
    // Right-aligned with the margin and centred in height: a run 200 wide and 40 high starts at x
    // = 360 - 8 - 200 = 152 and y = (64 - 40) / 2 = 12. A run too large for the mark starts at 0
    // and is cut at the far side.
    const int ox = std::max(0, W - MARGIN - run->width), oy = std::max(0, (H - run->height) / 2);
    // Coverage of the text at (x, y) of the mark, rows bottom-up like the atlas.
    auto coverage = [&](int x, int y) -> float {
        const int tx = x - ox, ty = y - oy;
        // The edge search asks for points outside the text as well. They count as uncovered, which
        // also keeps the read from picking up neighbouring glyphs in the atlas.
        if (tx < 0 || ty < 0 || tx >= run->width || ty >= run->height)
            return 0.f;
        return atlas[static_cast<size_t>(ay + ty) * atlasSize + static_cast<size_t>(ax + tx)] / 255.f;
    };
    auto mark = glint::Texture2D::Create(W, H, glint::TextureFormat::RGBA32, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Takes the strongest coverage in the 5 x 5 square around the pixel, which widens the
            // text by EDGE pixels on each side. That is 25 lookups per pixel, acceptable because
            // the mark is built once and kept.
            float edge = 0.f;
            for (int dy = -EDGE; dy <= EDGE; ++dy)
                for (int dx = -EDGE; dx <= EDGE; ++dx)
                    edge = std::max(edge, coverage(x + dx, y + dy));
            const float text = coverage(x, y);
            const float edgeAlpha = 0.55f * edge;
            // White text over the dark edge.
            const float a = text + edgeAlpha * (1.f - text);
            // Dividing by the alpha gives a colour that is not premultiplied. With text 0.5 and
            // edge 1, a = 0.5 + 0.55 * 0.5 = 0.775 and grey = 0.645, stored as 165 with alpha 198.
            // Where only the edge covers, grey is 0 and alpha 140; where nothing does, the test
            // avoids dividing by zero.
            const float grey = a > 0.f ? text / a : 0.f;
            mark->SetPixel32(x, y,
                             {static_cast<uint8_t>(255.f * grey + 0.5f), static_cast<uint8_t>(255.f * grey + 0.5f),
                              static_cast<uint8_t>(255.f * grey + 0.5f), static_cast<uint8_t>(255.f * a + 0.5f)});
        }
    mark->Apply(false);
    return mark;
}

// The arguments are taken by value because the routine outlives the call that started it. The game
// is looked up only after the wait, as it may be gone by then.
glint::Routine ReplayAfter(float seconds, glint::Ref<Game> game) {
    co_await glint::Wait::Seconds(seconds);
    if (Game* g = game.Get())
        g->AnimateFill(nullptr);
}

}  // namespace

// Built on first use and kept. A failed attempt leaves the member null, so the next call tries
// again.
std::shared_ptr<glint::Texture2D> Game::WaterMarkTexture() {
    if (!waterMark)
        waterMark = MakeWaterMark();
    return waterMark;
}

glint::Transform* Game::BoardMeshTransform() {
    return boardRenderer ? &boardRenderer->transform() : nullptr;
}

void Game::ReplayLater(float seconds) {
    // Cancelable with the scene's other delayed actions; a game that is gone replays nothing.
    glint::Ref<Game> self(this);
    if (Coroutines* c = Coroutines::instance.Get()) {
        c->Post(
            [self] {
                if (Game* g = self.Get())
                    g->AnimateFill(nullptr);
            },
            seconds, true);
        return;
    }
    // Used when there is no Coroutines instance: the game runs the same delay as a routine of its
    // own.
    StartRoutine(ReplayAfter(seconds, self));
}

// Makes sure that the cache folder exists before anything writes to it, and keeps the bare name in
// shareFileName. The name is built from the time in whole seconds.
std::string Game::ShareFilePath(bool isImage) {
    const std::string folder = AppPaths::CacheFolder();
    AppPaths::EnsureFolder(folder);
    shareFileName = glint::MediaFileName(std::time(nullptr), isImage ? ".png" : ".mp4");
    return folder + "/" + shareFileName;
}

// First step of sharing: another mode may take the request over, otherwise the board is made ready
// and the share sheet is shown. If the fill animation is disabled or there is no sheet, an image
// is shared directly.
void Game::Share(const std::string& platform) {
    if (auto* s = GameNeighbours::shell.Get(); s && s->ShareInOtherMode(platform))
        return;
    sharePlatform = platform;
    // The board is put back to scale 1 and its loose children are removed before the capture.
    // While the island is shown the board is not what gets captured, so it is left untouched.
    if (!IslandActive()) {
        ResetBoardTransform(1.f);
        if (container)
            Utils::DestroyChildren(*container);
        if (combineMeshesContainer)
            Utils::DestroyChildren(*combineMeshesContainer);
        if (diamond)
            diamond->PrepareShare();
    }
    if (!isFillAnimationEnable) {
        Share(platform, true);
        return;
    }
    IShareSheet* sheet = GameNeighbours::shareSheet.Get();
    if (!sheet) {
        // Without a sheet there is no way to choose the video.
        Share(platform, true);
        return;
    }
    // Touch stays off until the callback of the sheet turns it on again; that callback also
    // schedules the replay.
    DisableTouch();
    glint::Ref<Game> self(this);
    sheet->Show(platform, [self] {
        Game* g = self.Get();
        if (!g)
            return;
        g->EnableTouchDelay();
        g->ReplayLater(REPLAY_AFTER_SHARE);
    });
}

void Game::Share(const std::string& platform, bool isImage) {
    const bool preferSteps = UIManager::instance ? UIManager::instance->videoPreferSteps : true;
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackShareClick(sharePlatform, isImage ? "pic" : (preferSteps ? "video1" : "video2"));
    sharePlatform = platform;
    // Saving to the gallery writes to the device, so the capture waits for the permission
    // callback. Other platforms, and builds with the developer switch on, go straight to DidShare.
    if (platform == GALLERY && !DevSwitch::enabled) {
        glint::Ref<Game> self(this);
        Facade::platformMethods().CheckPermission("ExternalStorageWrite", isImage, [self, isImage] {
            if (Game* g = self.Get())
                g->DidShare(isImage);
        });
        return;
    }
    DidShare(isImage);
}

// Captures the picture and passes the file to the platform. Every path that stops early must still
// call finished, since that is what brings back touch and the share UI and hides the video
// progress.
void Game::DidShare(bool isImage) {
    IVideoProgress* progress = GameNeighbours::videoProgress.Get();
    if (!isImage && progress)
        progress->Show();
    const bool island = IslandActive();
    enableTouch = false;
    UIManager* ui = UIManager::instance;
    if (!island && ui)
        ui->ToggleShareUI(false);
    const std::string path = ShareFilePath(isImage);
    // Cleared for each capture, so a video stopped earlier cannot silence the failure message of
    // this one.
    shareCancelledByPlayer = false;
    glint::RectTransform* watermark = nullptr;
    // The mark is passed on only if the UI has one, it is switched on and it is not hidden for
    // good; otherwise the captures get null.
    if (ui && ui->waterMark && ui->watermarkOn() && !ui->hideWatermarkAlways)
        watermark = glint::RectTransform::Of(ui->waterMark);

    // Copied because sharePlatform may change before the capture ends, and the file must go to the
    // platform chosen for it.
    const std::string platform = sharePlatform;
    glint::Ref<Game> self(this);
    // Called with true when there is no file to share. The screen is restored first in both cases,
    // so a failed capture leaves the game usable. The game is held by a Ref because a recording
    // can end after the game is gone.
    auto finished = [self, isImage, island, path, platform](bool cancelled) {
        Game* g = self.Get();
        if (!g)
            return;
        if (!island)
            if (UIManager* u = UIManager::instance)
                u->ToggleShareUI(true);
        g->busy = false;
        g->enableTouch = true;
        if (g->isFillAnimationEnable)
            g->ReplayLater(REPLAY_AFTER_SHARE);
        if (!isImage)
            if (IVideoProgress* p = GameNeighbours::videoProgress.Get())
                p->Hide();
        if (cancelled) {
            Log::InfoF("share of {}: nothing to share", path);
            // A capture that failed is told; one the player stopped is not.
            if (!g->shareCancelledByPlayer)
                Toast("share_failed", FAILED_TOAST_SECONDS);
            return;
        }
        // The count and the toast follow what the device made of the file, not the capture.
        Facade::platformMethods().Share(platform, path, isImage, [platform](bool ok) {
            if (!ok) {
                Log::WarningF("share to {}: not shared", platform);
                // A share sheet the player dismissed looks the same: only a save is told.
                if (platform == GALLERY)
                    Toast("save_failed", FAILED_TOAST_SECONDS);
                return;
            }
            if (IGameOffers* offers = GameNeighbours::offers.Get())
                offers->MissionShare();
            if (platform == GALLERY)
                Toast("saved", SAVED_TOAST_SECONDS);
        });
    };

    if (island) {
        // The island has no video path. Ending through finished also hides the progress that was
        // shown above.
        if (!isImage) {
            Log::Warning("share while the island is shown: the island is shared as an image only");
            finished(true);
            return;
        }
        GameNeighbours::island.Get()->Snapshot(path, watermark, finished);
        return;
    }
    if (!diamond) {
        Log::Warning("share without a board: nothing captured");
        finished(true);
        return;
    }
    if (isImage) {
        diamond->Snapshot(path, watermark, finished);
        return;
    }
    // Recording reports its progress through the first callback and its end through finished. The
    // progress view is looked up at each report, so it may disappear during the recording.
    diamond->RecordVideo(
        path, watermark,
        [](float value) {
            if (IVideoProgress* p = GameNeighbours::videoProgress.Get())
                p->UpdateProcess(value);
        },
        finished);
}

void Game::CancelGenerateVideo() {
    // Set before the recorder is told to stop: if the cancel calls finished at once, the flag must
    // already be there to keep the failure toast away.
    shareCancelledByPlayer = true;
    if (diamond)
        diamond->CancelRecord();
}

}  // namespace glintwork
