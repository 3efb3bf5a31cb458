/*
 * Checks the record database from queries to crash recovery, mostly on a fixture that opens a new
 * file in a temporary directory and fills it with eight known rows. Changes go through Write
 * transactions, which must either reach both the file and the live records or leave both as they
 * were; many tests therefore compare the live objects first and then reopen the file. Views built
 * with Where, OrderBy and Limit are compared as lists of names. The last tests work without the
 * fixture: one steps an engine to open files in the background, the other kills a writing child
 * process.
 */
#include "engine/core/Engine.h"
#include "engine/storage/Database.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace glint;
namespace fs = std::filesystem;

namespace {

// Has a property of each kind the tests need, with optional and non-null variants side by side.
// Each one is given its owner and the name by which Field() and OrderBy() refer to it.
class Item : public Record {
public:
    static constexpr const char* CLASS_NAME = "Item";
    OptionalTextProperty Name{this, "Name"};
    OptionalTextProperty Category{this, "Category"};
    TextProperty Label{this, "Label", "none"};
    Int32Property Rank{this, "Rank"};
    Int64Property CreatedAt{this, "CreatedAt"};
    FloatProperty Progress{this, "Progress"};
    DoubleProperty Weight{this, "Weight"};
    BoolProperty Visible{this, "Visible"};
    BytesProperty Data{this, "Data"};
    OptionalBytesProperty State{this, "State"};
    IntMapProperty Styles{this, "Styles"};
};

class Counter : public Record {
public:
    static constexpr const char* CLASS_NAME = "Counter";
    Int32Property Value{this, "Value"};
};

// The same table as Item with one more property: a later build of the schema.
class ItemV2 : public Item {
public:
    // CLASS_NAME is inherited, so this still means the Item table. The default of 7 is what rows
    // stored before the column existed must show after the upgrade.
    Int32Property Extra{this, "Extra", 7};
};

// Owns a uniquely named directory and removes it, with all it holds, at the end of its scope.
// Removal errors are dropped, as a destructor must not throw.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("glint_db_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Version 9 is an arbitrary middle value: the schema tests open the same file with 8 as an older
// build and with 10 as a newer one.
DatabaseConfig ConfigFor(const std::string& path, uint64_t version = 9) {
    DatabaseConfig c;
    c.path = path;
    c.schemaVersion = version;
    c.Add<Item>().Add<Counter>();
    return c;
}

// Plain values for one Item. The optional members tell null apart from empty: row "d" has empty
// state bytes, row "a" has none.
struct Row {
    const char* name;
    std::optional<std::string> category;
    int rank;
    int64_t createdAt;
    float progress;
    double weight;
    bool visible;
    std::optional<Bytes> state;
};

// Insertion order a..h. Categories probe prefix rules: "_" is a LIKE wildcard, case matters.
const std::vector<Row> ROWS = {
    {"a", "theme_flower", 3, 100, 0.5f, 1.5, true, std::nullopt}, {"b", "theme", 1, 300, 0.93f, 2.0, false, Bytes{1}},
    {"c", "themeXflower", 3, 200, 1.0f, 0.5, true, std::nullopt}, {"d", "Theme_big", 2, 200, 0.f, 3.25, true, Bytes{}},
    {"e", std::nullopt, 5, 50, 0.25f, -1.0, false, std::nullopt}, {"f", "daily", 3, 200, 0.93f, 1.5, true, Bytes{1}},
    {"g%", "theme_", 4, 400, 0.75f, 0.0, false, Bytes{2, 3}},     {"h", "the", 0, 100, 0.1f, 10.0, true, std::nullopt},
};

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File("catalogue.db");
        db = Database::Open(ConfigFor(path));
    }
    void Fill() {
        // All rows go in as one transaction, in the order of ROWS, which the expected lists rely
        // on for ties.
        db->Write([&] {
            for (auto& r : ROWS) {
                auto it = std::make_shared<Item>();
                it->Name = std::string(r.name);
                it->Category = r.category;
                it->Rank = r.rank;
                it->CreatedAt = r.createdAt;
                it->Progress = r.progress;
                it->Weight = r.weight;
                it->Visible = r.visible;
                it->State = r.state;
                db->Add(it);
                ids[r.name] = it->Id.Get();
            }
        });
    }
    // Joins the names in view order, so one string comparison checks both which rows match and how
    // they are sorted. A null name shows as "null".
    static std::string Names(const Results<Item>& view) {
        std::string out;
        for (const auto& it : view)
            out += (out.empty() ? "" : ",") + it->Name.Get().value_or("null");
        return out;
    }
    // Drops every handle so the next Open reads the file again.
    void Reopen(uint64_t version = 9) {
        // Open hands back a handle that is still in use, so without this reset the test would get
        // the same object again and never read the file.
        db.reset();
        db = Database::Open(ConfigFor(path, version));
    }

    // Declared before db and therefore destroyed after it, so the directory goes only once the
    // fixture has let go of the database.
    TempDir dir;
    std::string path;
    std::shared_ptr<Database> db;
    std::map<std::string, ObjectId> ids;
};

