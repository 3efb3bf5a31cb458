// Object database: bulk insert, a filtered ordered query, and single-record write transactions
// under both synchronous modes (the numbers behind the default in Database.h).
#include "engine/storage/Database.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <random>

namespace {

using namespace glint;
namespace fs = std::filesystem;

// Shaped like the picture record: 31 properties besides the id.
class BenchPic : public Record {
public:
    static constexpr const char* CLASS_NAME = "BenchPic";
    // Each property receives its record and the name it is stored under. The queries below use the
    // same strings, so a rename here has to be carried into their Field calls.
    OptionalTextProperty Name{this, "Name"};
    OptionalTextProperty Category{this, "Category"};
    OptionalTextProperty ImageUri{this, "ImageUri"};
    Int32Property Width{this, "Width"};
    Int32Property Height{this, "Height"};
    BoolProperty Visible{this, "Visible"};
    OptionalBytesProperty IndexBytes{this, "IndexBytes"};
    BoolProperty IsComplete{this, "IsComplete"};
    BoolProperty IsNew{this, "IsNew"};
    Int32Property Random{this, "Random"};
    Int32Property AccessFlag{this, "AccessFlag"};
    OptionalTextProperty SnapshotPath{this, "SnapshotPath"};
    OptionalTextProperty PeelIndexes{this, "PeelIndexes"};
    Int64Property CreatedAt{this, "CreatedAt"};
    Int64Property UpdatedAt{this, "UpdatedAt"};
    FloatProperty Progress{this, "Progress"};
    BoolProperty ShowAtGallery{this, "ShowAtGallery"};
    Int32Property GalleryBg{this, "GalleryBg"};
    Int32Property GalleryFrame{this, "GalleryFrame"};
    OptionalBytesProperty Steps{this, "Steps"};
    BoolProperty IsPhoto{this, "IsPhoto"};
    BoolProperty IsBonus{this, "IsBonus"};
    BoolProperty IsTheme{this, "IsTheme"};
    Int32Property TotalCount{this, "TotalCount"};
    Int32Property CompleteCount{this, "CompleteCount"};
    Int32Property AlbumPrice{this, "AlbumPrice"};
    OptionalTextProperty PreviewUri{this, "PreviewUri"};
    BoolProperty IsStitch{this, "IsStitch"};
    Int32Property RewardCount{this, "RewardCount"};
    OptionalBytesProperty ErrorSnapshot{this, "ErrorSnapshot"};
    BoolProperty IsTetris{this, "IsTetris"};
};

// MakePic picks an entry by i % 9, so that divisor has to follow the length of this list.
const char* CATEGORIES[] = {"daily", "animal", "people", "nature", "fun", "fashion", "food", "festival", "theme_cat"};

std::string TempFile(const char* tag) {
    // The counter separates files within one process, the process id those of processes running
    // side by side.
    static int n = 0;
    fs::path p = fs::temp_directory_path() /
                 ("glint_bench_" + std::to_string(::getpid()) + "_" + tag + "_" + std::to_string(n++) + ".db");
    return p.string();
}

void RemoveDb(const std::string& path) {
    std::error_code ec;
    // In write-ahead mode SQLite keeps -wal and -shm files next to the database. The caller closes
    // the database first, and files that do not exist are passed over.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix, ec);
}

DatabaseConfig Config(const std::string& path, SyncMode mode = SyncMode::Normal) {
    DatabaseConfig c;
    c.path = path;
    c.schemaVersion = 9;
    c.synchronous = mode;
    c.Add<BenchPic>();
    return c;
}

// Apart from Random, every value follows from i, so the share of records a filter matches is the
// same on each run.
std::shared_ptr<BenchPic> MakePic(int i, std::mt19937& rng) {
    auto p = std::make_shared<BenchPic>();
    p->Name = "pic_" + std::to_string(i);
    p->Category = std::string(CATEGORIES[i % 9]);
    p->ImageUri = "Assets/ImageAssets/" + std::string(CATEGORIES[i % 9]) + "/pic_" + std::to_string(i) + ".png";
    p->Width = 40 + i % 60;
    p->Height = 40 + i % 60;
    p->Visible = i % 3 != 0;
    p->Random = static_cast<int32_t>(rng() % 6000);
    // The integer division gives four neighbouring records the same time (4 to 7 all get +1000),
    // so ordering by CreatedAt meets ties.
    p->CreatedAt = 1700000000000 + (i / 4) * 1000;
    p->UpdatedAt = p->CreatedAt;
    p->IsPhoto = i % 5 == 0;
    return p;
}

void Fill(Database& db, int n) {
    std::mt19937 rng(7);
    // One transaction around all inserts. One per record would pay for a commit each time and make
    // the setup far slower.
    db.Write([&] {
        for (int i = 0; i < n; ++i)
            db.Add(MakePic(i, rng));
    });
}

void BM_DbInsert10000InOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        // Opening the file and making the records is setup; only the write transaction, its commit
        // included, is timed.
        state.PauseTiming();
        std::string path = TempFile("insert");
        auto db = Database::Open(Config(path));
        std::mt19937 rng(7);
        std::vector<std::shared_ptr<BenchPic>> pics;
        pics.reserve(10000);
        for (int i = 0; i < 10000; ++i)
            pics.push_back(MakePic(i, rng));
        state.ResumeTiming();
        db->Write([&] {
            for (auto& p : pics)
                db->Add(p);
        });
        state.PauseTiming();
        // Records are released before the database they were added to, and the database is closed
        // before its files are deleted.
        pics.clear();
        db.reset();
        RemoveDb(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DbInsert10000InOneTransaction)->Unit(benchmark::kMillisecond);

// A catalogue list: visible pixel pictures of one category, newest first, read in full. A new
// view each time, so every iteration runs the SQL and builds the records.
void BM_DbFilteredOrderedQuery(benchmark::State& state) {
    std::string path = TempFile("query");
    auto db = Database::Open(Config(path));
    Fill(*db, 10000);
    // Holds the size of the last result. With 10,000 records it is 889: 1,111 have i % 9 == 1
    // (animal), all of them visible, and 222 of those are photos because i is divisible by 5. The
    // theme condition removes none, but the query still has to evaluate it.
    size_t found = 0;
    for (auto _ : state) {
        auto view = db->All<BenchPic>()
                        .Where(Field("IsPhoto") == false && Field("Visible") == true && Field("Category") == "animal" &&
                               !Field("Category").BeginsWith("theme"))
                        .OrderByDescending("CreatedAt");
        found = view.ToList().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = static_cast<double>(found);
    // Closed before its files are removed.
    db.reset();
    RemoveDb(path);
}
BENCHMARK(BM_DbFilteredOrderedQuery)->Unit(benchmark::kMicrosecond);

// The save of a mode: one record changed in one write transaction. Arg 0: NORMAL, 1: FULL.
void BM_DbWriteOneRecord(benchmark::State& state) {
    // Only the synchronous mode differs between the two runs; file contents and the written record
    // are the same, so the gap in time is the price of FULL.
    SyncMode mode = state.range(0) ? SyncMode::Full : SyncMode::Normal;
    std::string path = TempFile(state.range(0) ? "full" : "normal");
    auto db = Database::Open(Config(path, mode));
    Fill(*db, 10000);
    // Looked up once and held across the loop, so the query is not part of the write being timed.
    auto pic = db->All<BenchPic>().Where(Field("Name") == "pic_500").First();
    float p = 0;
    for (auto _ : state) {
        db->Write([&] {
            // The value moves on every round, so no transaction writes back what is already
            // stored.
            p += 0.001f;
            pic->Progress = p;
            pic->UpdatedAt = pic->UpdatedAt + 1;
        });
    }
    state.SetLabel(state.range(0) ? "synchronous=FULL" : "synchronous=NORMAL");
    // The record goes before its database, and the database before its files.
    pic.reset();
    db.reset();
    RemoveDb(path);
}
BENCHMARK(BM_DbWriteOneRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
