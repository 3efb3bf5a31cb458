#pragma once
// The embedded object database: record classes with typed properties, stored in SQLite.
//
// Declaring a record class: derive from glint::Record, name the table with CLASS_NAME and declare
// the stored properties as members, in schema order; each becomes a column of the same name
// (the base's Id is the primary key, stored as "_id"). The third argument is the default.
//
//   class Pic : public glint::Record {
//   public:
//       static constexpr const char* CLASS_NAME = "Pic";
//       glint::OptionalTextProperty Name{this, "Name"};          // nullable text
//       glint::Int32Property Width{this, "Width"};
//       glint::BoolProperty Visible{this, "Visible"};
//       glint::Int64Property CreatedAt{this, "CreatedAt"};
//       glint::FloatProperty Progress{this, "Progress", 0.f};
//       glint::OptionalBytesProperty IndexBytes{this, "IndexBytes"};
//       glint::IntMapProperty Styles{this, "Styles"};            // text -> int32 map
//   };
//
// Opening (the file is created when missing; its schema version is checked):
//
//   glint::DatabaseConfig config;
//   config.path = dataDir + "/catalogue.db";
//   config.schemaVersion = 9;
//   config.Add<Pic>().Add<Level>();
//   std::shared_ptr<glint::Database> db = glint::Database::Open(config);      // throws DatabaseError
//   // or, off the main thread, from a coroutine:
//   std::shared_ptr<glint::Database> db = co_await glint::Database::OpenAsync(config);
//
// The handle exists only once the open has completed, so no query can race it. Opening a file
// that is already open in this process returns the same handle (one object per record id).
//
// Querying (filters in Query.h; every value is bound, never pasted into SQL):
//
//   using glint::Field;
//   glint::Results<Pic> news = db->All<Pic>()
//       .Where(Field("Visible") == true && !Field("Category").BeginsWith("theme_"))
//       .OrderByDescending("CreatedAt");     // ties keep insertion order
//   size_t n = news.Count();                 // a live view: later writes show on the next read
//   std::shared_ptr<Pic> top = news.First(); // nullptr when empty
//   auto firstTen = news.Limit(10).ToList(); // a copy; Limit(n <= 0) is empty
//   for (const auto& pic : news) { ... }     // iterates a snapshot taken at begin()
//
// Writing (a change of a stored record outside a write transaction throws DatabaseError):
//
//   db->Write([&] {
//       auto pic = std::make_shared<Pic>();
//       pic->Name = "cat";
//       db->Add(pic);                        // AddOrReplace(pic) upserts by id; Remove(pic)
//       top->Progress = 0.5f;
//   });                                      // commits as a whole
//   co_await db->WriteAsync([&] { ... });     // the same, queued behind an open transaction
//
// An exception inside a write transaction rolls back the file and every record it touched:
// changed values come back, added records are plain again, removed records are stored again.
// Write transactions may nest (savepoints); an inner failure that the outer action catches
// undoes the inner part only.
//
// Each record id has at most one live object (an identity map), so every screen holding a
// record sees the same values. Everything runs on the thread that owns the handle (the main
// thread); OpenAsync does its file work on a worker thread and hands the handle over.
//
// Storage: one table per record class, journal_mode=WAL. synchronous=NORMAL is the default: in
// WAL mode a commit then costs no fsync, and a killed process never loses a committed
// transaction (only a power loss can drop the last few, never corrupt the file). FULL, which
// also survives a power loss, costs an fsync per commit: bench/storage_database.cpp
// (BM_DbWriteOneRecord) measured a one-record save at about 20-30 us with NORMAL and 140-220 us
// with FULL, and the modes save often during play. The rowid keeps insertion order for ties;
// the file is never VACUUMed, which could renumber rowids.
//
// Schema versions (PRAGMA user_version): a new file gets the configured version. A file with a
// newer version is refused. An older file is brought up by adding the missing tables and
// columns (with their defaults) and then running config.migration, if any. The same version
// with missing tables or columns is refused: the schema changed without a version bump.

