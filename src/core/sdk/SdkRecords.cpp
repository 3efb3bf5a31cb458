/*
 * Turns the SDK's JSON texts into records and its member names into enumeration values. The
 * FromJson functions parse through ParseObject and read their text fields through OptionalText,
 * while the ParseEnum specialisations share ParseMember. Malformed input ends in SdkFormatError.
 */
#include "core/sdk/SdkRecords.h"

#include "core/Text.h"

#include <nlohmann/json.hpp>

#include <array>

namespace glintwork {

namespace {

// Both sides are lowered before comparing, so "Reward" finds REWARD. Only the members in the
// caller's array are found, so a new enumeration member must be added there too.
template <class E, size_t N>
E ParseMember(std::string_view name, const std::array<E, N>& members, const char* what) {
    std::string lowered = text::ToLowerInvariant(name);
    for (E m : members)
        if (text::ToLowerInvariant(ToString(m)) == lowered)
            return m;
    throw SdkFormatError(std::string("not a member of ") + what + ": \"" + std::string(name) + "\"");
}

// Parsing runs with exceptions off, so bad JSON comes back as a discarded value and leaves as
// SdkFormatError like a non-object does. The message quotes at most 200 bytes of the text.
nlohmann::json ParseObject(std::string_view json, const char* what) {
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw SdkFormatError(std::string("not a JSON object of ") + what + ": " + std::string(json.substr(0, 200)));
    return j;
}

// A missing key and a null both give nullopt, but another kind throws: {"value": 5} is an error,
// not the text "5".
std::optional<std::string> OptionalText(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw SdkFormatError(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

}  // namespace

template <>
AdType ParseEnum<AdType>(std::string_view name) {
    static constexpr std::array members{AdType::VIDEO,  AdType::INTERSTITIAL, AdType::BANNER,
                                        AdType::SPLASH, AdType::NATIVE,       AdType::OTHER};
    return ParseMember(name, members, "AdType");
}

template <>
AdResult ParseEnum<AdResult>(std::string_view name) {
    static constexpr std::array members{AdResult::COMPLETE, AdResult::FAIL, AdResult::REWARD};
    return ParseMember(name, members, "AdResult");
}

template <>
EventEndPoint ParseEnum<EventEndPoint>(std::string_view name) {
    static constexpr std::array members{EventEndPoint::FIREBASE, EventEndPoint::ADJUST, EventEndPoint::QJ,
                                        EventEndPoint::UMENG};
    return ParseMember(name, members, "EventEndPoint");
}

CallbackPayload CallbackPayload::FromJson(std::string_view json) {
    auto j = ParseObject(json, "a callback payload");
    return {OptionalText(j, "identifier"), OptionalText(j, "value")};
}

// The type text is stored unchecked; an unknown name throws only when Type() is called.
Ad Ad::FromJson(std::string_view json) {
    auto j = ParseObject(json, "an advertisement");
    Ad ad;
    ad.type = OptionalText(j, "type").value_or("");
    ad.networkName = OptionalText(j, "networkName").value_or("");
    if (auto it = j.find("ecpm"); it != j.end() && !it->is_null()) {
        // Whole numbers pass as well, so 3 is read as 3.0.
        if (!it->is_number())
            throw SdkFormatError("\"ecpm\" is not a number");
        ad.ecpm = it->get<double>();
    }
    return ad;
}

// Parsed only to reject a text that is not a JSON object; the contents are dropped.
RealNameResult RealNameResult::FromJson(std::string_view json) {
    ParseObject(json, "a real-name result");
    return {};
}

}  // namespace glintwork
