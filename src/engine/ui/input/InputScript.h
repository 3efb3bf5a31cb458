#pragma once
// Scripted input for end-to-end runs (the host's --input-script FILE). The script's gestures are
// turned into SDL events and fed to Input::HandleSdlEvent, the path a person's input takes.
//
// One command a line; '#' starts a comment. Commands run in order, each when its time comes:
//   at TIME CMD ...      TIME after the script started
//   after TIME CMD ...   TIME after the previous command finished
//   CMD ...              at once after the previous command
// TIME and durations: "30f" (frames), "500ms", "1.5s".
// POS: window pixels "x,y" (origin top-left, y down), or "@Name" / "@Root/Child/Name" for the
// centre of a UI object (waited for up to 5 s when it is not there yet; a command whose object
// never shows is logged as an error and skipped).
//   tap POS [HOLD]               press and release (held one frame unless HOLD)
//   down POS | move POS | up POS the mouse button by hand
//   drag POS POS DURATION        press at the first, move evenly, release at the second
//   pinch POS FROM TO DURATION   two fingers around POS, FROM px apart to TO px apart
//   key NAME                     an SDL key name ("Escape", "Return", "A") pressed and released
//   wait @PATH [TIMEOUT]         until the object is active (TIMEOUT 5s unless given)
//   quit                         asks the engine to quit
// "maybe" before a command with @PATH runs it when the object is active at its time and
// otherwise skips it at once, without an error (a dialog that may or may not come up).
// Example:
//   at 30f tap @Canvas/Dialog/Ok
//   after 200ms drag 270,800 270,300 300ms

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {

class Engine;

class InputScriptPlayer {
public:
    // Null with a message naming the line when the text is not a valid script.
    static std::unique_ptr<InputScriptPlayer> Parse(const std::string& text, std::string* error);
    static std::unique_ptr<InputScriptPlayer> Load(const std::string& path, std::string* error);

    // Once a frame, before Input::Update (the UI system does it on the Input phase).
    void Tick(Engine& engine);
    bool finished() const { return index_ >= commands_.size() && !active_; }
    // While it answers true (work on other threads the awaited object depends on), a wait for an
    // object does not use up its timeout: a slow machine is not a missing object.
    std::function<bool()> busyCheck;
    // While it answers true (work a tap must not overtake, such as a result on its way), no
    // command starts; the script goes on once it answers false.
    std::function<bool()> holdCheck;
    // Commands that could not run (a named object that never appeared), each logged.
    int errorCount() const { return errors_; }
    size_t commandCount() const { return commands_.size(); }

    struct Time {
        double value = 0;
        bool frames = true;
    };
    struct Pos {
        Vector2 window{0.f};
        std::string path;  // non-empty: a named object
    };
    enum class Kind { Tap, Down, Move, Up, Drag, Pinch, Key, Wait, Quit };
    struct Command {
        int line = 0;
        bool relative = true;
        Time when;
        Kind kind = Kind::Tap;
        Pos a, b;
        Time duration{1, true};
        bool hasTimeout = false;
        bool optional = false;
        float from = 0, to = 0;
        int key = 0;
    };

private:
    bool Resolve(Engine& engine, const Pos& p, Vector2& window);
    bool Elapsed(const Time& t, long long frame0, double ms0) const;
    double Progress(const Time& d, long long frame0, double ms0) const;
    void Start(Engine& engine, const Command& c);
    void Continue(const Command& c);

    std::vector<Command> commands_;
    size_t index_ = 0;
    bool started_ = false;
    long long frame_ = 0;
    double ms_ = 0;
    double startMs_ = 0;
    long long lastEndFrame_ = 0;
    double lastEndMs_ = 0;
    // The running command.
    bool active_ = false;
    long long activeFrame_ = 0;
    double activeMs_ = 0;
    Vector2 pa_{0.f}, pb_{0.f};
    int phase_ = 0;
    double waitStartMs_ = -1;
    double waitLastMs_ = 0;
    long long waitStartFrame_ = 0;
    int errors_ = 0;
};

}  // namespace glint
