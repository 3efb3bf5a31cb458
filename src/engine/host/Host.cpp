/*
 * Turns the command line into options, opens the window the engine draws in and drives the engine
 * frame by frame until the run ends. ParseHostOptions comes first and fills the HostOptions that a
 * Host is built from; Open then has to succeed before Run is called. Each pass of Run pumps SDL
 * events, steps the engine once, decides whether this was the last frame, and then calls the
 * before-swap hooks and presents. A headless run shares this loop but has no SDL video, window or
 * GL context, so the steps that need those test for them first.
 */
#include "engine/host/Host.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace glint {

namespace {
// Set by the constructor and cleared by the destructor, so it is null while no Host exists.
Host* gHost = nullptr;
}

std::string DefaultDataDir(const std::string& folderName) {
    // A variable that is set but empty counts as unset here and for HOME below. With XDG_DATA_HOME
    // empty, HOME=/home/me and the folder name "game", the result is /home/me/.local/share/game.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/" + folderName;
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/" + folderName;
    // With neither variable the path is relative, so it depends on the working directory.
    return folderName + "-data";
}

OptionGroup HostOptionGroup(const AppIdentity& identity) {
    const std::string& folder = identity.dataFolderName;
    return {"",
            {
                {"--help", "", "show this help and exit"},
                {"--version", "", "show the version and exit"},
                {"--data-dir", "DIR",
                 "where saves live (default: $XDG_DATA_HOME/" + folder + ",\nelse ~/.local/share/" + folder + ")"},
                {"--headless", "", "no window, fixed frame time of 1/60 s"},
                {"--frames", "N", "quit after N frames"},
                {"--screenshot", "FILE", "write the last frame as PNG"},
                {"--input-script", "FILE", "play timed taps, drags and keys from FILE"},
                {"--dump-tree", "FILE", "write the object tree as JSON at the last frame"},
                {"--size", "WxH", "window size (default 540x960)"},
            },
            ""};
}

// Each extra group is taken by copy, because options already listed are erased from it before it
// is formatted. The host's own options are listed first and so win over an extra option of the
// same name, which matches the parser, where the built-in names are tested first.
std::string HostUsage(const HostSettings& settings) {
    OptionGroup own = HostOptionGroup(settings.identity);
    std::string out = "Usage: " + settings.identity.programName + " [options]\n" + FormatOptionGroup(own);
    // An option two parts both read is listed once, where it first appears.
    std::vector<std::string> listed;
    for (auto& o : own.options)
        listed.push_back(o.name);
    for (OptionGroup g : settings.moreOptions) {
        std::erase_if(g.options, [&](const OptionSpec& o) {
            return std::find(listed.begin(), listed.end(), o.name) != listed.end();
        });
        for (auto& o : g.options)
            listed.push_back(o.name);
        out += "\n" + FormatOptionGroup(g);
    }
    out += "\nA value may also be given as --name=value.\n";
    return out;
}

// Reads the flat list that ParseHostOptions builds, where an option with a value takes two
// neighbouring entries, name then value. The first match wins if an option was given twice, unlike
// the built-in options, where the last one overwrites. Writing the bound as i + 1 < size keeps an
// empty list from wrapping round and makes sure a following entry exists.
std::string HostOptions::ExtraValue(const std::string& name, const std::string& def) const {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == name)
            return extra[i + 1];
    return def;
}

bool HostOptions::HasExtra(const std::string& name) const {
    for (auto& e : extra)
        if (e == name)
            return true;
    return false;
}

