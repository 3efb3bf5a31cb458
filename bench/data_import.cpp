// A 12-megapixel photo imported end to end: loaded and shrunk to 1024 a side, cropped 1:1,
// scaled to 100 x 100, quantised to 16 colours by pngquant and stored as a new picture.
#include "core/DevSwitch.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "data/import/ImportPage.h"
#include "data/import/ImportServices.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/platform/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/input/Screen.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

using namespace glintwork;
namespace fs = std::filesystem;

namespace {

// Stands in for the device's gallery. Both callbacks run before the methods return, so ImportOnce
// needs no engine step to wait for a permission or a picked file.
struct PathGallery : IImportGallery {
    std::string path;
    void RequestReadPermission(std::function<void(bool)> done) override { done(true); }
    void PickImage(const std::string&, std::function<void(const std::string&)> done) override { done(path); }
};

// Builds the import page with its services on a temporary folder and replaces the gallery, game
// and message hooks, so an import runs without a user.
class ImportBench {
public:
    ImportBench() {
        dir_ = fs::temp_directory_path() / ("glint-bench-import-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        AppPaths::SetDataFolder(dir_.string());
        engine_.UseFakeClock(1 / 60.0);
        prefs_ = std::make_unique<glint::Preferences>((dir_ / "prefs.json").string());
        engine_.SetPreferences(prefs_.get());
        glint::Screen::SetSize(1080, 1920);
        DevSwitch::enabled = true;  // pngquant directly
        glint::Log::SetStderrLevel(glint::LogLevel::Error);

        gallery_ = std::make_shared<PathGallery>();
        gallery_->path = (dir_ / "photo.png").string();
        glint::ImageRgba photo;
        photo.width = 4000;
        photo.height = 3000;
        // Four bytes a pixel, 48,000,000 in all for 4000 x 3000.
        photo.pixels.resize(size_t(photo.width) * photo.height * 4);
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x) {
                // Red and green rise smoothly from 0 to 249 across and down the photo, while blue
                // changes from pixel to pixel. At x = 1600, y = 1200 the colour is 100, 100, 240.
                uint8_t* p = &photo.pixels[(size_t(y) * photo.width + x) * 4];
                p[0] = uint8_t(x / 16);
                p[1] = uint8_t(y / 12);
                p[2] = uint8_t((x ^ y) & 0xff);
                p[3] = 255;
            }
        glint::SavePng(gallery_->path, photo);
        ImportServices::gallery = gallery_;
        // Counts finished imports instead of opening the game; the benchmark compares this count
        // with its iterations.
        ImportServices::showGame = [this](const std::shared_ptr<Pic>&) { ++imported; };
        ImportServices::showMessage = [](const std::string&) {};

        services_ = glint::GameObject::Create("Services");
        services_->AddComponent<Dao>();
        user = services_->AddComponent<UserAgent>();
        canvas_ = glint::CreateUIObject("Canvas");
        canvas_->AddComponent<glint::Canvas>()->UpdateScale();
        scene = ImportPage::Build(canvas_).scene;
        engine_.Step();
    }
    ~ImportBench() {
        glint::GameObject::DestroyImmediate(canvas_);
        glint::GameObject::DestroyImmediate(services_);
        // The hooks and the switch are static and outlive this object. The showGame hook captures
        // this, so it must not stay installed after destruction.
        ImportServices::ResetAll();
        DevSwitch::enabled = false;
        fs::remove_all(dir_);
    }
    // Takes one photo from the gallery click to the showGame hook, all within these calls. The
    // free count is set back to 1 each time, so an import does not depend on what earlier ones
    // used up.
    void ImportOnce() {
        user->importFreeCount = 1;
        scene->OnGalleryClick();
        scene->NextStep();
        scene->NextStep();
    }
    ImportScene* scene = nullptr;
    UserAgent* user = nullptr;
    int imported = 0;

private:
    fs::path dir_;
    glint::Engine engine_;
    // Held by pointer because its file path needs dir_, which is only known inside the constructor
    // body.
    std::unique_ptr<glint::Preferences> prefs_;
    std::shared_ptr<PathGallery> gallery_;
    glint::GameObject* services_ = nullptr;
    glint::GameObject* canvas_ = nullptr;
};

void BM_ImportTwelveMegapixelPhoto(benchmark::State& state) {
    ImportBench b;
    for (auto _ : state)
        b.ImportOnce();
    // A failed import shows no message here, so a count that differs from the iterations is how it
    // is noticed. Both start from zero in each run, as the bench object is new.
    if (b.imported != static_cast<int>(state.iterations()))
        state.SkipWithError("an import failed");
}
BENCHMARK(BM_ImportTwelveMegapixelPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
