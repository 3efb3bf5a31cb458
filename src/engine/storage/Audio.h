#pragma once
// Sound through SDL2_mixer: clips decoded into memory, sources on scene objects.
//
//   auto clip = glint::AudioClip::FromMemory(bytes, "click");   // WAV, OGG, MP3...; null + log on bad data
//   auto* src = go->AddComponent<glint::AudioSource>();
//   src->clip = music; src->loop = true; src->SetVolume(0.6f); src->Play();
//   src->PlayOneShot(clip);                                       // overlaps, at volume x scale
//   glint::Audio::SetMuted(true);                                 // the settings' sound switch
//
// The mixer opens on first use. Without a sound device (CI runs SDL_AUDIODRIVER=dummy, which
// plays in silence at the real pace) or when it cannot open, every call is a quiet no-op.

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace glint {

namespace Audio {
// Opens the mixer; false (logged once) when there is no usable audio. Safe to call again.
bool Init();
void Shutdown();
bool available();
// 0..1 over every channel.
void SetMasterVolume(float v);
float masterVolume();
void SetMuted(bool muted);
bool muted();
}  // namespace Audio

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    // Decodes the whole file; null (logged) on bad data or without audio.
    static std::shared_ptr<AudioClip> FromMemory(const std::vector<uint8_t>& bytes, std::string name);
    static std::shared_ptr<AudioClip> FromFile(const std::string& path);

    const std::string& name() const { return name_; }
    // Seconds at the mixer's rate.
    double length() const { return length_; }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    AudioClip(Mix_Chunk* c, std::string name);
    Mix_Chunk* chunk_;
    std::string name_;
    double length_ = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnEnable = false;

    void Play();
    // Plays over whatever else this source plays; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
    void Stop();
    // The main clip (not the one-shots).
    bool isPlaying() const;

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    struct Voice {
        int channel = -1;
        float scale = 1.f;
    };
    int StartVoice(const std::shared_ptr<AudioClip>& c, int loops, float scale);
    void ApplyVolume(const Voice& v) const;
    bool Owns(int channel) const;
    void Prune();

    float volume_ = 1.f;
    bool mute_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    std::vector<std::shared_ptr<AudioClip>> playing_;  // kept alive while they may sound
};

}  // namespace glint
