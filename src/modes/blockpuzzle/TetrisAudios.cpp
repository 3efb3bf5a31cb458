/*
 * Gives each sound its own child object and audio source under one root. Build fills the named
 * fields and the two lists, All gathers whatever is set there, and SetMute passes the flag on to
 * that gathering. Play then asks the source itself, not muted_, whether to stay silent.
 */
#include "modes/blockpuzzle/TetrisAudios.h"

#include "engine/core/Log.h"
#include "engine/storage/Audio.h"

#include <fmt/format.h>

namespace glintwork {

void TetrisAudios::Play(glint::AudioSource* source) {
    if (!source || source->mute())
        return;
    source->Play();
}

void TetrisAudios::SetMute(bool mute) {
    muted_ = mute;
    for (auto* source : All())
        source->SetMute(mute);
}

std::vector<glint::AudioSource*> TetrisAudios::All() const {
    std::vector<glint::AudioSource*> all;
    // Unset fields and list entries are left out, so SetMute can use each result without a null
    // check.
    for (auto* s : {dragStart, dragEnd, gameStart, success, diamondDisappear})
        if (s)
            all.push_back(s);
    for (const auto* list : {&combos, &cheers})
        for (auto* s : *list)
            if (s)
                all.push_back(s);
    return all;
}

TetrisAudios* TetrisAudios::Build(glint::GameObject* owner, const std::string& assetsDir) {
    glint::GameObject* root = glint::GameObject::Create("TetrisAudios", owner);
    auto* audios = root->AddComponent<TetrisAudios>();
    auto load = [&](const std::string& name) {
        auto* source = glint::GameObject::Create(name, root)->AddComponent<glint::AudioSource>();
        const std::string path = assetsDir + "/sounds/blockpuzzle/" + name + ".wav";
        source->clip = glint::AudioClip::FromFile(path);
        // Without a sound device no clip decodes; that is no missing file.
        if (!source->clip && glint::Audio::available())
            glint::Log::WarningF("block puzzle sound {} not loaded", path);
        // A source whose clip failed to load is still returned, so the lists keep their full
        // length and their indexes stay right.
        return source;
    };
    audios->dragStart = load("dragStart");
    audios->dragEnd = load("dragEnd");
    audios->gameStart = load("gameStart");
    audios->success = load("success");
    audios->diamondDisappear = load("diamondDisappear");
    // File names count from 1 and the list from 0: combo1 lands in combos[0], combo5 in combos[4].
    for (int i = 1; i <= COMBO_SOUNDS; ++i)
        audios->combos.push_back(load(fmt::format("combo{}", i)));
    for (int i = 1; i <= CHEER_SOUNDS; ++i)
        audios->cheers.push_back(load(fmt::format("cheer{}", i)));
    return audios;
}

}  // namespace glintwork
