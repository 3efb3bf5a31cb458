/*
 * Forwards the shell's calls to the puzzle engine and screen. Each is looked up again on every
 * call, and a call whose target is absent does nothing; only opening a picture reports this, with
 * a warning and false.
 */
#include "modes/blockpuzzle/TetrisEntry.h"

#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisAudios.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "engine/core/Log.h"

namespace glintwork {

std::shared_ptr<TetrisEntry> TetrisEntry::Shared() {
    static const std::shared_ptr<TetrisEntry> entry = std::make_shared<TetrisEntry>();
    return entry;
}

bool TetrisEntry::InitGame(const std::shared_ptr<Pic>& pic) {
    Tetris* t = Tetris::instance;
    // The engine alone is not enough: without a current screen it is not asked to open anything.
    if (!t || !ITetrisScene::current.Get()) {
        glint::Log::Warning("block puzzle: no engine or screen to open the picture on");
        return false;
    }
    return t->InitGame(pic);
}

void TetrisEntry::OnBackClick() {
    if (ITetrisScene* s = ITetrisScene::current.Get())
        s->OnBackClick();
}

void TetrisEntry::SetSoundMuted(bool muted) {
    if (Tetris* t = Tetris::instance)
        if (t->audios)
            t->audios->SetMute(muted);
}

}  // namespace glintwork
