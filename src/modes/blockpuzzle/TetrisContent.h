#pragma once
// The block puzzle's images on disk: the shape images "01".."41" and the start boards (tutorial
// boards "t1".."t3") under assets/ui/blockpuzzle/, read into the rules' grids; and the PNG form of
// the saved board (Pic.Steps), an 8x8 grey image whose bytes are the step bytes.
//
//   std::string err;
//   if (!TetrisContent::Load(rules, GLINT_ASSETS_DIR, &err)) Log::Error(err);
//   pic.Steps = TetrisContent::EncodeStepPng(rules.stepBytes);
#include "modes/blockpuzzle/TetrisRules.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

class TetrisContent {
public:
    // assetsDir + "/ui/blockpuzzle"; shapes in its "shapes" folder, boards in "boards".
    static std::string Folder(const std::string& assetsDir);

    // Every PNG of the shapes folder in name order (the atlas order); an image that does not
    // decode or is not 5x5 is skipped with the reason appended to error.
    static std::vector<std::pair<std::string, TetrisRules::ShapeGrid>> LoadShapes(const std::string& assetsDir,
                                                                                  std::string* error);
    // Every PNG of the boards folder in name order; only 8x8 images.
    static std::vector<std::pair<std::string, TetrisRules::ColorBoard>> LoadBoards(const std::string& assetsDir,
                                                                                   std::string* error);
    // Both into the rules; false (with the reason) when no shape or no board was found.
    static bool Load(TetrisRules& rules, const std::string& assetsDir, std::string* error);

    // The saved board: 8x8, one grey byte per pixel (bottom row first as the step bytes).
    static std::vector<uint8_t> EncodeStepPng(const TetrisRules::StepBytes& bytes);
    // Back from Pic.Steps; nullopt for bytes that do not decode or are not 8x8. Bytes above 7
    // (never written) read as empty.
    static std::optional<TetrisRules::StepBytes> DecodeStepPng(const std::vector<uint8_t>& png);
};

}  // namespace glintwork
