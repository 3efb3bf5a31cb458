#pragma once
// Small device facts and services on the desktop: memory size, country and language from the
// locale, vibration (logged), opening a web address, the low-memory signal, moving the app to
// the background (minimising the window) and toast messages.

#include "engine/platform/PlatformSettings.h"

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace glint {

class FrameScheduler;

// A new random GUID, 32 lower-case hex digits in groups 8-4-4-4-12.
std::string NewGuidText();

// Opens an http, https or mailto address in the user's browser or mail program through SDL
// (never a shell). Other schemes, such as the store's "market://" link, have no program on the
// desktop: they are logged and refused. False when nothing was opened.
bool OpenUrl(const std::string& url);

// Language and country codes from a POSIX locale name: "pt_BR.UTF-8@x" gives "pt" and "BR";
// "C", "POSIX" and "" give "" and "".
void ParseLocaleName(const std::string& name, std::string& language, std::string& country);

struct ToastMessage {
    std::string text;
    double seconds = 2;
};

class DeviceFacts {
public:
    // scheduler may be null: toasts then stay up until the next one.
    DeviceFacts(const PlatformSettings& settings, FrameScheduler* scheduler);
    ~DeviceFacts();

    // Device memory in MB: the setting, else the machine's; 4096 when unknown.
    double RamMb() const;
    // Upper-case ISO 3166 code from the setting or the locale; "" when unknown.
    std::string Country() const;
    // Lower-case ISO 639 code from the setting or the locale; "" when unknown.
    std::string Language() const;

    void Vibrate(int milliseconds = 4);
    int vibrationCount() const { return vibrations_; }

    // The host calls this on the system's low-memory event; listeners drop caches.
    void SignalLowMemory();
    int AddLowMemoryListener(std::function<void()> fn);
    void RemoveLowMemoryListener(int id);

    // The window to minimise; without one, the current GL window, if any.
    void SetWindow(SDL_Window* window) { window_ = window; }
    // Minimises the window (the device's "move task to back"). False when there is no window.
    bool MoveToBackground();

    // One toast at a time; a new one replaces the one shown. The UI draws current() and hears of
    // changes through the listener (null when the toast goes away).
    void ShowToast(const std::string& text, double seconds = 2.0);
    const ToastMessage* currentToast() const { return toastShown_ ? &toast_ : nullptr; }
    void SetToastListener(std::function<void(const ToastMessage*)> l) { toastListener_ = std::move(l); }

private:
    PlatformSettings settings_;
    FrameScheduler* scheduler_;
    SDL_Window* window_ = nullptr;
    int vibrations_ = 0;
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> lowMemory_;
    int nextListener_ = 1;
    ToastMessage toast_;
    bool toastShown_ = false;
    int toastTimer_ = 0;
    std::function<void(const ToastMessage*)> toastListener_;
};

}  // namespace glint
