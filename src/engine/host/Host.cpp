#include "engine/host/Host.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace glint {

namespace {
Host* gHost = nullptr;
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/glintwork";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/glintwork";
    return "glintwork-data";
}

std::string HostUsage() {
    return "Usage: glintwork [options]\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --data-dir DIR       where saves live (default: $XDG_DATA_HOME/glintwork,\n"
           "                       else ~/.local/share/glintwork)\n"
           "  --headless           no window, fixed frame time of 1/60 s\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot FILE    write the last frame as PNG\n"
           "  --input-script FILE  play timed taps, drags and keys from FILE\n"
           "  --dump-tree FILE     write the object tree as JSON at the last frame\n"
           "  --size WxH           window size (default 540x960)\n"
           "  --dev                the development switch (debug menus, editor-only paths)\n";
}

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

std::optional<int> ParseHostOptions(int argc, char** argv, HostOptions& opt) {
    opt.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "glintwork: %s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(HostUsage().c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("glintwork %s\n", GLINT_VERSION);
            return 0;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v)
                return 2;
            opt.dataDir = v;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames") {
            const char* v = value("a number");
            if (!v)
                return 2;
            char* end = nullptr;
            long long n = std::strtoll(v, &end, 10);
            if (!end || *end || n < 0) {
                std::fprintf(stderr, "glintwork: --frames needs a whole number, not '%s'\n", v);
                return 2;
            }
            opt.frames = n;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v)
                return 2;
            opt.screenshot = v;
        } else if (a == "--input-script") {
            const char* v = value("a file name");
            if (!v)
                return 2;
            opt.inputScript = v;
        } else if (a == "--dump-tree") {
            const char* v = value("a file name");
            if (!v)
                return 2;
            opt.dumpTree = v;
        } else if (a == "--size") {
            const char* v = value("WxH");
            if (!v)
                return 2;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "glintwork: --size needs WxH, for example 540x960\n");
                return 2;
            }
            opt.width = w;
            opt.height = h;
        } else if (a == "--dev") {
            opt.dev = true;
        } else if (a.rfind("--", 0) == 0) {
            opt.extra.push_back(a);
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                opt.extra.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "glintwork: unknown argument '%s' (see --help)\n", a.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

Host::Host(HostOptions opt) : opt_(std::move(opt)) {
    gHost = this;
}

Host::~Host() {
    engine_.DestroyAll();
    if (glContext_)
        SDL_GL_DeleteContext(glContext_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    if (gHost == this)
        gHost = nullptr;
}

Host* Host::Current() {
    return gHost;
}

bool Host::Open() {
    if (!MakeDirs(opt_.dataDir)) {
        std::fprintf(stderr, "glintwork: cannot create the data folder %s\n", opt_.dataDir.c_str());
        return false;
    }
    prefs_ = std::make_unique<Preferences>(opt_.dataDir + "/prefs.json");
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
        std::fprintf(stderr,
                     "glintwork: no display available (DISPLAY is not set); use --headless to run without a window\n");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glintwork: no display available (%s); use --headless to run without a window\n",
                     SDL_GetError());
        return false;
    }
    sdlVideo_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("Glintwork", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt_.width, opt_.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "glintwork: cannot open a window (%s); use --headless to run without one\n",
                     SDL_GetError());
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        std::fprintf(stderr, "glintwork: cannot create an OpenGL 3.3 context (%s)\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    SDL_GL_SetSwapInterval(1);
    UpdateDrawableSize();
    Log::InfoF("window {}x{} (drawable {}x{}), {}", windowW_, windowH_, drawableW_, drawableH_,
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Host::UpdateDrawableSize() {
    if (!window_)
        return;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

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
    long long done = 0;
    while (opt_.frames < 0 || done < opt_.frames) {
        uint64_t t0 = sdlVideo_ ? SDL_GetPerformanceCounter() : 0;
        if (!PumpEvents())
            break;
        engine_.Step();
        ++done;
        lastFrame_ = engine_.quitRequested() || (opt_.frames >= 0 && done == opt_.frames);
        if (window_) {
            for (auto& f : beforeSwap_)
                f();
            SDL_GL_SwapWindow(window_);
            // Swap intervals are not honoured everywhere (Xvfb): keep to 60 frames a second.
            double spent = double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
            if (spent < frameBudget)
                SDL_Delay(static_cast<uint32_t>((frameBudget - spent) * 1000.0));
        } else if (lastFrame_) {
            for (auto& f : beforeSwap_)
                f();
        }
        if (engine_.quitRequested())
            break;
    }
    engine_.Quit();
    for (auto& f : shutdown_)
        f();
    return 0;
}

}  // namespace glint