// Returns an exit code when the program should stop now: 0 after help or version, 2 after a
// refused argument. An empty result means carry on with opt filled in. Arguments are handled left
// to right, so the first one that stops the parse hides whatever follows it.
std::optional<int> ParseHostOptions(int argc, char** argv, const HostSettings& settings, HostOptions& opt) {
    const std::string& prog = settings.identity.programName;
    opt.dataDir = DefaultDataDir(settings.identity.dataFolderName);
    // Returns 2 so that a caller can print and leave in one statement. The value and flag helpers
    // return bool instead, so their callers return the 2 themselves.
    auto refuse = [&](const std::string& message, bool withUsage) -> int {
        std::fprintf(stderr, "%s: %s\n", prog.c_str(), message.c_str());
        if (withUsage)
            std::fputs(HostUsage(settings).c_str(), stderr);
        else
            std::fprintf(stderr, "(see %s --help)\n", prog.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so the value may contain more of them: --size=540x960
        // gives the name --size and the value 540x960. Arguments that do not begin with two dashes
        // are left whole.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        // The option's value: after '=', else the next argument, whatever it looks like.
        std::string v;
        auto value = [&](const std::string& what) -> bool {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                refuse(name + " needs " + what, false);
                return false;
            }
            // Moving i on keeps the outer loop from reading the value as an option of its own.
            v = argv[++i];
            return true;
        };
        auto flag = [&]() -> bool {
            if (inlineValue) {
                refuse(name + " takes no value", false);
                return false;
            }
            return true;
        };
        if (name == "--help" || name == "-h") {
            std::fputs(HostUsage(settings).c_str(), stdout);
            return 0;
        } else if (name == "--version") {
            std::printf("%s %s\n", prog.c_str(), settings.version.c_str());
            return 0;
        } else if (name == "--data-dir") {
            if (!value("a folder"))
                return 2;
            opt.dataDir = v;
        } else if (name == "--headless") {
            if (!flag())
                return 2;
            opt.headless = true;
        } else if (name == "--frames") {
            if (!value("a number"))
                return 2;
            char* end = nullptr;
            long long n = std::strtoll(v.c_str(), &end, 10);
            // The end pointer must have reached the terminator, so "12x" is refused, as are an
            // empty value and a negative count. Zero is accepted, and Run then steps no frame at
            // all.
            if (v.empty() || !end || *end || n < 0)
                return refuse("--frames needs a whole number, not '" + v + "'", false);
            opt.frames = n;
        } else if (name == "--screenshot") {
            if (!value("a file name"))
                return 2;
            opt.screenshot = v;
        } else if (name == "--input-script") {
            if (!value("a file name"))
                return 2;
            opt.inputScript = v;
        } else if (name == "--dump-tree") {
            if (!value("a file name"))
                return 2;
            opt.dumpTree = v;
        } else if (name == "--size") {
            if (!value("WxH"))
                return 2;
            int w = 0, h = 0;
            char tail = 0;
            // The trailing %c catches leftovers: "540x960" converts two fields and passes,
            // "540x960px" converts three and is refused. Both sides must lie within 64 to 8192.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
                return refuse("--size needs WxH, for example 540x960", false);
            opt.width = w;
            opt.height = h;
        } else if (const OptionSpec* spec = FindOption(settings.moreOptions, name)) {
            // An empty valueName marks a flag, stored as one entry; other options store the name
            // and then the value, the layout ExtraValue relies on.
            if (spec->valueName.empty()) {
                if (!flag())
                    return 2;
                opt.extra.push_back(name);
            } else {
                if (!value(spec->valueName))
                    return 2;
                opt.extra.push_back(name);
                opt.extra.push_back(v);
            }
        } else if (a.rfind("-", 0) == 0) {
            return refuse("unknown option '" + a + "'", true);
        } else {
            return refuse("unexpected argument '" + a + "'", true);
        }
    }
    return std::nullopt;
}

Host::Host(HostSettings settings, HostOptions opt) : settings_(std::move(settings)), opt_(std::move(opt)) {
    gHost = this;
}

