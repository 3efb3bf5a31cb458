#pragma once
// What the page shell calls of the block puzzle (ITetrisEntry): opening a picture on the engine,
// the game page's Back on the screen, and the settings' sound switch on the mode's sounds.
//
//   ShellNeighbours::tetris.Set(TetrisEntry::Shared());   // BuildBlockPuzzle

#include "shell/ShellNeighbours.h"

#include <memory>

namespace glintwork {

class TetrisEntry : public ITetrisEntry {
public:
    // The one entry, alive for the app's life.
    static std::shared_ptr<TetrisEntry> Shared();

    bool InitGame(const std::shared_ptr<Pic>& pic) override;
    void OnBackClick() override;
    void SetSoundMuted(bool muted) override;
};

}  // namespace glintwork
