#pragma once
// The import page on a canvas over the catalogue test scene, a gallery that answers at once with
// a chosen file, and photos written as PNG files.

#include "data/import/ImportPage.h"
#include "data/import/ImportScene.h"
#include "data/import/ImportServices.h"

#include "../DataTestSupport.h"

#include "core/DevSwitch.h"
#include "data/Pic.h"

#include "engine/platform/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/input/Screen.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace glintwork::testing {

struct FakeGallery : IImportGallery {
    bool granted = true;
    std::string answer;
    int picks = 0;
    void RequestReadPermission(std::function<void(bool)> done) override { done(granted); }
    void PickImage(const std::string&, std::function<void(const std::string&)> done) override {
        ++picks;
        done(answer);
    }
};

class ImportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        glint::Screen::SetSize(1080, 1920);
        OpenScene();
        gallery = std::make_shared<FakeGallery>();
        ImportServices::gallery = gallery;
        ImportServices::showGame = [this](const std::shared_ptr<Pic>& p) { opened.push_back(p); };
        ImportServices::missionImportPic = [this] { ++missions; };
        ImportServices::showMessage = [this](const std::string& m) { messages.push_back(m); };
        ImportScene::pngquantPath = "pngquant";
        DevSwitch::enabled = true;  // pngquant directly, unless a test takes the device branch
        canvasObject = glint::CreateUIObject("Canvas");
        canvasObject->AddComponent<glint::Canvas>()->UpdateScale();
        page = ImportPage::Build(canvasObject);
        scene = page.scene;
        scene->gameObject()->SetActive(true);
        engine->Step();  // OnStarted sets up the crop frame
    }
    void TearDown() override {
        // A preview still on its way ends with its test: its task and its worker finish here,
        // not after the engine and the data folder are gone.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ImportScene::QuantizeInFlight() > 0 && std::chrono::steady_clock::now() < until) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (canvasObject)
            glint::GameObject::DestroyImmediate(canvasObject);
        ImportServices::ResetAll();
        ImportScene::pngquantPath = "pngquant";
        ImportScene::quantizeTimeoutMs = 60000;
        DataTest::TearDown();
    }

    std::string Photo(const std::string& name, int w, int h,
                      const std::function<glint::Color32(int, int)>& colour) const {
        glint::ImageRgba img;
        img.width = w;
        img.height = h;
        img.pixels.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                glint::Color32 c = colour(x, y);
                uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        std::string path = (dir / name).string();
        EXPECT_TRUE(glint::SavePng(path, img));
        return path;
    }
    static glint::Color32 Gradient(int x, int y) { return {uint8_t(x * 7), uint8_t(y * 5), uint8_t((x + y) * 3), 255}; }

    // Pick, crop with the frame as refitted, and (with import) take the picture.
    void Pick(const std::string& path) {
        gallery->answer = path;
        scene->OnGalleryClick();
    }
    void RunToAdjust(const std::string& path) {
        Pick(path);
        if (scene->panelIndex == 1)
            scene->NextStep();
        Settle();
    }
    // Runs frames until the page's quantisation requests are answered (the quantiser runs on a
    // worker); a hung one fails the test instead of hanging it.
    void Settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((scene->Busy() || ImportScene::QuantizeInFlight() > 0) && std::chrono::steady_clock::now() < until) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(scene->Busy()) << "the quantisation did not settle";
    }

    std::vector<std::shared_ptr<Pic>> CustomPics() {
        std::vector<std::shared_ptr<Pic>> out;
        for (auto& p : db().All<Pic>().ToList())
            if (p->CategoryText() == "custom")
                out.push_back(p);
        return out;
    }
    std::vector<std::string> CustomFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir / "custom", ec))
            out.push_back(e.path().string());
        return out;
    }
    static size_t DistinctColours(const glint::ImageRgba& img) {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
            const uint8_t* p = &img.pixels[i];
            // Fully transparent pixels are one colour whatever their RGB.
            seen.insert(p[3] == 0 ? 0u
                                  : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        }
        return seen.size();
    }

    std::shared_ptr<FakeGallery> gallery;
    glint::GameObject* canvasObject = nullptr;
    ImportPage page;
    ImportScene* scene = nullptr;
    std::vector<std::shared_ptr<Pic>> opened;
    std::vector<std::string> messages;
    int missions = 0;
};

}  // namespace glintwork::testing