#include "engine/core/Task.h"
#include "engine/storage/Query.h"
#include "engine/storage/Record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

enum class SyncMode { Normal, Full };

struct DatabaseConfig {
    std::string path;
    uint64_t schemaVersion = 0;
    SyncMode synchronous = SyncMode::Normal;
    // A cap on the file size (0: none); a write past it fails as on a full disk.
    uint64_t maxFileBytes = 0;
    // Runs inside a write transaction of the open when the file's version is older.
    std::function<void(Database& db, uint64_t oldVersion)> migration;

    struct ClassSpec {
        std::string name;
        std::function<std::shared_ptr<Record>()> make;
    };
    std::vector<ClassSpec> classes;

    template <class T>
    DatabaseConfig& Add() {
        static_assert(std::is_base_of_v<Record, T>, "a record class derives from glint::Record");
        classes.push_back({T::CLASS_NAME, [] { return std::static_pointer_cast<Record>(std::make_shared<T>()); }});
        return *this;
    }
};

namespace detail {
// The untyped half of Results.
class ResultsCore {
public:
    ResultsCore() = default;
    ResultsCore(std::weak_ptr<Database> db, const TableInfo* table);

    ResultsCore Where(const Filter& f) const;
    ResultsCore Ordered(const std::string& field, bool descending) const;
    ResultsCore Limited(int n) const;

    size_t Count() const;
    std::shared_ptr<Record> At(size_t i) const;
    std::shared_ptr<Record> First() const;
    std::shared_ptr<const std::vector<std::shared_ptr<Record>>> Items() const;

private:
    friend class glint::Database;
    struct Cache {
        uint64_t version = 0;
        bool valid = false;
        std::shared_ptr<const std::vector<std::shared_ptr<Record>>> items;
    };
    void Refresh() const;

    std::weak_ptr<Database> db_;
    const TableInfo* table_ = nullptr;
    Filter filter_;
    std::string orderField_;
    bool descending_ = false;
    int limit_ = -1;  // -1: none
    bool hasLimit_ = false;
    std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};
}  // namespace detail

// An ordered view of the records of one class that match a filter. It is evaluated when read
// and again after any later change of the database, so it always shows the current state.
template <class T>
class Results {
public:
    class Iterator {
    public:
        using Items = std::shared_ptr<const std::vector<std::shared_ptr<Record>>>;
        Iterator(Items items, size_t i) : items_(std::move(items)), i_(i) {}
        std::shared_ptr<T> operator*() const { return std::static_pointer_cast<T>((*items_)[i_]); }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        // The end iterator has no items; any iterator past its snapshot equals it.
        bool operator==(const Iterator& o) const { return AtEnd() == o.AtEnd() && (AtEnd() || i_ == o.i_); }
        bool operator!=(const Iterator& o) const { return !(*this == o); }

    private:
        bool AtEnd() const { return !items_ || i_ >= items_->size(); }
        Items items_;
        size_t i_;
    };

    Results() = default;
    explicit Results(detail::ResultsCore core) : core_(std::move(core)) {}

    size_t Count() const { return core_.Count(); }
    bool IsEmpty() const { return Count() == 0; }
    // Throws std::out_of_range past the end.
    std::shared_ptr<T> operator[](size_t i) const { return std::static_pointer_cast<T>(core_.At(i)); }
    std::shared_ptr<T> First() const { return std::static_pointer_cast<T>(core_.First()); }
    std::vector<std::shared_ptr<T>> ToList() const {
        auto items = core_.Items();
        std::vector<std::shared_ptr<T>> out;
        out.reserve(items->size());
        for (auto& r : *items)
            out.push_back(std::static_pointer_cast<T>(r));
        return out;
    }
    Iterator begin() const { return Iterator(core_.Items(), 0); }
    Iterator end() const { return Iterator(nullptr, 0); }

