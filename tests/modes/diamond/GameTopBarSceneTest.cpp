// The top of the game page as the player sees it at 540 x 960: the progress bar with its gifts
// and an open reward popup, and a row of palette swatches, drawn by the software rasteriser and
// compared with a golden image (GLINT_UPDATE_GOLDENS=1 writes it).
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/ItemColor.h"

#include "../../core/ui/CoreUiSupport.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace glint;
using glintwork::GameTopBar;
using glintwork::GameTopBarArt;
using glintwork::ItemColor;

namespace {

constexpr int W = 540, H = 960;

class GameTopBarSceneTest : public glintwork::testing::CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        Screen::SetSize(W, H);
        canvas->UpdateScale();
        ItemColor::lastSelectIndex = 0;
        ItemColor::newDiamonds.clear();
    }
    void TearDown() override {
        ItemColor::lastSelectIndex = 0;
        ItemColor::newDiamonds.clear();
        CoreUiTest::TearDown();
    }
    std::shared_ptr<Texture2D> Draw() {
        const UiDrawList& list = ui.BuildDrawList();
        // The page background's upper colour, #FFF8F1.
        std::vector<Color32> px(size_t(W) * H, Color32(255, 248, 241, 255));
        RasterizeDrawList(list, px, W, H);
        auto tex = Texture2D::Create(W, H, TextureFormat::RGBA32, false);
        tex->SetPixels32(px);
        return tex;
    }
};

TEST_F(GameTopBarSceneTest, BarAndSwatchesMatchGoldenImage) {
    auto art = GameTopBarArt::Load(GLINT_ASSETS_DIR);
    // The bar under a 48 high margin at the top of the page.
    GameObject* page = CreateUIObject("Page", canvasObject, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, -48.f});
    GameTopBar* bar = GameTopBar::Create(page, art);
    Step();
    bar->UpdateState(4, 0.42f);
    bar->SetRewardCount({20, 30, 40, 120}, 5);
    bar->ClickLastGift();

    // A palette row on a white card at the bottom.
    GameObject* card = CreateUIObject("Palette", canvasObject, {0.f, 0.f}, {1.f, 0.f}, {24.f, 48.f}, {-24.f, 232.f});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->SetSprite(art.card);
    cardImage->SetType(Image::Type::Sliced);
    auto light = ItemColor::CreateNumberAtlas(Color::White());
    auto dark = ItemColor::CreateNumberAtlas(Color(43 / 255.f, 42 / 255.f, 58 / 255.f, 1.f));
    ASSERT_TRUE(art.icons);
    auto badge = art.icons->GetSprite("new");
    struct Swatch {
        Color color;
        int number;
        float placed;
        bool isNew;
    };
    const Swatch swatches[] = {
        {Color(1.f, 1.f, 1.f, 1.f), 1, 1.f, false},        {Color(0.1f, 0.1f, 0.12f, 1.f), 2, 0.6f, false},
        {Color(0.86f, 0.22f, 0.25f, 1.f), 9, 0.3f, false}, {Color(1.f, 0.84f, 0.2f, 1.f), 10, 0.f, true},
        {Color(0.2f, 0.45f, 0.9f, 1.f), 12, 0.8f, false},  {Color(0.3f, 0.7f, 0.35f, 1.f), 23, 0.1f, false},
        {Color(0.55f, 0.55f, 0.6f, 1.f), 37, 0.5f, false},
    };
    ItemColor::lastSelectIndex = 2;
    const float pitch = (1080.f - 48.f - 2 * 24.f) / 7.f;
    for (int i = 0; i < 7; ++i) {
        const Swatch& s = swatches[i];
        ItemColor* item = ItemColor::Create(card, light, dark, badge);
        auto* rt = RectTransform::Of(item->gameObject());
        rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
        rt->SetAnchoredPosition({24.f + pitch * (i + 0.5f), 0.f});
        // The badge goes to the first swatch of a style: the new one has a style of its own.
        item->SetColorAndIndex(s.color, i, s.isNew ? "m512" : "m256", s.placed, s.isNew);
        item->SetLabel(std::to_string(s.number));
        bool b = i == ItemColor::lastSelectIndex;
        item->SetSelect(b, b);
    }
    Step(2);

    auto shot = Draw();
    auto png = shot->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    const std::string golden = std::string(GLINT_TEST_DATA_DIR) + "/golden_top_bar_palette.png";
    if (std::getenv("GLINT_UPDATE_GOLDENS")) {
        ASSERT_TRUE(WriteFileAtomic(golden, png.data(), png.size()));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    auto bytes = ReadBinaryFile(golden);
    ASSERT_TRUE(bytes) << "no golden image; run with GLINT_UPDATE_GOLDENS=1 to make " << golden;
    auto want = Texture2D::FromPng(bytes->data(), bytes->size(), nullptr, TextureFormat::RGBA32);
    ASSERT_TRUE(want);
    ASSERT_EQ(want->width(), W);
    ASSERT_EQ(want->height(), H);
    auto a = shot->GetPixels32(), b = want->GetPixels32();
    // Font rasterisers differ slightly between versions: a few edge pixels may move.
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        if (d > 24)
            ++differing;
    }
    if (differing > static_cast<int>(a.size() / 200)) {
        const auto actual = (std::filesystem::temp_directory_path() / "top_bar_palette_actual.png").string();
        WriteFileAtomic(actual, png.data(), png.size());
        FAIL() << differing << " pixels differ from the golden image; see " << actual;
    }
}

}  // namespace
