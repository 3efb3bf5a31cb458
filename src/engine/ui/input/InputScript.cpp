/*
 * Parses a text script into a list of commands and plays them back as SDL events. Parse rejects
 * the whole text at the first bad line, so Tick works from checked commands. Tick advances the
 * clock, resolves the positions of the next due command into pa_ and pb_, and hands it to Start;
 * commands that span frames stay active and go to Continue on later ticks. lastEndFrame_ and
 * lastEndMs_ carry the moment a command ended to the next relative one. At most one command starts
 * per tick, so events of different commands are sent on different ticks.
 */
#include "engine/ui/input/InputScript.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace glint {

namespace {

// strtod stops at the first character it cannot read, and the rest must be exactly one of the
// units, so a bare "30" fails. Frame counts must be whole, and seconds are stored as milliseconds:
// 1.5s becomes 1500.
bool ParseTime(const std::string& s, InputScriptPlayer::Time& t) {
    if (s.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    std::string unit(end);
    if (end == s.c_str() || !(v >= 0) || !std::isfinite(v))
        return false;
    if (unit == "f") {
        if (v != std::floor(v))
            return false;
        t = {v, true};
    } else if (unit == "ms") {
        t = {v, false};
    } else if (unit == "s") {
        t = {v * 1000.0, false};
    } else {
        return false;
    }
    return true;
}

// A lone '@' is not a path; it falls through to the comma test and fails there. "270,800" splits
// into x 270 and y 800, and either half with leftover characters is refused.
bool ParsePos(const std::string& s, InputScriptPlayer::Pos& p) {
    if (s.size() > 1 && s[0] == '@') {
        p.path = s.substr(1);
        return true;
    }
    auto comma = s.find(',');
    if (comma == std::string::npos)
        return false;
    char* e1 = nullptr;
    char* e2 = nullptr;
    std::string xs = s.substr(0, comma), ys = s.substr(comma + 1);
    double x = std::strtod(xs.c_str(), &e1), y = std::strtod(ys.c_str(), &e2);
    if (xs.empty() || ys.empty() || *e1 || *e2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    p.window = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    char* e = nullptr;
    double v = std::strtod(s.c_str(), &e);
    if (s.empty() || *e || !std::isfinite(v) || v < 0)
        return false;
    out = static_cast<float>(v);
    return true;
}

void Send(const SDL_Event& e) {
    Input::HandleSdlEvent(e);
}

// The coordinates are whole window pixels, so fractions from a scaled centre or a drag step are
// rounded. held matters for motion alone, where it sets the left-button mask.
void Mouse(Uint32 type, Vector2 w, bool held) {
    SDL_Event e{};
    e.type = type;
    int x = static_cast<int>(std::lround(w.x)), y = static_cast<int>(std::lround(w.y));
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    Send(e);
}

// SDL gives finger positions as fractions of the window, so the window size is worked out from the
// drawable size and the scale. With 1080 drawable pixels at scale 2 the window is 540 wide, and x
// 270 becomes 0.5.
void Finger(Uint32 type, SDL_FingerID id, Vector2 w) {
    Vector2 sc = Input::windowScale();
    float ww = Screen::width() / sc.x, wh = Screen::height() / sc.y;
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = w.x / ww;
    e.tfinger.y = w.y / wh;
    e.tfinger.pressure = 1.f;
    Send(e);
}

void Key(Uint32 type, int key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    Send(e);
}

}  // namespace

std::unique_ptr<InputScriptPlayer> InputScriptPlayer::Parse(const std::string& text, std::string* error) {
    auto player = std::unique_ptr<InputScriptPlayer>(new InputScriptPlayer());
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "input script line " + std::to_string(n) + ": " + why;
        return nullptr;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so an error message matches the line in the
        // file.
        ++n;
        if (auto h = line.find('#'); h != std::string::npos)
            line.resize(h);
        std::istringstream ls(line);
        std::vector<std::string> tok;
        for (std::string t; ls >> t;)
            tok.push_back(t);
        if (tok.empty())
            continue;
        Command c;
        c.line = n;
        size_t i = 0;
        if (tok[0] == "at" || tok[0] == "after") {
            if (tok.size() < 3)
                return fail("a time and a command must follow '" + tok[0] + "'");
            c.relative = tok[0] == "after";
            if (!ParseTime(tok[1], c.when))
                return fail("bad time '" + tok[1] + "' (use 30f, 500ms or 1.5s)");
            i = 2;
        } else {
            c.relative = true;
            c.when = {0, true};
        }
        if (tok[i] == "maybe") {
            if (i + 1 >= tok.size())
                return fail("a command must follow 'maybe'");
            c.optional = true;
            ++i;
        }
        const std::string& cmd = tok[i];
        std::vector<std::string> args(tok.begin() + static_cast<long>(i) + 1, tok.end());
        auto need = [&](size_t lo, size_t hi) { return args.size() >= lo && args.size() <= hi; };
        if (cmd == "tap") {
            c.kind = Kind::Tap;
            if (!need(1, 2) || !ParsePos(args[0], c.a))
                return fail("tap POS [HOLD]");
            if (args.size() == 2 && !ParseTime(args[1], c.duration))
                return fail("bad hold time '" + args[1] + "'");
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            c.kind = cmd == "down" ? Kind::Down : cmd == "move" ? Kind::Move : Kind::Up;
            if (!need(1, 1) || !ParsePos(args[0], c.a))
                return fail(cmd + " POS");
        } else if (cmd == "drag") {
            c.kind = Kind::Drag;
            if (!need(3, 3) || !ParsePos(args[0], c.a) || !ParsePos(args[1], c.b) || !ParseTime(args[2], c.duration))
                return fail("drag POS POS DURATION");
        } else if (cmd == "pinch") {
            c.kind = Kind::Pinch;
            if (!need(4, 4) || !ParsePos(args[0], c.a) || !ParseFloat(args[1], c.from) || !ParseFloat(args[2], c.to) ||
                !ParseTime(args[3], c.duration))
                return fail("pinch POS FROM TO DURATION");
        } else if (cmd == "key") {
            c.kind = Kind::Key;
            if (!need(1, 1))
                return fail("key NAME");
            SDL_Keycode k = SDL_GetKeyFromName(args[0].c_str());
            if (k == SDLK_UNKNOWN)
                return fail("unknown key '" + args[0] + "'");
            c.key = static_cast<int>(k);
        } else if (cmd == "wait") {
            c.kind = Kind::Wait;
            if (!need(1, 2) || !ParsePos(args[0], c.a) || c.a.path.empty())
                return fail("wait @PATH [TIMEOUT]");
            if (args.size() == 2) {
                if (!ParseTime(args[1], c.duration))
                    return fail("bad timeout '" + args[1] + "'");
                // The default duration is one frame, so without this flag a plain wait would look
                // like a one-frame timeout.
                c.hasTimeout = true;
            }
        } else if (cmd == "quit") {
            c.kind = Kind::Quit;
            if (!args.empty())
                return fail("quit takes nothing");
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        player->commands_.push_back(std::move(c));
    }
    return player;
}

std::unique_ptr<InputScriptPlayer> InputScriptPlayer::Load(const std::string& path, std::string* error) {
    auto text = ReadTextFile(path);
    if (!text) {
        if (error)
            *error = "cannot read input script " + path;
        return nullptr;
    }
    return Parse(*text, error);
}

// The small tolerance absorbs rounding in the millisecond subtraction, so a time that is met
// exactly does not slip a frame.
bool InputScriptPlayer::Elapsed(const Time& t, long long frame0, double ms0) const {
    return t.frames ? frame_ - frame0 >= static_cast<long long>(t.value) : ms_ - ms0 >= t.value - 1e-6;
}

// A zero duration counts as complete, which also avoids dividing by zero. The result can pass 1
// after a slow frame; Continue caps it.
double InputScriptPlayer::Progress(const Time& d, long long frame0, double ms0) const {
    if (d.value <= 0)
        return 1.0;
    return d.frames ? (frame_ - frame0) / d.value : (ms_ - ms0) / d.value;
}

// A name without a slash is tried in the engine first and then through FindGlobal; with a slash,
// the first part names the root and the rest is looked up below it. A missing or inactive object,
// or one without a RectTransform, gives false.
bool InputScriptPlayer::Resolve(Engine& engine, const Pos& p, Vector2& window) {
    if (p.path.empty()) {
        window = p.window;
        return true;
    }
    GameObject* g = nullptr;
    auto slash = p.path.find('/');
    if (slash == std::string::npos) {
        g = engine.Find(p.path);
        if (!g)
            g = GameObject::FindGlobal(p.path);
    } else if (GameObject* root = engine.Find(p.path.substr(0, slash))) {
        g = root->Find(p.path.substr(slash + 1));
    }
    if (!g || !g->activeInHierarchy())
        return false;
    auto* rt = RectTransform::Of(g);
    if (!rt)
        return false;
    Vector2 c = rt->WorldRect().center();
    Vector2 sc = Input::windowScale();
    // UI coordinates run upwards in drawable pixels and window coordinates run downwards, hence
    // the flip and the division: with height 1920, centre y 480 and scale 2, the window y is (1920
    // - 480) / 2 = 720.
    window = {c.x / sc.x, (Screen::height() - c.y) / sc.y};
    return true;
}

void InputScriptPlayer::Tick(Engine& engine) {
    double now = engine.time().unscaledTimeAsDouble * 1000.0;
    if (!started_) {
        started_ = true;
        startMs_ = now;
        frame_ = 0;
    } else {
        ++frame_;
    }
    ms_ = now - startMs_;
    // A running command goes on before holdCheck is asked, so a press already sent still gets its
    // release.
    if (active_) {
        Continue(commands_[index_]);
        return;
    }
    if (index_ >= commands_.size())
        return;
    if (holdCheck && holdCheck()) {
        // Held: the next command waits, and a wait under way does not use up its timeout.
        if (waitStartMs_ >= 0) {
            // Moving the start by the time since the last tick keeps the time used unchanged:
            // start 1000, last 1800 and now 1816 give start 1016, still 800 ms used.
            waitStartMs_ += ms_ - waitLastMs_;
            ++waitStartFrame_;
            waitLastMs_ = ms_;
        }
        return;
    }
    const Command& c = commands_[index_];
    if (!(c.relative ? Elapsed(c.when, lastEndFrame_, lastEndMs_) : Elapsed(c.when, 0, 0.0)))
        return;
    bool ok = true;
    if (c.kind != Kind::Key && c.kind != Kind::Quit) {
        // Positions are resolved once, when the command starts; an object that moves during the
        // gesture is not followed.
        ok = Resolve(engine, c.a, pa_);
        if (ok && c.kind == Kind::Drag)
            ok = Resolve(engine, c.b, pb_);
    }
    // This comes before the waiting code, so an optional command never begins a wait.
    if (!ok && c.optional) {
        Log::InfoF("input script line {}: nothing at '{}'; skipped", c.line, c.a.path.empty() ? c.b.path : c.a.path);
        ++index_;
        lastEndFrame_ = frame_;
        lastEndMs_ = ms_;
        return;
    }
    if (!ok) {
        if (waitStartMs_ < 0) {
            waitStartMs_ = ms_;
            waitStartFrame_ = frame_;
        } else if (busyCheck && busyCheck()) {
            waitStartMs_ += ms_ - waitLastMs_;
            ++waitStartFrame_;
        }
        waitLastMs_ = ms_;
        // c.duration is a timeout only when the script gave one; for a tap or drag it is the
        // length of the gesture, so those use 5000 ms.
        bool timedOut =
            c.hasTimeout ? Elapsed(c.duration, waitStartFrame_, waitStartMs_) : ms_ - waitStartMs_ >= 5000.0;
        if (!timedOut)
            return;
        Log::ErrorF("input script line {}: no active UI object at '{}'", c.line,
                    c.a.path.empty() ? c.b.path : c.a.path);
        ++errors_;
        waitStartMs_ = -1;
        ++index_;
        lastEndFrame_ = frame_;
        lastEndMs_ = ms_;
        return;
    }
    waitStartMs_ = -1;
    Start(engine, c);
}

// Tap, drag, pinch and key stay active for Continue; the rest call finish in the same tick. pa_
// and pb_ must already hold this command's positions.
void InputScriptPlayer::Start(Engine& engine, const Command& c) {
    active_ = true;
    activeFrame_ = frame_;
    activeMs_ = ms_;
    phase_ = 0;
    auto finish = [&] {
        active_ = false;
        ++index_;
        lastEndFrame_ = frame_;
        lastEndMs_ = ms_;
    };
    switch (c.kind) {
        case Kind::Tap:
        case Kind::Drag:
            Mouse(SDL_MOUSEMOTION, pa_, false);
            Mouse(SDL_MOUSEBUTTONDOWN, pa_, true);
            break;
        case Kind::Down:
            Mouse(SDL_MOUSEMOTION, pa_, false);
            Mouse(SDL_MOUSEBUTTONDOWN, pa_, true);
            finish();
            break;
        case Kind::Move:
            // The mask follows the button state that Input reports, so a move between a scripted
            // down and up carries the left button.
            Mouse(SDL_MOUSEMOTION, pa_, Input::GetMouseButton(0));
            finish();
            break;
        case Kind::Up:
            Mouse(SDL_MOUSEBUTTONUP, pa_, false);
            finish();
            break;
        case Kind::Pinch: {
            // FROM is the full gap between the fingers, so each sits half of it from the centre:
            // 200 puts them 100 px left and right.
            Vector2 off(c.from * 0.5f, 0.f);
            Finger(SDL_FINGERDOWN, 1, pa_ - off);
            Finger(SDL_FINGERDOWN, 2, pa_ + off);
            break;
        }
        case Kind::Key:
            Key(SDL_KEYDOWN, c.key);
            break;
        case Kind::Wait:
            // Tick gets here only once the object was found, so the wait is already over.
            finish();
            break;
        case Kind::Quit:
            engine.RequestQuit();
            finish();
            break;
    }
}

void InputScriptPlayer::Continue(const Command& c) {
    auto finish = [&] {
        active_ = false;
        ++index_;
        lastEndFrame_ = frame_;
        lastEndMs_ = ms_;
    };
    // Capped at 1 so that a late frame ends the gesture on its target instead of beyond it. A tap
    // with the default hold reaches 1 on the next tick, after one frame.
    double t = std::min(1.0, Progress(c.duration, activeFrame_, activeMs_));
    switch (c.kind) {
        case Kind::Tap:
            if (t >= 1.0) {
                Mouse(SDL_MOUSEBUTTONUP, pa_, false);
                finish();
            }
            break;
        case Kind::Drag: {
            // Halfway through a drag from 270,800 to 270,300 the pointer is at 270,550.
            Vector2 p = pa_ + (pb_ - pa_) * static_cast<float>(t);
            Mouse(SDL_MOUSEMOTION, p, true);
            if (t >= 1.0) {
                Mouse(SDL_MOUSEBUTTONUP, pb_, false);
                finish();
            }
            break;
        }
        case Kind::Pinch: {
            float half = (c.from + (c.to - c.from) * static_cast<float>(t)) * 0.5f;
            Finger(SDL_FINGERMOTION, 1, pa_ - Vector2(half, 0.f));
            Finger(SDL_FINGERMOTION, 2, pa_ + Vector2(half, 0.f));
            if (t >= 1.0) {
                Finger(SDL_FINGERUP, 1, pa_ - Vector2(half, 0.f));
                Finger(SDL_FINGERUP, 2, pa_ + Vector2(half, 0.f));
                finish();
            }
            break;
        }
        case Kind::Key:
            // The key goes up on the tick after it went down; no duration is read.
            Key(SDL_KEYUP, c.key);
            finish();
            break;
        default:
            finish();
            break;
    }
}

}  // namespace glint
