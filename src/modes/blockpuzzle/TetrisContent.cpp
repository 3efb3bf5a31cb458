#include "modes/blockpuzzle/TetrisContent.h"

namespace glintwork {

std::string TetrisContent::Folder(const std::string& assetsDir) {
    return assetsDir + "/ui/blockpuzzle";
}
std::vector<std::pair<std::string, TetrisRules::ShapeGrid>> TetrisContent::LoadShapes(const std::string&,
                                                                                      std::string*) {
    return {};
}
std::vector<std::pair<std::string, TetrisRules::ColorBoard>> TetrisContent::LoadBoards(const std::string&,
                                                                                       std::string*) {
    return {};
}
bool TetrisContent::Load(TetrisRules&, const std::string&, std::string*) {
    return false;
}
std::vector<uint8_t> TetrisContent::EncodeStepPng(const TetrisRules::StepBytes&) {
    return {};
}
std::optional<TetrisRules::StepBytes> TetrisContent::DecodeStepPng(const std::vector<uint8_t>&) {
    return std::nullopt;
}

}  // namespace glintwork
