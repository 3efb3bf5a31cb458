#pragma once
// Record classes of the object database: a record is a plain object until it is added to a
// database; from then on it belongs to the database, and a change is only allowed inside one of
// its write transactions. See Database.h for the whole picture and an example.

#include "engine/storage/ObjectId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace glint {

using Bytes = std::vector<uint8_t>;

class Database;
class Record;

enum class PropertyType {
    ObjectId,
    Text,
    OptionalText,
    Int32,
    Int64,
    Float,
    Double,
    Bool,
    Bytes,
    OptionalBytes,
    IntMap
};
const char* PropertyTypeName(PropertyType t);

// A value as it goes to or comes from a column; monostate is null.
using DbValue = std::variant<std::monostate, int64_t, double, std::string, Bytes>;

class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Open,              // the file could not be opened or is not a database
        SchemaMismatch,    // the file's schema version or tables do not fit the configuration
        NotInTransaction,  // a change of a stored record outside a write transaction
        Invalidated,       // the record was removed, or its database closed
        WrongThread,       // used from a thread other than the one that owns the database
        Query,             // a filter or an ordering that does not fit the record class
        Constraint,        // a duplicate id, a changed primary key, a record of another database
        Storage,           // SQLite failed to read or write (full disk, I/O error)
    };
    DatabaseError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace detail {
struct TableInfo;
class DatabaseAccess;
}  // namespace detail

class PropertyBase {
public:
    PropertyBase(const PropertyBase&) = delete;
    PropertyBase& operator=(const PropertyBase&) = delete;
    virtual ~PropertyBase() = default;

    const char* name() const { return name_; }
    PropertyType type() const { return type_; }
    Record* owner() const { return owner_; }

    // The stored form of the value, and its inverse. Load bypasses the transaction checks: the
    // database uses it to fill records from rows and to restore them on a rollback.
    virtual DbValue Save() const = 0;
    virtual void Load(const DbValue& v) = 0;

protected:
    PropertyBase(Record* owner, const char* name, PropertyType type);
    // Refuses a change of a stored record outside a write transaction (throws DatabaseError).
    void BeforeChange();

private:
    Record* owner_;
    const char* name_;
    PropertyType type_;
};

namespace detail {
template <class T>
struct PropertyTraits;
template <>
struct PropertyTraits<std::string> {
    static constexpr PropertyType TYPE = PropertyType::Text;
};
template <>
struct PropertyTraits<std::optional<std::string>> {
    static constexpr PropertyType TYPE = PropertyType::OptionalText;
};
template <>
struct PropertyTraits<int32_t> {
    static constexpr PropertyType TYPE = PropertyType::Int32;
};
template <>
struct PropertyTraits<int64_t> {
    static constexpr PropertyType TYPE = PropertyType::Int64;
};
template <>
struct PropertyTraits<float> {
    static constexpr PropertyType TYPE = PropertyType::Float;
};
template <>
struct PropertyTraits<double> {
    static constexpr PropertyType TYPE = PropertyType::Double;
};
template <>
struct PropertyTraits<bool> {
    static constexpr PropertyType TYPE = PropertyType::Bool;
};
template <>
struct PropertyTraits<Bytes> {
    static constexpr PropertyType TYPE = PropertyType::Bytes;
};
template <>
struct PropertyTraits<std::optional<Bytes>> {
    static constexpr PropertyType TYPE = PropertyType::OptionalBytes;
};
template <>
struct PropertyTraits<ObjectId> {
    static constexpr PropertyType TYPE = PropertyType::ObjectId;
};

DbValue ToDb(const std::string& v);
DbValue ToDb(const std::optional<std::string>& v);
DbValue ToDb(int32_t v);
DbValue ToDb(int64_t v);
DbValue ToDb(float v);
DbValue ToDb(double v);
DbValue ToDb(bool v);
DbValue ToDb(const Bytes& v);
DbValue ToDb(const std::optional<Bytes>& v);
DbValue ToDb(const ObjectId& v);
void FromDb(const DbValue& d, std::string& out);
void FromDb(const DbValue& d, std::optional<std::string>& out);
void FromDb(const DbValue& d, int32_t& out);
void FromDb(const DbValue& d, int64_t& out);
void FromDb(const DbValue& d, float& out);
void FromDb(const DbValue& d, double& out);
void FromDb(const DbValue& d, bool& out);
void FromDb(const DbValue& d, Bytes& out);
void FromDb(const DbValue& d, std::optional<Bytes>& out);
void FromDb(const DbValue& d, ObjectId& out);
}  // namespace detail

