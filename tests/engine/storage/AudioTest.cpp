/*
 * Plays generated WAV clips through AudioSource components and checks the outcome both on the
 * component and in SDL_mixer's own channel state. The mixer is opened once for the whole suite, on
 * the dummy driver unless the environment names another. Sources live on objects in the fixture's
 * engine, and DestroyAll removes them after each test so that no channel stays busy for the next
 * one.
 */
#include "engine/core/Engine.h"
#include "engine/storage/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace glint;

namespace {

// A mono 16-bit WAV of a square wave.
std::vector<uint8_t> Wav(int ms) {
    // Multiplying before dividing keeps the precision: 60 ms gives 22050 * 60 / 1000 = 1323
    // samples, or 2646 bytes.
    const int rate = 22050, samples = rate * ms / 1000, dataBytes = samples * 2;
    std::vector<uint8_t> w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(static_cast<uint8_t>(v));
        w.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Byte by byte: g++ 12 reports a false overflow for a range insert into the still-empty vector.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    // The sign flips every 50 samples between 0x2000 (8192) and 0xE000 (-8192 as a signed 16-bit
    // value), so one wave takes 100 samples.
    for (int i = 0; i < samples; ++i)
        u16((i / 50) % 2 ? 0x2000 : 0xE000);
    return w;
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
        ASSERT_TRUE(Audio::Init());
    }
    static void TearDownTestSuite() { Audio::Shutdown(); }
    void TearDown() override { engine.DestroyAll(); }
    // Tests the condition before the deadline, so one that already holds returns at once without
    // sleeping.
    static bool WaitFor(const std::function<bool()>& cond, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    Engine engine;
};

TEST_F(AudioTest, OneShotEndsLoopKeepsPlayingStopEndsBoth) {
    auto shortClip = AudioClip::FromMemory(Wav(60), "short");
    ASSERT_TRUE(shortClip);
    EXPECT_NEAR(shortClip->length(), 0.06, 0.01);

    auto* go = GameObject::Create("speaker");
    auto* once = go->AddComponent<AudioSource>();
    once->clip = shortClip;
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(WaitFor([&] { return !once->isPlaying(); }, 3000)) << "a one-shot never ended";

    auto* looped = go->AddComponent<AudioSource>();
    looped->clip = shortClip;
    looped->loop = true;
    looped->Play();
    looped->PlayOneShot(AudioClip::FromMemory(Wav(40), "blip"));
    // 250 ms is over four times the 60 ms clip, so the source can still be playing only because it
    // loops; the 40 ms blip has had time to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, VolumeMuteAndDisable) {
    auto clip = AudioClip::FromMemory(Wav(60), "tone");
    auto* go = GameObject::Create("speaker");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->SetVolume(0.5f);
    src->Play();
    ASSERT_TRUE(src->isPlaying());
    int ch = -1;
    // The channel number is looked up in the mixer: only this source is playing, so the first busy
    // channel is its own.
    for (int i = 0; i < 32 && ch < 0; ++i)
        if (Mix_Playing(i))
            ch = i;
    ASSERT_GE(ch, 0);
    // Passing -1 reads the volume without changing it. Half of MIX_MAX_VOLUME, 128, is 64.
    EXPECT_EQ(Mix_Volume(ch, -1), 64);
    src->SetMute(true);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    src->SetMute(false);
    src->SetVolume(2.f);  // clamped
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);

    Audio::SetMuted(true);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    Audio::SetMuted(false);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);

    go->SetActive(false);  // a disabled source falls silent
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, BadDataIsAnErrorNotACrash) {
    EXPECT_EQ(AudioClip::FromMemory({}, "empty"), nullptr);
    EXPECT_EQ(AudioClip::FromMemory(std::vector<uint8_t>(100, 7), "noise"), nullptr);
    auto wav = Wav(60);
    // The first 30 bytes end inside the format chunk, before any sample data.
    wav.resize(30);
    EXPECT_EQ(AudioClip::FromMemory(wav, "cut"), nullptr);
    EXPECT_EQ(AudioClip::FromFile("/nonexistent/click.wav"), nullptr);
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->Play();  // no clip: nothing
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
