/*
 * Stores records of configured classes in SQLite and keeps one live object per row in an identity
 * map. Create prepares the SQL of each class, opens the file and brings its tables up to date in
 * one write; a registry then shares the open database by path. Inside Write, property edits are
 * journaled and marked dirty, to be flushed before a query or the outer commit, while adds and
 * removes reach SQLite at once. Rollback undoes the journal on the objects and the transaction in
 * the file. Views compile filters to SQL and cache records until the change version moves.
 */
#include "engine/storage/Database.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace glint {

namespace fs = std::filesystem;
using Kind = DatabaseError::Kind;

namespace detail {

// One record class as the database sees it, built in Create. Columns, record properties and the
// select list share one order, so position i means the same in each of them; BindRecord, LoadAll
// and Materialize rely on that.
struct TableInfo {
    struct Column {
        std::string name;
        PropertyType type;
        // The value a freshly made record has in this property; it becomes the column's DEFAULT.
        DbValue def;
    };
    std::string name;
    std::string quoted;
    std::vector<Column> columns;  // [0] is "_id"
    std::unordered_map<std::string, size_t> index;
    std::function<std::shared_ptr<Record>()> make;
    std::string selectList;
    std::string insertSql, upsertSql, updateSql, selectByIdSql, deleteSql, deleteAllSql;
    // The identity map. Its pointers are weak, so a record nobody holds can go away; the journal
    // and the dirty list hold strong ones while a transaction needs the object.
    std::unordered_map<ObjectId, std::weak_ptr<Record>, ObjectIdHash> live;
    // Map size at which Attach next clears out expired entries.
    size_t sweepAt = 1024;
};

// The record internals the database manages.
class DatabaseAccess {
public:
    static Database*& Db(Record& r) { return r.db_; }
    static const TableInfo*& Table(Record& r) { return r.table_; }
    static bool& Invalidated(Record& r) { return r.invalidated_; }
    static bool& Dirty(Record& r) { return r.dirty_; }
    static uint64_t& SnapshotLevel(Record& r) { return r.snapshotLevel_; }
    static const std::vector<PropertyBase*>& Props(const Record& r) { return r.props_; }
    static std::unique_ptr<Database::Impl>& ImplOf(Database& d) { return d.impl_; }
};

}  // namespace detail

using detail::DatabaseAccess;
using detail::TableInfo;

namespace {

// Does no escaping, so it must get names that passed IsIdentifier, which admits no quote
// character. The quotes let SQL keywords such as Order or Group serve as names.
std::string Quote(const std::string& name) {
    return "\"" + name + "\"";
}

// ASCII letters, digits and underscore, at most 64 characters, with no digit in front: "Item2"
// passes, "2Item" and the empty name do not.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 64)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

// These words go into the table definitions and are compared with the declared types of an
// existing file in Create. Changing one makes files written before fail that comparison.
const char* SqlType(PropertyType t) {
    switch (t) {
        case PropertyType::ObjectId:
        case PropertyType::Bytes:
        case PropertyType::OptionalBytes:
            return "BLOB";
        case PropertyType::Text:
        case PropertyType::OptionalText:
        case PropertyType::IntMap:
            return "TEXT";
        case PropertyType::Int32:
        case PropertyType::Int64:
        case PropertyType::Bool:
            return "INTEGER";
        case PropertyType::Float:
        case PropertyType::Double:
            return "REAL";
    }
    return "BLOB";
}

// Decides three things together: whether the column is declared NOT NULL, what Create expects of
// an existing column, and whether a filter may test it for null.
bool IsNullable(PropertyType t) {
    return t == PropertyType::OptionalText || t == PropertyType::OptionalBytes;
}

// Writes a value as SQL text, needed for the DEFAULT clause because table definitions take no
// bound parameters.
std::string SqlLiteral(const DbValue& v) {
    struct V {
        std::string operator()(std::monostate) const { return "NULL"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            // Infinity and NaN have no plain SQL literal, so the default becomes zero.
            if (!std::isfinite(d))
                return "0.0";
            // Seventeen significant digits bring a double back exactly. A whole number such as 3
            // prints as "3" and gets ".0" added to stay a real literal.
            std::string s = fmt::format("{:.17g}", d);
            if (s.find_first_of(".eE") == std::string::npos)
                s += ".0";
            return s;
        }
        std::string operator()(const std::string& s) const {
            std::string out = "'";
            for (char c : s) {
                // A quote inside the text is doubled: it's becomes 'it''s'.
                if (c == '\'')
                    out += '\'';
                out += c;
            }
            return out + "'";
        }
        std::string operator()(const Bytes& b) const {
            static const char* digits = "0123456789abcdef";
            std::string out = "x'";
            for (uint8_t c : b) {
                out += digits[c >> 4];
                out += digits[c & 15];
            }
            return out + "'";
        }
    };
    return std::visit(V{}, v);
}

// SQLite refuses to add a NOT NULL column without a non-null default, and rows already in the
// table take that default. Nullable columns have none and start as null.
std::string ColumnDdl(const TableInfo::Column& c) {
    std::string s = Quote(c.name) + " " + SqlType(c.type);
    if (c.type == PropertyType::ObjectId)
        return s + " NOT NULL PRIMARY KEY";
    if (IsNullable(c.type))
        return s;
    return s + " NOT NULL DEFAULT " + SqlLiteral(c.def);
}

// The message belongs to the latest failed call on the handle, so this must run before another
// SQLite call replaces it. Without a handle the text comes from the code alone.
[[noreturn]] void ThrowSql(sqlite3* db, int rc, const std::string& what) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DatabaseError(Kind::Storage, fmt::format("{}: {} (code {})", what, msg, rc));
}

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The text is copied before it is freed, because the exception is built from it
        // afterwards.
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw DatabaseError(Kind::Storage, fmt::format("{}: {} (code {})", sql, msg, rc));
    }
}

