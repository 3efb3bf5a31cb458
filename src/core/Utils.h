#pragma once
// The shared toolbox of every screen: clocks and the server date, install-day counters,
// 64-bit preference values, version comparison and the A/B group; deferred actions and value
// transitions; numbers, texts, colours, transforms, grids and the low-end device test.
// Everything runs on the main thread. Texture helpers are in core/UtilsTexture.h.

#include "core/DateTime.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/core/Tween.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintwork {

// A text that should have been a number.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rectangular grid, first index the row.
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int rows, int cols, T value = T()) : rows_(rows), cols_(cols), cells_(size_t(rows) * cols, value) {}
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    decltype(auto) operator()(int r, int c) { return cells_.at(size_t(r) * cols_ + c); }
    decltype(auto) operator()(int r, int c) const { return cells_.at(size_t(r) * cols_ + c); }
    bool operator==(const Array2D&) const = default;
    std::vector<T>& cells() { return cells_; }
    const std::vector<T>& cells() const { return cells_; }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> cells_;
};

namespace Utils {

// ---------------------------------------------------------------- constants

inline constexpr float EPSILON = 0.001f;
// The least time left (ms) for which the date-window offers count their window as open.
inline constexpr int64_t EPSILON_TIME = 10000;
// The largest remaining album price that a rewarded video may unlock instead.
inline constexpr int FREE_THEME_COINS_THRESHOLD = 1800;
inline constexpr const char* AB_TEST_KEY = "ab_Ad_20240904";
inline constexpr std::array<const char*, 3> AB_TEST_GROUPS = {"Ad_20240904_A", "Ad_20240904_B", "Ad_20240904_C"};

// ---------------------------------------------------------------- clocks

// The ElapsedRealtime value at which the start-up sequence completed.
inline int64_t appStartTime = 0;
// The instant of the last successful ServerTime; the default until then.
inline DateTime lastFetchServerTime{};
// What a failed ServerTime returns.
inline const DateTime invalidTimeOffset{};
// A public HTTPS server whose replies carry a "date" header.
inline std::string timeServerUrl = "https://www.google.com/";
// The development editor's data folder; its "Config/extra.txt" shifts the wall clock by days.
inline std::string editorDataFolder = GLINT_ASSETS_DIR;

// Replaces the system wall clock (Unix ms); an empty function restores it.
void SetWallClock(std::function<int64_t()> nowMillis);
// Forgets the monotonic anchor, the install time and the last server time, as a new process.
void ResetClockState();

// Milliseconds since 1970-01-01 UTC.
int64_t CurrentTimeMillis();
// Monotonic ms: the wall clock at the first call, then advanced by the engine's real-time clock.
int64_t ElapsedRealtime();
// CurrentTimeMillis in the device's time zone.
DateTime Now();

struct HeadResponse {
    long status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
};
// An HTTP HEAD with its own time-out, cancelled through the token.
using HeadRequester =
    std::function<glint::Task<HeadResponse>(const std::string& url, int timeoutMs, glint::CancellationToken ct)>;
// The engine's HTTP is installed by default; tests may put another in (or none: no network).
void SetHeadRequester(HeadRequester requester);
void UseEngineHttp();

// The date of the time server (or the local clock in development and with
// "debug.velmora.localtime" = "1"). Never fails: (invalidTimeOffset, false) on any failure.
glint::Task<std::pair<DateTime, bool>> ServerTime(std::function<void(DateTime)> action = nullptr);

void EnsureSetupInstallTime();
int64_t GetInstallTime();
int ElapseDaySinceInstall();
int64_t GetElapseHourSinceInstall();
// Time left (ms) in the current window of expiredDay days that begins startDay days after
// install and repeats every periodDays days; 0 outside a window and before the first one.
int64_t GetRemindTimeInDateRange(int periodDays, int startDay, int expiredDay);

// 64-bit preference values as key + "_lowBits" and key + "_highBits" (the store is not saved).
void SetLong(const std::string& key, int64_t value);
int64_t GetLong(const std::string& key, int64_t defaultValue);
void SplitLong(int64_t value, int& low, int& high);

// -1, 0 or 1 over the common dotted pieces; throws FormatException for a piece that is not an int.
int CompareVersion(std::string_view s, std::string_view other);

void EnterAbTest();
std::string GetAbTestGroup();
char ExtractGroup(std::string_view group);
// The player profile's A/B group; the profile installs it.
inline std::function<std::string()> profileAbGroup;
bool IsDefaultGroup();
// The group index for a uniform value v in [0, 1].
int AbGroupIndex(float v);

// ---------------------------------------------------------------- random

// Uniform in [0, 1], from a generator seeded by a random source once per process.
float RandomValue();
// A fresh seed from the random source.
uint32_t RandomSeed();

// ---------------------------------------------------------------- deferred actions and transitions

// Waits seconds of scaled game time, then runs task.
glint::Routine ExecuteAfterTime(float seconds, std::function<void()> task);
// Waits for the end of a frame count times, then runs task (count <= 0: at once).
glint::Routine ExecuteAfterFrames(int count, std::function<void()> task);
glint::Routine ExecuteNextFrame(std::function<void()> task);
// Moves the mover's world position (z = 0) along a circular arc from start to end; a negative
// radius bulges to the other side; start and end must differ.
glint::Routine FollowArc(glint::Transform* mover, glint::Vector2 start, glint::Vector2 end, float radius,
                         float duration);
// The arc move through any setter (the rectangle mover of the UI uses it); done runs at the end.
glint::Routine FollowArc(std::function<void(glint::Vector2)> place, glint::Vector2 start, glint::Vector2 end,
                         float radius, float duration, std::function<void()> doneAction);

// Tweens from's local position, scale and rotation to to's; complete runs exactly once.
void Transition(glint::Transform* from, glint::Transform* to, float duration, std::function<void()> complete);

// A custom tween state: onUpdate(start + (end - start) * ease(progress)).
class LState : public glint::Tween {
public:
    LState(std::function<void(float)> onUpdate, glint::Ease ease, float start, float end, float duration);
    std::function<void(float)> onUpdate;
    glint::Ease ease;
    float start;
    float end;

protected:
    void Begin() override {}
    void Apply(float progress, int loop) override;
};
// Registered with the tweening library; keep the state to stop it early.
std::shared_ptr<LState> Transition(float start, float end, float duration, std::function<void(float)> onUpdate,
                                   glint::Ease ease);

// ---------------------------------------------------------------- numbers

inline float Remap(float value, float from1, float to1, float from2, float to2) {
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}
inline double Remap(double value, double from1, double to1, double from2, double to2) {
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}
inline float Remap1f(float value, float from, float to) {
    return from + (to - from) * value;
}
inline double Remap1f(double value, double from, double to) {
    return from + (to - from) * value;
}
inline float AtMost(float value, float max) {
    return value < max ? value : max;
}
inline float AtLeast(float value, float min) {
    return value > min ? value : min;
}
inline int CoerceAtMost(int v, int max) {
    return v < max ? v : max;
}
inline int CoerceAtLeast(int v, int min) {
    return v > min ? v : min;
}
inline bool inRange(int number, int min, int max) {
    return min <= number && number < max;
}
inline bool IsEqualTo(float a, float b) {
    return (a > b ? a - b : b - a) < EPSILON;
}
inline float BackOut(float x) {
    float u = 1.f - x;
    return 1.f + 1.70158f * u * u - 2.70158f * u * u * u;
}
inline void Repeat(int times, const std::function<void()>& action) {
    for (int i = 0; i < times; ++i)
        action();
}

// ---------------------------------------------------------------- texts and values

// Trimmed and parsed as a 32-bit int in any number notation of the invariant culture;
// fallbackValue when it does not parse.
int ToInt(std::string_view s, int fallbackValue);
// 0 when it does not parse.
float ToFloat(std::string_view s);
// Integers of every width, float, double.
bool IsNumber(const std::any& value);
bool IsNumber(const nlohmann::ordered_json& value);
bool IsNumber(const nlohmann::json& value);
int IndexOf(const std::vector<std::string>& strings, std::string_view target);
// Every "{0}" becomes prefix + number, wrapped in "<color=...>" when colorHex is set.
std::string ReplaceWithNumber(std::string_view s, int number, std::string_view colorHex, std::string_view prefix);
// "key=value" per line; throws FormatException on a line without '='.
std::map<std::string, std::string> PropertyStringToDict(std::string_view text);
// The localization key of a daily-mission type (by its value).
std::string TranslateName(int missionType);
void EnsureDirCreate(const std::string& dir);

template <class T>
struct JsonArrayWrapper {
    T wrap;
};
// Reads {"wrap": json} and returns wrap.
template <class T>
T ParseJsonArray(const std::string& json) {
    auto j = nlohmann::json::parse("{\"wrap\":" + json + "}");
    JsonArrayWrapper<T> w{j.at("wrap").get<T>()};
    return w.wrap;
}

// ---------------------------------------------------------------- colours

// Relative luminance of the linearised channels; alpha ignored.
float GetColorLuminance(const glint::Color& c);
// Opaque white when alpha < 0.1, else unchanged.
glint::Color RectifyColor(const glint::Color& c);

// ---------------------------------------------------------------- transforms

inline glint::Rect Offset(const glint::Rect& rect, glint::Vector2 offset, bool self = false) {
    (void)self;
    return {rect.x + offset.x, rect.y + offset.y, rect.width, rect.height};
}
// Sets the local scale keeping the local-space pivot fixed.
void ScaleAround(glint::Transform& target, glint::Vector3 pivot, glint::Vector3 newScale);
void ScaleAround(glint::GameObject* target, glint::Vector3 pivot, glint::Vector3 newScale);
void ScaleAroundRelative(glint::GameObject* target, glint::Vector3 pivot, glint::Vector3 scaleFactor);
void CopyTo(const glint::Transform& source, glint::Transform& target);
inline void CopyTransform(const glint::Transform& from, glint::Transform& to) {
    CopyTo(from, to);
}
glint::Vector3 RotatePointAroundPivot(glint::Vector3 point, glint::Vector3 pivot, glint::Vector3 angles);
// Destroys the objects of all children, last child first.
void DestroyChildren(glint::Transform& t);
std::vector<glint::Transform*> GetAllChildren(const glint::Transform& t);
// A direct child called name, else that of the first child with children of its own.
glint::Transform* FindRecursive(const glint::Transform& t, std::string_view name);
// Set but destroyed (for pointers still owned somewhere).
inline bool IsDestroyed(const glint::GameObject* g) {
    return g != nullptr && g->destroyed();
}
template <class T>
T* GetOrAddComponent(glint::GameObject* g) {
    if (T* c = g->GetComponent<T>())
        return c;
    return g->AddComponent<T>();
}

// ---------------------------------------------------------------- grids and lists

template <class T>
int Count(const Array2D<T>& grid, const T& value) {
    int n = 0;
    for (const auto& c : grid.cells())
        if (c == value)
            ++n;
    return n;
}
template <class T>
Array2D<T> Copy(const Array2D<T>& grid) {
    return grid;
}
template <class T>
bool Equal(const Array2D<T>& a, const Array2D<T>& b) {
    return a == b;
}
template <class T>
void Fill(Array2D<T>& grid, const T& value) {
    for (auto&& c : grid.cells())
        c = value;
}
// Logs the grid, a line per row; reads as many columns as the grid has rows.
void PrintArray(const Array2D<bool>& grid);
// In place, with a generator seeded from the random source on every call.
template <class T>
void Shuffle(std::vector<T>& list) {
    std::mt19937 rng(RandomSeed());
    for (size_t n = list.size(); n > 1; --n) {
        std::uniform_int_distribution<size_t> pick(0, n - 1);
        size_t k = pick(rng);
        using std::swap;
        swap(list[k], list[n - 1]);
    }
}

// ---------------------------------------------------------------- platform and running

inline bool IsIOS() {
    return false;
}
// The system memory in MB as the engine reports it (negative when unknown); tests replace it.
inline std::function<int()> systemMemorySize;
bool IsLowEndDevice();
// Runs action; any failure is logged as a warning and swallowed.
void RunSafely(const std::function<void()>& action);
void ShowToastMessage(const std::string& message);

}  // namespace Utils
}  // namespace glintwork
