// The block puzzle's sounds: every source built with its clip, and muting silences them all.
#include "modes/blockpuzzle/TetrisAudios.h"

#include "engine/core/Engine.h"
#include "engine/storage/Audio.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace glint;
using namespace glintwork;

namespace {

// Builds the sounds on a fresh engine for each test.
struct TetrisSounds : ::testing::Test {
    Engine engine;
    TetrisAudios* audios = nullptr;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        audios = TetrisAudios::Build(GameObject::Create("Tetris"), GLINT_ASSETS_DIR);
        ASSERT_TRUE(audios);
    }
    void TearDown() override {
        // Stops playback while the sources still exist, since DestroyAll removes their objects.
        for (auto* s : audios->All())
            s->Stop();
        engine.DestroyAll();
    }
};

}  // namespace

TEST_F(TetrisSounds, EverySourceHasItsClip) {
    ASSERT_EQ(audios->combos.size(), size_t(TetrisAudios::COMBO_SOUNDS));
    ASSERT_EQ(audios->cheers.size(), size_t(TetrisAudios::CHEER_SOUNDS));
    const auto all = audios->All();
    // Five single sources, such as dragStart, plus the two groups. A source left out of All would
    // escape muting, so the total is checked.
    ASSERT_EQ(all.size(), size_t(5 + TetrisAudios::COMBO_SOUNDS + TetrisAudios::CHEER_SOUNDS));
    for (auto* s : all) {
        const std::string name = s->gameObject()->name();
        // The object's name doubles as the name of its sound file, so renaming one without the
        // other fails here.
        EXPECT_TRUE(std::filesystem::exists(std::string(GLINT_ASSETS_DIR) + "/sounds/blockpuzzle/" + name + ".wav"))
            << name;
        // Clips are checked only where audio is available, so the file checks still run on a
        // machine without it.
        if (Audio::available()) {
            EXPECT_TRUE(s->clip) << name << " did not decode";
        }
    }
    EXPECT_EQ(audios->dragStart->gameObject()->name(), "dragStart");
    EXPECT_EQ(audios->cheers.back()->gameObject()->name(), "cheer4");
}

TEST_F(TetrisSounds, MutingSilencesEverySourceAndUnmutingRestores) {
    audios->SetMute(true);
    EXPECT_TRUE(audios->IsMuted());
    for (auto* s : audios->All()) {
        EXPECT_TRUE(s->mute());
        // Muting must also hold for a sound started afterwards: Play on a muted source leaves it
        // not playing.
        audios->Play(s);
        EXPECT_FALSE(s->isPlaying());
    }
    audios->SetMute(false);
    for (auto* s : audios->All())
        EXPECT_FALSE(s->mute());
    audios->Play(nullptr);  // nothing to play: no crash
}