// Parameter numbers start at 1. The cases follow the order of the alternatives in DbValue: null,
// integer, double, text, bytes. Text and blobs are bound as transient, so SQLite copies them and
// the caller's temporary may die right after the call.
void Bind(sqlite3* db, sqlite3_stmt* s, int i, const DbValue& v) {
    int rc = SQLITE_OK;
    switch (v.index()) {
        case 0:
            rc = sqlite3_bind_null(s, i);
            break;
        case 1:
            rc = sqlite3_bind_int64(s, i, std::get<int64_t>(v));
            break;
        case 2:
            rc = sqlite3_bind_double(s, i, std::get<double>(v));
            break;
        case 3: {
            auto& str = std::get<std::string>(v);
            rc = sqlite3_bind_text64(s, i, str.data(), str.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case 4: {
            auto& b = std::get<Bytes>(v);
            // A null pointer would bind NULL; an empty array is a zero-length blob.
            rc = b.empty() ? sqlite3_bind_zeroblob(s, i, 0)
                           : sqlite3_bind_blob64(s, i, b.data(), b.size(), SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK)
        ThrowSql(db, rc, "bind");
}

// The property's type decides how a column is read, not what the row happens to store. A null text
// or blob becomes an empty DbValue, while a null number reads as zero, as SQLite converts it.
DbValue ReadColumn(sqlite3_stmt* s, int col, PropertyType t) {
    int st = sqlite3_column_type(s, col);
    switch (t) {
        case PropertyType::ObjectId:
        case PropertyType::Bytes:
        case PropertyType::OptionalBytes: {
            if (st == SQLITE_NULL)
                return {};
            auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, col));
            // The size is asked for after the pointer, since fetching the value may convert it and
            // change its length. A zero-length blob comes back as a null pointer with size 0,
            // which makes an empty range.
            int n = sqlite3_column_bytes(s, col);
            return Bytes(p, p + n);
        }
        case PropertyType::Text:
        case PropertyType::OptionalText:
        case PropertyType::IntMap: {
            if (st == SQLITE_NULL)
                return {};
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            int n = sqlite3_column_bytes(s, col);
            return std::string(p ? p : "", static_cast<size_t>(n));
        }
        case PropertyType::Int32:
        case PropertyType::Int64:
        case PropertyType::Bool:
            return static_cast<int64_t>(sqlite3_column_int64(s, col));
        case PropertyType::Float:
        case PropertyType::Double:
            return sqlite3_column_double(s, col);
    }
    return {};
}

// Values stand in property order with the id first; LoadAll puts them back by the same positions.
std::vector<DbValue> SaveAll(const Record& r) {
    auto& props = DatabaseAccess::Props(r);
    std::vector<DbValue> v;
    v.reserve(props.size());
    for (auto* p : props)
        v.push_back(p->Save());
    return v;
}

void LoadAll(Record& r, const std::vector<DbValue>& values) {
    auto& props = DatabaseAccess::Props(r);
    for (size_t i = 0; i < props.size() && i < values.size(); ++i)
        props[i]->Load(values[i]);
}

// Resets a statement when it goes out of use, so that it never holds a read open.
struct StmtUse {
    sqlite3_stmt* s;
    ~StmtUse() {
        sqlite3_reset(s);
        // Resetting leaves the bound values in place; clearing them also frees SQLite's copies of
        // long texts and blobs.
        sqlite3_clear_bindings(s);
    }
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
// Open databases by canonical path. The pointers are weak, so the registry keeps no database open,
// and an entry may be expired. Code that uses the map holds RegistryMutex.
std::map<std::string, std::weak_ptr<Database>>& Registry() {
    static std::map<std::string, std::weak_ptr<Database>> r;
    return r;
}

// Gives different spellings of one file the same registry key: "data/../save.db" and "save.db" in
// one folder meet here. The weak form is used because the file may not exist yet. If resolving
// fails, the path is only tidied as text, without following symbolic links.
std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return fs::absolute(path).lexically_normal().string();
    return p.string();
}

}  // namespace

struct Database::Impl {
    // One undo step. For Modified, values are those from before the change; for Added, those at
    // the time of adding; for Removed they stay empty, because the detached object still holds its
    // own.
    struct JournalEntry {
        enum class What { Modified, Added, Removed } what;
        std::shared_ptr<Record> record;
        const TableInfo* table;
        std::vector<DbValue> values;
    };
    // An open transaction or nested savepoint. The mark is the journal's length when the level
    // began, so the entries from there on are the ones its rollback undoes.
    struct Level {
        uint64_t id;
        size_t journalMark;
    };
    // A write that WriteAsync received while a transaction was open, with the completion its
    // caller awaits.
    struct Pending {
        std::function<void()> action;
        TaskCompletionSource<void> done;
    };

    DatabaseConfig config;
    std::string path;
    sqlite3* db = nullptr;
    std::vector<std::unique_ptr<TableInfo>> tables;
    std::unordered_map<std::string, TableInfo*> byName;
    std::unordered_map<std::string, sqlite3_stmt*> stmts;
    std::vector<Level> levels;
    // Level ids are not reused. A record remembers the id of the level that last journaled it, and
    // a repeated id would make a new level skip a snapshot it needs.
    uint64_t nextLevelId = 1;
    std::vector<JournalEntry> journal;
    std::vector<std::shared_ptr<Record>> dirty;
    // Moves with each change, commit and rollback; a view whose cache carries another number reads
    // again.
    uint64_t version = 1;
    uint64_t fileVersion = 0;
    // Starts as the thread that builds the object; OpenAsync hands it over when a worker did the
    // opening.
    std::thread::id owner = std::this_thread::get_id();
    std::deque<Pending> pending;
    bool draining = false;
    std::map<int, std::function<void(size_t)>> listeners;
    int nextListener = 1;
    int64_t changesAtBegin = 0;
    size_t committedRows = 0;  // rows of the last outermost commit, for the listeners
    Database* self = nullptr;

    // Statements go first: sqlite3_close_v2 keeps the connection alive as long as one of them is
    // left.
    ~Impl() {
        for (auto& [sql, s] : stmts)
            sqlite3_finalize(s);
        if (db)
            sqlite3_close_v2(db);
    }

    void CheckThread() const {
        if (std::this_thread::get_id() != owner)
            throw DatabaseError(Kind::WrongThread, "the database is used from a thread that does not own it");
    }
    void RequireWrite(const char* what) const {
        if (levels.empty())
            throw DatabaseError(Kind::NotInTransaction, fmt::format("{} outside a write transaction", what));
    }

    // Returns the compiled statement for this text from the cache. The cache owns it, and a later
    // Prepare that finds the cache full finalizes it, so use it at once and do not store it.
    sqlite3_stmt* Prepare(const std::string& sql) {
        auto it = stmts.find(sql);
        if (it != stmts.end())
            return it->second;
        if (stmts.size() >= 256) {
            // Query shapes are few; a flood means generated filters, so start over.
            for (auto& [k, s] : stmts)
                sqlite3_finalize(s);
            stmts.clear();
        }
        sqlite3_stmt* s = nullptr;
        int rc =
            sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            ThrowSql(db, rc, "prepare " + sql);
        stmts.emplace(sql, s);
        return s;
    }

    // True while there is a row to read, false at the end; other results throw, a busy database
    // included.
    bool Step(sqlite3_stmt* s, const char* what) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        ThrowSql(db, rc, what);
    }

    // ---- records

    void Attach(Record& r, const TableInfo* t) {
        DatabaseAccess::Db(r) = self;
        DatabaseAccess::Table(r) = t;
        DatabaseAccess::Invalidated(r) = false;
        DatabaseAccess::Dirty(r) = false;
        auto* table = const_cast<TableInfo*>(t);
        table->live[r.Id.Get()] = r.weak_from_this();
        // Expired entries are swept when the map reaches the limit, and the limit then becomes
        // twice what is left: 700 survivors give 1400, 300 give the floor of 1024. Doubling keeps
        // sweeps rare in a map that has really grown.
        if (table->live.size() >= table->sweepAt) {
            for (auto it = table->live.begin(); it != table->live.end();)
                it = it->second.expired() ? table->live.erase(it) : std::next(it);
            table->sweepAt = std::max<size_t>(1024, table->live.size() * 2);
        }
    }

    // Leaves the identity map. invalid: removed or closed, as opposed to plain again.
    void Detach(Record& r, bool invalid) {
        auto* t = const_cast<TableInfo*>(DatabaseAccess::Table(r));
        if (t) {
            // The entry goes only if it still leads to this very object; another object under the
            // same id keeps its place.
            auto it = t->live.find(r.Id.Get());
            if (it != t->live.end() && it->second.lock().get() == &r)
                t->live.erase(it);
        }
        DatabaseAccess::Db(r) = nullptr;
        DatabaseAccess::Table(r) = nullptr;
        DatabaseAccess::Invalidated(r) = invalid;
        DatabaseAccess::Dirty(r) = false;
    }

    // An expired entry gives null, just as a missing one does.
    std::shared_ptr<Record> Live(const TableInfo* t, const ObjectId& id) const {
        auto it = t->live.find(id);
        return it == t->live.end() ? nullptr : it->second.lock();
    }

    // The live object for the row under the statement, or a new one filled from it.
    std::shared_ptr<Record> Materialize(sqlite3_stmt* s, const TableInfo* t) {
        // Needs a statement whose columns are the class's select list, with the id in column 0. If
        // the record is live, the row's other columns are ignored: the object in memory wins, and
        // callers in this process keep seeing one object per id.
        DbValue idv = ReadColumn(s, 0, PropertyType::ObjectId);
        ObjectId id;
        detail::FromDb(idv, id);
        if (auto r = Live(t, id))
            return r;
        auto r = t->make();
        auto& props = DatabaseAccess::Props(*r);
        for (size_t i = 0; i < props.size(); ++i)
            props[i]->Load(ReadColumn(s, static_cast<int>(i), props[i]->type()));
        // Attached after loading, because the identity map files the record under the id that has
        // just been read.
        Attach(*r, t);
        return r;
    }

    // Saves the record's values once per level; a level must be open. If a value goes 1, 2, 3
    // within one level, only the 1 is journaled. A nested level has its own id and journals again,
    // so its rollback returns to the value at its own start.
    void Snapshot(Record& r) {
        uint64_t level = levels.back().id;
        if (DatabaseAccess::SnapshotLevel(r) == level)
            return;
        journal.push_back({JournalEntry::What::Modified, r.shared_from_this(), DatabaseAccess::Table(r), SaveAll(r)});
        DatabaseAccess::SnapshotLevel(r) = level;
    }

    void MarkDirty(Record& r) {
        if (DatabaseAccess::Dirty(r))
            return;
        DatabaseAccess::Dirty(r) = true;
        // The strong pointer keeps an edited record alive until it is written, even if the caller
        // drops it meanwhile.
        dirty.push_back(r.shared_from_this());
    }

    // Binds properties from fromProp on to parameters from first on. An insert starts at property
    // 0, the id; an update starts at property 1, since its id comes last.
    void BindRecord(sqlite3_stmt* s, const Record& r, int first, size_t fromProp) {
        auto& props = DatabaseAccess::Props(r);
        int i = first;
        for (size_t p = fromProp; p < props.size(); ++p)
            Bind(db, s, i++, props[p]->Save());
    }

    void Flush() {
        auto list = std::move(dirty);
        dirty.clear();
        for (auto& r : list) {
            // Skips a record that was removed after its edit: Detach cleared both its database and
            // its dirty flag, and the row is gone.
            if (DatabaseAccess::Db(*r) != self || !DatabaseAccess::Dirty(*r))
                continue;
            auto* t = DatabaseAccess::Table(*r);
            sqlite3_stmt* s = Prepare(t->updateSql);
            StmtUse use{s};
            BindRecord(s, *r, 1, 1);
            // With columns _id, Name and Level, the SET part takes parameters 1 and 2, so the id
            // in the WHERE clause is number 3, the column count.
            Bind(db, s, static_cast<int>(t->columns.size()), r->Id.Save());
            Step(s, "update");
            DatabaseAccess::Dirty(*r) = false;
        }
    }

    // ---- transactions

    void Begin() {
        if (levels.empty()) {
            // Takes the write lock now, so that a competing writer on the file is met here and not
            // halfway through the action.
            Exec(db, "BEGIN IMMEDIATE");
            changesAtBegin = sqlite3_total_changes64(db);
        } else {
            // Savepoints are named by depth: the first nested level is sp1, the next sp2. Commit
            // and Rollback derive the same name from the level count minus one.
            Exec(db, fmt::format("SAVEPOINT sp{}", levels.size()));
        }
        // Pushed only after SQLite agreed, so a failed start leaves no level behind.
        levels.push_back({nextLevelId++, journal.size()});
    }

    void Commit() {
        if (levels.size() == 1) {
            Flush();
            Exec(db, "COMMIT");
            // The journal is dropped after COMMIT succeeded. If COMMIT throws, the level and its
            // journal are still there for Rollback to undo.
            journal.clear();
            levels.pop_back();
            // SQLite's counter runs over the whole connection, so the start value is subtracted:
            // 120 at the start and 123 now means 3 rows.
            committedRows = static_cast<size_t>(sqlite3_total_changes64(db) - changesAtBegin);
        } else {
            // The nested level's journal entries stay, because a rollback of the outer level has
            // to undo them as well.
            Exec(db, fmt::format("RELEASE sp{}", levels.size() - 1));
            levels.pop_back();
        }
        ++version;
    }

    void Undo(JournalEntry& e) {
        Record& r = *e.record;
        switch (e.what) {
            case JournalEntry::What::Modified:
                LoadAll(r, e.values);
                break;
            case JournalEntry::What::Added:
                // Not marked invalid: after the rollback this is a plain record again, which may
                // be added anew.
                Detach(r, false);
                LoadAll(r, e.values);
                break;
            case JournalEntry::What::Removed:
                // The table comes from the journal entry because Detach cleared the record's own
                // pointer.
                Attach(r, e.table);
                break;
        }
    }

    // Never throws: the in-memory records are put back whatever SQLite says.
    void Rollback() {
        if (levels.empty())
            return;
        size_t mark = levels.back().journalMark;
        // Newest first, so a record journaled several times ends with its oldest values. With 5
        // entries and a mark of 3, entries 4 and 3 are undone.
        for (size_t i = journal.size(); i-- > mark;)
            Undo(journal[i]);
        journal.resize(mark);
        try {
            if (levels.size() == 1) {
                // Some errors, such as a full disk, make SQLite roll back by itself; a second
                // ROLLBACK would then fail.
                if (!sqlite3_get_autocommit(db))
                    Exec(db, "ROLLBACK");
            } else {
                std::string sp = fmt::format("sp{}", levels.size() - 1);
                Exec(db, "ROLLBACK TO " + sp);
                // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be
                // released as well.
                Exec(db, "RELEASE " + sp);
            }
        } catch (const std::exception& e) {
            Log::ErrorF("database rollback failed: {}", e.what());
        }
        levels.pop_back();
        if (levels.empty()) {
            for (auto& r : dirty)
                DatabaseAccess::Dirty(*r) = false;
            dirty.clear();
        }
        ++version;
    }

    void NotifyCommitted() {
        // The count is taken and zeroed before the listeners run, so a write made by a listener
        // reports its own rows and not these again. A commit that changed no row calls nobody.
        size_t rows = std::exchange(committedRows, 0);
        if (!rows)
            return;
        // The ids are copied because a listener may add or remove listeners during the round. One
        // removed meanwhile is skipped below, and one added waits for the next commit.
        std::vector<int> ids;
        for (auto& [id, fn] : listeners)
            ids.push_back(id);
        for (int id : ids) {
            auto it = listeners.find(id);
            if (it == listeners.end())
                continue;
            try {
                it->second(rows);
            } catch (const std::exception& e) {
                // The commit is already done, so a failing listener is logged and the others still
                // get their call.
                Log::ErrorF("database change listener failed: {}", e.what());
            }
        }
    }

    void DrainPending() {
        // Write ends by calling this function again; the flag makes that inner call return, so
        // that queued writes run one after another in this loop and do not nest.
        if (draining)
            return;
        draining = true;
        while (!pending.empty() && levels.empty()) {
            // Taken off the queue before it runs, since its action may queue further writes.
            Pending p = std::move(pending.front());
            pending.pop_front();
            try {
                self->Write(p.action);
                p.done.TrySetResult();
            } catch (...) {
                // The failure goes to the task of this write; the loop carries on with the next
                // one.
                p.done.TrySetException(std::current_exception());
            }
        }
        draining = false;
    }
};