// The query takes the full view and returns the narrowed one. It is called several times per case,
// so it must give the same result each time.
struct QueryCase {
    const char* label;
    std::function<Results<Item>(Results<Item>)> query;
    const char* expected;
};

TEST_F(DatabaseTest, QueryTable) {
    Fill();
    // Null counts as a value here: "!=" and a negated prefix keep row "e", whose category is null,
    // where a bare SQL comparison would drop it. A double literal compared with a float property
    // is narrowed first: 0.93 as a double differs from the stored 0.93f, yet "==" must find "b"
    // and "f", and "<" must leave them out.
    const std::vector<QueryCase> cases = {
        {"all in insertion order", [](auto q) { return q; }, "a,b,c,d,e,f,g%,h"},
        {"bool ==", [](auto q) { return q.Where(Field("Visible") == true); }, "a,c,d,f,h"},
        {"bool !=", [](auto q) { return q.Where(Field("Visible") != true); }, "b,e,g%"},
        {"int32 ==", [](auto q) { return q.Where(Field("Rank") == 3); }, "a,c,f"},
        {"int32 !=", [](auto q) { return q.Where(Field("Rank") != 3); }, "b,d,e,g%,h"},
        {"int32 > / <=", [](auto q) { return q.Where(Field("Rank") > 2 && Field("Rank") <= 4); }, "a,c,f,g%"},
        {"int32 >= / <", [](auto q) { return q.Where(Field("Rank") >= 1 && Field("Rank") < 3); }, "b,d"},
        {"int64 ==", [](auto q) { return q.Where(Field("CreatedAt") == int64_t{200}); }, "c,d,f"},
        {"int64 !=", [](auto q) { return q.Where(Field("CreatedAt") != 200); }, "a,b,e,g%,h"},
        {"float == a double literal", [](auto q) { return q.Where(Field("Progress") == 0.93); }, "b,f"},
        {"float !=", [](auto q) { return q.Where(Field("Progress") != 0.93f); }, "a,c,d,e,g%,h"},
        {"float range", [](auto q) { return q.Where(Field("Progress") > 0 && Field("Progress") < 1); }, "a,b,e,f,g%,h"},
        {"float < 0.93 keeps 0.93f out", [](auto q) { return q.Where(Field("Progress") < 0.93); }, "a,d,e,g%,h"},
        {"double ==", [](auto q) { return q.Where(Field("Weight") == 1.5); }, "a,f"},
        {"double >= int", [](auto q) { return q.Where(Field("Weight") >= 2); }, "b,d,h"},
        {"text ==", [](auto q) { return q.Where(Field("Category") == "theme"); }, "b"},
        {"non-null text ==", [](auto q) { return q.Where(Field("Label") == "none" && Field("Rank") < 2); }, "b,h"},
        {"non-null text !=", [](auto q) { return q.Where(Field("Label") != "none"); }, ""},
        {"text != keeps null", [](auto q) { return q.Where(Field("Category") != "theme"); }, "a,c,d,e,f,g%,h"},
        {"text == null", [](auto q) { return q.Where(Field("Category") == nullptr); }, "e"},
        {"is null", [](auto q) { return q.Where(Field("Category").IsNull()); }, "e"},
        {"is not null", [](auto q) { return q.Where(Field("Category").IsNotNull()); }, "a,b,c,d,f,g%,h"},
        {"prefix with _ is literal", [](auto q) { return q.Where(Field("Category").BeginsWith("theme_")); }, "a,g%"},
        {"prefix", [](auto q) { return q.Where(Field("Category").BeginsWith("theme")); }, "a,b,c,g%"},
        {"prefix is case-sensitive", [](auto q) { return q.Where(Field("Category").BeginsWith("Theme")); }, "d"},
        {"not prefix keeps null", [](auto q) { return q.Where(!Field("Category").BeginsWith("theme")); }, "d,e,f,h"},
        {"prefix longer than value", [](auto q) { return q.Where(Field("Category").BeginsWith("theme_flowers")); }, ""},
        {"empty prefix: every non-null", [](auto q) { return q.Where(Field("Category").BeginsWith("")); },
         "a,b,c,d,f,g%,h"},
        {"prefix with %", [](auto q) { return q.Where(Field("Name").BeginsWith("g%")); }, "g%"},
        {"prefix % is no wildcard", [](auto q) { return q.Where(Field("Name").BeginsWith("%")); }, ""},
        {"bytes null", [](auto q) { return q.Where(Field("State").IsNull()); }, "a,c,e,h"},
        {"bytes present", [](auto q) { return q.Where(Field("State") != nullptr); }, "b,d,f,g%"},
        {"bytes ==", [](auto q) { return q.Where(Field("State") == Bytes{1}); }, "b,f"},
        {"empty bytes are not null", [](auto q) { return q.Where(Field("State") == Bytes{}); }, "d"},
        {"or", [](auto q) { return q.Where(Field("Rank") == 1 || Field("Rank") == 5); }, "b,e"},
        {"and over or",
         [](auto q) {
             // The inner "or" must stay grouped when the filter is translated: among visible rows
             // "d" matches by rank and "f" by category, while the invisible ones stay out.
             return q.Where(Field("Visible") == true && (Field("Rank") == 2 || Field("Category") == "daily"));
         },
         "d,f"},
        {"not", [](auto q) { return q.Where(!(Field("Visible") == true || Field("Rank") == 5)); }, "b,g%"},
        {"chained Where is AND", [](auto q) { return q.Where(Field("Visible") == true).Where(Field("Rank") == 3); },
         "a,c,f"},
        {"id ==", [this](auto q) { return q.Where(Field("_id") == ids["c"]); }, "c"},
        {"order desc, ties in insertion order", [](auto q) { return q.OrderByDescending("CreatedAt"); },
         "g%,b,c,d,f,a,h,e"},
        {"order asc, ties in insertion order", [](auto q) { return q.OrderBy("CreatedAt"); }, "e,a,h,c,d,f,b,g%"},
        {"order by float desc", [](auto q) { return q.OrderByDescending("Progress"); }, "c,b,f,g%,a,e,h,d"},
        {"order by nullable text: null first", [](auto q) { return q.OrderBy("Category").Limit(3); }, "e,d,f"},
        {"later order replaces", [](auto q) { return q.OrderBy("Rank").OrderByDescending("Rank"); },
         "e,g%,a,c,f,d,b,h"},
        {"filter + order + limit",
         [](auto q) { return q.Where(Field("Visible") == true).OrderByDescending("CreatedAt").Limit(3); }, "c,d,f"},
        {"limit past the end", [](auto q) { return q.Where(Field("Rank") == 3).Limit(10); }, "a,c,f"},
        {"limit 0 is empty", [](auto q) { return q.Limit(0); }, ""},
        {"negative limit is empty", [](auto q) { return q.Limit(-1); }, ""},
        {"limit of a limit", [](auto q) { return q.Limit(5).Limit(2); }, "a,b"},
        {"no match", [](auto q) { return q.Where(Field("Rank") == 42); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto view = c.query(db->All<Item>());
        std::string expected = c.expected;
        EXPECT_EQ(Names(view), expected);
        // The size follows from the expected string: "a,c,f" has two commas, so three rows, and an
        // empty string means none.
        size_t n = expected.empty() ? 0 : std::count(expected.begin(), expected.end(), ',') + 1;
        // A fresh view counts in SQL, an evaluated one from its rows: both must agree.
        EXPECT_EQ(c.query(db->All<Item>()).Count(), n);
        EXPECT_EQ(view.Count(), n);
        // First() runs on a view of its own, yet must return the very object that view[0] holds:
        // the comparison is between pointers, not values. An empty view gives null.
        auto first = c.query(db->All<Item>()).First();
        if (n == 0)
            EXPECT_EQ(first, nullptr);
        else
            EXPECT_EQ(first, view[0]);
    }
}

TEST_F(DatabaseTest, FiltersThatDoNotFitTheClassAreRefused) {
    Fill();
    // None of these lambdas reads its view, so the error has to come from Where or OrderBy itself
    // and not from a later evaluation. Numbers must fit the property: 2.5 is refused for an int32,
    // whereas QueryTable compares a double with the integer 2.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"unknown property", [&] { db->All<Item>().Where(Field("Nope") == 1); }},
        {"int with text", [&] { db->All<Item>().Where(Field("Rank") == "3"); }},
        {"int with a fraction", [&] { db->All<Item>().Where(Field("Rank") == 2.5); }},
        {"bool with int", [&] { db->All<Item>().Where(Field("Visible") == 1); }},
        {"int with null", [&] { db->All<Item>().Where(Field("Rank") == nullptr); }},
        {"prefix on int", [&] { db->All<Item>().Where(Field("Rank").BeginsWith("1")); }},
        {"null test on a non-null property", [&] { db->All<Item>().Where(Field("Label").IsNull()); }},
        {"text ordering comparison", [&] { db->All<Item>().Where(Field("Name") < "b"); }},
        {"map filter", [&] { db->All<Item>().Where(Field("Styles") == "x"); }},
        {"order by map", [&] { db->All<Item>().OrderBy("Styles"); }},
        {"order by bytes", [&] { db->All<Item>().OrderBy("State"); }},
        {"order by unknown", [&] { db->All<Item>().OrderBy("Nope"); }},
    };
    for (auto& [label, fn] : cases) {
        SCOPED_TRACE(label);
        try {
            fn();
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseError::Kind::Query) << e.what();
        }
    }
}

