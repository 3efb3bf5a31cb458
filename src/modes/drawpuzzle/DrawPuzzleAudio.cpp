/*
 * Builds one child audio source per sound effect under a single component, then plays or mutes
 * those sources. Build fills the fields first and activates the root last, so the list that SetOn
 * walks is complete when it is taken.
 */
#include "modes/drawpuzzle/DrawPuzzleAudio.h"

#include "engine/core/Log.h"
#include "engine/storage/Audio.h"

namespace glintwork {

void DrawPuzzleAudio::OnCreated() {
    // Copies the pointers once, so a source assigned to a field later is not reached by SetOn
    // until it is listed here too.
    audios = {areaComplete, gameComplete, colorStart, colorEnd, eraser, tool};
}

void DrawPuzzleAudio::Play(glint::AudioSource* source) {
    if (!source || source->mute())
        return;
    source->Play();
}

void DrawPuzzleAudio::SetOn(bool on) {
    for (auto* source : audios)
        if (source)
            source->SetMute(!on);
}

DrawPuzzleAudio* DrawPuzzleAudio::Build(glint::GameObject* owner, const std::string& assetsDir) {
    // Inactive until every source is set, so OnCreated lists them all.
    glint::GameObject* root = glint::GameObject::Create("DrawPuzzleAudio", owner, false);
    auto* audio = root->AddComponent<DrawPuzzleAudio>();
    // Pairs each field with its file name through a member pointer, so a new sound needs a row
    // here and an entry in the OnCreated list.
    const struct {
        glint::AudioSource* DrawPuzzleAudio::*field;
        const char* name;
    } sounds[] = {
        {&DrawPuzzleAudio::areaComplete, "areaComplete"},
        {&DrawPuzzleAudio::gameComplete, "gameComplete"},
        {&DrawPuzzleAudio::colorStart, "colorStart"},
        {&DrawPuzzleAudio::colorEnd, "colorEnd"},
        {&DrawPuzzleAudio::eraser, "eraser"},
        {&DrawPuzzleAudio::tool, "tool"},
    };
    for (const auto& s : sounds) {
        auto* source = glint::GameObject::Create(s.name, root)->AddComponent<glint::AudioSource>();
        const std::string path = assetsDir + "/sounds/drawpuzzle/" + s.name + ".wav";
        // A source whose clip failed to load still goes into its field, so callers hold a valid
        // pointer either way.
        source->clip = glint::AudioClip::FromFile(path);
        // Without a sound device no clip decodes; that is no missing file.
        if (!source->clip && glint::Audio::available())
            glint::Log::WarningF("draw puzzle sound {} not loaded", path);
        audio->*s.field = source;
    }
    root->SetActive(true);
    return audio;
}

}  // namespace glintwork
