#pragma once
// The main scene: the long-lived services on one object, the board world under the main canvas,
// the shell's pages and dialogs on it, the reward dialog above them, then the splash runs the
// start-up sequence.

#include <string>

namespace glintwork {

// Registers the scenes "Dia" and "Dia3" with the current engine.
void RegisterBootScenes();
// The catalogue picture to open once the start has finished (--dev --picture NAME).
void SetBootPicture(const std::string& name);
// Whether the start-up sequence is still running.
bool BootIsBusy();

}  // namespace glintwork