namespace {

[[noreturn]] void QueryError(const TableInfo* t, const std::string& field, const std::string& what) {
    throw DatabaseError(Kind::Query, fmt::format("{}.{}: {}", t->name, field, what));
}

// Names from filters pass through here before they enter SQL. This matters because SQLite can read
// an unknown name in double quotes as a string, which would give a wrong result instead of an
// error.
const TableInfo::Column& FindColumn(const TableInfo* t, const std::string& field) {
    auto it = t->index.find(field);
    if (it == t->index.end())
        throw DatabaseError(Kind::Query, fmt::format("{} has no property \"{}\"", t->name, field));
    return t->columns[it->second];
}

// Bool is not included, so ordering comparisons on it are refused although it is stored as an
// integer.
bool IsNumeric(PropertyType t) {
    return t == PropertyType::Int32 || t == PropertyType::Int64 || t == PropertyType::Float ||
           t == PropertyType::Double;
}

// The bound form of a filter literal for a column, or a query error when they do not fit.
DbValue LiteralFor(const TableInfo* t, const TableInfo::Column& c, const QueryValue& qv, bool ordering) {
    const auto& v = qv.value;
    bool isNull = std::holds_alternative<std::monostate>(v);
    auto* i = std::get_if<int64_t>(&v);
    auto* d = std::get_if<double>(&v);
    // Checked before the type switch, so that a null or a text literal can take part in equality
    // tests but not in < or >.
    if (ordering) {
        if (!IsNumeric(c.type))
            QueryError(t, c.name,
                       fmt::format("a {} property cannot be compared with < or >", PropertyTypeName(c.type)));
        if (!i && !d)
            QueryError(t, c.name, "needs a number");
    }
    switch (c.type) {
        case PropertyType::ObjectId:
            if (auto* id = std::get_if<ObjectId>(&v))
                return detail::ToDb(*id);
            // An empty DbValue is bound as NULL, and the IS operator then matches null rows.
            if (isNull)
                return {};
            QueryError(t, c.name, "needs an object id");
        case PropertyType::Text:
        case PropertyType::OptionalText:
            if (auto* s = std::get_if<std::string>(&v))
                return *s;
            if (isNull)
                return {};
            QueryError(t, c.name, "needs a text");
        case PropertyType::Bytes:
        case PropertyType::OptionalBytes:
            if (auto* b = std::get_if<Bytes>(&v))
                return *b;
            if (isNull)
                return {};
            QueryError(t, c.name, "needs bytes");
        case PropertyType::Int32:
        case PropertyType::Int64:
            // A literal given as a double is refused here, even 3.0; no rounding takes place.
            if (i)
                return *i;
            QueryError(t, c.name, "needs an integer");
        case PropertyType::Float:
            // Stored values are 32-bit floats; the literal is rounded the same way so that
            // Progress == 0.93 finds the record that holds 0.93f.
            if (i)
                return static_cast<double>(static_cast<float>(*i));
            if (d)
                return static_cast<double>(static_cast<float>(*d));
            QueryError(t, c.name, "needs a number");
        case PropertyType::Double:
            if (i)
                return static_cast<double>(*i);
            if (d)
                return *d;
            QueryError(t, c.name, "needs a number");
        case PropertyType::Bool:
            if (auto* b = std::get_if<bool>(&v))
                return static_cast<int64_t>(*b ? 1 : 0);
            QueryError(t, c.name, "needs true or false");
        case PropertyType::IntMap:
            QueryError(t, c.name, "a map property cannot be filtered");
    }
    QueryError(t, c.name, "unsupported");
}

// Appends a node's SQL and, in the same left-to-right order, its parameters, so the nth value
// belongs to the nth question mark. Level > 3 and Name == "a" give (("Level" > ?) AND ("Name" IS
// ?)) with 3 and "a". Throws on an unknown property or a literal that does not fit.
void CompileNode(const TableInfo* t, const Filter::Node& n, std::string& sql, std::vector<DbValue>& params) {
    using K = Filter::Node::Kind;
    switch (n.kind) {
        case K::All:
            // A constant true, so the WHERE clause has an expression even without a filter.
            sql += "1";
            return;
        case K::And:
        case K::Or:
            sql += "(";
            CompileNode(t, *n.kids[0], sql, params);
            sql += n.kind == K::And ? " AND " : " OR ";
            CompileNode(t, *n.kids[1], sql, params);
            sql += ")";
            return;
        case K::Not:
            sql += "(NOT ";
            CompileNode(t, *n.kids[0], sql, params);
            sql += ")";
            return;
        case K::Compare: {
            auto& c = FindColumn(t, n.field);
            bool ordering = n.op != Filter::Op::Eq && n.op != Filter::Op::Ne;
            params.push_back(LiteralFor(t, c, n.value, ordering));
            // Indexed by the numeric value of the operator, so this order and that of the Op enum
            // must stay the same.
            static const char* ops[] = {" IS ?", " IS NOT ?", " < ?", " <= ?", " > ?", " >= ?"};
            // IS / IS NOT treat null as a value, so "!=" keeps null rows and NOT stays two-valued.
            sql += "(" + Quote(c.name) + ops[static_cast<int>(n.op)] + ")";
            return;
        }
        case K::Prefix: {
            auto& c = FindColumn(t, n.field);
            if (c.type != PropertyType::Text && c.type != PropertyType::OptionalText)
                QueryError(t, c.name, "a prefix test needs a text property");
            auto& prefix = std::get<std::string>(n.value.value);
            // A byte comparison: exact and case-sensitive, no LIKE wildcards ("theme_" has one).
            sql += "coalesce(substr(CAST(" + Quote(c.name) + " AS BLOB),1,?)=?,0)";
            // The length counts bytes, not characters, and is bound before the prefix: "theme_"
            // gives 6 and then its six bytes. A null column becomes 0 through coalesce, so NOT
            // around this test does include null rows.
            params.push_back(static_cast<int64_t>(prefix.size()));
            params.push_back(Bytes(prefix.begin(), prefix.end()));
            return;
        }
        case K::IsNull:
        case K::NotNull: {
            auto& c = FindColumn(t, n.field);
            if (!IsNullable(c.type))
                QueryError(t, c.name, fmt::format("a {} property is never null", PropertyTypeName(c.type)));
            sql += "(" + Quote(c.name) + (n.kind == K::IsNull ? " IS NULL)" : " IS NOT NULL)");
            return;
        }
    }
}

// An object id may be used for ordering even though it is stored as a blob; maps and bytes
// properties may not.
void CheckOrderField(const TableInfo* t, const std::string& field) {
    auto& c = FindColumn(t, field);
    if (c.type == PropertyType::IntMap || c.type == PropertyType::Bytes || c.type == PropertyType::OptionalBytes)
        QueryError(t, field, fmt::format("cannot order by a {} property", PropertyTypeName(c.type)));
}

}  // namespace

