/*
 * Fills, taps and searches palette swatches, and checks the copy of picture data that
 * ItemInfo::FromPic makes. A swatch gets its colour and index first, then its label, then its
 * mark; a tap moves the mark and tells the listener. The remembered index, the table of new
 * badges, the listener, the palette list and the shared materials are static members of ItemColor,
 * so they outlive a test. The fixture therefore resets them before and after each one and plugs in
 * small implementations of the ItemColor interfaces.
 */
#include "modes/diamond/ui/ItemColor.h"

#include "../../core/ui/CoreUiSupport.h"
#include "core/Group.h"
#include "core/Utils.h"
#include "data/Pic.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"
#include "modes/diamond/ItemInfo.h"

#include <vector>

using namespace glint;
using glintwork::ItemColor;

namespace {

// Keeps the indices in order of arrival, so one click can be told from a repeated one.
struct RecordingListener : ItemColor::OnColorItemClickListener {
    std::vector<int> clicks;
    void OnColorItemClick(int index) override { clicks.push_back(index); }
};

// Hands out the outermost object of the list, while the swatches sit two levels further down,
// under its content.
struct PaletteList : ItemColor::IPaletteList {
    GameObject* list = nullptr;
    GameObject* PaletteListObject() const override { return list; }
};

// Two separate materials, so a test can tell by identity whether a swatch draws with a shared one
// or with its own copy.
struct Materials : ItemColor::ISwatchMaterials {
    std::shared_ptr<Material> tint = std::make_shared<Material>(nullptr);
    std::shared_ptr<Material> stitch = std::make_shared<Material>(nullptr);
    std::shared_ptr<Material> TintColorMaskableMaterial() const override { return tint; }
    std::shared_ptr<Material> StitchScrollItemMaterial() const override { return stitch; }
};

class ItemColorTest : public glintwork::testing::CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        ResetStatics();
        // A swatch is given both atlases and picks one by the luminance of its colour: white
        // characters on dark colours, near-black ones on light colours.
        light = ItemColor::CreateNumberAtlas(Color::White());
        dark = ItemColor::CreateNumberAtlas(Color(0.17f, 0.16f, 0.23f, 1.f));
        // The palette list as the game page holds it: list, viewport, content, swatches.
        GameObject* list = CreateUIObject("ScrollList", canvasObject);
        GameObject* viewport = CreateUIObject("Viewport", list);
        content = CreateUIObject("Content", viewport);
        palette->list = list;
        ItemColor::paletteList.Set(std::shared_ptr<ItemColor::IPaletteList>(palette));
        listener = std::make_shared<RecordingListener>();
        ItemColor::SetListener(std::shared_ptr<ItemColor::OnColorItemClickListener>(listener));
    }
    // The statics go first, while the list object that palette points to has not yet been through
    // the base class's TearDown.
    void TearDown() override {
        ResetStatics();
        CoreUiTest::TearDown();
    }
    // An index of 0 also stands for nothing selected, so a swatch 0 filled after this comes up
    // marked. Without clearing newDiamonds, a badge claimed in one test would be missing in the
    // next.
    static void ResetStatics() {
        ItemColor::lastSelectIndex = 0;
        ItemColor::newDiamonds.clear();
        ItemColor::onColorItemClickListener.Reset();
        ItemColor::paletteList.Reset();
        ItemColor::swatchMaterials.Reset();
    }
    ItemColor* Swatch(int index, Color c = Color(0.8f, 0.2f, 0.2f, 1.f), bool isNew = false,
                      const std::string& style = "m256") {
        ItemColor* item = ItemColor::Create(content, light, dark, nullptr);
        Fill(item, index, c, isNew, style);
        return item;
    }
    // As the modes fill a list position.
    static void Fill(ItemColor* item, int index, Color c, bool isNew = false, const std::string& style = "m256") {
        // Colour before label: this call decides between light and dark characters, and SetLabel
        // then takes its sprites from that atlas.
        item->SetColorAndIndex(c, index, style, 0.f, isNew);
        item->SetLabel(std::to_string(index + 1));
        bool b = index == ItemColor::lastSelectIndex;
        item->SetSelect(b, b);
    }
    static bool Marked(ItemColor* item) { return item->select->objects[0]->activeSelf(); }
    static bool BadgeShown(ItemColor* item) { return item->newBadge->gameObject()->activeSelf(); }
    // Sprites are compared by pointer, so a match means both the right character and the right
    // atlas.
    std::shared_ptr<Sprite> Glyph(const std::shared_ptr<SpriteAtlas>& atlas, char c) const {
        return atlas->GetSprite(std::string(1, c));
    }

    std::shared_ptr<SpriteAtlas> light, dark;
    GameObject* content = nullptr;
    std::shared_ptr<PaletteList> palette = std::make_shared<PaletteList>();
    std::shared_ptr<RecordingListener> listener;
};

