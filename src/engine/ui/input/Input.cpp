/*
 * Turns SDL events into input state that is polled once per frame. HandleSdlEvent converts
 * positions to y-up screen pixels and queues the changes, Update replays the queue into one shared
 * state, and the getters read that state. Events therefore stay invisible until the next Update.
 * When a press and a release of the same touch, key or button arrive together, the second is held
 * back for a later Update, so that a quick tap shows both edges.
 */
#include "engine/ui/input/Input.h"

#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace glint {

namespace {

enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, ButtonDown, ButtonUp, Wheel };

struct Pending {
    Kind kind;
    int id = 0;  // touch id, key code or mouse button
    Vector2 pos{0.f};
};

struct State {
    std::vector<Touch> touches;
    std::deque<Pending> queue;
    std::set<int> keysHeld, keysDown, keysUp;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    Vector2 mouse{0.f};
    Vector2 wheel{0.f};
    Vector2 pendingWheel{0.f};
    std::map<SDL_FingerID, int> fingerIds;  // SDL finger → our touch id
    float scaleX = 1.f, scaleY = 1.f;
    bool pinchEmulation = true;
    bool pinchActive = false;
    Vector2 pinchCentre{0.f};
    float pinchHalf = 60.f;
    float pinchIdle = 0.f;
};

State& S() {
    static State s;
    return s;
}

// Fixed ids well above those of real fingers, which are handed out from 1.
constexpr int PINCH_A = 101;
constexpr int PINCH_B = 102;

// SDL window coordinates run downward, so y is flipped after scaling: with height 1080 and scale
// 2, window y 100 becomes 880.
Vector2 FromWindow(int x, int y) {
    auto& s = S();
    return {x * s.scaleX, static_cast<float>(Screen::height()) - y * s.scaleY};
}

// Takes the smallest free id: with fingers 1 and 2 down, lifting 1 gives the next finger 1 again.
// The old touch may still be ending then, which Update sorts out by deferring the new Down.
int AllocateFingerId() {
    auto& s = S();
    for (int id = 1;; ++id) {
        bool used = false;
        for (auto& [k, v] : s.fingerIds)
            used |= v == id;
        if (!used)
            return id;
    }
}

void PinchEvents(Kind kind) {
    auto& s = S();
    Vector2 off(s.pinchHalf, 0.f);
    s.queue.push_back({kind, PINCH_A, s.pinchCentre - off});
    s.queue.push_back({kind, PINCH_B, s.pinchCentre + off});
}

Touch* Find(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id)
            return &t;
    return nullptr;
}

}  // namespace

