/*
 * Runs the real bridge between a recording transport and an engine that the test drives by hand.
 * Outgoing calls end as entries of method and text arguments; incoming messages are queued in the
 * engine and delivered by one Step. Transport, switches, neighbours, Actions and the wall clock
 * are static state that outlives a test, so SetUp brings them to a known state and TearDown undoes
 * them. A derived fixture calls this SetUp before adding its own neighbours.
 */
#pragma once
// A fake SDK transport that records every call, and a fixture with an engine on a fake clock,
// an in-memory preference store, the fake SDK installed under the bridge "Plinth", and the
// clocks of Utils as in a new process.

#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "core/sdk/Neighbours.h"
#include "core/sdk/Plinth.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/SdkTransport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glintwork::sdktest {

// Commands are recorded with their arguments as text. Plain questions such as HasAd or GetChannel
// answer from a field or a constant and leave no entry in calls, while CheckGameTime does both. A
// test can thus demand an exact list of calls without counting questions.
struct FakeTransport : glint::ISdkTransport {
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    std::vector<Call> calls;
    std::map<std::string, std::string> params;
    std::map<std::string, int> paramReads;
    std::map<std::string, bool> hasAd{{"VIDEO", true}, {"INTERSTITIAL", true}, {"BANNER", true}};
    std::string safeArea;
    bool network = true;

