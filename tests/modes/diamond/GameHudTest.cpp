// The game page as built for the controller: its references and names, a layout where nothing
// leaves the screen or covers another control on a phone and a tall phone, and the palette strip
// that keeps only the swatches in view. GLINT_HUD_SHOTS=DIR writes each layout as a PNG to look at.
#include "modes/diamond/ui/UIManager.h"

#include "../../core/ui/CoreUiSupport.h"
#include "core/Group.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/PaletteList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

class GameHudTest : public CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        game = GameObject::Create("World")->AddComponent<Game>();
        GameHud hud = BuildGameHud(canvasObject, game);
        hudUi = hud.ui;
        page = hud.page;
        ItemColor::lastSelectIndex = 0;
        Step();
    }
    void TearDown() override {
        ItemColor::lastSelectIndex = 0;
        CoreUiTest::TearDown();
    }

    void Resize(int w, int h) {
        glint::Screen::SetSize(w, h);
        canvas->UpdateScale();
        Step(2);
    }

    // Twelve swatches, as the controller fills them.
    void FillPalette(int count) {
        // The panel shows as an area opens.
        hudUi->colorsPanel->SetActive(true);
        game->scrollList->SetBindings(
            [](int i, GameObject* item) {
                auto* swatch = item->GetComponent<ItemColor>();
                const float t = float(i % 12) / 12.f;
                swatch->SetColorAndIndex(glint::Color(0.9f - 0.6f * t, 0.3f + 0.5f * t, 0.5f + 0.4f * t, 1.f), i,
                                         "m256", float(i % 4) / 4.f, false);
                swatch->SetLabel(std::to_string(i + 1));
                swatch->SetSelect(i == ItemColor::lastSelectIndex, false);
            },
            [this](int i) { return game->OnWidthItem(i); });
        game->scrollList->SetCount(count);
        Step();
    }

    // A control of the page by name, shown or not.
    GameObject* Find(const std::string& name, GameObject* from = nullptr) const {
        from = from ? from : hudUi->gameObject();
        if (from->name() == name)
            return from;
        for (const auto& child : from->children())
            if (GameObject* g = Find(name, child.get()))
                return g;
        return nullptr;
    }
    static Rect ScreenRect(GameObject* g) { return Rt(g)->WorldRect(); }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
    }

    // Writes the page as drawn when GLINT_HUD_SHOTS names a folder.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("GLINT_HUD_SHOTS");
        if (!dir)
            return;
        const int w = glint::Screen::width(), h = glint::Screen::height();
        // The board's world would be under the page: a plain stand-in colour.
        std::vector<glint::Color32> px(size_t(w) * h, glint::Color32(236, 233, 244, 255));
        glint::RasterizeDrawList(ui.BuildDrawList(), px, w, h);
        auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        tex->SetPixels32(px);
        auto png = tex->EncodeToPNG();
        glint::WriteFileAtomic(std::string(dir) + "/" + name + ".png", png.data(), png.size());
    }

    Game* game = nullptr;
    UIManager* hudUi = nullptr;
    GamePage* page = nullptr;
};

