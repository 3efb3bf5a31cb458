#pragma once
// The screen of the shell's render tests: the shared offscreen GL context at the page's size, the
// engine's UI drawn into it, and the frame read back. With GLINT_SCREENSHOT_DIR set, every frame a
// test reads is also written there as NAME.png, to be looked at.
//
//   TestScreen screen;
//   if (!screen.Open(*engine, 540, 960)) GTEST_SKIP() << "no GL";
//   glint::PngImage img = screen.Read("settings");
//   EXPECT_EQ(TestScreen::At(img, 10, 10), white);
//   screen.Close();                                   // in TearDown

#include "../engine/render/GlTestContext.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace glintwork::testing {

class TestScreen {
public:
    // ui: the test's own UI system; null makes one. False when this machine has no GL.
    bool Open(glint::Engine& engine, int w, int h, glint::UISystem* ui = nullptr) {
        ctx_ = glint::test::GlContext();
        if (!ctx_)
            return false;
        ctx_->Resize(w, h);
        glint::Screen::SetSize(w, h);
        if (!ui) {
            ownUi_ = std::make_unique<glint::UISystem>(engine);
            ui = ownUi_.get();
        }
        ui_ = ui;
        renderer_ = std::make_unique<glint::Renderer>(engine);
        ui_->AttachRenderer(*renderer_);
        return true;
    }

    // Before the engine goes: the renderer, the UI system made here, the context back to its
    // shared size.
    void Close() {
        if (ui_)
            ui_->DetachRenderer();
        renderer_.reset();
        ownUi_.reset();
        ui_ = nullptr;
        if (ctx_)
            glint::test::GlContext();
        ctx_ = nullptr;
    }

    // A screen of another size for the rest of the test.
    void Resize(int w, int h) {
        if (ctx_)
            ctx_->Resize(w, h);
        glint::Screen::SetSize(w, h);
    }

    glint::UISystem* ui() const { return ui_; }

    glint::PngImage Read(const std::string& name) const {
        glint::PngImage img;
        std::string err;
        if (!glint::Renderer::ReadScreen(img, &err))
            ADD_FAILURE() << "the screen cannot be read: " << err;
        if (const char* dir = std::getenv("GLINT_SCREENSHOT_DIR")) {
            auto png = glint::PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
            glint::WriteFileAtomic(std::string(dir) + "/" + name + ".png", png.data(), png.size());
        }
        return img;
    }

    // A pixel, from the top-left corner.
    static glint::Color32 At(const glint::PngImage& img, int x, int y) {
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const uint8_t* p = &img.pixels[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * n];
        return {p[0], p[1], p[2], 255};
    }

private:
    glint::OffscreenContext* ctx_ = nullptr;
    std::unique_ptr<glint::UISystem> ownUi_;
    glint::UISystem* ui_ = nullptr;
    std::unique_ptr<glint::Renderer> renderer_;
};

}  // namespace glintwork::testing
