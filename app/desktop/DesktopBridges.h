#pragma once
// Where the game meets the engine's desktop stand-ins. The game's libraries only know their own
// interfaces (IDeviceHost, the SDK transport, IImportGallery, IStoreBackend); these functions
// register the desktop answers to them, all of which follow DesktopPlatform::Current().

#include "engine/core/AppIdentity.h"

#include <string>

namespace glintwork {

// The game's names as the engine's host and stand-ins need them.
glint::AppIdentity GameIdentity();

// The device host (DesktopDeviceHost) as the bridge's default, and the platform's SDK as the
// SDK bridge's transport.
void UseDesktopStandIns();

// The platform's gallery for photo import: its picker and read permission.
void UseDesktopImportGallery();

// The platform's store simulator as the store front's store (DesktopStore).
void UseDesktopStore();
// The game's own catalogue, for a data folder without "store.json" (every product id the game
// sells, with prices).
std::string DefaultStoreCatalogPath();

}  // namespace glintwork