TEST_F(GameHudTest, TheControlsCarryTheirFieldNamesAndTheControllerItsReferences) {
    const std::pair<GameObject*, const char*> named[] = {
        {hudUi->toolFillButton, "toolFillButton"},
        {hudUi->toolFitButton, "toolFitButton"},
        {hudUi->toolFitImage ? hudUi->toolFitImage->gameObject() : nullptr, "toolFitImage"},
        {hudUi->hand, "hand"},
        {hudUi->colorsPanel, "colorsPanel"},
        {hudUi->waterMark, "waterMark"},
        {hudUi->peelSheetCanvas, "peelSheetCanvas"},
        {hudUi->bottomBarBg, "bottomBarBg"},
        {hudUi->giftSpark, "giftSpark"},
        {hudUi->processTrail, "processTrail"},
        {hudUi->bgImage ? hudUi->bgImage->gameObject() : nullptr, "bgImage"},
        {hudUi->shareGroup ? hudUi->shareGroup->gameObject() : nullptr, "shareGroup"},
        {hudUi->gameGroup ? hudUi->gameGroup->gameObject() : nullptr, "gameGroup"},
        {hudUi->firstFillTutorial, "firstFillTutorial"},
        {hudUi->toolFillCountBadge, "toolFillCountBadge"},
        {hudUi->toolFillFreeBadge, "toolFillFreeBadge"},
        {hudUi->fillFreeCountText ? hudUi->fillFreeCountText->gameObject() : nullptr, "fillFreeCountText"},
        {hudUi->cheerAnim, "cheerAnim"},
        {page->toolForcep ? page->toolForcep->gameObject() : nullptr, "toolForcep"},
        {page->mistakeBadge, "mistakeBadge"},
        {page->mistakeText ? page->mistakeText->gameObject() : nullptr, "mistakeText"},
        {page->selectColorPopup, "selectColorPopup"},
        {page->thumb ? page->thumb->gameObject() : nullptr, "thumb"},
        {page->homeButton, "homeButton"},
        {game->scrollList ? game->scrollList->gameObject() : nullptr, "scrollList"},
        {game->scrollScrim, "scrollScrim"},
        {game->labelFill ? game->labelFill->gameObject() : nullptr, "labelFill"},
    };
    for (const auto& [object, name] : named) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->name(), name);
    }
    EXPECT_EQ(hudUi->gamePage, hudUi->gameObject());
    EXPECT_TRUE(game->gameTopBar);
    EXPECT_TRUE(hudUi->toolFitSprites[0] && hudUi->toolFitSprites[1]);
    EXPECT_NE(hudUi->toolFitSprites[0], hudUi->toolFitSprites[1]);
    // The thumbnail sits in a holder the controller shows and hides.
    EXPECT_EQ(page->thumb->gameObject()->transform().parent()->gameObject()->name(), "thumbHolder");
    // The swatch lookups walk the list's viewport and content.
    ASSERT_TRUE(ItemColor::paletteList.Get());
    EXPECT_EQ(ItemColor::paletteList.Get()->PaletteListObject(), game->scrollList->gameObject());
}

