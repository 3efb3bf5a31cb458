/*
 * Connects record properties to their database and converts values to and from column form. Each
 * property registers with its owner when constructed and asks it before a change; a stored record
 * passes the question to its database. ToDb and FromDb map the C++ types onto the few column
 * types, with reads falling back to a null, zero or empty value when the stored type does not fit.
 * The int map goes through JSON text.
 */
#include "engine/storage/Record.h"

#include "engine/core/Log.h"
#include "engine/storage/Database.h"

#include <nlohmann/json.hpp>

namespace glint {

const char* PropertyTypeName(PropertyType t) {
    switch (t) {
        case PropertyType::ObjectId:
            return "object id";
        case PropertyType::Text:
            return "text";
        case PropertyType::OptionalText:
            return "nullable text";
        case PropertyType::Int32:
            return "int32";
        case PropertyType::Int64:
            return "int64";
        case PropertyType::Float:
            return "float";
        case PropertyType::Double:
            return "double";
        case PropertyType::Bool:
            return "bool";
        case PropertyType::Bytes:
            return "bytes";
        case PropertyType::OptionalBytes:
            return "nullable bytes";
        case PropertyType::IntMap:
            return "text-to-int map";
    }
    return "?";
}

PropertyBase::PropertyBase(Record* owner, const char* name, PropertyType type)
    : owner_(owner), name_(name), type_(type) {
    // Runs while the record's members are constructed, so the list follows their declaration
    // order, with Id first.
    owner->props_.push_back(this);
}

void PropertyBase::BeforeChange() {
    owner_->BeforeChange(this);
}

Record::Record() {
    props_.reserve(40);
}
Record::~Record() = default;

// The setters change their value only after this returns, so a throw leaves the old value in
// place.
void Record::BeforeChange(PropertyBase* p) {
    if (db_) {
        db_->BeforeChange(*this, p);
        return;
    }
    // A plain record that was never stored gets past both checks and changes freely.
    if (invalidated_)
        throw DatabaseError(DatabaseError::Kind::Invalidated,
                            fmt::format("cannot change {}: the record was removed or its database closed", p->name()));
}

namespace detail {

DbValue ToDb(const std::string& v) {
    return v;
}
// An absent value becomes null, while an empty string stays a string, so the two remain distinct
// on the way back.
DbValue ToDb(const std::optional<std::string>& v) {
    return v ? DbValue(*v) : DbValue();
}
DbValue ToDb(int32_t v) {
    return static_cast<int64_t>(v);
}
DbValue ToDb(int64_t v) {
    return v;
}
DbValue ToDb(float v) {
    return static_cast<double>(v);
}
DbValue ToDb(double v) {
    return v;
}
DbValue ToDb(bool v) {
    return static_cast<int64_t>(v ? 1 : 0);
}
DbValue ToDb(const Bytes& v) {
    return v;
}
DbValue ToDb(const std::optional<Bytes>& v) {
    return v ? DbValue(*v) : DbValue();
}
DbValue ToDb(const ObjectId& v) {
    return Bytes(v.bytes().begin(), v.bytes().end());
}

namespace {
// Accepts either numeric form: 2.9 becomes 2, and null, text or bytes become 0.
int64_t AsInt(const DbValue& d) {
    if (auto* i = std::get_if<int64_t>(&d))
        return *i;
    if (auto* f = std::get_if<double>(&d))
        return static_cast<int64_t>(*f);
    return 0;
}
double AsDouble(const DbValue& d) {
    if (auto* f = std::get_if<double>(&d))
        return *f;
    if (auto* i = std::get_if<int64_t>(&d))
        return static_cast<double>(*i);
    return 0;
}
}  // namespace

void FromDb(const DbValue& d, std::string& out) {
    auto* s = std::get_if<std::string>(&d);
    out = s ? *s : std::string();
}
void FromDb(const DbValue& d, std::optional<std::string>& out) {
    if (auto* s = std::get_if<std::string>(&d))
        out = *s;
    else
        out.reset();
}
void FromDb(const DbValue& d, int32_t& out) {
    out = static_cast<int32_t>(AsInt(d));
}
void FromDb(const DbValue& d, int64_t& out) {
    out = AsInt(d);
}
void FromDb(const DbValue& d, float& out) {
    out = static_cast<float>(AsDouble(d));
}
void FromDb(const DbValue& d, double& out) {
    out = AsDouble(d);
}
void FromDb(const DbValue& d, bool& out) {
    out = AsInt(d) != 0;
}
void FromDb(const DbValue& d, Bytes& out) {
    auto* b = std::get_if<Bytes>(&d);
    out = b ? *b : Bytes();
}
void FromDb(const DbValue& d, std::optional<Bytes>& out) {
    if (auto* b = std::get_if<Bytes>(&d))
        out = *b;
    else
        out.reset();
}
void FromDb(const DbValue& d, ObjectId& out) {
    auto* b = std::get_if<Bytes>(&d);
    // The size check comes first because FromBytes reads 12 bytes without knowing the length.
    if (b && b->size() == ObjectId::SIZE) {
        out = ObjectId::FromBytes(b->data());
    } else {
        Log::Warning("a stored object id is not 12 bytes; read as zero");
        out = ObjectId();
    }
}

}  // namespace detail

// Entries a=1 and b=2 become {"a":1,"b":2}; an empty map becomes {}, not null.
DbValue IntMapProperty::Save() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : map_)
        j[k] = v;
    return j.dump();
}

void IntMapProperty::Load(const DbValue& v) {
    // Clearing first means the early returns below leave the map empty rather than holding old
    // entries.
    map_.clear();
    auto* s = std::get_if<std::string>(&v);
    if (!s || s->empty())
        return;
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so lands
    // in the warning below.
    auto j = nlohmann::json::parse(*s, nullptr, false);
    if (!j.is_object()) {
        Log::WarningF("stored map {} is not a JSON object; read as empty", name());
        return;
    }
    for (auto& [k, val] : j.items()) {
        if (val.is_number_integer())
            map_[k] = val.get<int32_t>();
        else
            Log::WarningF("stored map {} has a non-integer value under \"{}\"; skipped", name(), k);
    }
}

}  // namespace glint
