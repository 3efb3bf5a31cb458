/*
 * Moves the player between the splash and the game page by switching whole objects on and off, and
 * sets the game's sound sources from the preferences when a picture opens. Install comes first: it
 * hands over the pages and registers the shell with the game. Open then shows the loading overlay
 * and passes the picture to the game, HideLoading takes the overlay away, and ShowHome leads back
 * to the splash.
 */
#include "GameShell.h"

#include "data/Pic.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Audio.h"
#include "engine/ui/Widgets.h"
#include "modes/diamond/Game.h"

namespace glintwork {

using glint::GameObject;

namespace {

// Null until Install has run. A plain pointer is enough, as the static shared_ptr in Install keeps
// the shell alive.
DesktopGameShell* current = nullptr;

// Only a stored 1 counts as on, so a stored 2 reads as off; def answers for a key that was never
// saved.
bool Switch(const char* key, int def) {
    return glint::Preferences::Current().GetInt(key, def) == 1;
}

// A reference that yields no object is skipped, so callers need not check their pages first.
void SetActive(const glint::Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get())
        o->SetActive(on);
}

}  // namespace

DesktopGameShell* DesktopGameShell::Install(GameObject* splash, GameObject* gamePage, GameObject* loading,
                                            std::function<void()> refreshSplash) {
    // Made once per process: a second Install keeps the same object and only replaces its pages
    // and callback, so pointers returned earlier stay valid.
    static const auto shell = std::make_shared<DesktopGameShell>();
    shell->splash = splash;
    shell->gamePage = gamePage;
    shell->loading = loading;
    shell->refreshSplash = std::move(refreshSplash);
    current = shell.get();
    GameNeighbours::shell.Set(std::static_pointer_cast<IGameShell>(shell));
    return shell.get();
}

DesktopGameShell* DesktopGameShell::Current() {
    return current;
}

void DesktopGameShell::Open(const std::shared_ptr<Pic>& pic) {
    Game* game = Game::instance;
    // Checked before any page is switched, so a failed open leaves the player where they were.
    if (!pic || !game) {
        ShowMessage("The picture could not be opened");
        return;
    }
    SetActive(loading, true);
    SetActive(gamePage, true);
    SetActive(splash, false);
    // Mute is set afresh from the sound switch at each open; a source the world lacks is skipped.
    for (auto* s : {game->audioPaintDown, game->audioWrong, game->audioSuccess, game->audioComplete, game->audioEraser,
                    game->audioUseProp})
        if (s)
            s->SetMute(!SoundOn());
    if (auto* bgm = game->audioBgm) {
        bgm->loop = true;
        bgm->SetMute(!MusicOn());
        // Music that is already playing carries on instead of starting over when another picture
        // opens.
        if (MusicOn() && bgm->clip && !bgm->isPlaying())
            bgm->Play();
    }
    // Comes last, so the game starts with its page active and the mutes in place.
    game->InitGame(pic);
}

void DesktopGameShell::ShowHome() {
    if (Game* game = Game::instance; game && game->audioBgm)
        game->audioBgm->Stop();
    SetActive(loading, false);
    SetActive(gamePage, false);
    SetActive(splash, true);
    // Called after the splash is active again; the callback may be empty.
    if (refreshSplash)
        refreshSplash();
}

void DesktopGameShell::HideLoading() {
    SetActive(loading, false);
}

void DesktopGameShell::SetBlockTouch(bool shown) {
    SetActive(blocker, shown);
}

void DesktopGameShell::ShowMessage(const std::string& text) {
    glint::Toast::Show(text, 2.f, glint::Toast::Position::Center);
}

void DesktopGameShell::ShowShop(const std::string& scrollTo) {
    glint::Log::InfoF("shop asked for (at {}); there is no shop page yet", scrollTo);
    ShowMessage("The shop opens soon");
}

bool DesktopGameShell::SoundOn() const {
    return Switch("sound", 1);
}
bool DesktopGameShell::MusicOn() const {
    return Switch("music", 1);
}
bool DesktopGameShell::VibrateOn() const {
    return Switch("vibrate", 1);
}
bool DesktopGameShell::PenOn() const {
    return Switch("penOn", 0);
}
bool DesktopGameShell::WatermarkOn() const {
    return Switch("watermark", 1);
}

// Has to run before Open if the music is to start there, because Open plays it only when the
// source has a clip.
void LoadGameSounds(Game* game, const std::string& assetsDir) {
    if (!game)
        return;
    const struct {
        glint::AudioSource* source;
        const char* file;
    } sounds[] = {
        {game->audioPaintDown, "paint_down.wav"}, {game->audioWrong, "wrong.wav"},
        {game->audioSuccess, "success.wav"},      {game->audioComplete, "complete.wav"},
        {game->audioBgm, "music_loop.wav"},       {game->audioEraser, "eraser.wav"},
        {game->audioUseProp, "use_prop.wav"},
    };
    for (const auto& s : sounds) {
        if (!s.source)
            continue;
        auto clip = glint::AudioClip::FromFile(assetsDir + "/sounds/" + s.file);
        // With audio unavailable a failed load is expected, so it is not logged; the source gets
        // the null clip either way.
        if (!clip && glint::Audio::available())
            glint::Log::WarningF("game sound {} not loaded", s.file);
        s.source->clip = clip;
    }
    if (game->audioBgm) {
        game->audioBgm->loop = true;
        game->audioBgm->SetVolume(0.5f);
    }
}

}  // namespace glintwork
