#pragma once
// Callbacks that wait for an answer of the SDK, keyed by a fresh id that goes with the request.
// A one-shot category (an advert type, "exit", ...) lists the ids registered under it: a
// "COMPLETE" or "REWARD" answer to any of them drops all the others unanswered, since the SDK
// answers only one request of a kind in the end.

#include "core/sdk/SdkRecords.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glintwork {

// A typed callback taking the answer's "value" text.
class FlattenAction {
public:
    using Handler = std::function<void(const std::optional<std::string>& value)>;

    FlattenAction() = default;
    explicit FlattenAction(Handler handler) : successAction(std::move(handler)) {}
    void operator()(const std::optional<std::string>& value) const {
        if (successAction)
            successAction(value);
    }

    Handler successAction;
};

// The text is ignored.
FlattenAction UnitFlatten(std::function<void()> action);

// The text is a member name of E, ignoring case; another text (or none) throws SdkFormatError.
template <class E>
FlattenAction EnumFlatten(std::function<void(E)> action) {
    return FlattenAction([action = std::move(action)](const std::optional<std::string>& value) {
        if (!value)
            throw SdkFormatError("no value to read as a member name");
        E member = ParseEnum<E>(*value);
        if (action)
            action(member);
    });
}

// The text is a JSON object of the record T (T::FromJson); another text throws.
template <class T>
FlattenAction JsonFlatten(std::function<void(const T&)> action) {
    return FlattenAction([action = std::move(action)](const std::optional<std::string>& value) {
        if (!value)
            throw SdkFormatError("no value to read as a record");
        T record = T::FromJson(*value);
        if (action)
            action(record);
    });
}

class Actions {
public:
    static inline std::map<std::string, FlattenAction> actions;
    static inline std::map<std::string, std::vector<std::string>> oneshotActionIds;

    // Stores the action under a fresh id and returns the id.
    static std::string AddAction(FlattenAction action);
    static void AddOneshotActioId(const std::string& category, const std::string& id);
    // Answers the callback named by a payload JSON text (see the header comment). Throws
    // SdkFormatError for bad JSON, and whatever the callback throws; nothing more is done then.
    static void Result(std::string_view json);
    // Forgets every waiting callback (a new process, for tests).
    static void Clear();

    // A new random GUID, 32 lower-case hex digits grouped 8-4-4-4-12.
    static std::string NewId();
};

}  // namespace glintwork