    void Note(std::string method, std::vector<std::string> args = {}) { calls.push_back({method, std::move(args)}); }
    // The calls of one method, in order.
    std::vector<Call> Of(const std::string& method) const {
        // Returns copies, so a result kept in a variable does not grow when more calls are made.
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.method == method)
                out.push_back(c);
        return out;
    }

    void Init() override { Note("init"); }
    void Exit(const std::string& id) override { Note("exit", {id}); }
    void ShowRealNameAuthDialog(const std::string& id) override { Note("showRealNameAuthDialog", {id}); }
    bool IsGameTime() override { return false; }
    std::string GetChannel() override { return "fake"; }
    std::string GetOnlineParam(const std::string& key) override {
        // Counts unserved keys too; those answer with empty text, just like a key served as empty.
        ++paramReads[key];
        auto it = params.find(key);
        return it == params.end() ? "" : it->second;
    }
    void SetUserProperty(const std::string& e, const std::string& k, const std::string& v) override {
        Note("setUserProperty", {e, k, v});
    }
    void TrackEvent(const std::string& e, const std::string& k, const std::string& p) override {
        Note("trackEvent", {e, k, p});
    }
    // operator[] adds a missing type as false, so a type not listed has no ad.
    bool HasAd(const std::string& type) override { return hasAd[type]; }
    void ShowAd(const std::string& type, const std::string& id) override { Note("showAd", {type, id}); }
    void HideBanner() override { Note("hideBanner"); }
    void HideNativeAd() override { Note("hideNativeAd"); }
    void ShowNativeAd(const std::string& l, int x, int y, int w, int h) override {
        Note("showNativeAd", {l, std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)});
    }
    void ShowNativeAd2(const std::string& l, int w, int h, bool bottom, int m) override {
        Note("showNativeAd2", {l, std::to_string(w), std::to_string(h), bottom ? "true" : "false", std::to_string(m)});
    }
    void ShowRateDialog(bool pub) override { Note("showRateDialog", {pub ? "true" : "false"}); }
    int GetBannerHeight() override { return 150; }
    void ShowAdDebugger() override { Note("showAdDebugger"); }
    void ShowPrivatePolicy() override { Note("showPrivatePolicy"); }
    void ShowTerms() override { Note("showTerms"); }
    bool CheckGameTime(const std::string& id) override {
        Note("checkGameTime", {id});
        return true;
    }
    void ShowSchoolAgeDialog(int age, const std::string& id) override {
        Note("showSchoolAgeDialog", {std::to_string(age), id});
    }
    bool CheckNetworkAvailable() override { return network; }
    void Rate() override { Note("rate"); }
    bool HasAdCard() override { return true; }
    void ShowAdCard(const std::string& json) override { Note("showAdCard", {json}); }
    void ShowFeedback() override { Note("showFeedback"); }
    void ShowFeedbackTips() override { Note("showFeedbackTips"); }
    std::string GetSafeArea() override { return safeArea; }
    void LogCustom(const std::string& m) override { Note("logCustom", {m}); }
    void ReportException(const std::string& m) override { Note("reportException", {m}); }
    std::string GetUniqueId() override { return "uid-1"; }
    // Calls back before returning, so a test can check the result without running a frame.
    void GetAttributionCampaign(std::function<void(const std::string&)> cb) override { cb("campaign-7"); }
    void GetAttributionAdid(std::function<void(const std::string&)> cb) override { cb("adid-7"); }

    // The analytics events sent to the QJ end point: (name, parameters).
    std::vector<std::pair<std::string, nlohmann::ordered_json>> QjEvents() const {
        std::vector<std::pair<std::string, nlohmann::ordered_json>> out;
        // An event without parameters carries empty text, which parse would reject, so it becomes
        // a null JSON value.
        for (auto& c : calls)
            if (c.method == "trackEvent" && c.args[0] == "QJ")
                out.emplace_back(
                    c.args[1], c.args[2].empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(c.args[2]));
        return out;
    }
    std::vector<std::string> AdjustTokens() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.method == "trackEvent" && c.args[0] == "ADJUST")
                out.push_back(c.args[1]);
        return out;
    }
};

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        Utils::ResetClockState();
        // Reads wallMillis at each call, so a test moves the wall clock by changing the field. The
        // lambda holds this, so TearDown has to remove it before the fixture dies.
        Utils::SetWallClock([this] { return wallMillis; });
        Actions::Clear();
        SdkNeighbours::ResetAll();
        transport = std::make_shared<FakeTransport>();
        NativeInterface::SetTransport(transport);
        // Looked up after the transport is installed; by now the bridge exists and init has been
        // recorded.
        plinth = Plinth::instance.Get();
    }
    void TearDown() override {
        // Comes first, while the transport and the store are still in place for the objects being
        // destroyed. prefs is declared after engine, so it is gone before the engine's own
        // destructor runs.
        engine.DestroyAll();
        NativeInterface::SetTransport(nullptr);
        SdkBridge::SetResolver(nullptr);
        Actions::Clear();
        SdkNeighbours::ResetAll();
        Utils::SetWallClock(nullptr);
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
    }
    // Delivers a message of the SDK to the bridge as the engine does: on a later frame.
    void Send(const std::string& method, const std::string& arg) {
        engine.SendMessageTo(Plinth::OBJECT_NAME, method, arg);
        // Without this frame the message would still be queued, and checks made after Send would
        // not see its effect.
        engine.Step();
    }
    void Answer(const std::string& id, const std::string& value) {
        Send(glint::SDK_MSG_ON_RESULT, glint::SdkPayload(id, value));
    }
    // With the defaults an event has revenue 0 and the network "net".
    void AdEvent(const std::string& identifier, const std::string& type, double ecpm = 0, std::string network = "net") {
        Send(glint::SDK_MSG_ON_AD_EVENT, glint::SdkPayload(identifier, glint::SdkAdJson(type, network, ecpm)));
    }
    // Monotonic and engine time move together; the wall clock moves with them.
    void Advance(double seconds) {
        clock->Advance(seconds);
        // The cast cuts off fractions of a millisecond. Advance calls no Step, so a queued message
        // still waits for a frame.
        wallMillis += static_cast<int64_t>(seconds * 1000);
    }

    glint::Engine engine;
    glint::FakeClock* clock = nullptr;
    glint::Preferences prefs;
    std::shared_ptr<FakeTransport> transport;
    Plinth* plinth = nullptr;
    int64_t wallMillis = 1700000000000LL;  // 2023-11-14T22:13:20Z
};

}  // namespace glintwork::sdktest
