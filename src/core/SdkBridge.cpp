/*
 * Turns the SDK enums into their member names as text and keeps one process-wide resolver through
 * which callers reach the current bridge.
 */
#include "core/SdkBridge.h"

namespace glintwork {

const char* ToString(AdType t) {
    switch (t) {
        case AdType::VIDEO:
            return "VIDEO";
        case AdType::INTERSTITIAL:
            return "INTERSTITIAL";
        case AdType::BANNER:
            return "BANNER";
        case AdType::SPLASH:
            return "SPLASH";
        case AdType::NATIVE:
            return "NATIVE";
        case AdType::OTHER:
            return "OTHER";
    }
    // Reached only by a value outside the enum: static_cast<AdType>(9) gives "OTHER".
    return "OTHER";
}

const char* ToString(AdResult r) {
    switch (r) {
        case AdResult::COMPLETE:
            return "COMPLETE";
        case AdResult::FAIL:
            return "FAIL";
        case AdResult::REWARD:
            return "REWARD";
    }
    // An unknown result reads as a failure, so it can't pass for a reward.
    return "FAIL";
}

const char* ToString(EventEndPoint e) {
    switch (e) {
        case EventEndPoint::FIREBASE:
            return "FIREBASE";
        case EventEndPoint::ADJUST:
            return "ADJUST";
        case EventEndPoint::QJ:
            return "QJ";
        case EventEndPoint::UMENG:
            return "UMENG";
    }
    return "QJ";
}

void SdkBridge::SetResolver(std::function<ISdkBridge*()> resolver) {
    resolver_ = std::move(resolver);
}

ISdkBridge* SdkBridge::Get() {
    // Calling an empty std::function throws, hence the test; an installed resolver may itself
    // return null.
    return resolver_ ? resolver_() : nullptr;
}

}  // namespace glintwork
