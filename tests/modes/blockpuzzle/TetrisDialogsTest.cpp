// The block-puzzle screen's settings dialog on the real settings page, and the objective card's
// entrance: its timing, its end state and a card destroyed half-way.
#include "../../shell/SettingTestSupport.h"

#include "modes/blockpuzzle/ModelSettingTetris.h"
#include "modes/blockpuzzle/TetrisObjective.h"

#include "core/DevSwitch.h"

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glintwork;
using namespace glintwork::testing;

namespace {

// Tests how the dialogs behave, without reading pixels. The settings dialog is driven on the real
// settings page: its switches must reach the page, the saved values and the game, and its action
// must run once and close the window. The Objective fixture builds a small canvas with the target
// frame and a card, and steps the engine on a fake clock, so the entrance can be checked at exact
// times. Its tests follow the card from Show to the callback, and destroy it before the callback
// is due.
TEST_F(SettingTest, BlockPuzzleDialogSwitchesSoundAndMusicAndRunsItsActionOnce) {
    BuildAll();
    page->SetupState(false);
    page->OnMusicStateChange(false);
    ModelSettingTetris* dialog = BuildModelSettingTetris(canvasObject);
    ASSERT_EQ(ModelSettingTetris::instance, dialog);
    int restarts = 0;
    dialog->Show([&] { ++restarts; });
    ASSERT_TRUE(dialog->window->on());
    EXPECT_TRUE(dialog->soundToggle->isOn());
    EXPECT_FALSE(dialog->musicToggle->isOn());

    tetris->calls.clear();
    dialog->soundToggle->SetIsOn(false);
    EXPECT_FALSE(page->soundOn);
    EXPECT_EQ(Saved("sound"), 0);
    EXPECT_NE(std::find(tetris->calls.begin(), tetris->calls.end(), "tetris mute"), tetris->calls.end());
    dialog->musicToggle->SetIsOn(true);
    EXPECT_TRUE(page->musicOn);
    EXPECT_EQ(Saved("music"), 1);

    dialog->OnActionClick();
    EXPECT_FALSE(dialog->window->on());
    EXPECT_EQ(restarts, 1);
    dialog->OnActionClick();
    EXPECT_EQ(restarts, 1) << "the action is forgotten once run";
}

// Holds the smallest scene the card needs. The fake clock moves 1/60 second a step, which makes
// the timing the same on any machine.
class Objective : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(engine);
        canvas = glint::CreateUIObject("Canvas");
        auto* c = canvas->AddComponent<glint::Canvas>();
        c->referenceResolution = {1080.f, 1920.f};
        // 540 x 960 is exactly half the reference size in both directions, so the canvas scale is
        // 0.5 whatever the match value.
        c->matchWidthOrHeight = 0.5f;
        c->UpdateScale();
        // The screen's picture frame: small, up and to the left, with its reveal material.
        glint::GameObject* frameObject = glint::CreateUIObject("Frame", canvas);
        frame = glint::RectTransform::Of(frameObject);
        frame->SetSizeDelta({140, 140});
        frame->SetAnchoredPosition({-300, 700});
        auto* image = frameObject->AddComponent<glint::Image>();
        // The card copies this material for its thumbnail, and the test compares the two pointers.
        frameMaterial = std::make_shared<glint::Material>(nullptr);
        image->material = frameMaterial;
        card = BuildTetrisObjective(canvas);
        state = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
        sprite = glint::Sprite::FromTexture(glint::Texture2D::Create(4, 4));
        // The switch is global and outlives the fixture, so it is reset both here and in TearDown,
        // or a dev case could speed up later tests.
        DevSwitch::enabled = false;
    }
    void TearDown() override {
        DevSwitch::enabled = false;
        // The canvas goes first, while the UI system its components belong to still exists.
        glint::GameObject::DestroyImmediate(canvas);
        ui.reset();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so 0.95 seconds is 57 steps and not 56 through a
        // float error.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            engine.Step();
    }

    glint::Engine engine;
    std::unique_ptr<glint::UISystem> ui;
    glint::GameObject* canvas = nullptr;
    glint::RectTransform* frame = nullptr;
    std::shared_ptr<glint::Material> frameMaterial;
    TetrisObjective* card = nullptr;
    std::shared_ptr<glint::Texture2D> state;
    std::shared_ptr<glint::Sprite> sprite;
};

TEST_F(Objective, ThumbnailFliesIntoTheFrameThenTheRunStarts) {
    struct Case {
        bool dev;
        float notYet, done;  // seconds: 0.3 + 0.3 + 0.1 + 0.4, halved under --dev
    };
    // The full entrance takes 1.1 seconds: it is checked at 0.95 and again at 1.2. Under the
    // switch it takes 0.55, checked at 0.45 and 0.6. Both cases use the same card, so the second
    // also proves that Show resets what the first left behind, such as the visible title.
    for (Case c : {Case{false, 0.95f, 0.25f}, Case{true, 0.45f, 0.15f}}) {
        SCOPED_TRACE(c.dev ? "dev" : "play");
        DevSwitch::enabled = c.dev;
        int runs = 0;
        card->Show(sprite, state, frame, [&] { ++runs; });
        EXPECT_TRUE(card->gameObject()->activeSelf());
        EXPECT_NE(card->thumb->material, frameMaterial) << "a copy, the frame's stays as it is";
        ASSERT_TRUE(card->thumb->material);
        // The state texture goes into the thumbnail's own copy, so setting it does not touch the
        // frame on the screen.
        EXPECT_EQ(card->thumb->material->GetTexture("StateTex"), state);
        EXPECT_EQ(card->title->color().a, 0.f);
        Seconds(c.notYet);
        EXPECT_EQ(runs, 0);
        Seconds(c.done);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(card->gameObject()->activeSelf());
        glint::Transform& t = card->thumb->gameObject()->transform();
        const float width = glint::RectTransform::Of(card->thumb->gameObject())->rect().width;
        // The thumbnail reaches the frame's size by scaling, not by a new rect: the final scale is
        // the frame's width divided by its own.
        EXPECT_NEAR(t.localScale.x, frame->rect().width / width, 1e-3f);
        // World positions are compared, because the two objects have different parents and their
        // local positions would not match.
        const glint::Vector3 at = t.position(), to = frame->gameObject()->transform().position();
        EXPECT_NEAR(at.x, to.x, 0.5f);
        EXPECT_NEAR(at.y, to.y, 0.5f);
        EXPECT_EQ(card->title->color().a, 1.f);
    }
}

// The callback is due at 1.1 seconds and the card goes at 0.5. The 1.5 seconds after that run well
// past the due time, so a callback left behind by the destroyed card would be counted.
TEST_F(Objective, CardDestroyedHalfWayStartsNothing) {
    int runs = 0;
    card->Show(sprite, state, frame, [&] { ++runs; });
    Seconds(0.5f);
    glint::GameObject::Destroy(card->gameObject());
    Seconds(1.5f);
    EXPECT_EQ(runs, 0);
}

}  // namespace
