#pragma once
// A testing aid: the scene's object tree as JSON, so end-to-end checks can ask what the screen
// shows without comparing pixels. Each object gives its name, its own active flag, whether it
// is active in the hierarchy, the text of its label when it has one, the name of its image's
// material when it has a named one, and its children:
//
//   {"objects": [{"name": "Canvas", "active": true, "activeInHierarchy": true,
//                 "children": [{"name": "Title", ..., "text": "Hello"}]}]}

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <string>

namespace glint {

nlohmann::ordered_json DumpObjectTree(const Engine& engine);
// Written atomically; false with the reason in *error when it cannot be written.
bool WriteObjectTree(const Engine& engine, const std::string& path, std::string* error = nullptr);

}  // namespace glint