TEST_F(DatabaseTest, ChangesOutsideATransactionAreRefused) {
    Fill();
    auto a = db->Find<Item>(ids["a"]);
    ASSERT_TRUE(a);
    // Expects the call to throw with exactly this kind; a call that goes through is reported as
    // accepted.
    auto expectRefused = [](const std::function<void()>& fn) {
        try {
            fn();
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseError::Kind::NotInTransaction) << e.what();
        }
    };
    expectRefused([&] { a->Rank = 99; });
    expectRefused([&] { a->Styles.Set("FF8800", 1); });
    expectRefused([&] { db->Add(std::make_shared<Item>()); });
    expectRefused([&] { db->Remove(a); });
    expectRefused([&] { db->RemoveAll<Item>(); });
    // A refused change must not leave its value in memory either, so the live record, its map and
    // the row count are all checked.
    EXPECT_EQ(a->Rank.Get(), 3);
    EXPECT_EQ(a->Styles.Count(), 0u);
    EXPECT_EQ(db->All<Item>().Count(), ROWS.size());

    // A plain record is free to change; its id is fixed once stored.
    auto plain = std::make_shared<Item>();
    plain->Rank = 5;
    EXPECT_EQ(plain->Rank.Get(), 5);
    try {
        // The transaction matters: outside one, the change would be refused as NotInTransaction
        // and the rule about ids would go untested.
        db->Write([&] { a->Id = ObjectId::Generate(); });
        ADD_FAILURE() << "id changed";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Constraint);
    }
}

