// The shipped tools-tutorial picture against the generator: the tutorial commits a wrong path in
// the centre area for the player to erase and then points the hint at (7, 8), so the area's
// generated numbers must make that path a plausible but wrong one.
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glintwork {
namespace {

using glint::Color32;
using Gen = DrawPuzzleGenerator;

// The seed every tutorial board generates with; the tools tutorial's longest path.
constexpr uint32_t TUTORIAL_SEED = DrawPuzzleBoardSetup::TUTORIAL_SEED;
constexpr int TUTORIAL_MAX_LEN = 5;

struct Picture {
    int w = 0, h = 0;
    std::vector<Color32> pixels;  // x + y * w, y from the bottom row
    Color32 at(int x, int y) const { return pixels[size_t(x + y * w)]; }
};

Picture LoadPicture(const std::string& rel) {
    Picture pic;
    const auto bytes = glint::ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/" + rel);
    EXPECT_TRUE(bytes.has_value()) << rel;
    if (!bytes)
        return pic;
    glint::PngImage img;
    std::string err;
    EXPECT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, &err, glint::TextureFormat::RGBA32)) << err;
    pic.w = img.width;
    pic.h = img.height;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        pic.pixels.push_back({img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]});
    return pic;
}

// The area's pixels row by row from the bottom, as the board hands them to the generator.
std::vector<Color32> CutArea(const Picture& pic, int x0, int y0, int w, int h) {
    std::vector<Color32> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            out.push_back(pic.at(x, y));
    return out;
}

const Gen::Pair* PairEndingAt(const Gen::Result& r, Gen::Point p) {
    for (const auto& pair : r.paths)
        if ((pair.x1 == p.x && pair.y1 == p.y) || (pair.x2 == p.x && pair.y2 == p.y))
            return &pair;
    return nullptr;
}

TEST(DrawPuzzleTutorialContent, ToolsTutorialCentreAreaHoldsTheWrongPath) {
    const Picture pic = LoadPicture("ImageAssets/drawpuzzle/tutorial/tutorial_2.png");
    ASSERT_EQ(pic.w, 15);
    ASSERT_EQ(pic.h, 15);
    const int areaW = pic.w / 3, areaH = pic.h / 3;
    const Gen::Point origin{areaW, areaH};
    const auto area = CutArea(pic, origin.x, origin.y, areaW, areaH);
    for (const Color32& c : area)
        ASSERT_EQ(c.a, 255) << "the centre area has an empty cell";

    Gen::ResetId();
    const auto r = Gen::GenerateBoard(area, {areaW, areaH}, TUTORIAL_MAX_LEN, std::nullopt, 1.f, TUTORIAL_SEED);
    // The tutorial board moves this area's pair 6 to the front, so it needs seven at least.
    EXPECT_GE(r.paths.size(), 7u);

    // Picture cells to area cells.
    auto local = [&](int x, int y) { return Gen::Point{x - origin.x, y - origin.y}; };
    const Gen::Points wrong{local(5, 9), local(5, 8), local(6, 8), local(7, 8)};
    for (const auto& pair : r.paths)
        EXPECT_FALSE(pair.IsSame(wrong)) << "the wrong path is the solution of " << pair.ToString();

    // Both ends are 4s of one colour (erasing repaints both in the first cell's colour), and of two
    // different pairs, so the committed path really is wrong.
    const Gen::Pair* first = PairEndingAt(r, wrong.front());
    const Gen::Pair* last = PairEndingAt(r, wrong.back());
    ASSERT_NE(first, nullptr) << "(5, 9) is no number";
    ASSERT_NE(last, nullptr) << "(7, 8), where the hint step taps, is no number";
    EXPECT_EQ(first->len, 4);
    EXPECT_EQ(last->len, 4);
    EXPECT_NE(first->id, last->id);
    EXPECT_EQ(pic.at(5, 9), pic.at(7, 8));

    // The cells between are free for a drag: neither a number nor a single.
    for (Gen::Point p : {wrong[1], wrong[2]}) {
        EXPECT_EQ(PairEndingAt(r, p), nullptr) << p.x << "," << p.y;
        EXPECT_EQ(std::count(r.singles.begin(), r.singles.end(), p), 0) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace glintwork
