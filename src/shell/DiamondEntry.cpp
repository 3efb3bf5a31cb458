/*
 * Passes the page shell's requests for the diamond mode on to the game and its page, keeping
 * little state of its own. Attach puts one component on the page's root and registers it in
 * ShellNeighbours::diamond, where the shell finds it. Game and page are looked up at the time of a
 * call, the attached pointer first and the global instance second, and a missing one leads to a
 * quiet no-op or an empty result. Back also serves the cross-stitch mode, which the shell's
 * gameType tells apart.
 */
#include "shell/DiamondEntry.h"

#include "shell/SceneManager.h"

#include "core/sdk/RemoteControl.h"
#include "data/Pic.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/Audio.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

using glint::Log;

// Calling this again for the same page reuses the component there and only replaces its two
// pointers.
DiamondEntry* DiamondEntry::Attach(UIManager* ui, Game* game) {
    if (!ui) {
        Log::Warning("diamond entry: no game page to attach to");
        return nullptr;
    }
    auto* entry = ui->gameObject()->GetComponent<DiamondEntry>();
    if (!entry)
        entry = ui->gameObject()->AddComponent<DiamondEntry>();
    entry->ui = ui;
    entry->game = game;
    // The page may be built inactive: the mode is reachable before the page first shows.
    ShellNeighbours::diamond.Set(entry);
    return entry;
}

void DiamondEntry::OnCreated() {
    ShellNeighbours::diamond.Set(this);
}

void DiamondEntry::OnDestroyed() {
    // The slot is cleared only while it still names this entry; otherwise the end of an old entry
    // would unregister a newer one.
    if (ShellNeighbours::diamond.Get() == this)
        ShellNeighbours::diamond.Reset();
}

Game* DiamondEntry::TheGame() const {
    return game ? game : Game::instance;
}

UIManager* DiamondEntry::TheUi() const {
    return ui ? ui : UIManager::instance;
}

// Returns false, with no music started, when there is no game or no picture.
bool DiamondEntry::InitGame(const std::shared_ptr<Pic>& pic) {
    Game* g = TheGame();
    if (!g || !pic)
        return false;
    // The settings page keeps the sources muted or not; the music starts with the game.
    SceneManager* shell = SceneManager::instance;
    const bool musicOn = shell ? shell->MusicOn() : true;
    // The isPlaying test lets the loop run on when another picture is opened, where a second Play
    // could start it over.
    if (glint::AudioSource* bgm = g->audioBgm; bgm && musicOn && bgm->clip && !bgm->isPlaying())
        bgm->Play();
    g->InitGame(pic);
    return true;
}

void DiamondEntry::OnBackClick(bool goHome) {
    SceneManager* shell = SceneManager::instance;
    if (shell && shell->gameType == SceneManager::GameType::Stitch) {
        // The cross-stitch entry handles its own way back, so goHome has no effect on this path.
        if (IStitchEntry* stitch = ShellNeighbours::stitch.Get()) {
            stitch->Back();
            return;
        }
        Log::Warning("cross-stitch back asked for; there is no cross-stitch game: home");
        shell->ShowHome();
        return;
    }
    if (UIManager* u = TheUi())
        u->OnBackClick(goHome);
    else if (shell)
        shell->ShowHome();
}

void DiamondEntry::UpdateBanner(bool shown) {
    bannerShown_ = shown;
    // The sense flips here: shown is passed on negated, while bannerShown_ keeps it as given for
    // BannerHeight.
    if (UIManager* u = TheUi())
        u->UpdateBanner(!shown);
}

void DiamondEntry::Leave() {
    Game* g = TheGame();
    if (g && g->audioBgm)
        g->audioBgm->Stop();
}

std::optional<glint::Vector3> DiamondEntry::BoardCellScreenPoint(int x, int y) const {
    Game* g = TheGame();
    // Until the game is inited there is no board to measure, so the caller gets nullopt and must
    // be ready for it.
    if (!g || !g->inited)
        return std::nullopt;
    glint::Camera* camera = g->cam ? g->cam : glint::Camera::main();
    if (!camera)
        return std::nullopt;
    // The cell's centre is kept in the container's space; the camera projects world points.
    const glint::Vector3 local = g->GetDiamondPosition(x, y);
    // Without a container the local position is used as the world position.
    const glint::Vector3 world = g->container ? g->container->TransformPoint(local) : local;
    return camera->WorldToScreenPoint(world);
}

glint::GameObject* DiamondEntry::FillToolButton() const {
    UIManager* u = TheUi();
    return u ? u->toolFillButton : nullptr;
}

glint::GameObject* DiamondEntry::ForcepsToggle() const {
    GamePage* page = GamePage::instance;
    return page && page->toolForcep ? page->toolForcep->gameObject() : nullptr;
}

glint::GameObject* DiamondEntry::BackButton() const {
    // The back button shares the top band with the home button.
    GamePage* page = GamePage::instance;
    glint::GameObject* home = page ? page->homeButton : nullptr;
    glint::GameObject* band = home ? home->parent() : nullptr;
    // The button is found by its name in the home button's parent, so renaming it or moving it out
    // of that band makes this return null.
    return band ? band->Find("backButton") : nullptr;
}

void DiamondEntry::ToolFill() {
    if (Game* g = TheGame())
        g->OnToolFillClick();
}

void DiamondEntry::SetForcepsOn() {
    GamePage* page = GamePage::instance;
    if (page && page->toolForcep)
        page->toolForcep->SetIsOn(true);
}

float DiamondEntry::BannerHeight() const {
    // The device may report a height while the page hides its banner: only a shown one counts.
    UIManager* u = TheUi();
    const bool allowed = RemoteControl::instance && RemoteControl::instance->ShouldShowBanner();
    // The page must exist, the shell must have asked for the banner and RemoteControl must allow
    // it; if one fails, the height is 0 and no room is kept.
    return u && bannerShown_ && allowed ? u->GetBannerHeight() : 0.f;
}

void DiamondEntry::LoadSounds(Game* g, const std::string& assetsDir) {
    if (!g)
        return;
    const struct {
        glint::AudioSource* source;
        const char* file;
    } sounds[] = {
        {g->audioPaintDown, "paint_down.wav"}, {g->audioWrong, "wrong.wav"},    {g->audioSuccess, "success.wav"},
        {g->audioComplete, "complete.wav"},    {g->audioBgm, "music_loop.wav"}, {g->audioEraser, "eraser.wav"},
        {g->audioUseProp, "use_prop.wav"},
    };
    for (const auto& s : sounds) {
        if (!s.source)
            continue;
        auto clip = glint::AudioClip::FromFile(assetsDir + "/sounds/" + s.file);
        if (!clip && glint::Audio::available())
            Log::WarningF("game sound {} not loaded", s.file);
        // A null clip is assigned too, so a source whose file failed does not keep an earlier
        // sound. The warning is held back when audio is not available at all.
        s.source->clip = clip;
    }
    if (g->audioBgm) {
        g->audioBgm->loop = true;
        g->audioBgm->SetVolume(0.5f);
    }
}

}  // namespace glintwork
