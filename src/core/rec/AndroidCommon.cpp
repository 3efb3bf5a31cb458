/*
 * Reads fields of the Android version class through a handle that a replaceable finder supplies.
 * One State, guarded by its mutex, holds the finder, the handle and the cached API level for all
 * threads. Each read fetches the handle through VersionClass and turns a failure into -1 or an
 * empty text.
 */
#include "core/rec/AndroidCommon.h"

#include "engine/core/Log.h"

#include <mutex>

namespace glintwork {

namespace {
struct State {
    std::mutex lock;
    std::function<std::shared_ptr<IBuildVersionClass>()> finder;
    bool looked = false;
    std::shared_ptr<IBuildVersionClass> cls;
    int sdkInt = -1;
};
State& S() {
    static State s;
    return s;
}

// The class handle is made once, under the lock, whichever thread asks first.
std::shared_ptr<IBuildVersionClass> VersionClass() {
    auto& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.looked) {
        // Set before the finder runs, so a finder that throws or finds nothing is not asked again
        // until SetClassFinder. The finder runs with the lock held and must not call back into
        // AndroidCommon.
        s.looked = true;
        try {
            if (s.finder)
                s.cls = s.finder();
        } catch (const std::exception& e) {
            glint::Log::ErrorF("AndroidCommon: android.os.Build$VERSION not found: {}", e.what());
        }
    }
    return s.cls;
}

std::string ReadText(const char* field) {
    auto cls = VersionClass();
    if (!cls)
        return "";
    try {
        return cls->GetStaticStringField(field).value_or("");
    } catch (const std::exception& e) {
        glint::Log::ErrorF("AndroidCommon: {} unreadable: {}", field, e.what());
        return "";
    }
}
}  // namespace

void AndroidCommon::SetClassFinder(std::function<std::shared_ptr<IBuildVersionClass>()> finder) {
    auto& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.finder = std::move(finder);
    s.looked = false;
    s.cls.reset();
    s.sdkInt = -1;
}

void AndroidCommon::Reset() {
    // The finder is dropped too, so reads find no class until a new one is set.
    SetClassFinder(nullptr);
}

int AndroidCommon::SDK_INT() {
    auto& s = S();
    {
        // Released before VersionClass, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.sdkInt != -1)
            return s.sdkInt;
    }
    auto cls = VersionClass();
    if (!cls)
        return -1;
    try {
        int level = cls->GetStaticIntField("SDK_INT");
        std::lock_guard<std::mutex> guard(s.lock);
        s.sdkInt = level;
        return level;
    } catch (const std::exception& e) {
        glint::Log::ErrorF("AndroidCommon: SDK_INT unreadable: {}", e.what());
        return -1;
    }
}

std::string AndroidCommon::RELEASE() {
    return ReadText("RELEASE");
}

std::string AndroidCommon::BASE_OS() {
    return ReadText("BASE_OS");
}

bool AndroidCommon::IsGtEqV21() {
    // An unreadable level is -1 and so answers false.
    return SDK_INT() > 20;
}

}  // namespace glintwork
