/*
 * Chooses the SDK object the game talks to and starts it when it is first needed. An installed
 * transport wins over the registered source, which is asked again on later lookups. The pointer of
 * the last started SDK tells EnsureStarted whether a different one has appeared since and still
 * needs its Init.
 */
#include "core/sdk/NativeInterface.h"

#include "core/DevSwitch.h"
#include "core/sdk/Plinth.h"

#include "engine/core/Engine.h"

namespace glintwork {

namespace {
std::shared_ptr<glint::ISdkTransport>& Installed() {
    static std::shared_ptr<glint::ISdkTransport> t;
    return t;
}
std::function<glint::ISdkTransport*()>& Source() {
    static std::function<glint::ISdkTransport*()> source;
    return source;
}
glint::ISdkTransport* gStarted = nullptr;
}  // namespace

void NativeInterface::SetTransportSource(std::function<glint::ISdkTransport*()> source) {
    Source() = std::move(source);
}

void NativeInterface::SetTransport(std::shared_ptr<glint::ISdkTransport> transport) {
    Installed() = std::move(transport);
    // A new transport can land at the freed one's address, so the old mark must not survive.
    gStarted = nullptr;
    if (!glint::Engine::Current() || !sdk())
        return;
    // A bridge created here runs Init from OnCreated; calling it again would start the SDK twice.
    bool existed = static_cast<bool>(Plinth::instance);
    Plinth::Instance();
    if (existed)
        Init();
}

glint::ISdkTransport* NativeInterface::sdk() {
    if (auto& t = Installed())
        return t.get();
    auto& source = Source();
    return source ? source() : nullptr;
}

bool NativeInterface::isTargetPlatform() {
    return DeviceSwitch::onDevice;
}

bool NativeInterface::IsCallable() {
    return isTargetPlatform() && sdk() != nullptr;
}

void NativeInterface::Init() {
    if (!IsCallable())
        return;
    gStarted = sdk();
    gStarted->Init();
}

void NativeInterface::EnsureStarted() {
    if (IsCallable() && sdk() != gStarted)
        Init();
}

}  // namespace glintwork