// ================================================================ Database

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // Impl needs the way back: it stamps this pointer into attached records and calls Write for
    // queued actions.
    impl_->self = this;
}

Database::~Database() {
    for (auto& t : impl_->tables) {
        for (auto& [id, weak] : t->live)
            if (auto r = weak.lock()) {
                // Records may outlive the database, so they are cut loose and marked invalid.
                // Detach is not used here because it would erase from the map being walked.
                DatabaseAccess::Db(*r) = nullptr;
                DatabaseAccess::Table(*r) = nullptr;
                DatabaseAccess::Invalidated(*r) = true;
            }
        t->live.clear();
    }
    // Completes the tasks of writes that will not run, so that code awaiting them gets an error
    // and does not wait forever.
    for (auto& p : impl_->pending)
        p.done.TrySetException(
            std::make_exception_ptr(DatabaseError(Kind::Invalidated, "the database closed before the write ran")));
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(impl_->path);
    // Only an expired entry is erased. The path may already belong to another open database, for
    // instance when Register preferred an existing one and dropped this one.
    if (it != Registry().end() && it->second.expired())
        Registry().erase(it);
}

const DatabaseConfig& Database::config() const {
    return impl_->config;
}
const std::string& Database::path() const {
    return impl_->path;
}
uint64_t Database::openedFileVersion() const {
    return impl_->fileVersion;
}
uint64_t Database::changeVersion() const {
    return impl_->version;
}
bool Database::IsInTransaction() const {
    return !impl_->levels.empty();
}

