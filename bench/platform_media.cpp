// Media stand-ins: the share-video encoder and the photo-import colour quantiser.
#include "engine/platform/ColorQuantizer.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/Mp4Encoder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// A scratch folder, removed at exit.
struct ScratchDir {
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glint-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer. On failure path stays empty and the destructor removes nothing.
        if (char* p = mkdtemp(tmpl.data()))
            path = p;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::string BenchDir() {
    // Created at the first call and shared by the benchmarks here. Static destruction removes it
    // with whatever they wrote.
    static ScratchDir dir;
    return dir.path;
}

// A picture with flat areas (like a pixel-art work) or a noisy photo.
glint::ImageRgba MakeImage(int w, int h, bool photo) {
    glint::ImageRgba img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    // The fixed seed gives the same noise on every run, so timings compare like with like.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-20, 20);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
            // The flat variant has bands 10 pixels wide: x = 25 gives 2 * 60 = 120. With 5 red, 4
            // green and 3 blue levels it can hold at most 60 colours; the photo variant is a
            // gradient with up to 20 of noise either way.
            int r = photo ? x * 255 / w + noise(rng) : ((x / 10) % 5) * 60;
            int g = photo ? y * 255 / h + noise(rng) : ((y / 10) % 4) * 80;
            int b = photo ? (x + y) * 127 / (w + h) + 64 + noise(rng) : ((x + y) / 20 % 3) * 120;
            // Noise can take a channel to -20 or past 255. Without the clamp the cast would wrap,
            // turning -20 into 236.
            p[0] = uint8_t(std::clamp(r, 0, 255));
            p[1] = uint8_t(std::clamp(g, 0, 255));
            p[2] = uint8_t(std::clamp(b, 0, 255));
            p[3] = 255;
        }
    return img;
}

void BM_EncodeShareVideo720(benchmark::State& state) {
    const int size = 720, frames = 60;
    // RGB565, as the share recorder hands frames over.
    std::vector<std::vector<uint8_t>> input(4, std::vector<uint8_t>(size_t(size) * size * 2));
    // The cast keeps the low 8 bits, and the f * 13 term shifts the pattern so that the four
    // buffers differ.
    for (size_t f = 0; f < input.size(); ++f)
        for (size_t i = 0; i < input[f].size(); ++i)
            input[f][i] = uint8_t(i * 7 + f * 13);
    std::string path = BenchDir() + "/bench.mp4";
    for (auto _ : state) {
        // A new encoder each round, so setup and finishing count towards the time as well as the
        // frames.
        glint::Mp4Encoder enc;
        enc.Init(size, size, 20, glint::Mp4Encoder::COLOR_RGB565, path);
        enc.Start();
        // Cycling through four prepared buffers makes each frame differ from the one before it
        // (frame 5 takes buffer 1) without generating pixels inside the timed loop.
        for (int i = 0; i < frames; ++i)
            enc.Frame(input[size_t(i) % input.size()].data());
        if (!enc.End())
            state.SkipWithError("encoding failed");
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_EncodeShareVideo720)->Unit(benchmark::kMillisecond);

void BM_Quantize16(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const bool photo = state.range(1) != 0;
    // The side is part of the name, so the 100 and 512 runs keep separate files in the shared
    // folder.
    std::string src = BenchDir() + "/q_in_" + std::to_string(side) + ".png";
    std::string dst = BenchDir() + "/q_out_" + std::to_string(side) + ".png";
    // The input is written once, before the loop, so making and saving it is not timed.
    glint::SavePng(src, MakeImage(side, side, photo));
    glint::ColorQuantizer q;
    for (auto _ : state) {
        if (!q.Quantize(src, dst, 16).ok)
            state.SkipWithError("pngquant failed");
    }
}
BENCHMARK(BM_Quantize16)->Args({100, 0})->Args({512, 1})->Unit(benchmark::kMillisecond);

}  // namespace
