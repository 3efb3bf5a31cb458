#pragma once
// Development scenes, reachable with --dev: "--scene NAME" loads NAME instead of the main scene.
//   --scene diamond-demo [--picture FILE.png]   the diamond layer on the board

#include "engine/core/CommandLine.h"
#include "engine/host/Host.h"

#include <string>

namespace glintwork {

// The options of the development scenes, for the usage text and the parser.
glint::OptionGroup DevSceneOptionGroup();

// Registers the scene asked for; its name, or empty when none (or an unknown one) was asked.
std::string RegisterDevScenes(const glint::HostOptions& opt);

}  // namespace glintwork
