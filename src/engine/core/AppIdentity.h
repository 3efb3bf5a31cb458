#pragma once
// The names an app gives the engine, which names no app of its own. The app fills one at start
// and hands it to the host (HostSettings) and to the desktop stand-ins (PlatformSettings). The
// defaults are neutral so that the engine's own tests need none.

#include <string>

namespace glint {

struct AppIdentity {
    std::string programName = "app";            // the command name, in usage text and messages
    std::string windowTitle = "App";            // the window's title
    std::string dataFolderName = "app";         // the data folder under $XDG_DATA_HOME
    std::string album = "App";                  // the album folder for saved media under the pictures folder
    std::string sdkObjectName = "Sdk";          // the scene object the SDK's answers go to
    std::string propertyPrefix = "debug.app.";  // what the debug system properties start with
};

}  // namespace glint
