#pragma once
// What the maker's SDK sends back: the payload of every message, the advert record of advert
// events, the listener of those events, and member names of the shared enumerations read back.

#include "core/SdkBridge.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glintwork {

// A text from the SDK that is not what it should be: bad JSON, an unknown member name.
class SdkFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Member names, ignoring case; any other text throws SdkFormatError.
template <class E>
E ParseEnum(std::string_view name);
template <>
AdType ParseEnum<AdType>(std::string_view name);
template <>
AdResult ParseEnum<AdResult>(std::string_view name);
template <>
EventEndPoint ParseEnum<EventEndPoint>(std::string_view name);

// Every message of the SDK is {"identifier": text, "value": text}; either may be missing or null.
struct CallbackPayload {
    std::optional<std::string> identifier;
    std::optional<std::string> value;

    // Throws SdkFormatError when json is not such an object.
    static CallbackPayload FromJson(std::string_view json);
};

// One advertisement as the SDK describes it.
struct Ad {
    std::string type;
    std::string networkName;
    double ecpm = 0;

    // type as an AdType name, ignoring case; throws SdkFormatError for any other name.
    AdType Type() const { return ParseEnum<AdType>(type); }
    const std::string& NetworkName() const { return networkName; }
    double Revenue() const { return ecpm; }

    // Missing keys keep their defaults; throws SdkFormatError for bad JSON or a wrong kind.
    static Ad FromJson(std::string_view json);
};

// The answer of the real-name dialog; it carries nothing.
struct RealNameResult {
    static RealNameResult FromJson(std::string_view json);
};

// The empty value.
struct Unit {
    static const Unit Value;
};
inline const Unit Unit::Value{};

// Receives the SDK's advertisement events; the analytics front implements it.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdShow(const Ad& ad) = 0;
    virtual void OnAdClicked(const Ad& ad) = 0;
    virtual void OnAdClosed(const Ad& ad) = 0;
    virtual void OnAdRewarded(const Ad& ad) = 0;
    virtual void OnAdRevenue(const Ad& ad) = 0;
};

}  // namespace glintwork
