// The home page's catalogue queries over a catalogue of 5,000 pictures in a real SQLite file:
// the category lists it binds (count and the first screen of cells), the works tab, the news
// and the continue tip, each read afresh as when the page is shown.
#include "data/AppPaths.h"
#include "data/Dao.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <random>

using namespace glintwork;
namespace fs = std::filesystem;

namespace {

constexpr int PICTURES = 5000;
constexpr int FIRST_SCREEN = 24;

// Owns everything the queries need: a temporary data folder, an engine, preferences and a root
// object carrying the Dao. The constructor fills the catalogue, and the destructor removes the
// folder again.
class Catalogue {
public:
    Catalogue() {
        // The process id keeps simultaneous runs apart; remove_all clears what an earlier process
        // with the same id may have left behind.
        dir_ = fs::temp_directory_path() / ("glint-bench-data-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        AppPaths::SetDataFolder(dir_.string());
        engine_.UseFakeClock(1 / 60.0);
        engine_.SetPreferences(&prefs_);
        root_ = glint::GameObject::Create("Services");
        dao = root_->AddComponent<Dao>();
        dao->Init(true);
        Seed();
    }
    ~Catalogue() {
        // The Dao goes before the folder that holds its data is deleted.
        glint::GameObject::DestroyImmediate(root_);
        fs::remove_all(dir_);
    }
    Dao* dao = nullptr;

private:
    void Seed() {
        const char* categories[] = {"daily", "animal", "people", "nature", "fun", "fashion", "food", "festival"};
        // The fixed seed gives the same Random values on every run, so figures stay comparable.
        std::mt19937 rng(7);
        std::vector<std::shared_ptr<Pic>> pics;
        for (int i = 0; i < PICTURES; ++i) {
            auto p = std::make_shared<Pic>();
            p->Name = "pic_" + std::to_string(i);
            // In each block of 50, one row is an album, nine are album pictures and 40 are
            // ordinary. For example, 100 is an album, 105 to 145 in steps of five fall in
            // theme_a2, and 101 goes to categories[5], "fashion".
            bool album = i % 50 == 0;
            bool albumPic = !album && i % 5 == 0;
            p->Category = std::string(albumPic ? "theme_a" + std::to_string(i / 50) : categories[i % 8]);
            p->IsTheme = album;
            p->Width = p->Height = 40 + i % 60;
            p->Visible = i % 7 != 0;
            p->Random = static_cast<int>(rng() % 6000);
            p->CreatedAt = p->UpdatedAt = 1700000000000LL - i * 100;
            p->ImageUri = "Assets/ImageAssets/daily/pic_" + std::to_string(i) + ".png";
            // Matches 1, 41, 81 and so on up to 4961. Creation times fall by 100 per index, so the
            // extra 1000 gives picture 41 the same UpdatedAt as picture 31.
            if (i % 40 == 1) {  // a few hundred started works
                p->IndexBytes = glint::Bytes(600, 255);
                p->Progress = 0.4f;
                p->UpdatedAt = p->CreatedAt() + 1000;
            }
            p->IsNew = i < 6;
            pics.push_back(p);
        }
        dao->Insert(pics);
    }
    fs::path dir_;
    glint::Engine engine_;
    glint::Preferences prefs_;
    glint::GameObject* root_ = nullptr;
};

// Built on the first call and kept until the process exits, so the benchmarks share one catalogue
// and changes saved by one remain for the next.
Catalogue& Shared() {
    static Catalogue c;
    return c;
}

// Reads at most FIRST_SCREEN rows, fewer when the list is shorter, and returns 0 for an empty one.
// Adding the widths makes the result depend on each row read.
size_t ReadFirstScreen(const glint::Results<Pic>& r) {
    size_t n = r.Count();
    size_t touched = 0;
    for (size_t i = 0; i < n && i < FIRST_SCREEN; ++i)
        touched += r[i]->Width();
    return n + touched;
}

void BM_HomePageQueries(benchmark::State& state) {
    Dao& dao = *Shared().dao;
    auto categories = dao.GetCategories(false);
    for (auto _ : state) {
        size_t sum = 0;
        for (const auto& c : categories)
            sum += ReadFirstScreen(dao.FindAllByCategory(c, false));
        sum += ReadFirstScreen(dao.GetMyThemes());
        sum += dao.GetNews().size();
        sum += dao.FindWorkToContinue() ? 1 : 0;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HomePageQueries)->Unit(benchmark::kMillisecond);

void BM_WorksTab(benchmark::State& state) {
    Dao& dao = *Shared().dao;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFirstScreen(dao.GetMyWorks()));
}
BENCHMARK(BM_WorksTab)->Unit(benchmark::kMicrosecond);

// A held view after a save of one picture: it must read the catalogue again.
void BM_CategoryViewAfterASave(benchmark::State& state) {
    Dao& dao = *Shared().dao;
    auto view = dao.FindAllByCategory("animal", false);
    auto pic = view[0];
    float p = 0;
    for (auto _ : state) {
        // Progress differs on each pass, so there is a new value to save. The save is inside the
        // timed loop, so the figure covers the write as well as the reread.
        pic->Update([&] { pic->Progress = p += 0.0001f; });
        benchmark::DoNotOptimize(ReadFirstScreen(view));
    }
}
BENCHMARK(BM_CategoryViewAfterASave)->Unit(benchmark::kMicrosecond);

}  // namespace
