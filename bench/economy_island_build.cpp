// Build frames of a long hold on the island builder's rules with the preference store on disk:
// from 6 s on every second frame stores the invested count and debits the wallet, which writes
// the whole store. The store holds the keys of a well-played profile.
#include "data/UserAgent.h"
#include "economy/IslandBuildRules.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

using namespace glint;
using namespace glintwork;

namespace {

struct BuildScene {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Preferences> prefs;
    PrefsIslandProgressStore store;
    std::unique_ptr<IslandBuildRules> rules;
    float now = 0.f;

    BuildScene() {
        dir = std::filesystem::temp_directory_path() / ("glint-bench-island-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine = std::make_unique<Engine>();
        engine->UseFakeClock(1 / 60.0);
        prefs = std::make_unique<Preferences>((dir / "prefs.json").string());
        engine->SetPreferences(prefs.get());
        for (int i = 0; i < 400; ++i)
            prefs->SetString("picture_progress_" + std::to_string(i), std::string(48, 'a' + i % 26));
        GameObject::Create("Profile")->AddComponent<UserAgent>();
        engine->Run(1);
        UserAgent::instance->AddDiamonds(1000000000, "bench");
        rules = std::make_unique<IslandBuildRules>(store);
        rules->Load();
        Open();
    }
    ~BuildScene() {
        rules.reset();
        engine->DestroyAll();
        engine.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Open() {
        IslandBuildView view;
        view.costs = {1000000000};
        rules->Open(view);
        rules->Arm();
        // Past the first hold's wait and into the fastest schedule.
        for (int i = 0; i < 200 && rules->buildTotalTime() <= IslandBuildRules::SECOND_ACCELERATION_S; ++i)
            rules->OnFrame(true, 0.7f, now += 0.7f);
    }
};

void BM_IslandBuildFrameHeld(benchmark::State& state) {
    BuildScene scene;
    int saves = 0;
    for (auto _ : state) {
        auto r = scene.rules->OnFrame(true, 1 / 60.f, scene.now += 1 / 60.f);
        saves += r.saved;
        if (!scene.rules->isStartBuild())
            scene.Open();
    }
    state.counters["saves/frame"] = benchmark::Counter(saves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IslandBuildFrameHeld)->Unit(benchmark::kMillisecond);

}  // namespace
