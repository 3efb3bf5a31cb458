// The draw puzzle's six sounds: built into the world with their clips, a muted source stays
// silent, and the sound switch mutes and restores all six.
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleAudio.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "engine/core/Engine.h"
#include "engine/storage/Audio.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "shell/ShellNeighbours.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace glint;
using namespace glintwork;

namespace {

// Builds the real game and puzzle worlds for each test, because the sources and their clips are
// made by the world builder and not by the audio class alone.
struct DrawPuzzleSounds : ::testing::Test {
    Engine engine;
    DrawPuzzleAudio* audio = nullptr;

    // The puzzle world is built onto the Game, so the game world comes first. A failed assertion
    // leaves audio null, and TearDown allows for that.
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        Game* game = BuildGameWorld(GameObject::Create("World"));
        ASSERT_TRUE(game);
        DrawPuzzle* puzzle = BuildDrawPuzzleWorld(game);
        ASSERT_TRUE(puzzle);
        audio = puzzle->audio;
        ASSERT_TRUE(audio);
    }
    void TearDown() override {
        // Sources stop before DestroyAll frees them. The empty list covers a SetUp that ended
        // early, and the inner check covers a source that was never made.
        for (auto* s : audio ? audio->audios : std::vector<AudioSource*>{})
            if (s)
                s->Stop();
        engine.DestroyAll();
        // Neighbours are static and would carry over into the next test.
        DrawPuzzleNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
    }
};

TEST_F(DrawPuzzleSounds, TheWorldHasTheSixSourcesInOrderWithTheirClips) {
    const std::vector<AudioSource*> want = {audio->areaComplete, audio->gameComplete, audio->colorStart,
                                            audio->colorEnd,     audio->eraser,       audio->tool};
    // Compares pointers, so both the order of the list and its ties to the named fields are fixed.
    EXPECT_EQ(audio->audios, want);
    const char* names[] = {"areaComplete", "gameComplete", "colorStart", "colorEnd", "eraser", "tool"};
    for (size_t k = 0; k < want.size(); ++k) {
        ASSERT_TRUE(want[k]) << names[k];
        EXPECT_EQ(want[k]->gameObject()->name(), names[k]);
        EXPECT_FALSE(want[k]->loop);
        // The sound file is looked for even without an audio device, where the clip check below is
        // left out.
        EXPECT_TRUE(std::filesystem::exists(std::string(GLINT_ASSETS_DIR) + "/sounds/drawpuzzle/" + names[k] + ".wav"))
            << names[k];
        if (Audio::available()) {
            EXPECT_TRUE(want[k]->clip) << names[k] << " did not decode";
        }
    }
}

TEST_F(DrawPuzzleSounds, AMutedSourceStaysSilentAndSetOnRestoresAllSix) {
    audio->SetOn(false);
    for (auto* s : audio->audios) {
        EXPECT_TRUE(s->mute());
        audio->Play(s);
        EXPECT_FALSE(s->isPlaying());
    }
    audio->SetOn(true);
    for (auto* s : audio->audios)
        EXPECT_FALSE(s->mute());
    // Muting can be checked on a machine without sound, so the skip comes only after that half.
    if (!Audio::available())
        GTEST_SKIP() << "no audio device: the unmuted sources cannot be heard";
    for (auto* s : audio->audios) {
        audio->Play(s);
        EXPECT_TRUE(s->isPlaying()) << s->gameObject()->name();
    }
}

TEST_F(DrawPuzzleSounds, PlayingNoSourceDoesNothing) {
    // The check is that this call returns without a crash.
    audio->Play(nullptr);
    SUCCEED();
}

}  // namespace
