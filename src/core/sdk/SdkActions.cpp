/*
 * Keeps the callbacks that wait for an SDK answer in static maps and runs each one when its answer
 * comes. AddAction stores a callback and returns the id to send with the request;
 * AddOneshotActioId can then list that id under a category. Result looks the id up, runs the
 * callback and, after a finishing answer, drops the whole category.
 */
#include "core/sdk/SdkActions.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace glintwork {

FlattenAction UnitFlatten(std::function<void()> action) {
    return FlattenAction([action = std::move(action)](const std::optional<std::string>&) {
        if (action)
            action();
    });
}

std::string Actions::NewId() {
    static std::mt19937_64 rng = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    uint64_t hi = rng(), lo = rng();
    // Version 4, variant 10xx, as a random GUID has.
    hi = (hi & ~0xF000ULL) | 0x4000ULL;
    // The top two bits of lo become 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & ~(0xC000ULL << 48)) | (0x8000ULL << 48);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    auto put = [&](uint64_t v, int fromNibble, int count) {
        for (int i = fromNibble; i > fromNibble - count; --i)
            out.push_back(HEX[(v >> (i * 4)) & 0xF]);
    };
    // Nibble 15 is the highest. The version digit is nibble 3 of hi, so it leads the third group.
    put(hi, 15, 8);
    out.push_back('-');
    put(hi, 7, 4);
    out.push_back('-');
    put(hi, 3, 4);
    out.push_back('-');
    put(lo, 15, 4);
    out.push_back('-');
    put(lo, 11, 12);
    return out;
}

std::string Actions::AddAction(FlattenAction action) {
    std::string id = NewId();
    actions[id] = std::move(action);
    return id;
}

void Actions::AddOneshotActioId(const std::string& category, const std::string& id) {
    oneshotActionIds[category].push_back(id);
}

void Actions::Result(std::string_view json) {
    CallbackPayload payload = CallbackPayload::FromJson(json);
    if (payload.identifier) {
        auto it = actions.find(*payload.identifier);
        if (it != actions.end()) {
            // Taken out of the map before the call, so the callback may add or clear actions, and
            // a repeated answer finds nothing.
            FlattenAction action = std::move(it->second);
            actions.erase(it);
            action(payload.value);
        }
    }
    // Compared as written: a lower-case "reward" still reaches its callback but clears nothing.
    if (!payload.identifier || !payload.value || (*payload.value != "COMPLETE" && *payload.value != "REWARD"))
        return;
    for (auto it = oneshotActionIds.begin(); it != oneshotActionIds.end(); ++it) {
        auto& ids = it->second;
        if (std::find(ids.begin(), ids.end(), *payload.identifier) == ids.end())
            continue;
        // With a, b and c in one category, a "COMPLETE" for b has already run b; a and c go here
        // without being called.
        for (const auto& id : ids)
            actions.erase(id);
        oneshotActionIds.erase(it);
        return;
    }
}

void Actions::Clear() {
    actions.clear();
    oneshotActionIds.clear();
}

}  // namespace glintwork