// One stored property. T is one of: std::string, std::optional<std::string>, int32_t, int64_t,
// float, double, bool, Bytes, std::optional<Bytes> (ObjectId for the primary key only).
//   int w = pic->Width;           // or pic->Width.Get() / pic->Width()
//   pic->Width = 40;              // or pic->Width.Set(40); throws outside a write transaction
template <class T>
class Property : public PropertyBase {
public:
    Property(Record* owner, const char* name, T def = T{})
        : PropertyBase(owner, name, detail::PropertyTraits<T>::TYPE), value_(std::move(def)) {}

    const T& Get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    void Set(T v) {
        BeforeChange();
        value_ = std::move(v);
    }
    Property& operator=(T v) {
        Set(std::move(v));
        return *this;
    }
    // Copies the other property's value, not its identity.
    Property& operator=(const Property& o) {
        Set(o.value_);
        return *this;
    }
    template <class U>
    bool operator==(const U& v) const {
        return value_ == v;
    }
    bool operator==(const Property& o) const { return value_ == o.value_; }

    DbValue Save() const override { return detail::ToDb(value_); }
    void Load(const DbValue& v) override { detail::FromDb(v, value_); }

private:
    T value_;
};

using TextProperty = Property<std::string>;
using OptionalTextProperty = Property<std::optional<std::string>>;
using Int32Property = Property<int32_t>;
using Int64Property = Property<int64_t>;
using FloatProperty = Property<float>;
using DoubleProperty = Property<double>;
using BoolProperty = Property<bool>;
using BytesProperty = Property<Bytes>;
using OptionalBytesProperty = Property<std::optional<Bytes>>;

// A text → 32-bit int map kept in the record's row (stored as a JSON object). Changes follow
// the same rule as every property: inside a write transaction once the record is stored.
class IntMapProperty : public PropertyBase {
public:
    IntMapProperty(Record* owner, const char* name) : PropertyBase(owner, name, PropertyType::IntMap) {}

    const std::map<std::string, int32_t>& Get() const { return map_; }
    std::optional<int32_t> Find(const std::string& key) const {
        auto it = map_.find(key);
        if (it == map_.end())
            return std::nullopt;
        return it->second;
    }
    int32_t GetOr(const std::string& key, int32_t def) const { return Find(key).value_or(def); }
    bool Contains(const std::string& key) const { return map_.count(key) != 0; }
    size_t Count() const { return map_.size(); }
    void Set(const std::string& key, int32_t v) {
        BeforeChange();
        map_[key] = v;
    }
    bool Remove(const std::string& key) {
        BeforeChange();
        return map_.erase(key) != 0;
    }
    void Clear() {
        BeforeChange();
        map_.clear();
    }
    void Assign(std::map<std::string, int32_t> m) {
        BeforeChange();
        map_ = std::move(m);
    }

    DbValue Save() const override;
    void Load(const DbValue& v) override;

private:
    std::map<std::string, int32_t> map_;
};

// The base of every record class. Records are made with std::make_shared and are not copyable.
// A new record gets a freshly generated id.
class Record : public std::enable_shared_from_this<Record> {
    // Declared before Id: properties register here as they are constructed.
    std::vector<PropertyBase*> props_;
    Database* db_ = nullptr;
    const detail::TableInfo* table_ = nullptr;
    bool invalidated_ = false;
    bool dirty_ = false;
    uint64_t snapshotLevel_ = 0;  // id of the transaction level that last saved this record's values

public:
    Record();
    virtual ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // The primary key, stored as "_id". Fixed once the record is stored.
    Property<ObjectId> Id{this, "_id", ObjectId::Generate()};

    // Stored in an open database (added and not removed).
    bool IsManaged() const { return db_ != nullptr; }
    // False once the record was removed or its database closed; a plain record is valid.
    bool IsValid() const { return !invalidated_; }
    Database* database() const { return db_; }
    const std::vector<PropertyBase*>& properties() const { return props_; }

private:
    friend class PropertyBase;
    friend class detail::DatabaseAccess;
    void BeforeChange(PropertyBase* p);
};

}  // namespace glint