void Input::HandleSdlEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as mouse events. The finger events already cover it, so
            // taking both would count it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0)
                return;
            Vector2 p = FromWindow(e.button.x, e.button.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.queue.push_back({down ? Kind::ButtonDown : Kind::ButtonUp, b, p});
            // The left button doubles as touch 0, so code that reads touches works with a mouse
            // too.
            if (b == 0)
                s.queue.push_back({down ? Kind::Down : Kind::Up, 0, p});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return;
            Vector2 p = FromWindow(e.motion.x, e.motion.y);
            s.queue.push_back({Kind::Move, -1, p});  // -1: the pointer itself
            if (e.motion.state & SDL_BUTTON_LMASK)
                s.queue.push_back({Kind::Move, 0, p});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                return;
            float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            // keysHeld backs up SDL's modifier state, so a Ctrl delivered as a key event counts
            // once Update has applied it.
            bool ctrl =
                (SDL_GetModState() & KMOD_CTRL) != 0 || s.keysHeld.count(SDLK_LCTRL) || s.keysHeld.count(SDLK_RCTRL);
            if (ctrl && s.pinchEmulation && !s.buttons[0] && dy != 0) {
                if (!s.pinchActive) {
                    s.pinchActive = true;
                    s.pinchCentre = s.mouse;
                    s.pinchHalf = 60.f;
                    PinchEvents(Kind::Down);
                }
                // One notch up widens the half distance from 60 to 66, one down narrows it to
                // about 54.5. The lower bound keeps the two fingers from meeting.
                s.pinchHalf = std::clamp(s.pinchHalf * std::pow(1.1f, dy), 4.f, 4000.f);
                PinchEvents(Kind::Move);
                s.pinchIdle = 0.f;
            } else {
                s.queue.push_back({Kind::Wheel, 0, {dx, dy}});
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return;
            Vector2 p(e.tfinger.x * Screen::width(), (1.f - e.tfinger.y) * Screen::height());
            auto it = s.fingerIds.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (it != s.fingerIds.end())
                    return;  // a repeated down; keep the first
                int id = AllocateFingerId();
                s.fingerIds[e.tfinger.fingerId] = id;
                s.queue.push_back({Kind::Down, id, p});
            } else {
                if (it == s.fingerIds.end())
                    return;
                int id = it->second;
                if (e.type == SDL_FINGERUP)
                    s.fingerIds.erase(it);
                s.queue.push_back({e.type == SDL_FINGERUP ? Kind::Up : Kind::Move, id, p});
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                s.queue.push_back({Kind::KeyDown, static_cast<int>(e.key.keysym.sym), {}});
            break;
        case SDL_KEYUP:
            s.queue.push_back({Kind::KeyUp, static_cast<int>(e.key.keysym.sym), {}});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases never arrive for what was held when focus went; cancel it.
                for (auto& t : s.touches)
                    s.queue.push_back({Kind::Cancel, t.fingerId, t.position});
                for (int k : s.keysHeld)
                    s.queue.push_back({Kind::KeyUp, k, {}});
                // Later motion or release events of these fingers find no entry and are dropped.
                s.fingerIds.clear();
            }
            break;
        default:
            break;
    }
}

// Call once per frame, after the events are fed in. Last frame's ended touches and one-frame flags
// are cleared first, then the queue is replayed in order. A touch, key or button takes at most one
// press or release per call; what follows it waits in later.
void Input::Update(float dt) {
    auto& s = S();
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
    }
    s.keysDown.clear();
    s.keysUp.clear();
    for (int i = 0; i < 3; ++i)
        s.buttonsDown[i] = s.buttonsUp[i] = false;
    s.wheel = Vector2(0.f);

    // A wheel has no release, so the emulated fingers lift after 0.25 s without a step. Queued
    // before the replay, the lift can take effect in this same call.
    if (s.pinchActive) {
        s.pinchIdle += dt;
        if (s.pinchIdle >= 0.25f) {
            s.pinchActive = false;
            PinchEvents(Kind::Up);
        }
    }

    std::set<int> changedTouches, changedKeys, changedButtons;
    std::deque<Pending> later;
    while (!s.queue.empty()) {
        Pending p = s.queue.front();
        s.queue.pop_front();
        switch (p.kind) {
            case Kind::Down: {
                // A finger id reused within one batch waits here, so the old touch shows its end
                // for a frame before the new one begins.
                if (changedTouches.count(p.id)) {
                    later.push_back(p);
                    break;
                }
                if (Find(p.id))
                    break;  // already down
                Touch t;
                t.fingerId = p.id;
                t.position = t.rawPosition = p.pos;
                t.phase = TouchPhase::Began;
                s.touches.push_back(t);
                changedTouches.insert(p.id);
                break;
            }
            case Kind::Move: {
                if (p.id < 0) {
                    s.mouse = p.pos;
                    break;
                }
                // Moves behind a deferred release or press stay in order behind it.
                bool blocked = std::any_of(later.begin(), later.end(), [&](const Pending& q) {
                    return q.id == p.id && q.kind != Kind::KeyDown && q.kind != Kind::KeyUp;
                });
                Touch* t = Find(p.id);
                if (blocked || !t) {
                    if (blocked)
                        later.push_back(p);
                    break;
                }
                // Deltas add up over the moves of one frame: x going from 10 to 13 to 18 gives 8.
                t->deltaPosition += p.pos - t->position;
                t->position = p.pos;
                // A touch that moves in its first frame keeps Began, so readers do not miss its
                // start.
                if (t->phase == TouchPhase::Stationary)
                    t->phase = TouchPhase::Moved;
                changedTouches.insert(p.id);
                break;
            }
            case Kind::Up:
            case Kind::Cancel: {
                Touch* t = Find(p.id);
                if (!t)
                    break;
                // A tap whose Down and Up arrive together shows Began now and Ended after the next
                // call; otherwise the press would never be seen.
                if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended ||
                    t->phase == TouchPhase::Canceled) {
                    later.push_back(p);
                    break;
                }
                t->deltaPosition += p.pos - t->position;
                t->position = p.pos;
                t->phase = p.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                changedTouches.insert(p.id);
                break;
            }
            case Kind::KeyDown:
            case Kind::KeyUp: {
                bool down = p.kind == Kind::KeyDown;
                if (changedKeys.count(p.id)) {
                    later.push_back(p);
                    break;
                }
                // No edge without a real change: after the release made up on focus loss, a real
                // one that still arrives does nothing.
                if (down && !s.keysHeld.count(p.id)) {
                    s.keysHeld.insert(p.id);
                    s.keysDown.insert(p.id);
                    changedKeys.insert(p.id);
                } else if (!down && s.keysHeld.count(p.id)) {
                    s.keysHeld.erase(p.id);
                    s.keysUp.insert(p.id);
                    changedKeys.insert(p.id);
                }
                break;
            }
            case Kind::ButtonDown:
            case Kind::ButtonUp: {
                bool down = p.kind == Kind::ButtonDown;
                s.mouse = p.pos;
                if (changedButtons.count(p.id)) {
                    later.push_back(p);
                    break;
                }
                if (s.buttons[p.id] != down) {
                    s.buttons[p.id] = down;
                    (down ? s.buttonsDown : s.buttonsUp)[p.id] = true;
                    changedButtons.insert(p.id);
                }
                break;
            }
            case Kind::Wheel:
                s.wheel += p.pos;
                break;
        }
    }
    // Deferred entries keep their order and run ahead of events queued after this call.
    s.queue = std::move(later);
}