// Builds and opens a database without entering it in the registry. The configuration is checked
// and the SQL prepared first, so a bad one fails before the file is touched.
std::shared_ptr<Database> Database::Create(const DatabaseConfig& config) {
    if (config.path.empty())
        throw DatabaseError(Kind::Open, "the database configuration has no file path");
    // SQLite keeps user_version as a signed 32-bit number.
    if (config.schemaVersion > static_cast<uint64_t>(INT32_MAX))
        throw DatabaseError(Kind::Open, fmt::format("schema version {} is too large", config.schemaVersion));
    if (config.classes.empty())
        throw DatabaseError(Kind::Open, "the database configuration has no record class");

    auto impl = std::make_unique<Impl>();
    impl->config = config;
    impl->path = CanonicalPath(config.path);

    for (auto& spec : config.classes) {
        if (!IsIdentifier(spec.name))
            throw DatabaseError(Kind::Open, fmt::format("\"{}\" is not a valid record class name", spec.name));
        if (impl->byName.count(spec.name))
            throw DatabaseError(Kind::Open, fmt::format("record class {} is configured twice", spec.name));
        auto t = std::make_unique<TableInfo>();
        t->name = spec.name;
        t->quoted = Quote(spec.name);
        t->make = spec.make;
        // A sample record supplies the property names, types and default values.
        auto proto = spec.make();
        for (auto* p : DatabaseAccess::Props(*proto)) {
            std::string name = p->name();
            // The id is recognised by its address. Other names must not begin with an underscore,
            // which keeps them apart from "_id".
            bool isId = p == &proto->Id;
            if (!IsIdentifier(name) || (!isId && name[0] == '_'))
                throw DatabaseError(Kind::Open,
                                    fmt::format("{}: \"{}\" is not a valid property name", spec.name, name));
            if (t->index.count(name))
                throw DatabaseError(Kind::Open, fmt::format("{}: property {} is declared twice", spec.name, name));
            t->index[name] = t->columns.size();
            t->columns.push_back({name, p->type(), p->Save()});
        }
        std::string cols, marks, sets;
        // For _id, Name and Level this gives three column names, the marks ?,?,? and the
        // assignments "Name"=?,"Level"=?. The id is left out of the assignments because it does
        // not change.
        for (size_t i = 0; i < t->columns.size(); ++i) {
            const auto& n = t->columns[i].name;
            cols += (i ? "," : "") + Quote(n);
            marks += i ? ",?" : "?";
            if (i)
                sets += (i > 1 ? "," : "") + Quote(n) + "=?";
        }
        t->selectList = cols;
        t->insertSql = "INSERT INTO " + t->quoted + " (" + cols + ") VALUES (" + marks + ")";
        // In an upsert, excluded stands for the row that could not be inserted, so the existing
        // row takes the new values.
        std::string excluded;
        for (size_t i = 1; i < t->columns.size(); ++i)
            excluded += (i > 1 ? "," : "") + Quote(t->columns[i].name) + "=excluded." + Quote(t->columns[i].name);
        t->upsertSql =
            t->insertSql + " ON CONFLICT(\"_id\") DO " + (excluded.empty() ? "NOTHING" : "UPDATE SET " + excluded);
        // A class with nothing but an id has no assignments; setting the id to itself keeps the
        // statement valid SQL.
        t->updateSql = "UPDATE " + t->quoted + " SET " + (sets.empty() ? "\"_id\"=\"_id\"" : sets) + " WHERE \"_id\"=?";
        t->selectByIdSql = "SELECT " + cols + " FROM " + t->quoted + " WHERE \"_id\"=?";
        t->deleteSql = "DELETE FROM " + t->quoted + " WHERE \"_id\"=?";
        t->deleteAllSql = "DELETE FROM " + t->quoted;
        // The plain pointer stays good while the vector grows, because the TableInfo is allocated
        // on its own.
        impl->byName[spec.name] = t.get();
        impl->tables.push_back(std::move(t));
    }

    // SQLite creates a missing file but not the folders above it.
    fs::path parent = fs::path(impl->path).parent_path();
    if (!parent.empty())
        MakeDirs(parent.string());

    // No SQLite mutexes: one thread owns the handle at a time (checked on every call).
    int rc = sqlite3_open_v2(impl->path.c_str(), &impl->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
        throw DatabaseError(Kind::Open, fmt::format("cannot open database {}: {}", impl->path, msg));
    }
    // AddRecord tells a duplicate id by the extended codes for primary key and unique violations;
    // the basic code would not match them.
    sqlite3_extended_result_codes(impl->db, 1);
    // Waits up to 5000 milliseconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(impl->db, 5000);
    sqlite3* db = impl->db;

    auto pragmaText = [&](const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int rc2 = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        std::string out;
        if (rc2 == SQLITE_OK) {
            rc2 = sqlite3_step(s);
            if (rc2 == SQLITE_ROW) {
                auto* p = sqlite3_column_text(s, 0);
                out = p ? reinterpret_cast<const char*>(p) : "";
                rc2 = SQLITE_OK;
            } else if (rc2 == SQLITE_DONE) {
                rc2 = SQLITE_OK;
            }
        }
        // Read before sqlite3_finalize, a further call on the same handle.
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        if (rc2 != SQLITE_OK)
            throw DatabaseError(Kind::Open, fmt::format("cannot use database {}: {} (code {})", impl->path, msg, rc2));
        return out;
    };

    // The first read of the file: a file that is not a database fails here.
    std::string mode = pragmaText("PRAGMA journal_mode=WAL");
    if (mode != "wal")
        throw DatabaseError(Kind::Open, fmt::format("{}: WAL mode refused ({})", impl->path, mode));
    pragmaText(config.synchronous == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    pragmaText("PRAGMA trusted_schema=OFF");
    if (config.maxFileBytes) {
        // The limit is turned into whole pages, rounded down: 1000000 bytes with 4096-byte pages
        // allow 244. At least one page remains for very small limits.
        uint64_t pageSize = std::stoull(pragmaText("PRAGMA page_size"));
        pragmaText(fmt::format("PRAGMA max_page_count={}", std::max<uint64_t>(1, config.maxFileBytes / pageSize)));
    }
    uint64_t fileVersion = static_cast<uint64_t>(std::stoll(pragmaText("PRAGMA user_version")));
    impl->fileVersion = fileVersion;

    // A file from a newer schema is refused before its tables are read or altered.
    if (fileVersion > config.schemaVersion)
        throw DatabaseError(Kind::SchemaMismatch,
                            fmt::format("database {} has schema version {}, newer than this build's {}", impl->path,
                                        fileVersion, config.schemaVersion));

    std::shared_ptr<Database> self(new Database(std::move(impl)));
    Impl& im = *self->impl_;

    // Existing tables and their columns.
    struct Existing {
        std::string type;
        bool notNull;
    };
    std::map<std::string, std::map<std::string, Existing>> existing;
    for (auto& t : im.tables) {
        sqlite3_stmt* s = im.Prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?)");
        StmtUse use{s};
        Bind(db, s, 1, t->name);
        while (im.Step(s, "read table info")) {
            auto* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            auto* ty = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            existing[t->name][n ? n : ""] = {ty ? ty : "", sqlite3_column_int(s, 2) != 0};
        }
    }
    // None of the configured tables exist and no version is stamped: there is no old data to
    // migrate or to mistrust.
    bool fresh = fileVersion == 0 && existing.empty();

    // Table changes, migration and version stamp share one transaction, so an exception in one of
    // them leaves the file's schema and version as they were.
    self->Write([&] {
        bool changed = false;
        for (auto& t : im.tables) {
            auto found = existing.find(t->name);
            if (found == existing.end()) {
                std::string ddl = "CREATE TABLE " + t->quoted + " (";
                for (size_t i = 0; i < t->columns.size(); ++i)
                    ddl += (i ? ", " : "") + ColumnDdl(t->columns[i]);
                Exec(db, ddl + ")");
                changed = true;
                continue;
            }
            for (auto& c : t->columns) {
                auto col = found->second.find(c.name);
                if (col == found->second.end()) {
                    // Rows already stored get the default of the new column, or null where it is
                    // nullable.
                    Exec(db, "ALTER TABLE " + t->quoted + " ADD COLUMN " + ColumnDdl(c));
                    changed = true;
                    continue;
                }
                std::string have = col->second.type;
                // Type names are compared without regard to case, since SQLite returns them as
                // they were written in the definition.
                for (auto& ch : have)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                bool wantNotNull = !IsNullable(c.type);
                if (have != SqlType(c.type) || col->second.notNull != wantNotNull)
                    throw DatabaseError(
                        Kind::SchemaMismatch,
                        fmt::format("database {}: column {}.{} is {}{} in the file, {} expected", im.path, t->name,
                                    c.name, have, col->second.notNull ? " NOT NULL" : "", PropertyTypeName(c.type)));
            }
        }
        // Checked after the changes were made; throwing inside the write undoes them. Changing
        // record classes therefore needs a higher schema version.
        if (!fresh && changed && fileVersion == config.schemaVersion)
            throw DatabaseError(
                Kind::SchemaMismatch,
                fmt::format("database {}: the record classes changed but the schema version is still {}", im.path,
                            fileVersion));
        if (fileVersion < config.schemaVersion) {
            if (!fresh) {
                Log::InfoF("database {}: schema version {} brought up to {}", im.path, fileVersion,
                           config.schemaVersion);
                // Runs after missing tables and columns were added and before the new version is
                // stamped. It gets the old version, and being inside the write it may change
                // records directly.
                if (config.migration)
                    config.migration(*self, fileVersion);
            }
            Exec(db, fmt::format("PRAGMA user_version={}", config.schemaVersion));
        }
    });
    return self;
}

