/*
 * Turns folders of small PNG files into the rules' shape and board grids, and turns the saved
 * board into PNG bytes and back. Load runs both folder loaders, which share one reader that skips
 * a bad image, adds the reason to the caller's error string and goes on. Both lists then go into
 * the rules, and the result is true when neither is empty. The two step-PNG functions work on
 * memory alone and keep no state.
 */
#include "modes/blockpuzzle/TetrisContent.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace glintwork {

namespace {

// (stem, pixels bottom row first) of every side x side PNG in a folder, in name order.
std::vector<std::pair<std::string, std::vector<glint::Color32>>> ReadImages(const std::string& folder, int side,
                                                                            std::string* error) {
    namespace fs = std::filesystem;
    // Reasons are joined with "; " in one string, so text already in error is kept. A null error
    // drops them.
    auto note = [&](const std::string& what) {
        if (error)
            *error += (error->empty() ? "" : "; ") + what;
    };
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms do not throw, so a missing folder becomes a note and an empty result.
    // An error midway ends the walk but keeps the files found before it. The extension test is
    // case-sensitive: "01.PNG" is passed over without a note.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png")
            files.push_back(it->path());
    if (ec)
        note(fmt::format("{}: {}", folder, ec.message()));
    // Directory order is unspecified. Names compare as text, "10" before "2", so numbered files
    // need a leading zero to keep their order.
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, std::vector<glint::Color32>>> out;
    for (const auto& file : files) {
        auto bytes = glint::ReadBinaryFile(file.string());
        glint::PngImage img;
        std::string why;
        if (!bytes || !glint::PngCodec::Decode(bytes->data(), bytes->size(), img, &why, glint::TextureFormat::RGBA32)) {
            note(fmt::format("{}: {}", file.string(), bytes ? why : "unreadable"));
            continue;
        }
        if (img.width != side || img.height != side) {
            note(fmt::format("{}: {}x{}, not {}x{}", file.string(), img.width, img.height, side, side));
            continue;
        }
        std::vector<glint::Color32> pixels(size_t(side * side));
        // Four bytes per pixel, red first: pixel 7 comes from bytes 28 to 31.
        for (size_t k = 0; k < pixels.size(); ++k)
            pixels[k] = {img.pixels[4 * k], img.pixels[4 * k + 1], img.pixels[4 * k + 2], img.pixels[4 * k + 3]};
        out.emplace_back(file.stem().string(), std::move(pixels));
    }
    return out;
}

}  // namespace

std::string TetrisContent::Folder(const std::string& assetsDir) {
    return assetsDir + "/ui/blockpuzzle";
}

std::vector<std::pair<std::string, TetrisRules::ShapeGrid>> TetrisContent::LoadShapes(const std::string& assetsDir,
                                                                                      std::string* error) {
    std::vector<std::pair<std::string, TetrisRules::ShapeGrid>> shapes;
    for (auto& [name, pixels] : ReadImages(Folder(assetsDir) + "/shapes", TetrisRules::SHAPE_SIZE, error))
        shapes.emplace_back(name, TetrisRules::ShapeFromPixels(pixels));
    return shapes;
}

std::vector<std::pair<std::string, TetrisRules::ColorBoard>> TetrisContent::LoadBoards(const std::string& assetsDir,
                                                                                       std::string* error) {
    std::vector<std::pair<std::string, TetrisRules::ColorBoard>> boards;
    for (auto& [name, pixels] : ReadImages(Folder(assetsDir) + "/boards", TetrisRules::BOARD_SIZE, error))
        boards.emplace_back(name, TetrisRules::BoardFromPixels(pixels));
    return boards;
}

bool TetrisContent::Load(TetrisRules& rules, const std::string& assetsDir, std::string* error) {
    auto shapes = LoadShapes(assetsDir, error);
    auto boards = LoadBoards(assetsDir, error);
    rules.LoadShapes(shapes);
    rules.LoadStartBoards(boards);
    // The rules have received both lists by now, even when this fails. A true result can still
    // come with text in error, left by skipped images.
    if (shapes.empty() || boards.empty()) {
        if (error)
            *error += fmt::format("{}block puzzle: {} shapes, {} boards under {}", error->empty() ? "" : "; ",
                                  shapes.size(), boards.size(), Folder(assetsDir));
        return false;
    }
    return true;
}

std::vector<uint8_t> TetrisContent::EncodeStepPng(const TetrisRules::StepBytes& bytes) {
    return glint::PngCodec::Encode(bytes.data(), TetrisRules::BOARD_SIZE, TetrisRules::BOARD_SIZE,
                                   glint::TextureFormat::Alpha8);
}

std::optional<TetrisRules::StepBytes> TetrisContent::DecodeStepPng(const std::vector<uint8_t>& png) {
    glint::PngImage img;
    if (png.empty() || !glint::PngCodec::Decode(png.data(), png.size(), img, nullptr, glint::TextureFormat::Alpha8))
        return std::nullopt;
    // The test on the pixel count keeps the loop below from reading past the decoded bytes.
    if (img.width != TetrisRules::BOARD_SIZE || img.height != TetrisRules::BOARD_SIZE ||
        img.pixels.size() < TetrisRules::StepBytes{}.size())
        return std::nullopt;
    TetrisRules::StepBytes bytes{};
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = img.pixels[k] <= TetrisRules::COLOR_COUNT ? img.pixels[k] : 0;
    return bytes;
}

}  // namespace glintwork
