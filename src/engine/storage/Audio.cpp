/*
 * Plays clips on the channels of one process-wide mixer, whose state the free functions and the
 * sources share. Decoding a clip or starting a sound opens the mixer on demand. A source that
 * starts a voice enters itself in the owners table, and it looks there before touching that
 * channel again, because the mixer hands finished channels to whoever plays next. Sources also
 * hold their clips while these may sound, so that the samples outlive the voice.
 */
#include "engine/storage/Audio.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace glint {

namespace {

// Also the length of the owners table, so a channel number below this is a valid index there.
constexpr int CHANNELS = 32;

struct MixerState {
    // Remembers a failed opening, so that later plays do not probe the device and log again;
    // Shutdown clears it.
    bool tried = false;
    bool open = false;
    int frequency = 44100;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int outChannels = 2;
    float master = 1.f;
    bool muted = false;
    // Which source last started each channel: a finished channel may be reused by another.
    std::vector<const AudioSource*> owners = std::vector<const AudioSource*>(CHANNELS, nullptr);
};

MixerState& State() {
    static MixerState s;
    return s;
}

// Without an open mixer the values just stay in the state, and Init applies them later. A master
// of 0.5 gives 0.5 * 128 + 0.5 = 64.5, cut to 64.
void ApplyMaster() {
    auto& s = State();
    if (s.open)
        Mix_MasterVolume(s.muted ? 0 : static_cast<int>(s.master * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace

namespace Audio {

bool Init() {
    auto& s = State();
    if (s.open)
        return true;
    if (s.tried)
        return false;
    s.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::WarningF("no audio: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::WarningF("no audio: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may have settled on another format than the one requested; clip lengths are
    // computed from the real one.
    Mix_QuerySpec(&s.frequency, &s.format, &s.outChannels);
    Mix_AllocateChannels(CHANNELS);
    s.open = true;
    ApplyMaster();
    return true;
}

void Shutdown() {
    auto& s = State();
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Sources may still remember channel numbers; with the table cleared, Owns rejects them even
    // after a new Init.
    std::fill(s.owners.begin(), s.owners.end(), nullptr);
    s.open = false;
    s.tried = false;
}

bool available() {
    return State().open;
}

void SetMasterVolume(float v) {
    State().master = std::clamp(v, 0.f, 1.f);
    ApplyMaster();
}
float masterVolume() {
    return State().master;
}

void SetMuted(bool m) {
    State().muted = m;
    ApplyMaster();
}
bool muted() {
    return State().muted;
}

}  // namespace Audio

// ---------------------------------------------------------------- clips

AudioClip::AudioClip(Mix_Chunk* c, std::string name) : chunk_(c), name_(std::move(name)) {
    // The chunk is already in the mixer's output format. With 16-bit stereo a frame is 4 bytes, so
    // at 44100 Hz 176400 bytes last one second.
    auto& s = State();
    int bytesPerFrame = (SDL_AUDIO_BITSIZE(s.format) / 8) * s.outChannels;
    if (bytesPerFrame > 0 && s.frequency > 0)
        length_ = double(c->alen) / bytesPerFrame / s.frequency;
}

// Safe after the mixer closed too: it then only frees the samples.
AudioClip::~AudioClip() {
    Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const std::vector<uint8_t>& bytes, std::string name) {
    // The mixer has to be open first, since decoding converts the samples to its output format.
    if (!Audio::Init())
        return nullptr;
    if (bytes.empty()) {
        Log::WarningF("audio clip {}: no data", name);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here, not by the mixer: SDL_mixer 2.6 leaks a source too short for a header
    // even when asked to free it.
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!c) {
        Log::WarningF("audio clip {}: {}", name, Mix_GetError());
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(c, std::move(name)));
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
    auto bytes = ReadBinaryFile(path);
    if (!bytes) {
        Log::WarningF("audio clip {}: cannot read the file", path);
        return nullptr;
    }
    return FromMemory(*bytes, path);
}

// ---------------------------------------------------------------- sources

bool AudioSource::Owns(int channel) const {
    // The range test comes first because it guards the table index. A voice that ended, or whose
    // channel another source took, is no longer owned.
    return channel >= 0 && channel < CHANNELS && State().owners[channel] == this && Mix_Playing(channel);
}

void AudioSource::ApplyVolume(const Voice& v) const {
    if (v.channel < 0)
        return;
    float vol = mute_ ? 0.f : std::clamp(volume_ * v.scale, 0.f, 1.f);
    Mix_Volume(v.channel, static_cast<int>(vol * MIX_MAX_VOLUME + 0.5f));
}

// Returns the channel, or -1 when nothing started. The volume is set after the start because the
// mixer picks the channel, which may still carry its previous user's volume.
int AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, int loops, float scale) {
    if (!c || !c->chunk() || !Audio::available())
        return -1;
    int ch = Mix_PlayChannel(-1, c->chunk(), loops);
    if (ch < 0) {
        Log::WarningF("audio {}: {}", c->name(), Mix_GetError());
        return -1;
    }
    if (ch < CHANNELS)
        State().owners[ch] = this;
    ApplyVolume({ch, scale});
    playing_.push_back(c);
    return ch;
}

void AudioSource::Prune() {
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const Voice& v) { return !Owns(v.channel); }),
        oneShots_.end());
    if (!Owns(main_.channel))
        main_.channel = -1;
    // The clip list does not say which voice uses which clip, so it is emptied once the source is
    // silent.
    if (main_.channel < 0 && oneShots_.empty())
        playing_.clear();
}

void AudioSource::Play() {
    if (!Audio::Init())
        return;
    if (Owns(main_.channel))
        Mix_HaltChannel(main_.channel);
    Prune();
    main_ = {StartVoice(clip, loop ? -1 : 0, 1.f), 1.f};
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!Audio::Init())
        return;
    // Pruning after the start would miss the new voice, not yet listed, and could drop its clip.
    Prune();
    int ch = StartVoice(oneShot, 0, volumeScale);
    if (ch >= 0)
        oneShots_.push_back({ch, volumeScale});
}

void AudioSource::Stop() {
    if (!Audio::available())
        return;
    if (Owns(main_.channel))
        Mix_HaltChannel(main_.channel);
    for (auto& v : oneShots_)
        if (Owns(v.channel))
            Mix_HaltChannel(v.channel);
    main_.channel = -1;
    oneShots_.clear();
    playing_.clear();
}

bool AudioSource::isPlaying() const {
    return Audio::available() && Owns(main_.channel);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    if (!Audio::available())
        return;
    if (Owns(main_.channel))
        ApplyVolume(main_);
    for (auto& o : oneShots_)
        if (Owns(o.channel))
            ApplyVolume(o);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    // Storing the same volume again pushes the new mute state to the channels that are sounding.
    SetVolume(volume_);
}

void AudioSource::OnEnabled() {
    if (playOnEnable)
        Play();
}
void AudioSource::OnDisabled() {
    Stop();
}
void AudioSource::OnDestroyed() {
    Stop();
    // The table holds plain pointers: a later source at the same address would otherwise appear to
    // own these channels.
    auto& owners = State().owners;
    std::replace(owners.begin(), owners.end(), static_cast<const AudioSource*>(this),
                 static_cast<const AudioSource*>(nullptr));
}

}  // namespace glint