TEST_F(DatabaseTest, RollbackRestoresTheFileAndTheLiveRecords) {
    Fill();
    auto a = db->Find<Item>(ids["a"]);
    auto b = db->Find<Item>(ids["b"]);
    auto byRank = db->All<Item>().OrderBy("Rank");
    ASSERT_EQ(Names(byRank), "h,b,d,a,c,f,g%,e");
    // Commits a map entry first, so the rollback below has an earlier value, 2, to bring back and
    // not merely an empty map.
    db->Write([&] { a->Styles.Set("FF8800", 2); });

    auto added = std::make_shared<Item>();
    added->Name = std::string("new");
    added->Rank = 7;
    // Carries the id of "c", so AddOrReplace overwrites a stored row instead of adding one; the
    // rollback has to undo that as well.
    auto replacement = std::make_shared<Item>();
    replacement->Id = ids["c"];
    replacement->Name = std::string("c2");
    EXPECT_THROW(db->Write([&] {
        a->Rank = 99;
        a->Name = std::nullopt;
        a->Styles.Set("00FF00", 1);
        a->Styles.Remove("FF8800");
        db->Add(added);
        added->Rank = 8;
        db->Remove(b);
        db->AddOrReplace(replacement);
        // By rank: c2 at 0 comes before h at 0 because it keeps the earlier place of "c", then d
        // 2, f 3, g% 4, e 5, new 8, and last the renamed "a" at 99 with its null name. The removed
        // "b" is absent.
        EXPECT_EQ(Names(byRank), "c2,h,d,f,g%,e,new,null");  // the transaction sees its own changes
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);

    // Live records as before.
    EXPECT_EQ(a->Rank.Get(), 3);
    EXPECT_EQ(a->Name.Get(), "a");
    EXPECT_EQ(a->Styles.Get(), (std::map<std::string, int32_t>{{"FF8800", 2}}));
    EXPECT_TRUE(b->IsManaged());
    EXPECT_TRUE(b->IsValid());
    // The removal is undone on the object itself: lookup returns the same pointer that the test
    // has held all along.
    EXPECT_EQ(db->Find<Item>(ids["b"]), b);
    EXPECT_FALSE(added->IsManaged());
    EXPECT_TRUE(added->IsValid());
    // The record goes back to what it was before Add, so the 8 set inside the transaction becomes
    // 7 again and the object is a plain record once more.
    EXPECT_EQ(added->Rank.Get(), 7);
    EXPECT_FALSE(replacement->IsManaged());
    EXPECT_EQ(db->Find<Item>(ids["c"])->Name.Get(), "c");
    EXPECT_EQ(Names(byRank), "h,b,d,a,c,f,g%,e");
    EXPECT_FALSE(db->IsInTransaction());

    // And the file.
    a.reset();
    b.reset();
    // Records and views from before the rollback are let go, so what follows is read from the file
    // and not from objects still in memory.
    byRank = {};
    Reopen();
    EXPECT_EQ(Names(db->All<Item>().OrderBy("Rank")), "h,b,d,a,c,f,g%,e");
    auto a2 = db->Find<Item>(ids["a"]);
    EXPECT_EQ(a2->Rank.Get(), 3);
    EXPECT_EQ(a2->Styles.Get(), (std::map<std::string, int32_t>{{"FF8800", 2}}));
    EXPECT_EQ(db->IntegrityCheck(), "ok");
}

TEST_F(DatabaseTest, InnerTransactionFailureUndoesOnlyTheInnerPart) {
    Fill();
    auto a = db->Find<Item>(ids["a"]);
    db->Write([&] {
        a->Rank = 10;
        // The catch sits inside the outer transaction: if the exception reached the outer Write,
        // that one would roll back too and there would be no partial undo to test.
        try {
            db->Write([&] {
                a->Rank = 20;
                a->Weight = 9.0;
                db->Remove(db->Find<Item>(ids["b"]));
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        // The rank returns to 10, the value when the inner transaction began, and not to the 3
        // that is committed in the file.
        EXPECT_EQ(a->Rank.Get(), 10);
        EXPECT_EQ(a->Weight.Get(), 1.5);
        // The outer transaction must remain usable after the inner failure; this change is looked
        // for again once the file is reopened.
        a->Progress = 0.75f;
    });
    a.reset();
    Reopen();
    auto a2 = db->Find<Item>(ids["a"]);
    EXPECT_EQ(a2->Rank.Get(), 10);
    EXPECT_EQ(a2->Weight.Get(), 1.5);
    EXPECT_EQ(a2->Progress.Get(), 0.75f);
    EXPECT_TRUE(db->Find<Item>(ids["b"]));
}

TEST_F(DatabaseTest, ReopeningKeepsEveryTypeOfValue) {
    auto it = std::make_shared<Item>();
    ObjectId id = it->Id.Get();
    // Quotes, a semicolon and SQL words must come back as plain text, which fails if values are
    // pasted into a statement.
    it->Name = std::string("na\"me' ; DROP TABLE Item; --");
    it->Category = std::nullopt;
    it->Label = "";
    // The smallest int32 is written as a subtraction because 2147483648 does not fit an int
    // literal.
    it->Rank = -2147483647 - 1;
    // Too large for 32 bits, so a column or conversion that narrows the value would show.
    it->CreatedAt = 1720000000123;
    it->Progress = 0.93f;
    it->Weight = 1.0 / 3.0;
    it->Visible = true;
    // Zeros inside the data catch code that treats bytes as a terminated string. The empty state
    // on the next line must come back as present but empty, not as null.
    it->Data = Bytes{0, 255, 0, 7};
    it->State = Bytes{};
    it->Styles.Set("FF8800", 1);
    it->Styles.Set("000000", 2);
    // Left untouched, so it shows that defaults are stored and read back: null for the optional
    // properties, "none" for Label and an empty map.
    auto defaults = std::make_shared<Item>();
    db->Write([&] {
        db->Add(it);
        db->Add(defaults);
    });
    ObjectId defaultsId = defaults->Id.Get();
    it.reset();
    defaults.reset();
    Reopen();

    auto back = db->Find<Item>(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name.Get(), "na\"me' ; DROP TABLE Item; --");
    EXPECT_EQ(back->Category.Get(), std::nullopt);
    EXPECT_EQ(back->Label.Get(), "");
    EXPECT_EQ(back->Rank.Get(), INT32_MIN);
    EXPECT_EQ(back->CreatedAt.Get(), 1720000000123);
    EXPECT_EQ(back->Progress.Get(), 0.93f);
    EXPECT_EQ(back->Weight.Get(), 1.0 / 3.0);
    EXPECT_TRUE(back->Visible.Get());
    EXPECT_EQ(back->Data.Get(), (Bytes{0, 255, 0, 7}));
    ASSERT_TRUE(back->State.Get().has_value());
    EXPECT_TRUE(back->State.Get()->empty());
    // The map comes back sorted by key, whatever the order in which the entries were set.
    EXPECT_EQ(back->Styles.Get(), (std::map<std::string, int32_t>{{"000000", 2}, {"FF8800", 1}}));

    auto d = db->Find<Item>(defaultsId);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Name.Get(), std::nullopt);
    EXPECT_EQ(d->Label.Get(), "none");
    EXPECT_EQ(d->State.Get(), std::nullopt);
    EXPECT_EQ(d->Styles.Count(), 0u);
    EXPECT_EQ(db->Find<Item>(ObjectId::Generate()), nullptr);
}

TEST_F(DatabaseTest, OneLiveObjectPerIdAndViewsFollowWrites) {
    Fill();
    auto visibleByRank = db->All<Item>().Where(Field("Visible") == true).OrderBy("Rank");
    ASSERT_EQ(Names(visibleByRank), "h,d,a,c,f");
    auto a = db->Find<Item>(ids["a"]);
    // Index 2 of "h,d,a,c,f" is "a", and the view, Find and First must all give the same object
    // for it.
    EXPECT_EQ(visibleByRank[2], a);
    EXPECT_EQ(db->All<Item>().Where(Field("Name") == "a").First(), a);

    db->Write([&] {
        a->Rank = 100;                             // moves to the end
        db->Remove(db->Find<Item>(ids["d"]));      // leaves
        db->Find<Item>(ids["b"])->Visible = true;  // joins
        auto copy = std::make_shared<Item>();      // replaces h through the live object
        copy->Id = ids["h"];
        copy->Name = std::string("h2");
        copy->Visible = true;
        copy->Rank = 50;
        auto managed = db->AddOrReplace(copy);
        // The live object for "h" takes over the values and is what AddOrReplace returns; the copy
        // passed in remains a separate record.
        EXPECT_EQ(managed, db->Find<Item>(ids["h"]));
        EXPECT_NE(managed, copy);
    });
    // The view was built before the changes and follows them: b has rank 1, c and f tie at 3 in
    // insertion order, h2 has 50 and a 100.
    EXPECT_EQ(Names(visibleByRank), "b,c,f,h2,a");
    EXPECT_EQ(visibleByRank.Count(), 5u);

    // Upsert of an id that is stored but not live keeps its place in insertion order.
    ObjectId fId = ids["f"];
    auto replacement = std::make_shared<Item>();
    replacement->Id = fId;
    replacement->Name = std::string("f2");
    replacement->Visible = true;
    visibleByRank = {};  // f is no longer live
    db->Write([&] { db->AddOrReplace(replacement); });
    EXPECT_EQ(Names(db->All<Item>()), "a,b,c,e,f2,g%,h2");

    try {
        // Unlike AddOrReplace, Add must not overwrite: an id that is already stored is a
        // constraint error.
        db->Write([&] {
            auto dup = std::make_shared<Item>();
            dup->Id = ids["a"];
            db->Add(dup);
        });
        ADD_FAILURE() << "duplicate id accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Constraint);
    }
}

TEST_F(DatabaseTest, RemovedRecordsAndClosedDatabasesInvalidateRecords) {
    Fill();
    auto a = db->Find<Item>(ids["a"]);
    auto b = db->Find<Item>(ids["b"]);
    db->Write([&] { db->Remove(a); });
    EXPECT_FALSE(a->IsValid());
    EXPECT_EQ(a->Name.Get(), "a");  // still readable, never a crash
    try {
        // Done inside a transaction, so the refusal can only be due to the removed record and not
        // to a missing transaction.
        db->Write([&] { a->Rank = 1; });
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Invalidated);
    }
    // Without a type argument the call is not limited to one class, and records still held, such
    // as b, become invalid.
    db->Write([&] { db->RemoveAll(); });
    EXPECT_FALSE(b->IsValid());
    EXPECT_EQ(db->All<Item>().Count(), 0u);

    auto view = db->All<Item>();
    // The view outlives the database here, and using it afterwards must throw instead of reaching
    // into a closed file.
    db.reset();
    EXPECT_THROW(view.Count(), DatabaseError);
}

TEST_F(DatabaseTest, OpeningTheSameFileTwiceSharesTheHandle) {
    // The same path with the same version gives the same pointer; asking for version 10 while the
    // file is open at 9 is refused.
    auto again = Database::Open(ConfigFor(path));
    EXPECT_EQ(again, db);
    EXPECT_THROW(Database::Open(ConfigFor(path, 10)), DatabaseError);
}

TEST_F(DatabaseTest, SchemaVersionsAreChecked) {
    Fill();
    db.reset();

    // Newer file than the build: refused, the file left alone.
    try {
        Database::Open(ConfigFor(path, 8));
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::SchemaMismatch);
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }

    // Changed classes without a version bump: refused.
    DatabaseConfig changed;
    changed.path = path;
    changed.schemaVersion = 9;
    // Registers ItemV2 under the stored name "Item", so the file and the build disagree about the
    // columns although the version is equal.
    changed.classes.push_back({"Item", [] { return std::make_shared<ItemV2>(); }});
    EXPECT_THROW(Database::Open(changed), DatabaseError);

    // A bump adds the column with its default, keeps the rows and runs the migration.
    changed.schemaVersion = 10;
    uint64_t seenOld = 0;
    // Gets the version found in the file. It assigns to stored records without calling Write,
    // which works only because the migration runs inside a transaction of its own.
    changed.migration = [&](Database& d, uint64_t oldVersion) {
        seenOld = oldVersion;
        // Three rows have rank 3 (a, c and f), and the count of rows with weight 42 below must
        // match that.
        for (const auto& r : d.All<Item>().Where(Field("Rank") == 3))
            r->Weight = 42.0;
    };
    db = Database::Open(changed);
    EXPECT_EQ(seenOld, 9u);
    // This is the version the file had before the upgrade, so it is 9 now and 10 only at the next
    // opening.
    EXPECT_EQ(db->openedFileVersion(), 9u);
    auto rows = db->All<Item>().ToList();
    ASSERT_EQ(rows.size(), ROWS.size());
    // The cast is valid because the factory registered for "Item" creates ItemV2 objects.
    auto first = std::static_pointer_cast<ItemV2>(rows[0]);
    EXPECT_EQ(first->Extra.Get(), 7);
    EXPECT_EQ(db->All<Item>().Where(Field("Weight") == 42.0).Count(), 3u);
    rows.clear();
    first.reset();
    db.reset();
    db = Database::Open(changed);
    EXPECT_EQ(db->openedFileVersion(), 10u);
}

TEST_F(DatabaseTest, NotADatabaseIsAClearError) {
    db.reset();
    std::string bad = dir.File("bad.db");
    // The file is long enough not to pass for a new or cut-off one, but its content is no database
    // at all.
    std::ofstream(bad) << std::string(8192, 'x');
    try {
        Database::Open(ConfigFor(bad));
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Open) << e.what();
    }
}

TEST_F(DatabaseTest, UseFromAnotherThreadIsRefused) {
    Fill();
    // Starts with a kind the final check would reject, so a call that is wrongly accepted fails
    // the test.
    DatabaseError::Kind kind = DatabaseError::Kind::Open;
    // The exception is caught within the thread, since one that leaves a thread function ends the
    // process. The join before the check makes reading kind free of a race.
    std::thread([&] {
        try {
            db->All<Item>().Count();
        } catch (const DatabaseError& e) {
            kind = e.kind();
        }
    }).join();
    EXPECT_EQ(kind, DatabaseError::Kind::WrongThread);
}

TEST_F(DatabaseTest, WriteAsyncRunsAtOnceOrAfterTheOpenTransaction) {
    std::vector<std::string> order;
    Task<void> inner;
    db->Write([&] {
        // With a transaction open the body is only queued, so the task is still pending on return.
        // It runs once the outer write has committed and therefore counts the item added after it
        // was queued.
        inner = db->WriteAsync([&] {
            order.push_back("queued");
            EXPECT_EQ(db->All<Item>().Count(), 1u);  // sees the committed outer write
        });
        EXPECT_FALSE(inner.IsCompleted());
        db->Add(std::make_shared<Item>());
        order.push_back("outer");
    });
    // Nothing has been stepped in between: the queued write had finished by the time the outer
    // Write returned.
    EXPECT_TRUE(inner.IsCompleted());
    EXPECT_FALSE(inner.IsFaulted());
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "queued"}));

    // No transaction is open, so the body runs before WriteAsync returns. Its exception is kept in
    // the task and not thrown here, and its added item is undone, which leaves the count at 1.
    auto failing = db->WriteAsync([&] {
        db->Add(std::make_shared<Item>());
        throw std::runtime_error("no");
    });
    ASSERT_TRUE(failing.IsCompleted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
    EXPECT_EQ(db->All<Item>().Count(), 1u);
}