// Drops touches, held keys and queued events without raising any Up edges. The window scale and
// the pinch setting are configuration, so they survive.
void Input::Reset() {
    auto& s = S();
    float sx = s.scaleX, sy = s.scaleY;
    bool pe = s.pinchEmulation;
    s = State{};
    s.scaleX = sx;
    s.scaleY = sy;
    s.pinchEmulation = pe;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        return {};
    return t[index];
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
// Null when no such touch exists. Use the pointer within the frame, since Update erases and adds
// touches in the vector it points into.
const Touch* Input::FindTouch(int fingerId) {
    return Find(fingerId);
}

bool Input::GetMouseButton(int b) {
    // The arrays hold three buttons: 0 left, 1 right, 2 middle. Other numbers answer false.
    return b >= 0 && b < 3 && S().buttons[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().buttonsDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().buttonsUp[b];
}
Vector2 Input::mousePosition() {
    return S().mouse;
}
Vector2 Input::mouseScrollDelta() {
    return S().wheel;
}

bool Input::GetKey(int key) {
    return S().keysHeld.count(key) != 0;
}
bool Input::GetKeyDown(int key) {
    return S().keysDown.count(key) != 0;
}
bool Input::GetKeyUp(int key) {
    return S().keysUp.count(key) != 0;
}
bool Input::anyKeyDown() {
    // Left and right clicks count as keys here; the middle button does not.
    return !S().keysDown.empty() || S().buttonsDown[0] || S().buttonsDown[1];
}

void Input::SetWindowScale(float sx, float sy) {
    S().scaleX = sx > 0 ? sx : 1.f;
    S().scaleY = sy > 0 ? sy : 1.f;
}
Vector2 Input::windowScale() {
    return {S().scaleX, S().scaleY};
}
void Input::SetPinchEmulation(bool on) {
    // Turning it off during a pinch stops further steps, while the open pair still lifts through
    // the idle timer in Update.
    S().pinchEmulation = on;
}

}  // namespace glint
