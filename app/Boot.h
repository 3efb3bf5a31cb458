#pragma once
// The main scene until the app shell takes over: the long-lived services on one object, the
// catalogue seeded on the first run and patched on later ones, and a plain splash that shows a
// few pictures of the catalogue.

#include <string>

namespace glintwork {

// Registers the scenes "Dia" and "Dia3" with the current engine.
void RegisterBootScenes();
// The catalogue picture to open once the catalogue is ready (--dev --picture NAME).
void SetBootPicture(const std::string& name);
// Whether the splash is still seeding the catalogue or loading its pictures.
bool BootIsBusy();

}  // namespace glintwork