std::shared_ptr<Database> Database::FindOpen(const DatabaseConfig& config) {
    std::string path = CanonicalPath(config.path);
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(path);
    if (it == Registry().end())
        return nullptr;
    auto db = it->second.lock();
    if (!db)
        return nullptr;
    const auto& have = db->impl_->config;
    // Compares the version and the class names in their order. A difference in properties alone is
    // not noticed here.
    bool same = have.schemaVersion == config.schemaVersion && have.classes.size() == config.classes.size();
    for (size_t i = 0; same && i < config.classes.size(); ++i)
        same = have.classes[i].name == config.classes[i].name;
    if (!same)
        throw DatabaseError(Kind::SchemaMismatch,
                            fmt::format("database {} is already open with another configuration (schema version {})",
                                        path, have.schemaVersion));
    return db;
}

std::shared_ptr<Database> Database::Register(std::shared_ptr<Database> db) {
    // Looks again, because another caller may have opened the same path since the first check. The
    // newly opened database is then dropped and the registered one returned.
    if (auto existing = FindOpen(db->impl_->config))
        return existing;
    std::lock_guard lock(RegistryMutex());
    Registry()[db->impl_->path] = db;
    return db;
}

std::shared_ptr<Database> Database::Open(const DatabaseConfig& config) {
    if (auto existing = FindOpen(config))
        return existing;
    return Register(Create(config));
}

