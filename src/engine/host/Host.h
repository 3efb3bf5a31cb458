#pragma once
// The desktop host: command-line options, the SDL window and its OpenGL 3.3 core context,
// the event pump and the main loop around Engine::Step.
//
//   HostSettings settings{identity, version, {platformOptions, gameOptions}};
//   HostOptions opt; if (auto exit = ParseHostOptions(argc, argv, settings, opt)) return *exit;
//   Host host(settings, opt); if (!host.Open()) return 2;
//   host.Run();  // until the window closes or --frames is reached

#include "engine/core/AppIdentity.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace glint {

// What the app tells the host: its names, its version, and the options of the other parts of
// the program (the host claims those for them and refuses any option nobody declares).
struct HostSettings {
    AppIdentity identity;
    std::string version = "0.0.0";
    std::vector<OptionGroup> moreOptions;
};

struct HostOptions {
    std::string dataDir;      // where saves live
    bool headless = false;    // no window, fixed frame time
    long long frames = -1;    // quit after N frames (-1: run until closed)
    std::string screenshot;   // write the last frame as PNG
    std::string inputScript;  // scripted input for end-to-end runs
    std::string dumpTree;     // write the object tree as JSON at the last frame
    int width = 540, height = 960;
    // The options of HostSettings::moreOptions as given: "--name" then its value, if it takes
    // one ("--name=value" arrives split the same way).
    std::vector<std::string> extra;
    std::string ExtraValue(const std::string& name, const std::string& def = {}) const;
    bool HasExtra(const std::string& name) const;
};

// Fills opt from argv. Returns an exit code when the program should stop at once: 0 after
// --help or --version, 2 after a bad or unknown option (with the usage text on stderr).
std::optional<int> ParseHostOptions(int argc, char** argv, const HostSettings& settings, HostOptions& opt);
// $XDG_DATA_HOME/folderName, else ~/.local/share/folderName.
std::string DefaultDataDir(const std::string& folderName);
// The host's own options.
OptionGroup HostOptionGroup(const AppIdentity& identity);
// The whole usage text: the host's options, then each group of settings.moreOptions.
std::string HostUsage(const HostSettings& settings);

class Host {
public:
    Host(HostSettings settings, HostOptions opt);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Creates the data folder, the preference store, and (unless headless) the window and
    // its GL context. False with one clear line on stderr when that is impossible.
    bool Open();
    // The main loop; returns the exit code.
    int Run();

    Engine& engine() { return engine_; }
    Preferences& preferences() { return *prefs_; }
    const HostOptions& options() const { return opt_; }
    bool hasWindow() const { return window_ != nullptr; }
    bool hasGl() const { return glContext_ != nullptr; }
    SDL_Window* window() const { return window_; }
    // Size of the window in pixels (the drawable size on high-density screens).
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }

    static Host* Current();
    // True while the frame that ends the run is being finished (--frames reached or quit).
    bool lastFrame() const { return lastFrame_; }

    // Every SDL event, before the host handles it.
    void AddEventListener(std::function<void(const SDL_Event&)> fn) { listeners_.push_back(std::move(fn)); }
    // Runs after the frame's Render phase, with the frame still in the back buffer
    // (read pixels here, before the swap). Without a window, only after the last frame.
    void AddBeforeSwap(std::function<void()> fn) { beforeSwap_.push_back(std::move(fn)); }
    // Called when the process exits normally, after OnAppQuit and the preference save.
    void AddShutdown(std::function<void()> fn) { shutdown_.push_back(std::move(fn)); }
    // With --frames N, the run goes on past frame N until this answers true for a few frames in a
    // row (at most 30 s more of wall time), so that a scripted run ends on what background work
    // made of the screen rather than on how fast the machine was.
    void SetSettledCheck(std::function<bool()> fn) { settled_ = std::move(fn); }

private:
    bool PumpEvents();
    void UpdateDrawableSize();
    HostSettings settings_;
    HostOptions opt_;
    Engine engine_;
    std::unique_ptr<Preferences> prefs_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool sdlVideo_ = false;
    bool lastFrame_ = false;
    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    std::vector<std::function<void()>> beforeSwap_;
    std::function<bool()> settled_;
    std::vector<std::function<void()>> shutdown_;
};

}  // namespace glint