    // Narrows the view (AND with the filters so far).
    Results Where(const Filter& f) const { return Results(core_.Where(f)); }
    // One sort property; a later call replaces it. Ties keep insertion order.
    Results OrderBy(const std::string& field) const { return Results(core_.Ordered(field, false)); }
    Results OrderByDescending(const std::string& field) const { return Results(core_.Ordered(field, true)); }
    // At most n records; n <= 0 gives an empty view.
    Results Limit(int n) const { return Results(core_.Limited(n)); }

private:
    detail::ResultsCore core_;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // Throws DatabaseError (Open, SchemaMismatch, Storage) when the file cannot be used.
    static std::shared_ptr<Database> Open(const DatabaseConfig& config);
    // The file work runs on a worker thread; the task completes on the main thread (it fails
    // with the same errors). Without a current engine it opens at once.
    static Task<std::shared_ptr<Database>> OpenAsync(DatabaseConfig config);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseConfig& config() const;
    const std::string& path() const;
    // The version found in the file when it was opened (0 for a new file).
    uint64_t openedFileVersion() const;

    template <class T>
    Results<T> All() {
        return Results<T>(detail::ResultsCore(weak_from_this(), Table(T::CLASS_NAME)));
    }
    template <class T>
    std::shared_ptr<T> Find(const ObjectId& id) {
        return std::static_pointer_cast<T>(FindRecord(Table(T::CLASS_NAME), id));
    }
    // Stores a plain record; a record already stored here is left as it is. A duplicate id is
    // refused (DatabaseError::Constraint).
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> r) {
        return std::static_pointer_cast<T>(AddRecord(Table(T::CLASS_NAME), std::move(r), false));
    }
    // Stores or replaces by id. When another live object already stands for that id, it takes
    // the values and is returned (one object per id); use the returned record afterwards.
    template <class T>
    std::shared_ptr<T> AddOrReplace(std::shared_ptr<T> r) {
        return std::static_pointer_cast<T>(AddRecord(Table(T::CLASS_NAME), std::move(r), true));
    }
    template <class T>
    void AddRange(const std::vector<std::shared_ptr<T>>& items) {
        for (auto& r : items)
            Add(r);
    }
    void Remove(const std::shared_ptr<Record>& r);
    template <class T>
    void RemoveAll() {
        RemoveAllIn(Table(T::CLASS_NAME));
    }
    // Every record of every class.
    void RemoveAll();

    // Runs action in a write transaction: commits when it returns, rolls everything back and
    // rethrows when it throws.
    void Write(const std::function<void()>& action);
    // Runs at once when no transaction is open, else right after the open one ends. A failure
    // is the task's error.
    Task<void> WriteAsync(std::function<void()> action);
    bool IsInTransaction() const;

    // Bumped by every change; views compare it to know when to re-read.
    uint64_t changeVersion() const;
    // Called after each committed outermost transaction that changed rows, with the number of
    // rows it added, changed or removed. Returns an id for RemoveChangeListener.
    int AddChangeListener(std::function<void(size_t changedRows)> fn);
    void RemoveChangeListener(int id);
    // PRAGMA integrity_check; "ok" when sound.
    std::string IntegrityCheck();

private:
    friend class Record;
    friend class detail::ResultsCore;
    friend class detail::DatabaseAccess;
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);
    static std::shared_ptr<Database> Create(const DatabaseConfig& config);
    static std::shared_ptr<Database> Register(std::shared_ptr<Database> db);
    static std::shared_ptr<Database> FindOpen(const DatabaseConfig& config);

    const detail::TableInfo* Table(const char* className) const;
    std::shared_ptr<Record> FindRecord(const detail::TableInfo* t, const ObjectId& id);
    std::shared_ptr<Record> AddRecord(const detail::TableInfo* t, std::shared_ptr<Record> r, bool replace);
    void RemoveAllIn(const detail::TableInfo* t);
    void BeforeChange(Record& r, PropertyBase* p);

    std::unique_ptr<Impl> impl_;
};

}  // namespace glint