Task<std::shared_ptr<Database>> Database::OpenAsync(DatabaseConfig config) {
    if (auto existing = FindOpen(config))
        co_return existing;
    // Without a running engine there is no frame loop to wait on, so the opening happens on the
    // calling thread.
    if (!Engine::Current())
        co_return Register(Create(config));
    // The worker runs the whole of Create, including the migration callback, which therefore must
    // not rely on the main thread. The lambda has its own copy of the configuration.
    auto future = std::async(std::launch::async, [config] { return Create(config); });
    // A named predicate: g++ 12 can destroy a lambda temporary of a co_await expression twice.
    std::function<bool()> opened = [&future] {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    co_await Tasks::WaitUntil(opened);
    // Rethrows here whatever Create threw on the worker.
    std::shared_ptr<Database> db = future.get();
    // Impl recorded the worker as its owner. Ownership moves to this thread before the database is
    // registered, otherwise the first use would fail with WrongThread.
    db->impl_->owner = std::this_thread::get_id();
    co_return Register(std::move(db));
}

const TableInfo* Database::Table(const char* className) const {
    auto it = impl_->byName.find(className);
    if (it == impl_->byName.end())
        throw DatabaseError(Kind::Query,
                            fmt::format("record class {} is not in the database configuration", className));
    return it->second;
}

// Has to run before the property takes its new value, because Snapshot saves what the record holds
// at this moment.
void Database::BeforeChange(Record& r, PropertyBase* p) {
    Impl& im = *impl_;
    im.CheckThread();
    auto* t = DatabaseAccess::Table(r);
    // The id is the key in the identity map and in the WHERE clause of the update, so a stored
    // record must keep it.
    if (p == &r.Id)
        throw DatabaseError(Kind::Constraint, fmt::format("the id of a stored {} cannot change", t->name));
    if (im.levels.empty())
        throw DatabaseError(
            Kind::NotInTransaction,
            fmt::format("{}.{} of a stored record changed outside a write transaction", t->name, p->name()));
    im.Snapshot(r);
    im.MarkDirty(r);
    ++im.version;
}

std::shared_ptr<Record> Database::FindRecord(const TableInfo* t, const ObjectId& id) {
    Impl& im = *impl_;
    im.CheckThread();
    // A live record is returned without a query, with any edits not yet written.
    if (auto r = im.Live(t, id))
        return r;
    if (!im.levels.empty())
        im.Flush();
    sqlite3_stmt* s = im.Prepare(t->selectByIdSql);
    StmtUse use{s};
    Bind(im.db, s, 1, detail::ToDb(id));
    if (!im.Step(s, "find"))
        return nullptr;
    return im.Materialize(s, t);
}

// Returns the object that now stands for the row. That need not be the one passed in, so callers
// should go on with the result.
std::shared_ptr<Record> Database::AddRecord(const TableInfo* t, std::shared_ptr<Record> r, bool replace) {
    Impl& im = *impl_;
    im.CheckThread();
    if (!r)
        throw DatabaseError(Kind::Constraint, fmt::format("a null {} cannot be added", t->name));
    im.RequireWrite("adding a record");
    Database* owner = DatabaseAccess::Db(*r);
    // Adding a record that is already stored here changes nothing.
    if (owner == this)
        return r;
    if (owner)
        throw DatabaseError(Kind::Constraint, fmt::format("this {} belongs to another database", t->name));
    if (DatabaseAccess::Invalidated(*r))
        throw DatabaseError(Kind::Invalidated, fmt::format("a removed {} cannot be added again", t->name));
    // Values are bound by position, so the number of properties has to match the columns.
    if (DatabaseAccess::Props(*r).size() != t->columns.size())
        throw DatabaseError(Kind::Constraint, fmt::format("the record does not have the properties of {}", t->name));

    const ObjectId id = r->Id.Get();
    auto live = im.Live(t, id);
    if (live && !replace)
        throw DatabaseError(Kind::Constraint, fmt::format("a {} with id {} already exists", t->name, id.ToString()));
    if (live) {
        // One object per id: the live one takes the values.
        im.Snapshot(*live);
        auto& from = DatabaseAccess::Props(*r);
        auto& to = DatabaseAccess::Props(*live);
        // Starts at 1 because both have the same id. The record passed in stays a plain,
        // unattached one.
        for (size_t i = 1; i < to.size(); ++i)
            to[i]->Load(from[i]->Save());
        im.MarkDirty(*live);
        ++im.version;
        return live;
    }

    // The row may exist in the file without a live object. The upsert then overwrites it, while
    // the plain insert fails and is reported as a duplicate below.
    sqlite3_stmt* s = im.Prepare(replace ? t->upsertSql : t->insertSql);
    StmtUse use{s};
    im.BindRecord(s, *r, 1, 0);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE)
        throw DatabaseError(Kind::Constraint, fmt::format("a {} with id {} already exists", t->name, id.ToString()));
    if (rc != SQLITE_DONE)
        ThrowSql(im.db, rc, "add " + t->name);
    im.journal.push_back({Impl::JournalEntry::What::Added, r, t, SaveAll(*r)});
    im.Attach(*r, t);
    // The Added entry already covers this level, so edits made in it need no snapshot; undoing the
    // add restores the values it had when added.
    DatabaseAccess::SnapshotLevel(*r) = im.levels.back().id;
    ++im.version;
    return r;
}

void Database::Remove(const std::shared_ptr<Record>& r) {
    Impl& im = *impl_;
    im.CheckThread();
    im.RequireWrite("removing a record");
    if (!r)
        throw DatabaseError(Kind::Constraint, "a null record cannot be removed");
    // Separates a record that was once stored from one that never was, or that belongs to another
    // database.
    if (DatabaseAccess::Db(*r) != this) {
        if (DatabaseAccess::Invalidated(*r))
            throw DatabaseError(Kind::Invalidated, "the record was already removed or its database closed");
        throw DatabaseError(Kind::Constraint, "the record is not stored in this database");
    }
    auto* t = DatabaseAccess::Table(*r);
    sqlite3_stmt* s = im.Prepare(t->deleteSql);
    StmtUse use{s};
    Bind(im.db, s, 1, r->Id.Save());
    im.Step(s, "remove");
    // The journal's strong pointer keeps the removed object alive, so that a rollback can attach
    // the same object again.
    im.journal.push_back({Impl::JournalEntry::What::Removed, r, t, {}});
    im.Detach(*r, true);
    ++im.version;
}

void Database::RemoveAllIn(const TableInfo* t) {
    Impl& im = *impl_;
    im.CheckThread();
    im.RequireWrite("removing records");
    Exec(im.db, t->deleteAllSql);
    // Collected into a list first, since Detach erases from the map and would disturb a walk over
    // it.
    std::vector<std::shared_ptr<Record>> live;
    for (auto& [id, weak] : t->live)
        if (auto r = weak.lock())
            live.push_back(std::move(r));
    for (auto& r : live) {
        im.journal.push_back({Impl::JournalEntry::What::Removed, r, t, {}});
        im.Detach(*r, true);
    }
    const_cast<TableInfo*>(t)->live.clear();
    ++im.version;
}

void Database::RemoveAll() {
    for (auto& t : impl_->tables)
        RemoveAllIn(t.get());
}

// Runs the action in a transaction. Inside another Write it becomes a savepoint: if the action
// throws, that level is rolled back and the exception passes on to the outer action, which may
// catch it and continue.
void Database::Write(const std::function<void()>& action) {
    Impl& im = *impl_;
    im.CheckThread();
    // Outside the try block: if the start fails, no level was pushed and there is nothing to roll
    // back.
    im.Begin();
    try {
        action();
        im.Commit();
    } catch (...) {
        im.Rollback();
        // Writes queued during the action run even though it failed, since they do not depend on
        // it.
        if (im.levels.empty())
            im.DrainPending();
        throw;
    }
    if (im.levels.empty()) {
        // Listeners hear of the commit before the queued writes start, so the row count is still
        // that of this commit.
        im.NotifyCommitted();
        im.DrainPending();
    }
}

int Database::AddChangeListener(std::function<void(size_t changedRows)> fn) {
    int id = impl_->nextListener++;
    impl_->listeners[id] = std::move(fn);
    return id;
}

void Database::RemoveChangeListener(int id) {
    impl_->listeners.erase(id);
}

