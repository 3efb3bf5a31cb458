/*
 * Carries the game's requests to the SDK and brings its answers back. A request first obtains a
 * started transport through Callable and otherwise falls back to a fixed result; requests that
 * expect an answer register their callback with Actions and hand the SDK the resulting id. Answers
 * arrive in OnMessage, which passes them to the waiting callback, the ad listener or the launch
 * action. While the component is enabled, a log subscription also forwards error lines to the SDK
 * as exception reports, moving lines from other threads to the main thread first.
 */
#include "core/sdk/Plinth.h"

#include "core/DevSwitch.h"
#include "core/Text.h"

#include "engine/core/Engine.h"
#include "engine/ui/input/Screen.h"

#include <charconv>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace glintwork {

using glint::Log;
using glint::LogLevel;

namespace {

// Starting comes before the lookup's result is handed out, so a transport that appeared after the
// bridge was created is initialised before its first request. Null means the caller must use its
// default.
glint::ISdkTransport* Callable() {
    if (!NativeInterface::IsCallable())
        return nullptr;
    NativeInterface::EnsureStarted();
    return NativeInterface::sdk();
}

// The returned id travels to the SDK, which sends it back as the identifier in OnResult. The
// category groups requests of one kind.
std::string RegisterOneshot(const char* category, FlattenAction action) {
    std::string id = Actions::AddAction(std::move(action));
    Actions::AddOneshotActioId(category, id);
    return id;
}

// Text is passed without JSON quotes, while numbers use their JSON form: the text abc stays abc, 5
// becomes "5" and true becomes "true". Null, arrays and objects throw.
std::string PrimitiveText(const ParamValue& value) {
    switch (value.type()) {
        case ParamValue::value_t::string:
            return value.get<std::string>();
        case ParamValue::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case ParamValue::value_t::number_integer:
        case ParamValue::value_t::number_unsigned:
        case ParamValue::value_t::number_float:
            return value.dump();
        default:
            throw std::invalid_argument("only support primitive type");
    }
}

// Succeeds only when the whole trimmed text is a number, so "12" passes while "12px" and an empty
// text fail. std::from_chars does not accept a leading plus, hence the skip.
bool ParseFloat(std::string_view s, float& out) {
    std::string t = text::Trim(s);
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

// The log hook's view of the bridge: lines from other threads are handed to the main thread
// while the bridge listens, and dropped once it stops.
struct Plinth::LogTap {
    // Guards alive, which OnDisabled clears while other threads may be logging.
    std::mutex mutex;
    bool alive = true;
    bool reporting = false;  // main thread only: a report that logs is not reported again
    glint::Engine* engine = nullptr;
    std::thread::id mainThread;
    glint::Ref<Plinth> self;
};

Plinth* Plinth::Instance() {
    if (auto* p = instance.Get())
        return p;
    if (!glint::Engine::Current())
        return nullptr;
    glint::GameObject::Create(OBJECT_NAME)->AddComponent<Plinth>();
    // Read from instance, which OnCreated fills in, so callers get the registered bridge.
    return instance.Get();
}

void Plinth::OnCreated() {
    // The first bridge becomes the instance; a later one finds it taken and has its own object
    // destroyed.
    if (!instance) {
        instance = glint::Ref<Plinth>(this);
        // The resolver looks instance up on each call, so it follows a replaced bridge and yields
        // null after the bridge is gone.
        SdkBridge::SetResolver([] { return static_cast<ISdkBridge*>(Plinth::instance.Get()); });
    } else if (instance.Get() != this) {
        glint::GameObject::Destroy(gameObject());
    }
    glint::GameObject::DontDestroyOnLoad(gameObject());
    NativeInterface::Init();
}

void Plinth::OnDestroyed() {
    // A surplus bridge being destroyed must leave the registered one in place.
    if (instance.Get() == this || !instance)
        instance.Reset();
}

void Plinth::OnEnabled() {
    // The tap is shared with the log hook and holds the bridge by Ref, so a line that arrives
    // during or after the bridge's end never touches a dead component.
    auto tap = std::make_shared<LogTap>();
    tap->engine = gameObject()->engine();
    tap->mainThread = std::this_thread::get_id();
    tap->self = glint::Ref<Plinth>(this);
    logTap_ = tap;
    logHook_ = Log::Subscribe([tap](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error)
            return;
        if (std::this_thread::get_id() == tap->mainThread) {
            // Reporting can itself log an error, which would come straight back here and recurse
            // without end.
            if (tap->reporting)
                return;
            if (auto* p = tap->self.Get()) {
                tap->reporting = true;
                p->HandleLog(line, "", level);
                tap->reporting = false;
            }
            return;
        }
        // The lock is held through posting, so OnDisabled cannot finish while a line is being
        // handed over.
        std::lock_guard lock(tap->mutex);
        if (!tap->alive || !tap->engine)
            return;
        // The line is only a view, so its text is copied for the later run. The Ref is checked
        // again there because the bridge may have been destroyed in between.
        tap->engine->PostToMainThread([self = tap->self, text = std::string(line)] {
            if (auto* p = self.Get())
                p->HandleLog(text, "", LogLevel::Error);
        });
    });
}

void Plinth::OnDisabled() {
    Log::Unsubscribe(logHook_);
    logHook_ = 0;
    if (logTap_) {
        // Lines from other threads that take the lock after this are dropped; one already posted
        // may still reach HandleLog.
        std::lock_guard lock(logTap_->mutex);
        logTap_->alive = false;
    }
    logTap_.reset();
}

void Plinth::HandleLog(std::string_view text, std::string_view stackTrace, LogLevel type) {
    // A second bridge waiting for its destruction reports nothing.
    if (!isAutoCollectException || type != LogLevel::Error || instance.Get() != this)
        return;
    std::string message = "message:" + std::string(text) + " stack:" + std::string(stackTrace);
    // Only the previous message is remembered: the errors A, A, B, A give three reports, A, B and
    // A. This keeps an error repeated in every frame from flooding the SDK.
    if (message == lastErrorMessage)
        return;
    lastErrorMessage = message;
    if (auto* sdk = Callable())
        sdk->ReportException(message);
}

// Returns false only for a method name it does not know. A known message that fails still counts
// as handled. The catch also covers exceptions thrown by the game's own callbacks and listener,
// since they run inside these handlers.
bool Plinth::OnMessage(std::string_view method, std::string_view arg) {
    try {
        if (method == glint::SDK_MSG_ON_RESULT)
            OnResult(arg);
        else if (method == glint::SDK_MSG_ON_AD_EVENT)
            OnAdEvent(arg);
        else if (method == glint::SDK_MSG_ON_LAUNCH_FLOW_COMPLETE)
            OnLaunchFlowComplete(arg);
        else
            return false;
    } catch (const std::exception& e) {
        // A message the SDK got wrong must not stop the game.
        Log::ErrorF("Plinth {} failed: {}", method, e.what());
    }
    return true;
}

void Plinth::OnResult(std::string_view json) {
    Actions::Result(json);
}

void Plinth::OnAdEvent(std::string_view json) {
    if (!adListener)
        return;
    CallbackPayload payload = CallbackPayload::FromJson(json);
    // The value is itself JSON text and is parsed a second time as the Ad. A missing value throws,
    // which OnMessage turns into an error line; an identifier that matches no branch is ignored.
    if (!payload.value)
        throw SdkFormatError("advertisement event without an advertisement");
    Ad ad = Ad::FromJson(*payload.value);
    const std::string id = payload.identifier.value_or("");
    if (id == glint::SDK_AD_SHOWN)
        adListener->OnAdShow(ad);
    else if (id == glint::SDK_AD_CLICKED)
        adListener->OnAdClicked(ad);
    else if (id == glint::SDK_AD_CLOSED)
        adListener->OnAdClosed(ad);
    else if (id == glint::SDK_AD_REWARDED)
        adListener->OnAdRewarded(ad);
    else if (id == glint::SDK_AD_REVENUE)
        adListener->OnAdRevenue(ad);
}

void Plinth::OnLaunchFlowComplete(std::string_view) {
    isLaunchComplete = true;
    // The action is taken out before it runs, so a repeated message cannot run it twice. The flag
    // is already set, so an action that registers another one sees it run at once.
    auto action = std::move(launchCompleteAction);
    launchCompleteAction = nullptr;
    if (action)
        action();
}

void Plinth::SetOnLaunchCompleteAction(std::function<void()> action) {
    // The launch flow ends only for a started SDK.
    NativeInterface::EnsureStarted();
    // With the development switch on, no launch message is awaited and the action runs
    // immediately.
    if (!isLaunchComplete && !DevSwitch::enabled) {
        launchCompleteAction = std::move(action);
        return;
    }
    if (action)
        action();
}

void Plinth::Exit(std::function<void()> onExit) {
    if (DevSwitch::enabled) {
        if (onExit)
            onExit();
        return;
    }
    // Registered before the SDK is called, so an answer sent during the call already finds its
    // callback.
    std::string id = RegisterOneshot("exit", UnitFlatten(std::move(onExit)));
    if (auto* sdk = Callable())
        sdk->Exit(id);
}

void Plinth::ShowRealNameAuthDialog(std::function<void(const RealNameResult&)> callback) {
    // Added without a one-shot category, unlike the exit and dismiss callbacks.
    std::string id = Actions::AddAction(JsonFlatten<RealNameResult>(std::move(callback)));
    if (auto* sdk = Callable())
        sdk->ShowRealNameAuthDialog(id);
}

bool Plinth::IsGameTime() {
    auto* sdk = Callable();
    // The default is true here, whereas the other yes-or-no queries answer false without an SDK.
    return sdk ? sdk->IsGameTime() : true;
}

std::string Plinth::GetChannel() {
    auto* sdk = Callable();
    return sdk ? sdk->GetChannel() : std::string();
}

std::string Plinth::GetOnlineParam(const std::string& key) {
    auto* sdk = Callable();
    return sdk ? sdk->GetOnlineParam(key) : std::string();
}

bool Plinth::HasAd(AdType type) {
    auto* sdk = Callable();
    return sdk && sdk->HasAd(ToString(type));
}

void Plinth::ShowAd(AdType type, std::function<void(AdResult)> callback) {
    // The id stays empty for other ad types and for a missing callback, which tells the SDK that
    // no answer is awaited.
    std::string id;
    if ((type == AdType::VIDEO || type == AdType::INTERSTITIAL) && callback)
        id = RegisterOneshot(ToString(type), EnumFlatten<AdResult>(std::move(callback)));
    if (auto* sdk = Callable())
        sdk->ShowAd(ToString(type), id);
}

void Plinth::HideBanner() {
    if (auto* sdk = Callable())
        sdk->HideBanner();
}

void Plinth::ShowNativeAd(const std::string& layoutName, glint::RectInt rect) {
    if (auto* sdk = Callable())
        sdk->ShowNativeAd(layoutName, rect.x, rect.y, rect.width, rect.height);
}

void Plinth::ShowNativeAdCenterHorizontal(const std::string& layoutName, int width, int height, bool alignBottom,
                                          int marginVertical) {
    if (auto* sdk = Callable())
        sdk->ShowNativeAd2(layoutName, width, height, alignBottom, marginVertical);
}

void Plinth::HideNativeAd() {
    if (auto* sdk = Callable())
        sdk->HideNativeAd();
}

void Plinth::ShowRateDialog(bool isPublicRelease) {
    if (auto* sdk = Callable())
        sdk->ShowRateDialog(isPublicRelease);
}

void Plinth::SetUserProperty(EventEndPoint endPoint, const std::string& key, const ParamValue& value) {
    // Converted before the SDK lookup, so an unsupported type throws on desktop too and not just
    // on the device.
    std::string text = PrimitiveText(value);
    if (auto* sdk = Callable())
        sdk->SetUserProperty(ToString(endPoint), key, text);
}

void Plinth::TrackEvent(EventEndPoint endPoint, const std::string& key, const Parameters& parameters) {
    auto* sdk = Callable();
    if (!sdk)
        return;
    std::string text;
    // Null, a bare value and an empty container are sent as an empty text. The -1 keeps the JSON
    // on one line.
    if ((parameters.is_object() || parameters.is_array()) && !parameters.empty())
        // A text that is not UTF-8 is sent with replacement characters rather than not at all.
        text = parameters.dump(-1, ' ', false, ParamValue::error_handler_t::replace);
    sdk->TrackEvent(ToString(endPoint), key, text);
}

int Plinth::GetBannerHeight() {
    auto* sdk = Callable();
    return sdk ? sdk->GetBannerHeight() : 0;
}

void Plinth::ShowAdDebugger() {
    if (auto* sdk = Callable())
        sdk->ShowAdDebugger();
}

void Plinth::ShowPrivatePolicy() {
    if (auto* sdk = Callable())
        sdk->ShowPrivatePolicy();
}

void Plinth::ShowTerms() {
    if (auto* sdk = Callable())
        sdk->ShowTerms();
}

bool Plinth::CheckGameTime(std::function<void()> onExit) {
    // The exit callback waits for a later OnResult, while the return value is the SDK's immediate
    // answer, or false without one.
    std::string id = RegisterOneshot("checkGameTime", UnitFlatten(std::move(onExit)));
    auto* sdk = Callable();
    return sdk ? sdk->CheckGameTime(id) : false;
}

void Plinth::ShowSchoolAgeDialog(int age, std::function<void()> onDismiss) {
    std::string id = RegisterOneshot("showSchoolAgeDialog", UnitFlatten(std::move(onDismiss)));
    if (auto* sdk = Callable())
        sdk->ShowSchoolAgeDialog(age, id);
}

bool Plinth::CheckNetworkAvailable() {
    auto* sdk = Callable();
    return sdk && sdk->CheckNetworkAvailable();
}

bool Plinth::HasAdCard() {
    auto* sdk = Callable();
    return sdk && sdk->HasAdCard();
}

void Plinth::ShowAdCard(const std::string& sceneId, const std::string& areaId) {
    if (auto* sdk = Callable()) {
        // ordered_json keeps scene_id ahead of area_id; a plain json object would sort the keys.
        nlohmann::ordered_json j{{"scene_id", sceneId}, {"area_id", areaId}};
        sdk->ShowAdCard(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
}

void Plinth::ShowFeedback() {
    if (auto* sdk = Callable())
        sdk->ShowFeedback();
}

void Plinth::ShowFeedbackTips() {
    if (auto* sdk = Callable())
        sdk->ShowFeedbackTips();
}

void Plinth::Rate() {
    if (auto* sdk = Callable())
        sdk->Rate();
}

void Plinth::QuitApp() {
    // Falls back to the current engine when the bridge has no scene object.
    if (auto* e = gameObject() ? gameObject()->engine() : glint::Engine::Current())
        e->RequestQuit();
}

void Plinth::GetCampaign(std::function<void(const std::string&)> callback) {
    // The callback goes directly to the transport and not through Actions, so no OnResult message
    // is involved. GetAdjustId works the same way.
    if (auto* sdk = Callable()) {
        sdk->GetAttributionCampaign(std::move(callback));
        return;
    }
    if (callback)
        callback("");
}

void Plinth::GetAdjustId(std::function<void(const std::string&)> callback) {
    if (auto* sdk = Callable()) {
        sdk->GetAttributionAdid(std::move(callback));
        return;
    }
    if (callback)
        callback("");
}

// A text such as "0-44-1080-2200" becomes x 0, y 44, width 1080, height 2200. Fields beyond the
// fourth are ignored. Fewer than four fall through to the screen's area silently, while four that
// do not parse are logged first.
glint::Rect Plinth::safeArea() const {
    if (NativeInterface::isTargetPlatform() && !DevSwitch::enabled) {
        if (auto* sdk = Callable()) {
            std::string area = sdk->GetSafeArea();
            auto fields = text::Split(area, '-');
            if (fields.size() >= 4) {
                float v[4];
                bool ok = true;
                for (int i = 0; i < 4 && ok; ++i)
                    ok = ParseFloat(fields[i], v[i]);
                if (ok)
                    return {v[0], v[1], v[2], v[3]};
                Log::WarningF("safe area \"{}\" is not four numbers; using the screen's", area);
            }
        }
    }
    return glint::Screen::safeArea();
}

void Plinth::ReportException(const std::string& message) {
    if (auto* sdk = Callable())
        sdk->ReportException(message);
}

void Plinth::LogCustom(const std::string& message) {
    if (auto* sdk = Callable())
        sdk->LogCustom(message);
}

std::string Plinth::GetUniqueId() {
    auto* sdk = Callable();
    return sdk ? sdk->GetUniqueId() : std::string();
}

}  // namespace glintwork
