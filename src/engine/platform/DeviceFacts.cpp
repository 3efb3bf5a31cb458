/*
 * Answers questions about the machine from PlatformSettings first, then from SDL or the locale
 * variables, and serves the phone's services with log lines, a counter and SDL window calls.
 * Country and Language both go through LocaleName and ParseLocaleName when their setting is empty.
 * Toasts share one message slot and one scheduler timer, so a scheduler that is given has to
 * outlive the DeviceFacts object, whose destructor may still cancel on it.
 */
#include "engine/platform/DeviceFacts.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/platform/FrameScheduler.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

namespace glint {

std::string NewGuidText() {
    // One generator per thread, so callers on several threads need no lock. The two 32-bit
    // random_device values fill the low and the high half of the 64-bit seed.
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32)};
    uint64_t hi = rng(), lo = rng();
    // Each mask clears its bits before the fixed ones are set: the third group then starts with 4
    // and the fourth with 8, 9, a or b.
    hi = (hi & ~0xF000ULL) | 0x4000ULL;                         // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32), unsigned((hi >> 16) & 0xffff),
                  unsigned(hi & 0xffff), unsigned(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return buf;
}

bool OpenUrl(const std::string& url) {
    std::string lower = str::ToLower(url);
    bool allowed = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
    if (!allowed) {
        Log::InfoF("open url: no desktop program for {}", url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::WarningF("open url {}: {}", url, SDL_GetError());
        return false;
    }
    Log::InfoF("open url: {}", url);
    return true;
}

void ParseLocaleName(const std::string& name, std::string& language, std::string& country) {
    language.clear();
    country.clear();
    // The encoding and modifier go first, so that "C.UTF-8" becomes "C" and leaves both codes
    // empty.
    std::string n = name.substr(0, name.find_first_of(".@"));
    if (n.empty() || n == "C" || n == "POSIX")
        return;
    size_t sep = n.find_first_of("_-");
    std::string lang = n.substr(0, sep);
    std::string ctry = sep == std::string::npos ? std::string() : n.substr(sep + 1);
    auto letters = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
    };
    // A bad language part drops the country as well, while a bad country part costs only itself:
    // "en_001" gives "en" and "".
    if (!letters(lang))
        return;
    language = str::ToLower(lang);
    if (letters(ctry))
        country = str::ToUpper(ctry);
}

namespace {
// The locale the user runs with, by POSIX precedence.
std::string LocaleName() {
    // A variable set to empty text counts as unset, and the next one is tried.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return {};
}
}  // namespace

DeviceFacts::DeviceFacts(const PlatformSettings& settings, FrameScheduler* scheduler)
    : settings_(settings), scheduler_(scheduler) {}

DeviceFacts::~DeviceFacts() {
    // The timer's function holds this, so it must not stay in the scheduler once the object is
    // gone.
    if (scheduler_ && toastTimer_)
        scheduler_->Cancel(toastTimer_);
}

double DeviceFacts::RamMb() const {
    if (settings_.ramMb > 0)
        return settings_.ramMb;
    int mb = SDL_GetSystemRAM();
    return mb > 0 ? double(mb) : 4096.0;
}

std::string DeviceFacts::Country() const {
    if (!settings_.country.empty()) {
        return str::ToUpper(settings_.country);
    }
    std::string lang, country;
    ParseLocaleName(LocaleName(), lang, country);
    return country;
}

std::string DeviceFacts::Language() const {
    if (!settings_.language.empty()) {
        return str::ToLower(settings_.language);
    }
    std::string lang, country;
    ParseLocaleName(LocaleName(), lang, country);
    return lang;
}

void DeviceFacts::Vibrate(int milliseconds) {
    ++vibrations_;
    Log::InfoF("vibrate {} ms", milliseconds);
}

void DeviceFacts::SignalLowMemory() {
    Log::Warning("low memory");
    // Runs over a copy because a listener may add or remove listeners, which would invalidate
    // iterators into lowMemory_. Such changes count from the next signal on.
    auto copy = lowMemory_;
    for (auto& l : copy)
        l.fn();
}

int DeviceFacts::AddLowMemoryListener(std::function<void()> fn) {
    int id = nextListener_++;
    lowMemory_.push_back({id, std::move(fn)});
    return id;
}

void DeviceFacts::RemoveLowMemoryListener(int id) {
    lowMemory_.erase(
        std::remove_if(lowMemory_.begin(), lowMemory_.end(), [id](const Listener& l) { return l.id == id; }),
        lowMemory_.end());
}

bool DeviceFacts::MoveToBackground() {
    SDL_Window* w = window_ ? window_ : SDL_GL_GetCurrentWindow();
    if (!w) {
        Log::Info("move to background: no window");
        return false;
    }
    SDL_MinimizeWindow(w);
    return true;
}

void DeviceFacts::ShowToast(const std::string& text, double seconds) {
    Log::InfoF("toast: {}", text);
    // Without this the old timer would hide the new toast early: one shown at 10 s for 2 s and
    // replaced at 11 s would take its successor down at 12 s instead of 13 s.
    if (scheduler_ && toastTimer_)
        scheduler_->Cancel(toastTimer_);
    toastTimer_ = 0;
    toast_ = {text, seconds};
    toastShown_ = true;
    if (toastListener_)
        toastListener_(&toast_);
    if (scheduler_)
        toastTimer_ = scheduler_->After(seconds, [this] {
            // Cleared before the listener runs: 0 means no timer, and a listener that shows
            // another toast from here stores a new id that must survive.
            toastTimer_ = 0;
            toastShown_ = false;
            if (toastListener_)
                toastListener_(nullptr);
        });
}

}  // namespace glint