TEST_F(ItemColorTest, NumberAtlasHoldsDigitsAndLetters) {
    for (char c : std::string("0123456789AZ")) {
        SCOPED_TRACE(c);
        // Fatal, since the next line reads the width through the pointer.
        ASSERT_TRUE(Glyph(light, c));
        EXPECT_GT(Glyph(light, c)->rect().width, 0.f);
    }
    // One line height for every character, so a two-character label sits on one baseline.
    EXPECT_EQ(Glyph(light, '1')->rect().height, Glyph(light, 'W')->rect().height);
}

TEST_F(ItemColorTest, DarkColoursGetLightCharacters) {
    // The grey whose luminance is 0.5, found on the luminance itself.
    float lo = 0.f, hi = 1.f;
    // Bisection, which relies on luminance rising with the grey level: lo stays below 0.5 and hi
    // at or above it. Forty halvings bring the two together as far as a float allows, so the 0.002
    // added or taken away below puts the test greys clearly on either side.
    for (int i = 0; i < 40; ++i) {
        float mid = (lo + hi) / 2.f;
        (glintwork::Utils::GetColorLuminance(Color(mid, mid, mid, 1.f)) < 0.5f ? lo : hi) = mid;
    }
    struct Case {
        const char* name;
        Color color;
        bool light;
    };
    const Case cases[] = {
        {"white", Color(1.f, 1.f, 1.f, 1.f), false},
        {"black", Color(0.f, 0.f, 0.f, 1.f), true},
        {"grey just under 0.5", Color(lo - 0.002f, lo - 0.002f, lo - 0.002f, 1.f), true},
        {"grey just over 0.5", Color(hi + 0.002f, hi + 0.002f, hi + 0.002f, 1.f), false},
        {"saturated yellow", Color(1.f, 0.9f, 0.f, 1.f), false},
        {"navy", Color(0.1f, 0.1f, 0.4f, 1.f), true},
    };
    // One swatch is refilled for all cases, so the choice of atlas must be made anew for each
    // colour.
    ItemColor* item = Swatch(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->SetColorAndIndex(c.color, 4, "m256", 0.f, false);
        item->SetLabel("5");
        EXPECT_EQ(item->isLightNumber, c.light);
        EXPECT_EQ(item->label1->sprite(), Glyph(c.light ? light : dark, '5'));
    }
}

TEST_F(ItemColorTest, LabelsDrawTheFirstAndLastCharacters) {
    struct Case {
        std::string text;
        char first;  // 0: label2 hidden
        char last;
    };
    const Case cases[] = {
        {"7", 0, '7'}, {"12", '1', '2'}, {"123", '1', '3'}, {"A", 0, 'A'}, {"27", '2', '7'},
    };
    ItemColor* item = Swatch(0, Color::White());
    // The same swatch goes from "123" to "A", so label2 has to be hidden again and label1 moved
    // back to the centre. Middle characters are dropped: "123" draws 1 and 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        item->SetLabel(c.text);
        EXPECT_TRUE(item->label1->enabled());
        EXPECT_EQ(item->label1->sprite(), Glyph(dark, c.last));
        EXPECT_EQ(item->label2->gameObject()->activeSelf(), c.first != 0);
        if (c.first) {
            EXPECT_EQ(item->label2->sprite(), Glyph(dark, c.first));
            // label2 reads before label1.
            EXPECT_LT(RectTransform::Of(item->label2->gameObject())->anchoredPosition().x,
                      RectTransform::Of(item->label1->gameObject())->anchoredPosition().x);
        } else {
            EXPECT_FLOAT_EQ(RectTransform::Of(item->label1->gameObject())->anchoredPosition().x, 0.f);
        }
    }
}

