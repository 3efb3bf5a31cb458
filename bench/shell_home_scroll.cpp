// The home page scrolled over the shipped catalogue (seeded as on a first start, thumbnails read
// from the assets folder): one frame per iteration, the list moved 24 units a frame from the top
// to the end and back to the top. Reports the mean frame (the benchmark's time), the worst frame
// and the binds per frame (rows and picture cells). No GL: layout, binds and the draw list.
#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "data/AppPaths.h"
#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "shell/CellImage.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/ItemHome.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/input/Screen.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace glintwork;
namespace fs = std::filesystem;

namespace {

class HomeWorld {
public:
    HomeWorld() {
        // The process id keeps runs at the same time apart. Clearing the folder first drops
        // leftovers of an earlier process with the same id, so the catalogue is seeded from
        // nothing.
        dir_ = fs::temp_directory_path() / ("glint-bench-home-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Set before the services are created, so that data they place by AppPaths goes to the
        // scratch folder.
        AppPaths::SetDataFolder(dir_.string());
        engine.UseFakeClock(1 / 60.0);
        prefs_ = std::make_unique<glint::Preferences>((dir_ / "prefs.json").string());
        // The engine receives a bare pointer; prefs_ keeps ownership.
        engine.SetPreferences(prefs_.get());
        prefs_->SetInt("showTutorial", 0);
        glint::Screen::SetSize(540, 960);
        services_ = glint::GameObject::Create("Services");
        dao = services_->AddComponent<Dao>();
        services_->AddComponent<UserAgent>();
        services_->AddComponent<Coroutines>();
        dao->Init(true);
        catalogue::LoadTexts(*dao);
        auto started = StartCatalogue(*dao, "");
        // The seeding advances as the engine steps, so it is pumped here, for at most 600 steps or
        // ten seconds of fake time.
        for (int i = 0; i < 600 && !started.IsCompleted(); ++i)
            engine.Step();
        // Completion is tested first, so Result is not read from an unfinished task.
        if (!started.IsCompleted() || !started.Result().ok)
            throw std::runtime_error("the catalogue could not be seeded");
        AssetLoadManager::UseDefaultSources();
        canvas_ = glint::CreateUIObject("Canvas");
        auto* canvas = canvas_->AddComponent<glint::Canvas>();
        // The screen is exactly half the reference in both directions, so the scale is 0.5
        // whichever side is matched, and 24 units of scrolling are 12 pixels.
        canvas->referenceResolution = {1080.f, 1920.f};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        page = BuildHomePage(canvas_);
        page.root->SetActive(true);
        // Half a second of fake time for the page to settle, so that its first layout and binds
        // stay out of the measurement.
        for (int i = 0; i < 30; ++i)
            engine.Step();
    }
    ~HomeWorld() {
        // The page's objects go before the services, so nothing on the canvas outlives the
        // services it may use.
        glint::GameObject::DestroyImmediate(canvas_);
        glint::GameObject::DestroyImmediate(services_);
        AssetLoadManager::ClearCache();
        engine.DestroyAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Adds the outer list's row binds to the cell binds of each row list. The totals only
    // accumulate, so a caller needs the difference of two readings. Inactive rows are included, or
    // a row being hidden would lower the total.
    long long Binds() const {
        long long n = page.scene->homeContainer->bindCount();
        for (auto* row : page.scene->homeContainer->gameObject()->GetComponentsInChildren<RowListView>(true))
            n += row->bindCount();
        return n;
    }

    glint::Engine engine;
    // Built from the engine, so it must stay declared after it: members are initialised in
    // declaration order.
    glint::UISystem ui{engine};
    Dao* dao = nullptr;
    HomePage page;

private:
    fs::path dir_;
    std::unique_ptr<glint::Preferences> prefs_;
    glint::GameObject* services_ = nullptr;
    glint::GameObject* canvas_ = nullptr;
};

void BM_HomePageScroll(benchmark::State& state) {
    HomeWorld w;
    auto* list = w.page.scene->homeContainer;
    // A list shorter than its viewport has nothing to scroll; the floor of zero then keeps y at 0.
    const float range = std::max(0.f, list->content->rect().height - list->viewRect()->rect().height);
    float y = 0;
    double worst = 0;
    long long frames = 0;
    const long long binds0 = w.Binds();
    for (auto _ : state) {
        // A step that would pass the end jumps to the top instead. With a range of 100, y goes 0,
        // 24, 48, 72, 96, then back to 0, so the last stop can fall short of the end by less than
        // one step.
        y = y + 24 > range ? 0 : y + 24;
        list->content->SetAnchoredPosition({0, y});
        // The benchmark reports only a mean, so each frame is also timed by hand to find the
        // worst.
        const auto t0 = std::chrono::steady_clock::now();
        w.engine.Step();
        benchmark::DoNotOptimize(w.ui.BuildDrawList().vertices.size());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        ++frames;
    }
    state.counters["worst_ms"] = worst;
    // Subtracting the count from before the loop leaves out the binds of setting up the page.
    state.counters["binds_per_frame"] = frames ? double(w.Binds() - binds0) / double(frames) : 0.0;
    state.counters["rows"] = w.page.scene->GetItemCount();
    state.counters["range_units"] = range;
}
// The fixed count makes each repetition scroll the same 14,400 units, so worst frames are
// comparable. Each repetition builds a new HomeWorld.
BENCHMARK(BM_HomePageScroll)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3);

}  // namespace