TEST_F(GameHudTest, NothingLeavesTheScreenOrCoversAnotherControl) {
    using Named = std::vector<std::pair<const char*, GameObject*>>;
    const Named always = {
        {"back", Find("backButton")},
        {"home", page->homeButton},
        {"bar", game->gameTopBar->gameObject()},
        {"mistakes", page->mistakeBadge},
        {"thumbnail", page->thumb->gameObject()->transform().parent()->gameObject()},
        {"tweezers", page->toolForcep->gameObject()},
        {"fit", hudUi->toolFitButton},
        {"fill", hudUi->toolFillButton},
    };
    // The overview waits for a tap on an area; zoomed into one, the tools' hints show.
    Named overview = always, zoomed = always;
    overview.push_back({"peel hint", hudUi->peelSheetCanvas});
    for (auto named : Named{{"palette", hudUi->colorsPanel},
                            {"select hint", page->selectColorPopup},
                            {"fill bubble", hudUi->firstFillTutorial}})
        zoomed.push_back(named);
    struct Size {
        int w, h;
    };
    for (Size s : {Size{540, 960}, Size{540, 1200}, Size{1080, 1920}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        for (const auto& [display, shown] : {std::pair{"overview", &overview}, std::pair{"zoomed", &zoomed}}) {
            SCOPED_TRACE(display);
            for (auto& [name, g] : overview)
                g->SetActive(false);
            for (auto& [name, g] : zoomed)
                g->SetActive(false);
            for (auto& [name, g] : *shown) {
                ASSERT_TRUE(g) << name;
                g->SetActive(true);
            }
            Resize(s.w, s.h);
            FillPalette(12);
            hudUi->colorsPanel->SetActive(shown == &zoomed);
            for (auto& [name, g] : *shown) {
                Rect r = ScreenRect(g);
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= s.w + 0.5f && r.yMax() <= s.h + 0.5f)
                    << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            }
            for (size_t i = 0; i < shown->size(); ++i)
                for (size_t j = i + 1; j < shown->size(); ++j)
                    EXPECT_FALSE(Overlap(ScreenRect((*shown)[i].second), ScreenRect((*shown)[j].second)))
                        << (*shown)[i].first << " and " << (*shown)[j].first;
            Shot(std::string(display) + "_" + size);
        }
        // Every tap target is at least 96 reference units (48 px on the phone) wide and high.
        const float minSide = 96.f * canvas->scaleFactor() - 0.5f;
        for (GameObject* g : {Find("backButton"), page->homeButton, page->toolForcep->gameObject(),
                              hudUi->toolFitButton, hudUi->toolFillButton}) {
            EXPECT_GE(ScreenRect(g).width, minSide) << g->name();
            EXPECT_GE(ScreenRect(g).height, minSide) << g->name();
        }
    }
    hudUi->SetDone("rose", false, false);
    Step();
    Shot("done");
    // The done display: its controls clear of the bar and the buttons that stay.
    GameObject* title = Find("doneTitle");
    GameObject* homeButton = Find("doneHomeButton");
    ASSERT_TRUE(title && homeButton);
    for (GameObject* g : {Find("backButton"), page->homeButton, game->gameTopBar->gameObject()}) {
        EXPECT_FALSE(Overlap(ScreenRect(title), ScreenRect(g))) << g->name();
        EXPECT_FALSE(Overlap(ScreenRect(homeButton), ScreenRect(g))) << g->name();
    }
}

TEST_F(GameHudTest, ThePaletteBindsOnlyTheSwatchesInViewAndReusesThem) {
    PaletteList* list = game->scrollList;
    GameObject* content = list->content;
    FillPalette(60);
    auto indexes = [&] {
        std::vector<int> out;
        for (GameObject* g : list->Items())
            out.push_back(g->GetComponent<ItemColor>()->index);
        return out;
    };
    std::vector<int> first = indexes();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0);
    // 1032 units of view hold about six and a half 162-wide slots, one more is kept past the edge.
    EXPECT_LE(first.size(), 9u);
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_EQ(first[i], first[i - 1] + 1);
    // Slots sit 162 apart, left to right.
    auto items = list->Items();
    EXPECT_NEAR(Rt(items[1])->anchoredPosition().x - Rt(items[0])->anchoredPosition().x, 162.f, 1e-3f);
    EXPECT_NEAR(Rt(content)->sizeDelta().x, 60 * 162.f, 1e-3f);

    ItemColor::lastSelectIndex = 2;
    const int made = content->childCount();
    // Scrolled forty slots on: the same objects show other swatches.
    Rt(content)->SetAnchoredPosition({-40 * 162.f, 0.f});
    Step();
    std::vector<int> later = indexes();
    ASSERT_FALSE(later.empty());
    EXPECT_LE(later.front(), 40);
    EXPECT_GE(later.back(), 45);
    EXPECT_LE(content->childCount(), made + 1);
    // A parked swatch is never taken for the selected one.
    EXPECT_EQ(ItemColor::FindLast(), nullptr);

    list->ScrollToIndex(2);
    Step();
    ItemColor* selected = ItemColor::FindLast();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->index, 2);

    // A smaller palette drops what it no longer has.
    list->SetCount(3);
    Step();
    EXPECT_EQ(indexes(), (std::vector<int>{0, 1, 2}));
    list->SetCount(0);
    Step();
    EXPECT_TRUE(list->Items().empty());
}

}  // namespace
}  // namespace glintwork::testing