// A tap on the remembered index is dropped, except at 0, which may just mean that nothing has been
// selected yet.
TEST_F(ItemColorTest, TapGuardLetsOnlyANewSelectionThrough) {
    struct Case {
        const char* name;
        int last;
        int tapped;
        bool passes;
    };
    const Case cases[] = {
        {"the selected swatch", 3, 3, false},
        {"another swatch", 3, 1, true},
        {"swatch 0 while nothing is selected", 0, 0, true},
        {"any swatch after the modes set -1", -1, 2, true},
    };
    std::vector<ItemColor*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(Swatch(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener->clicks.clear();
        ItemColor::lastSelectIndex = c.last;
        // Brings the marks in line with the index set by hand, since the case before left its own
        // selection. In the third case swatch 0 is marked and its tap still passes.
        for (ItemColor* i : items)
            i->SetSelect(i->index == c.last, false);
        items[static_cast<size_t>(c.tapped)]->OnClick();
        if (c.passes) {
            EXPECT_EQ(listener->clicks, std::vector<int>{c.tapped});
            EXPECT_EQ(ItemColor::lastSelectIndex, c.tapped);
            // The old mark has to go with the tap itself, as nothing is refilled here.
            for (ItemColor* i : items)
                EXPECT_EQ(Marked(i), i->index == c.tapped) << "swatch " << i->index;
        } else {
            EXPECT_TRUE(listener->clicks.empty());
            EXPECT_EQ(ItemColor::lastSelectIndex, c.last);
        }
    }
}

TEST_F(ItemColorTest, ButtonTapSelectsAndTellsTheListener) {
    ItemColor* a = Swatch(0);
    ItemColor* b = Swatch(1);
    // Goes through the Button instead of calling OnClick, so the link between them is tested too.
    // Swatch 0 was marked when it was filled and has to lose its mark.
    b->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(listener->clicks, std::vector<int>{1});
    EXPECT_TRUE(Marked(b));
    EXPECT_TRUE(b->isSelect);
    EXPECT_FALSE(Marked(a));
}

TEST_F(ItemColorTest, WithoutListenerATapStillMovesTheSelection) {
    ItemColor::onColorItemClickListener.Reset();
    ItemColor* a = Swatch(0);
    ItemColor* b = Swatch(2);
    // The index and the marks are the swatches' own business; the listener is only told about the
    // change.
    b->OnClick();
    EXPECT_EQ(ItemColor::lastSelectIndex, 2);
    EXPECT_TRUE(Marked(b));
    a->OnClick();
    EXPECT_EQ(ItemColor::lastSelectIndex, 0);
    EXPECT_TRUE(Marked(a));
    EXPECT_FALSE(Marked(b));
}

TEST_F(ItemColorTest, ClearedSelectionMarksSwatchZeroOnlyWhenRefilled) {
    ItemColor* zero = Swatch(0);
    ItemColor* two = Swatch(2);
    // Takes the mark from zero, which has had it since its fill, so zero is unmarked when the
    // selection is cleared.
    two->OnClick();
    ItemColor::ClearLastSelect();
    EXPECT_EQ(ItemColor::lastSelectIndex, 0);
    EXPECT_FALSE(Marked(two));
    EXPECT_FALSE(Marked(zero));
    // Found by its index, although it carries no mark.
    EXPECT_EQ(ItemColor::FindLast(), zero);
    Fill(zero, 0, zero->color);
    EXPECT_TRUE(Marked(zero));
}

TEST_F(ItemColorTest, FindNextWantsEveryChannelExactly) {
    const Color c(0.4f, 0.6f, 0.2f, 1.f);
    Swatch(0, Color(0.1f, 0.1f, 0.1f, 1.f));
    ItemColor* match = Swatch(1, c);
    EXPECT_EQ(ItemColor::FindNext(c), match);
    // One step of an 8-bit channel. A looser comparison would accept these neighbours, each of
    // which differs from c in one channel, alpha included.
    const float step = 1.f / 255.f;
    const Color nearly[] = {Color(c.r + step, c.g, c.b, c.a), Color(c.r, c.g - step, c.b, c.a),
                            Color(c.r, c.g, c.b + step, c.a), Color(c.r, c.g, c.b, c.a - step)};
    for (const Color& n : nearly)
        EXPECT_EQ(ItemColor::FindNext(n), nullptr);
    // A swatch outside the list's content is not found; nor anything without a list.
    ItemColor* outside = ItemColor::Create(canvasObject, light, dark, nullptr);
    outside->SetColorAndIndex(Color(0.9f, 0.9f, 0.f, 1.f), 5, "m256", 0.f, false);
    EXPECT_EQ(ItemColor::FindNext(Color(0.9f, 0.9f, 0.f, 1.f)), nullptr);
    ItemColor::paletteList.Reset();
    EXPECT_EQ(ItemColor::FindNext(c), nullptr);
    EXPECT_EQ(ItemColor::FindLast(), nullptr);
}

// The first new swatch filled in a style claims that style's badge in newDiamonds; others of the
// style go without until the claim is dropped.
TEST_F(ItemColorTest, OneNewBadgePerDiamondStyle) {
    ItemColor* first = Swatch(0, Color(0.2f, 0.3f, 0.9f, 1.f), true);
    ItemColor* second = Swatch(1, Color(0.9f, 0.3f, 0.2f, 1.f), true);
    ItemColor* otherStyle = Swatch(2, Color(0.3f, 0.9f, 0.2f, 1.f), true, "m512");
    ItemColor* notNew = Swatch(3, Color(0.5f, 0.5f, 0.5f, 1.f), false, "m1024");
    EXPECT_TRUE(BadgeShown(first));
    EXPECT_FALSE(BadgeShown(second));
    EXPECT_TRUE(BadgeShown(otherStyle));
    EXPECT_FALSE(BadgeShown(notNew));
    // Refilling the badge holder keeps its badge.
    Fill(first, 0, first->color, true);
    EXPECT_TRUE(BadgeShown(first));

    // The tap passes although index 0 is the remembered one, and it drops the m256 claim. The next
    // new swatch filled in that style can then take the badge.
    first->OnClick();
    EXPECT_FALSE(BadgeShown(first));
    EXPECT_EQ(ItemColor::newDiamonds.count("m256"), 0u);
    Fill(second, 1, second->color, true);
    EXPECT_TRUE(BadgeShown(second));
}

TEST_F(ItemColorTest, RefillResetsFillAndScale) {
    ItemColor* item = Swatch(0);
    // Shrunk to nothing first, so the scale of 1 checked below can only come from the refill.
    item->mainImage->transform().localScale = Vector3(0.f);
    item->SetColorAndIndex(Color(0.2f, 0.2f, 0.8f, 1.f), 0, "m256", 0.4f, false);
    EXPECT_FLOAT_EQ(item->fillImage->fillAmount(), 0.4f);
    EXPECT_EQ(item->mainImage->transform().localScale, Vector3(1.f));
    item->SetProgress(1.f);
    EXPECT_FLOAT_EQ(item->fillImage->fillAmount(), 1.f);
    // Toggle flips the mark and leaves the remembered selection alone.
    ItemColor::lastSelectIndex = 5;
    const bool was = item->isSelect;
    item->Toggle();
    EXPECT_EQ(item->isSelect, !was);
    EXPECT_EQ(Marked(item), !was);
    item->Toggle();
    EXPECT_EQ(item->isSelect, was);
    EXPECT_EQ(ItemColor::lastSelectIndex, 5);
}

TEST_F(ItemColorTest, EachSwatchKeepsOneMaterialCopy) {
    auto materials = std::make_shared<Materials>();
    // Set before the swatches are made, because they take their material copy when they are
    // filled.
    ItemColor::swatchMaterials.Set(std::shared_ptr<ItemColor::ISwatchMaterials>(materials));
    ItemColor* a = Swatch(0, Color(1.f, 0.f, 0.f, 1.f));
    ItemColor* b = Swatch(1, Color(0.f, 1.f, 0.f, 1.f));
    // Holding the pointer keeps this copy alive, so a later one cannot sit at the same address and
    // make the inequality checks misleading.
    auto copyA = a->materialCopy();
    ASSERT_TRUE(copyA);
    EXPECT_NE(copyA, materials->tint);
    EXPECT_NE(copyA, b->materialCopy());
    EXPECT_EQ(a->normal->material, copyA);
    EXPECT_EQ(copyA->GetColor(ItemColor::TINT_COLOR), Color(1.f, 0.f, 0.f, 1.f));

    // A refill recolours the same copy; the shared material stays untouched.
    Fill(a, 0, Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(a->materialCopy(), copyA);
    EXPECT_EQ(copyA->GetColor(ItemColor::TINT_COLOR), Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(materials->tint->GetColor(ItemColor::TINT_COLOR), Color::White());

    // A disc without a sprite (the cross-stitch template) copies the other material.
    a->normal->SetSprite(nullptr);
    Fill(a, 0, Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_NE(a->materialCopy(), copyA);
    EXPECT_EQ(a->materialCopy()->shader(), materials->stitch->shader());

    // Without shared materials the disc draws with the plain shader in its own colour.
    ItemColor::swatchMaterials.Reset();
    // The first fill gave b a material tinted green. This one has to take it off, or the disc
    // would not show its new colour.
    Fill(b, 1, Color(0.f, 1.f, 1.f, 1.f));
    EXPECT_FALSE(b->normal->material);
    EXPECT_EQ(b->normal->color(), Color(0.f, 1.f, 1.f, 1.f));
}

TEST(ItemInfoTest, CopiesThePictureItPlays) {
    glintwork::Pic pic;
    pic.Name = std::string("flower");
    pic.Category = std::string("plants");
    pic.ImageUri = std::string("Assets/ImageAssets/flower.png");
    pic.Width = 24;
    pic.Height = 30;
    pic.IsComplete = false;
    pic.Progress = 0.25f;
    // Non-zero, so the zeros expected below show that the times are left out of the copy.
    pic.CreatedAt = 100;
    pic.UpdatedAt = 200;
    auto info = glintwork::ItemInfo::FromPic(pic);
    EXPECT_EQ(info.name, "flower");
    EXPECT_EQ(info.category, "plants");
    EXPECT_EQ(info.imageUri, "Assets/ImageAssets/flower.png");
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 30);
    EXPECT_FALSE(info.indexBytes);
    EXPECT_FALSE(info.isComplete);
    EXPECT_FLOAT_EQ(info.progress, 0.25f);
    // Not taken from the picture.
    EXPECT_FALSE(info.operates);
    EXPECT_FALSE(info.isWatchAd);
    EXPECT_EQ(info.createdAt, 0);
    EXPECT_EQ(info.updatedAt, 0);

    // An empty byte list counts as none, just like one that was not set. A single byte is enough
    // to be carried over.
    pic.IndexBytes = std::vector<uint8_t>{};
    EXPECT_FALSE(glintwork::ItemInfo::FromPic(pic).indexBytes);
    pic.IndexBytes = std::vector<uint8_t>{1};
    pic.IsComplete = true;
    info = glintwork::ItemInfo::FromPic(pic);
    ASSERT_TRUE(info.indexBytes);
    EXPECT_EQ(*info.indexBytes, std::vector<uint8_t>{1});
    EXPECT_TRUE(info.isComplete);
}

}  // namespace