TEST_F(DatabaseTest, ChangeListenersHearCommittedRowsOnly) {
    Fill();
    std::vector<size_t> heard;
    // Called once per outermost commit with the number of rows changed, so the vector records both
    // how often and how much.
    int id = db->AddChangeListener([&](size_t rows) { heard.push_back(rows); });
    auto a = db->Find<Item>(ids["a"]);
    db->Write([&] {
        a->Rank = 50;
        a->Weight = 2.0;  // one row, however many properties
        db->Add(std::make_shared<Item>());
    });
    db->Write([] {});  // nothing changed: nothing heard
    EXPECT_THROW(db->Write([&] {
        a->Rank = 60;
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    db->Write([&] {
        db->Write([&] { a->Rank = 70; });  // an inner commit is part of the outer one
        db->Remove(db->Find<Item>(ids["b"]));
    });
    // The first 2 is "a" plus the new item, the second is "a" from the inner transaction plus the
    // removed "b". The empty and the failed writes add no entry.
    EXPECT_EQ(heard, (std::vector<size_t>{2, 2}));
    db->RemoveChangeListener(id);
    db->Write([&] { a->Rank = 80; });
    EXPECT_EQ(heard.size(), 2u);
}

// A full disk: the failing save is an error, its changes are undone, earlier saves stay.
TEST_F(DatabaseTest, AFullDiskFailsTheWriteAndKeepsEarlierSaves) {
    db.reset();
    auto config = ConfigFor(path);
    // 96 KiB is 98304 bytes, so at most 12 blobs of 8000 bytes could fit and the 100 attempts
    // below are sure to reach the limit.
    config.maxFileBytes = 96 * 1024;
    db = Database::Open(config);
    auto progress = std::make_shared<Item>();
    db->Write([&] { db->Add(progress); });
    int saved = 0;
    std::shared_ptr<Item> failed;
    for (int i = 0; i < 100 && !failed; ++i) {
        auto big = std::make_shared<Item>();
        big->Data = Bytes(8000, static_cast<uint8_t>(i));
        try {
            db->Write([&] {
                // The rank and the new row share a transaction, so when the row does not fit the
                // rank must fall back to the number of the last good save.
                progress->Rank = i + 1;
                db->Add(big);
            });
            saved = i + 1;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseError::Kind::Storage) << e.what();
            failed = big;
        }
    }
    ASSERT_TRUE(failed) << "the cap never filled";
    EXPECT_GT(saved, 0);
    EXPECT_FALSE(failed->IsManaged());
    // The live record is checked here, and after the reopening the stored one: both must name the
    // last save that succeeded.
    EXPECT_EQ(progress->Rank.Get(), saved);
    ObjectId progressId = progress->Id.Get();
    progress.reset();
    failed.reset();
    // Opens with the plain configuration, which sets no size limit.
    Reopen();
    EXPECT_EQ(db->IntegrityCheck(), "ok");
    EXPECT_EQ(db->Find<Item>(progressId)->Rank.Get(), saved);
    // One row for each successful save, plus the progress record itself.
    EXPECT_EQ(db->All<Item>().Count(), static_cast<size_t>(saved) + 1);
}

TEST(DatabaseOpenAsync, CompletesOnTheMainThreadBeforeAnyQuery) {
    TempDir dir;
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    // Runs frames until the task completes, for at most 5000 rounds of at least 1 ms, so an
    // opening that never finishes fails the assertion instead of hanging.
    auto step = [&](const auto& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    auto opening = Database::OpenAsync(ConfigFor(dir.File("async.db")));
    step(opening);
    ASSERT_TRUE(opening.IsCompleted());
    auto db = opening.Result();
    db->Write([&] { db->Add(std::make_shared<Item>()); });
    EXPECT_EQ(db->All<Item>().Count(), 1u);
    // A second async open of the same file hands back the same handle at once.
    auto again = Database::OpenAsync(ConfigFor(dir.File("async.db")));
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), db);

    std::string bad = dir.File("bad.db");
    std::ofstream(bad) << std::string(8192, 'x');
    // A background failure is not thrown by OpenAsync; it appears when the result is asked for.
    auto failing = Database::OpenAsync(ConfigFor(bad));
    step(failing);
    ASSERT_TRUE(failing.IsCompleted());
    EXPECT_THROW(failing.Result(), DatabaseError);
    engine.DestroyAll();
}

// A writer killed with SIGKILL at a random moment leaves the file at its last commit: every
// transaction adds BATCH items numbered after the counter and bumps the counter, so the
// counter and the items agree exactly after any crash.
TEST(DatabaseCrash, KilledWriterLeavesTheLastCommit) {
    constexpr int BATCH = 40;
    TempDir dir;
    std::string path = dir.File("crash.db");
    std::mt19937 rng(std::random_device{}());
    // The rounds share one file, so the second and third writers start from what a killed one left
    // behind.
    for (int round = 0; round < 3; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        // The parent's handle from the previous round is local to the loop body and already gone,
        // so no open database is carried across the fork.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            try {
                auto db = Database::Open(ConfigFor(path));
                std::shared_ptr<Counter> counter = db->All<Counter>().First();
                // Only the first round finds no counter. Its creation is a commit of its own, and
                // a counter of zero with no items still satisfies the rule.
                if (!counter)
                    db->Write([&] { counter = db->Add(std::make_shared<Counter>()); });
                bool told = false;
                for (;;) {
                    db->Write([&] {
                        int next = counter->Value + 1;
                        for (int i = 0; i < BATCH; ++i) {
                            auto it = std::make_shared<Item>();
                            it->Rank = next;
                            it->Data = Bytes(200, static_cast<uint8_t>(i));
                            db->Add(it);
                        }
                        // Written in the same transaction as the items, which is what makes the
                        // two comparable after a kill.
                        counter->Value = next;
                    });
                    // The byte is sent once, after a whole batch has been committed, so the parent
                    // can count on a value above zero however soon it kills the child.
                    if (!told) {
                        char c = 1;
                        (void)!::write(pipeFd[1], &c, 1);
                        told = true;
                    }
                }
            } catch (const std::exception& e) {
                // The child leaves through _exit, so it neither carries on as a second test run
                // nor runs the TempDir destructor, which would delete the directory under the
                // parent.
                std::fprintf(stderr, "writer failed: %s\n", e.what());
                ::_exit(3);
            }
        }
        ::close(pipeFd[1]);
        char c = 0;
        // The parent has closed its own write end, so if the child dies before its first commit
        // the read returns 0 instead of blocking.
        ASSERT_EQ(::read(pipeFd[0], &c, 1), 1) << "the writer never committed";
        ::close(pipeFd[0]);
        // A wait of 20 to 169 ms lets the kill fall at varying points of a transaction.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 150));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only death by signal counts; a writer that failed by itself exits with status 3 and
        // would make the round meaningless.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own: " << status;

        auto db = Database::Open(ConfigFor(path));
        EXPECT_EQ(db->IntegrityCheck(), "ok");
        auto counter = db->All<Counter>().First();
        ASSERT_TRUE(counter);
        int n = counter->Value;
        EXPECT_GT(n, 0);
        // With a counter of 3 there must be exactly 120 items. The two checks after it require the
        // newest batch to be complete and no row of an unfinished next batch to be visible.
        EXPECT_EQ(db->All<Item>().Count(), static_cast<size_t>(n) * BATCH);
        EXPECT_EQ(db->All<Item>().Where(Field("Rank") == n).Count(), static_cast<size_t>(BATCH));
        EXPECT_EQ(db->All<Item>().Where(Field("Rank") > n).Count(), 0u);
    }
}

}  // namespace
