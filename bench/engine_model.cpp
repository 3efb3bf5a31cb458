// Loading an island-sized model: parsing a text of about 20,000 coloured vertices (a base of 3,249
// and ten parts of 1,681, each part with its start and end points), and building its object tree.
#include "engine/core/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/Shader.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

using namespace glint;

namespace {

// A grid of (n + 1)^2 vertices over a unit square with per-vertex colours, as a tool writes it.
std::string GridMesh(int n, float hue) {
    // The arrays grow in the same pass, so entry k of each belongs to the same vertex. Vertices go
    // row by row: (x, y) has index y * (n + 1) + x, which the triangle loop below relies on.
    std::string pos, nrm, col, tri;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // The loops include n, so both coordinates reach exactly 1 at the far edge. n must be
            // above zero.
            const float fx = float(x) / n, fy = float(y) / n;
            pos += fmt::format("{}{:.5f},{:.5f},{:.5f}", pos.empty() ? "" : ",", fx, fy, 0.1f * fx * fy);
            nrm += fmt::format("{}0.00000,0.00000,-1.00000", nrm.empty() ? "" : ",");
            col += fmt::format("{}{:.4f},{:.4f},{:.4f},1", col.empty() ? "" : ",", hue, fx, fy);
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // With n = 40 the first cell has a = 0, b = 1, c = 41, d = 42, giving triangles 0,1,42
            // and 0,42,41, which share the diagonal from a to d.
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            tri += fmt::format("{}{},{},{},{},{},{}", tri.empty() ? "" : ",", a, b, d, a, d, c);
        }
    return fmt::format(R"({{"positions":[{}],"normals":[{}],"colors":[{}],"triangles":[{}]}})", pos, nrm, col, tri);
}

std::string IslandText() {
    std::string parts;
    // Part names count from 0 but their markers from 1, so Part0 holds startpoint-1 and
    // endpoint-1. The x positions run from -2 to 1.6 in steps of 0.4.
    for (int c = 0; c < 10; ++c)
        parts += fmt::format(
            R"({}{{"name":"Part{}","position":[{},0,0],"mesh":{},"children":[{{"name":"startpoint-{}"}},{{"name":"endpoint-{}","position":[0,1,0]}}]}})",
            c ? "," : "", c, c * 0.4f - 2.f, GridMesh(40, c / 10.f), c + 1, c + 1);
    return fmt::format(R"({{"model":1,"root":{{"name":"Island3","children":[{{"name":"Base","mesh":{}}},)"
                       R"({{"name":"Model","children":[{}]}}]}}}})",
                       GridMesh(56, 0.5f), parts);
}

const std::string& Text() {
    // Built on the first call and then kept, so both benchmarks parse identical bytes.
    static const std::string text = IslandText();
    return text;
}

void BM_ModelParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ModelTemplate::Parse(Text(), "island_3.json"));
    // A separate parse after the loop supplies the vertex count, so reading it adds nothing to the
    // measured time.
    auto tpl = ModelTemplate::Parse(Text());
    state.counters["vertices"] = double(tpl->VertexCount());
    state.SetBytesProcessed(int64_t(state.iterations() * Text().size()));
}
BENCHMARK(BM_ModelParse)->Unit(benchmark::kMillisecond);

void BM_ModelInstantiate(benchmark::State& state) {
    Engine engine;
    auto tpl = ModelTemplate::Parse(Text());
    auto shader = Shader::FromSource("bench_model", "", "");
    for (auto _ : state) {
        GameObject* root = tpl->Instantiate(nullptr, shader);
        benchmark::DoNotOptimize(root);
        // Destroying the tree is kept out of the time, yet it must happen in each iteration, or
        // the scene would grow by a whole island every round.
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(tpl->NodeCount());
}
BENCHMARK(BM_ModelInstantiate)->Unit(benchmark::kMicrosecond);

}  // namespace