// Objects are destroyed first, while the GL context still exists, then the context, the window and
// the video subsystem go in the reverse order of their creation. Each step is guarded because Open
// may have stopped part way or run headless.
Host::~Host() {
    engine_.DestroyAll();
    if (glContext_)
        SDL_GL_DeleteContext(glContext_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    // A Host built later may have taken over the pointer, and it must not be cleared from under
    // that one.
    if (gHost == this)
        gHost = nullptr;
}

Host* Host::Current() {
    return gHost;
}

// On failure it prints the reason to stderr and returns false, leaving whatever was already
// created to the destructor. The data folder and preferences are set up before the headless exit,
// so both kinds of run have them.
bool Host::Open() {
    const char* prog = settings_.identity.programName.c_str();
    if (!MakeDirs(opt_.dataDir)) {
        std::fprintf(stderr, "%s: cannot create the data folder %s\n", prog, opt_.dataDir.c_str());
        return false;
    }
    prefs_ = std::make_unique<Preferences>(opt_.dataDir + "/prefs.json");
    // The Host keeps ownership; the engine is handed only a raw pointer.
    engine_.SetPreferences(prefs_.get());

    if (opt_.headless) {
        engine_.SetFixedStep(1.0 / 60.0);
        return true;
    }

    // SDL may fall back to a driver with no screen; without a display that the user can see
    // (and no driver asked for by name, as CI does with "offscreen"), say so and stop.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!driver || !*driver) && (!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "%s: no display available (DISPLAY is not set); use --headless to run without a window\n",
                     prog);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: no display available (%s); use --headless to run without a window\n", prog,
                     SDL_GetError());
        return false;
    }
    // Set only once SDL video is really up. It decides whether events are polled, the frame timer
    // is read and the subsystem is shut down.
    sdlVideo_ = true;
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ =
        SDL_CreateWindow(settings_.identity.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         opt_.width, opt_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "%s: cannot open a window (%s); use --headless to run without one\n", prog,
                     SDL_GetError());
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        std::fprintf(stderr, "%s: cannot create an OpenGL 3.3 context (%s)\n", prog, SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    SDL_GL_SetSwapInterval(1);
    UpdateDrawableSize();
    Log::InfoF("window {}x{} (drawable {}x{}), {}", windowW_, windowH_, drawableW_, drawableH_,
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// The two sizes differ on a high-density display: at a scale of 2, a 540x960 window can have a
// 1080x1920 drawable. GL viewports are measured in drawable pixels, mouse events in window units.
void Host::UpdateDrawableSize() {
    if (!window_)
        return;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

// Returns false once a quit event was seen, but still drains the queue, so listeners also get the
// events behind it. Listeners run before the engine is told about focus or pause.
bool Host::PumpEvents() {
    if (!sdlVideo_)
        return true;
    SDL_Event ev;
    bool keepGoing = true;
    while (SDL_PollEvent(&ev)) {
        // Listeners see the new size on a resize event.
        if (ev.type == SDL_WINDOWEVENT)
            UpdateDrawableSize();
        for (auto& l : listeners_)
            l(ev);
        switch (ev.type) {
            case SDL_QUIT:
                keepGoing = false;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateDrawableSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine_.SendAppFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine_.SendAppFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine_.SendAppPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine_.SendAppPause(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_LOWMEMORY:
                break;
            default:
                break;
        }
    }
    return keepGoing;
}

int Host::Run() {
    const double frameBudget = 1.0 / 60.0;
    const int settledFramesNeeded = 10;
    // A scripted run's own quit settles too: what it checks must not depend on the machine's speed.
    const bool scripted = opt_.headless || !opt_.inputScript.empty();
    const auto settleLimit = std::chrono::seconds(30);
    long long done = 0;
    int settledFrames = 0;
    std::optional<std::chrono::steady_clock::time_point> settleStart;
    // Past the last counted frame: settled for a few frames running, or out of patience.
    auto settled = [&] {
        // Without a settled callback there is nothing to wait for, and the run ends on the counted
        // frame itself.
        if (!settled_)
            return true;
        auto now = std::chrono::steady_clock::now();
        // The clock starts at the first call, not at the start of the run, so the 30 second limit
        // covers only the waiting. Having a value here also turns on the short sleep in the
        // headless loop.
        if (!settleStart)
            settleStart = now;
        // One unsettled frame resets the count, so ten in a row are needed. With --frames 5 and
        // work that is settled throughout, frame 5 counts as the first and frame 14 is the last.
        settledFrames = settled_() ? settledFrames + 1 : 0;
        if (settledFrames >= settledFramesNeeded)
            return true;
        if (now - *settleStart > settleLimit) {
            Log::Warning("the run ends with background work still going");
            return true;
        }
        return false;
    };
    // A negative count means no limit; zero skips the loop.
    while (opt_.frames != 0) {
        uint64_t t0 = sdlVideo_ ? SDL_GetPerformanceCounter() : 0;
        if (!PumpEvents())
            break;
        engine_.Step();
        ++done;
        const bool counted = opt_.frames >= 0 && done >= opt_.frames;
        const bool quit = engine_.quitRequested();
        // The order of the tests matters, since settled() counts frames as a side effect and must
        // not be called before a quit or the frame limit. A quit in an unscripted windowed run
        // ends at once. The flag is set before the hooks below run, so it already holds for the
        // frame they are called on.
        lastFrame_ = (quit || counted) && ((quit && !scripted) || settled());
        if (window_) {
            for (auto& f : beforeSwap_)
                f();
            SDL_GL_SwapWindow(window_);
            // Swap intervals are not honoured everywhere (Xvfb): keep to 60 frames a second.
            double spent = double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
            // When the swap already waited for the display, little or nothing is left to sleep. A
            // frame that took 10 ms leaves 6.67 ms, cut to a 6 ms delay.
            if (spent < frameBudget)
                SDL_Delay(static_cast<uint32_t>((frameBudget - spent) * 1000.0));
        } else if (lastFrame_) {
            // Without a window the hooks run on the last frame only, as no other frame is
            // presented.
            for (auto& f : beforeSwap_)
                f();
        } else if (settleStart) {
            // Waiting for workers: give them the processor instead of spinning frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (lastFrame_)
            break;
    }
    // Every way out of the loop meets here, whether a closed window, a quit or the frame limit, so
    // the shutdown hooks run after the engine's Quit in each case.
    engine_.Quit();
    for (auto& f : shutdown_)
        f();
    return 0;
}

}  // namespace glint
