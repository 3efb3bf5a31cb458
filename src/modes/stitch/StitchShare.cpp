// Sharing a finished cross-stitch picture: a square screenshot of the board as a PNG.
#include "modes/stitch/StitchShare.h"

#include "modes/stitch/Stitch.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "data/AppPaths.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/platform/Gallery.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace glintwork::StitchShare {

namespace {

constexpr float SAVED_TOAST_SECONDS = 0.5f;
constexpr float FAILED_TOAST_SECONDS = 2.f;
constexpr float CANVAS_WIDTH = 1080.f;

void Toast(const char* key, float seconds) {
    if (IGameShell* s = GameNeighbours::shell.Get())
        s->ShowToast(glint::Localization::Main().Get(key), seconds);
}

// The banner's height in screen pixels, as the camera kept room for it: only a banner the game
// page shows counts (none for a player who is shown no advertisements), and the page measures it
// in units of its 1080-wide canvas.
int BannerHeight() {
    IDiamondEntry* page = ShellNeighbours::diamond.Get();
    const float units = page ? page->BannerHeight() : 0.f;
    return std::max(0, int(units * float(glint::Screen::width()) / CANVAS_WIDTH));
}

// Puts the share controls back and hands the file on; nothing is handed on after a failure.
void Finish(const std::string& platform, const std::string& path, bool written) {
    if (UIManager* ui = UIManager::instance) {
        ui->ToggleShareUI(true);
        if (ui->videoTypeButton && ui->videoTypeButton->gameObject())
            ui->videoTypeButton->gameObject()->SetActive(false);
    }
    if (!written) {
        Toast("share_failed", FAILED_TOAST_SECONDS);
        return;
    }
    Facade::platformMethods().Share(platform, path, true, [platform](bool ok) {
        if (!ok) {
            glint::Log::WarningF("cross-stitch share to {}: not shared", platform);
            if (platform == GALLERY)
                Toast("save_failed", FAILED_TOAST_SECONDS);
            return;
        }
        if (platform == GALLERY)
            Toast("saved", SAVED_TOAST_SECONDS);
    });
    // A file handed on counts, whatever the device then makes of it.
    if (IGameOffers* offers = GameNeighbours::offers.Get())
        offers->MissionShare();
}

}  // namespace

Square ShareSquare(int screenWidth, int screenHeight, int bannerHeight) {
    Square q;
    if (screenWidth <= 0 || screenHeight <= 0)
        return q;
    const float b = float(std::max(0, bannerHeight));
    float y = b + (float(screenHeight) - b - float(screenWidth)) * 0.5f;
    // A screen wider than the room above the banner: the square is as high as that room and
    // centred across, so it stays on the screen, off the banner and on the picture.
    y = std::clamp(y, std::min(b, float(screenHeight)), float(screenHeight));
    int size = int(std::min(float(screenWidth), float(screenHeight) - y));
    size = std::max(0, size);
    q.x = (screenWidth - size) / 2;
    q.y = int(y);
    q.size = std::min(size, screenHeight - q.y);
    return q;
}

glint::Routine TakeShareSnapshot(std::string platform) {
    UIManager* ui = UIManager::instance;
    if (ui)
        ui->ToggleShareUI(false);
    const Square q = ShareSquare(glint::Screen::width(), glint::Screen::height(), BannerHeight());
    if (ui && ui->waterMark && ui->watermarkOn())
        if (glint::RectTransform* rt = glint::RectTransform::Of(ui->waterMark))
            Utils::MoveTo(rt, {float(q.x + q.size), float(q.y + int(rt->rect().height))});
    co_await glint::Wait::EndOfFrame();

    const std::string folder = AppPaths::CacheFolder();
    AppPaths::EnsureFolder(folder);
    // Named by the second; the gallery stand-in never overwrites a saved file of the same name.
    const std::string path = folder + "/" + glint::MediaFileName(std::time(nullptr), ".png");
    const bool written = Utils::WriteScreenSquarePng(q.x, q.y, q.size, path, "cross-stitch share");
    co_await glint::Wait::EndOfFrame();
    Finish(platform, path, written);
}

void Share(Stitch* stitch, const std::string& platform, const std::function<void()>& resetCamera,
           std::function<void()> didShare) {
    if (resetCamera)
        resetCamera();
    if (stitch)
        stitch->SetPreviewAlpha(PREVIEW_SHARE_ALPHA);
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackShareClick(platform, "pic");
    if (!didShare)
        return;
    if (platform == GALLERY && !DevSwitch::enabled) {
        Facade::platformMethods().CheckPermission("ExternalStorageWrite", true, std::move(didShare));
        return;
    }
    didShare();
}

}  // namespace glintwork::StitchShare