// With no transaction open, the action runs at once on the calling thread and the task returned is
// already complete. Otherwise it is queued, so that it does not become part of the open
// transaction and get undone with it. Errors arrive through the task.
Task<void> Database::WriteAsync(std::function<void()> action) {
    Impl& im = *impl_;
    try {
        im.CheckThread();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    if (!im.levels.empty()) {
        Impl::Pending p{std::move(action), {}};
        // Taken before the entry is moved into the queue.
        auto task = p.done.task();
        im.pending.push_back(std::move(p));
        return task;
    }
    try {
        Write(action);
        return Task<void>::CompletedTask();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

// SQLite answers with the single row "ok" when it finds no problem; otherwise the problems are
// joined, one per line.
std::string Database::IntegrityCheck() {
    Impl& im = *impl_;
    im.CheckThread();
    sqlite3_stmt* s = im.Prepare("PRAGMA integrity_check");
    StmtUse use{s};
    std::string out;
    while (im.Step(s, "integrity check")) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!out.empty())
            out += "\n";
        out += p ? p : "";
    }
    return out;
}

// ================================================================ views

namespace detail {

ResultsCore::ResultsCore(std::weak_ptr<Database> db, const TableInfo* table) : db_(std::move(db)), table_(table) {}

ResultsCore ResultsCore::Where(const Filter& f) const {
    // Checked now, so that a wrong name or kind fails where the view is built.
    std::string sql;
    std::vector<DbValue> params;
    CompileNode(table_, f.node(), sql, params);
    // The copy would share the cache pointer, so derived views get a cache of their own and do not
    // overwrite this view's records.
    ResultsCore r = *this;
    // Joined with the filter already there. SQL filters before it limits, so adding a condition to
    // a view limited to 3 gives the first 3 matches, not the matches among 3.
    r.filter_ = filter_ && f;
    r.cache_ = std::make_shared<Cache>();
    return r;
}

ResultsCore ResultsCore::Ordered(const std::string& field, bool descending) const {
    CheckOrderField(table_, field);
    ResultsCore r = *this;
    // Replaces an earlier ordering; the two are not combined.
    r.orderField_ = field;
    r.descending_ = descending;
    r.cache_ = std::make_shared<Cache>();
    return r;
}

ResultsCore ResultsCore::Limited(int n) const {
    ResultsCore r = *this;
    // The smaller limit wins: 10 and then 3 gives 3, and 3 and then 10 stays at 3.
    r.limit_ = hasLimit_ ? std::min(limit_, n) : n;
    r.hasLimit_ = true;
    r.cache_ = std::make_shared<Cache>();
    return r;
}

namespace {
struct Compiled {
    std::string where;
    std::vector<DbValue> params;
};
Compiled CompileWhere(const TableInfo* t, const Filter& f) {
    Compiled c;
    CompileNode(t, f.node(), c.where, c.params);
    return c;
}
}  // namespace

void ResultsCore::Refresh() const {
    auto db = db_.lock();
    if (!db)
        throw DatabaseError(Kind::Invalidated, "the database of this view is closed");
    auto& im = *DatabaseAccess::ImplOf(*db);
    im.CheckThread();
    // One version covers the whole database, so a change in another class also makes this view
    // read again.
    if (cache_->valid && cache_->version == im.version)
        return;
    // Filled as a new list, so lists that Items handed out earlier keep their content while
    // someone walks them.
    auto items = std::make_shared<std::vector<std::shared_ptr<Record>>>();
    // A limit of zero or less gives an empty view without a query. SQLite itself would take a
    // negative LIMIT as no limit.
    if (!hasLimit_ || limit_ > 0) {
        // Property edits may still be in memory only; they are written first so that the filter
        // and the order see them.
        if (!im.levels.empty())
            im.Flush();
        Compiled c = CompileWhere(table_, filter_);
        // The rowid comes last in the order, so records with equal sort values keep a fixed
        // sequence.
        std::string sql = "SELECT " + table_->selectList + " FROM " + table_->quoted + " WHERE " + c.where +
                          " ORDER BY " +
                          (orderField_.empty() ? "" : Quote(orderField_) + (descending_ ? " DESC, " : " ASC, ")) +
                          "rowid" + (hasLimit_ ? " LIMIT ?" : "");
        // Added after the filter's parameters, because its question mark is the last in the text.
        if (hasLimit_)
            c.params.push_back(static_cast<int64_t>(limit_));
        sqlite3_stmt* s = im.Prepare(sql);
        StmtUse use{s};
        for (size_t i = 0; i < c.params.size(); ++i)
            Bind(im.db, s, static_cast<int>(i + 1), c.params[i]);
        while (im.Step(s, "query"))
            items->push_back(im.Materialize(s, table_));
    }
    // Stored once the whole query has succeeded; an error on the way leaves the previous cache as
    // it was.
    cache_->items = std::move(items);
    cache_->version = im.version;
    cache_->valid = true;
}

// Uses the cache when it is current, else lets SQLite count, without creating records or filling
// the cache.
size_t ResultsCore::Count() const {
    auto db = db_.lock();
    if (!db)
        throw DatabaseError(Kind::Invalidated, "the database of this view is closed");
    auto& im = *DatabaseAccess::ImplOf(*db);
    im.CheckThread();
    if (cache_->valid && cache_->version == im.version)
        return cache_->items->size();
    if (hasLimit_ && limit_ <= 0)
        return 0;
    if (!im.levels.empty())
        im.Flush();
    Compiled c = CompileWhere(table_, filter_);
    // A LIMIT on the count itself would have no effect, as it returns a single row. The inner
    // query therefore stops at the limit: 50 matches with a limit of 20 count as 20.
    std::string sql = hasLimit_
                          ? "SELECT count(*) FROM (SELECT 1 FROM " + table_->quoted + " WHERE " + c.where + " LIMIT ?)"
                          : "SELECT count(*) FROM " + table_->quoted + " WHERE " + c.where;
    if (hasLimit_)
        c.params.push_back(static_cast<int64_t>(limit_));
    sqlite3_stmt* s = im.Prepare(sql);
    StmtUse use{s};
    for (size_t i = 0; i < c.params.size(); ++i)
        Bind(im.db, s, static_cast<int>(i + 1), c.params[i]);
    im.Step(s, "count");
    return static_cast<size_t>(sqlite3_column_int64(s, 0));
}

std::shared_ptr<Record> ResultsCore::At(size_t i) const {
    Refresh();
    if (i >= cache_->items->size())
        throw std::out_of_range(fmt::format("index {} past the {} records of the view", i, cache_->items->size()));
    return (*cache_->items)[i];
}

std::shared_ptr<Record> ResultsCore::First() const {
    auto db = db_.lock();
    if (!db)
        throw DatabaseError(Kind::Invalidated, "the database of this view is closed");
    auto& im = *DatabaseAccess::ImplOf(*db);
    im.CheckThread();
    if (cache_->valid && cache_->version == im.version)
        return cache_->items->empty() ? nullptr : cache_->items->front();
    // A view limited to one record spares reading the full list. It has its own cache, so this
    // view's stays as it is.
    auto one = Limited(1);
    one.Refresh();
    return one.cache_->items->empty() ? nullptr : one.cache_->items->front();
}

// The returned list stays fixed: a later refresh puts a new one in the cache, so the caller may
// change records while walking it.
std::shared_ptr<const std::vector<std::shared_ptr<Record>>> ResultsCore::Items() const {
    Refresh();
    return cache_->items;
}

}  // namespace detail

}  // namespace glint
