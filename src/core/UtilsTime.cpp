/*
 * Supplies the program's clocks and what depends on them: wall and server time, time since
 * install, 64-bit preferences, version comparison and the choice of a test group.
 * CurrentTimeMillis is the base of the local times, so a replaced clock or the editor's day offset
 * reaches Now and the install calculations alike. EnsureSetupInstallTime has to run before the
 * functions that measure from the install, as they read the value it leaves in memory. ServerTime
 * races an HTTP request against a watchdog, and the two share a Watch.
 */
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Text.h"
#include "core/Utils.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Preferences.h"
#include "engine/core/StringUtil.h"
#include "engine/storage/Http.h"

#include <algorithm>
#include <chrono>

namespace glintwork::Utils {

using glint::CancellationTokenSource;
using glint::DelayType;
using glint::Log;
using glint::Preferences;
using glint::Task;

namespace {
constexpr int64_t MS_PER_DAY = 86400000LL;
constexpr int64_t MS_PER_HOUR = 3600000LL;

std::function<int64_t()> gWallClock;

// url is taken by value because the coroutine may still need it after the caller's string is gone.
Task<HeadResponse> EngineHead(std::string url, int timeoutMs, glint::CancellationToken ct) {
    glint::HttpOptions options;
    options.timeoutMs = timeoutMs;
    glint::HttpResponse r = co_await glint::Http::Head(std::move(url), options, std::move(ct));
    HeadResponse out;
    out.status = r.status;
    for (auto& [name, value] : r.headers)
        out.headers.emplace(name, value);  // the first of a name wins
    co_return out;
}

HeadRequester gHeadRequester = [](const std::string& url, int timeoutMs, glint::CancellationToken ct) {
    return EngineHead(url, timeoutMs, std::move(ct));
};

int64_t startTime = 0;
float startElapseStart = 0.f;
int64_t installTime = 0;

// A signed decimal int with optional white space around it (the default int parse).
std::optional<int> ParseInt(std::string_view s) {
    return glint::str::ParseInt<int>(text::Trim(s), true);
}

int64_t SystemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The development editor shifts the wall clock by whole days; a missing or odd file shifts it by 0.
int64_t EditorDayOffset() {
    // Read again at each call, so an edited file takes effect without a restart; "3" adds
    // 259,200,000 ms.
    auto txt = glint::ReadTextFile(editorDataFolder + "/Config/extra.txt");
    if (!txt)
        return 0;
    return static_cast<int64_t>(ParseInt(*txt).value_or(0)) * MS_PER_DAY;
}

float RealtimeSinceStartup() {
    if (auto* e = glint::Engine::Current())
        return static_cast<float>(e->clock().Now());
    // Without an engine, time counts from the first call here, so only differences between two
    // results mean anything.
    static const auto t0 = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
}

// Held by a shared pointer because the detached watchdog may outlive the request or end before it.
// request stops the HTTP call, timer stops the watchdog, and fired tells a timeout from other
// failures.
struct Watch {
    CancellationTokenSource request;
    CancellationTokenSource timer;
    bool fired = false;
};

Task<void> Watchdog(std::shared_ptr<Watch> w) {
    try {
        co_await glint::Tasks::Delay(4000, DelayType::Scaled, w->timer.Token());
    } catch (const glint::OperationCanceledException&) {
        // The timer was cancelled because the request is over, so the request is left alone.
        co_return;
    }
    // Set before the cancel, since cancelling may resume ServerTime at once and its handler reads
    // fired.
    w->fired = true;
    w->request.Cancel();
}

int64_t InstallOrNow() {
    return installTime;
}
}  // namespace

void SetWallClock(std::function<int64_t()> nowMillis) {
    gWallClock = std::move(nowMillis);
}

void SetHeadRequester(HeadRequester requester) {
    gHeadRequester = std::move(requester);
}

void UseEngineHttp() {
    gHeadRequester = [](const std::string& url, int timeoutMs, glint::CancellationToken ct) {
        return EngineHead(url, timeoutMs, std::move(ct));
    };
}

// Clears the install time in memory but not in the preferences; EnsureSetupInstallTime loads it
// again. The replaced clock and requester stay in place.
void ResetClockState() {
    startTime = 0;
    startElapseStart = 0.f;
    installTime = 0;
    appStartTime = 0;
    lastFetchServerTime = DateTime{};
}

int64_t CurrentTimeMillis() {
    int64_t ms = gWallClock ? gWallClock() : SystemMillis();
    // The offset is added to a replaced clock too, not only to the system's.
    if (DevSwitch::enabled)
        ms += EditorDayOffset();
    return ms;
}

int64_t ElapsedRealtime() {
    // Reads the wall clock once and then adds only the time run since, so later changes to the
    // device clock do not move the result. An anchor of 1,000,000 ms gives 1,002,500 after 2.5 s.
    if (startTime <= 0) {
        startTime = CurrentTimeMillis();
        startElapseStart = RealtimeSinceStartup();
    }
    return startTime + static_cast<int64_t>((RealtimeSinceStartup() - startElapseStart) * 1000.f);
}

DateTime Now() {
    return DateTime::LocalFromUnixMillis(CurrentTimeMillis());
}

Task<std::pair<DateTime, bool>> ServerTime(std::function<void(DateTime)> action) {
    if (DevSwitch::enabled || Facade::platformMethods().GetSystemProperty("debug.velmora.localtime") == "1") {
        lastFetchServerTime = Now();
        co_return std::pair{lastFetchServerTime, true};
    }
    auto watch = std::make_shared<Watch>();
    Watchdog(watch).Forget();
    // The failure result; it is replaced only after the response has passed each check.
    std::pair<DateTime, bool> result{invalidTimeOffset, false};
    try {
        if (!gHeadRequester)
            throw std::runtime_error("no HTTP for the server time");
        HeadResponse r = co_await gHeadRequester(timeServerUrl, 4000, watch->request.Token());
        // The answer is in, so the watchdog must not fire while it is being parsed.
        watch->timer.Cancel();
        if (r.status <= 0 || r.status >= 400)
            throw std::runtime_error(fmt::format("HTTP status {}", r.status));
        auto it = r.headers.find("date");
        if (it == r.headers.end())
            throw FormatException("no date header");
        auto ms = ParseHttpDate(text::Trim(it->second));
        if (!ms)
            throw FormatException("unreadable date header: " + it->second);
        DateTime instant = DateTime::LocalFromUnixMillis(*ms);
        // Called before the time is stored: if action throws, the result is a failure and
        // lastFetchServerTime keeps its former value.
        if (action)
            action(instant);
        lastFetchServerTime = instant;
        result = {instant, true};
    } catch (...) {
        // Any failure ends here and reaches the caller as false in the pair, not as an exception;
        // only a timeout is logged.
        if (watch->fired)
            Log::Info("check serverTime timeout");
    }
    // Repeated for the paths that threw before the first cancel, so that the watchdog does not
    // wait out its delay.
    watch->timer.Cancel();
    co_return result;
}

void EnsureSetupInstallTime() {
    installTime = GetLong("installTime", -1);
    // A missing key reads as -1. The current time is then stored once, and later starts find it
    // again.
    if (installTime <= 0) {
        installTime = CurrentTimeMillis();
        SetLong("installTime", installTime);
    }
}

int64_t GetInstallTime() {
    return installTime;
}

int ElapseDaySinceInstall() {
    int64_t now = CurrentTimeMillis();
    int64_t install = InstallOrNow();
    DateTime a = DateTime::FromUnixMillis(install), b = DateTime::FromUnixMillis(now);
    int64_t days;
    // Within one year calendar days count, so 23:59 to 00:01 is already one day. Across years
    // whole spans of 24 hours count. A clock set back before the install gives 0.
    if (a.Year() == b.Year())
        days = b.DayOfYear() - a.DayOfYear();
    else if (a.Year() < b.Year())
        days = (now - install) / MS_PER_DAY;
    else
        days = 0;
    return static_cast<int>(std::clamp<int64_t>(days, 0, INT32_MAX));
}

int64_t GetElapseHourSinceInstall() {
    return (CurrentTimeMillis() - InstallOrNow()) / MS_PER_HOUR;
}

// Windows of expiredDay days open every periodDays days, the first one startDay days after the
// install; the result is the milliseconds left in the open window, or 0. With period 7, start 2
// and length 1, day 9.25 lies 0.25 days into the second window, which leaves 64,800,000 ms.
int64_t GetRemindTimeInDateRange(int periodDays, int startDay, int expiredDay) {
    int64_t period = periodDays * MS_PER_DAY;
    int64_t window = expiredDay * MS_PER_DAY;
    int64_t t = CurrentTimeMillis() - startDay * MS_PER_DAY - InstallOrNow();
    // Before the first window (or with the clock set back before the install) nothing is open.
    if (t < 0 || period <= 0)
        return 0;
    int64_t r = t % period;
    return r < window ? window - r : 0;
}

void SplitLong(int64_t value, int& low, int& high) {
    low = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
    high = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

// Preferences store 32-bit ints, so the value is kept as two halves under two keys: 4294967301
// becomes low 5 and high 1.
void SetLong(const std::string& key, int64_t value) {
    int low, high;
    SplitLong(value, low, high);
    auto& p = Preferences::Current();
    p.SetInt(key + "_lowBits", low);
    p.SetInt(key + "_highBits", high);
}

int64_t GetLong(const std::string& key, int64_t defaultValue) {
    int dlow, dhigh;
    // The default is split as well, so a key that was never stored yields exactly defaultValue.
    SplitLong(defaultValue, dlow, dhigh);
    auto& p = Preferences::Current();
    int low = p.GetInt(key + "_lowBits", dlow);
    int high = p.GetInt(key + "_highBits", dhigh);
    // Both halves go through uint32_t first; a negative low half would otherwise extend its sign
    // and overwrite the high bits.
    uint64_t joined = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<int64_t>(joined);
}

// Compares numerically, so "1.10" is above "1.9". Only the pieces both versions have count, so
// "1.2" equals "1.2.5", and pieces after the first difference are not parsed.
int CompareVersion(std::string_view s, std::string_view other) {
    auto a = text::Split(s, '.');
    auto b = text::Split(other, '.');
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = ParseInt(a[i]);
        auto y = ParseInt(b[i]);
        if (!x)
            throw FormatException("version piece is not an integer: \"" + a[i] + "\"");
        if (!y)
            throw FormatException("version piece is not an integer: \"" + b[i] + "\"");
        if (*x != *y)
            return *x > *y ? 1 : -1;
    }
    return 0;
}

int AbGroupIndex(float v) {
    // Splits 0 to 1 into three nearly equal parts: 0.5 gives 1. The clamp keeps both ends valid,
    // as 0 falls below zero after the subtraction.
    return static_cast<int>(std::clamp((v - EPSILON) * 3.f, 0.f, 2.f));
}

void EnterAbTest() {
    auto& pm = Facade::platformMethods();
    std::string group = pm.GetSystemProperty("debug.velmora.abtest");
    // A group from the system property wins over the online parameter, and a random draw is the
    // last resort.
    if (group.empty())
        group = pm.GetOnlineParams(AB_TEST_KEY);
    if (group.empty())
        group = AB_TEST_GROUPS[AbGroupIndex(RandomValue())];
    Preferences::Current().SetString(AB_TEST_KEY, group);
}

std::string GetAbTestGroup() {
    return Preferences::Current().GetString(AB_TEST_KEY, "");
}

// The group is the last character after the last underscore, in lower case: "test_12_B" gives 'b'.
// A name ending in an underscore counts as 'a', which IsDefaultGroup treats as the default.
char ExtractGroup(std::string_view group) {
    auto pieces = text::Split(group, '_');
    std::string last = text::ToLowerInvariant(pieces.back());
    return last.empty() ? 'a' : last.back();
}

bool IsDefaultGroup() {
    std::string g = profileAbGroup ? profileAbGroup() : std::string();
    return g.empty() || ExtractGroup(g) == 'a';
}

namespace {
std::mt19937& Rng() {
    // Seeded once, on first use; all later draws continue the same sequence.
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
}  // namespace

float RandomValue() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(Rng());
}

// Draws from the random device directly, so it does not advance the generator behind RandomValue.
uint32_t RandomSeed() {
    return std::random_device{}();
}

}  // namespace glintwork::Utils
