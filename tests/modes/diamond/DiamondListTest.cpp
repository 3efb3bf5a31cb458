/*
 * Builds the style list on the test canvas and checks which item it selects and how it tints its
 * icons. SetUp gives the component five sprites and a scroll list with room for three items, then
 * runs one frame so that it starts. The tests then read the items back from the list's content,
 * where an item carries its index, sprite, colour and select mark. The last selected item is held
 * statically and would outlive a test, so it is reset before and after each one.
 */
#include "modes/diamond/ui/DiamondList.h"

#include "../../core/ui/CoreUiSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace glint;
using glintwork::DiamondList;
using glintwork::ItemDiamond;

namespace {

class DiamondListTest : public glintwork::testing::CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        ItemDiamond::lastSelect.Reset();
        GameObject* host = CreateUIObject("DiamondList", canvasObject);
        styles = host->AddComponent<DiamondList>();
        auto texture = Texture2D::Create(8, 8);
        for (int i = 0; i < 5; ++i)
            styles->diamonds.push_back(Sprite::Create(texture, {0, 0, 8, 8}));
        styles->list = InfiniteScrollList::Create("Styles", host);
        // Room for three items.
        Rt(styles->list->gameObject())->SetSizeDelta({136, 3 * 136});
        // The sprites and the list have to be assigned before this frame, because the component
        // starts in it and fills the list from them.
        Step();  // started
    }
    void TearDown() override {
        ItemDiamond::lastSelect.Reset();
        CoreUiTest::TearDown();
    }
    // Reads the children the list holds at this moment, so it is called again after a reload
    // instead of keeping old pointers.
    std::vector<ItemDiamond*> Items() const {
        std::vector<ItemDiamond*> out;
        for (auto& c : styles->list->content->gameObject()->children())
            if (auto* item = c->GetComponent<ItemDiamond>())
                out.push_back(item);
        return out;
    }

    DiamondList* styles = nullptr;
};

TEST_F(DiamondListTest, StartsHiddenWithOneEntryPerStyleAndTheFirstItemSelectedOnce) {
    EXPECT_TRUE(styles->inited);
    EXPECT_FALSE(styles->list->gameObject()->activeSelf());
    EXPECT_EQ(styles->GetItemCount(), 5);
    EXPECT_FLOAT_EQ(styles->list->itemHeight, 136.f);
    auto items = Items();
    ASSERT_GE(items.size(), 3u);
    auto selected = [&] {
        int n = 0;
        for (auto* item : Items())
            n += item->selectMark->activeSelf() ? 1 : 0;
        return n;
    };
    ItemDiamond* first = items[0];
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(ItemDiamond::lastSelect.Get(), first);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(items[1]->index, 1);
    EXPECT_EQ(items[1]->image->sprite(), styles->diamonds[1]);
    // Filling again selects nothing more.
    styles->list->ReloadData();
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ItemDiamond::lastSelect.Get(), first);
}

TEST_F(DiamondListTest, ANearBlackColourTintsMidGrey) {
    const Color grey(0.5f, 0.5f, 0.5f, 1.f);
    struct Case {
        Color in;
        bool almostBlack;
    };
    // The cases sit close to the limits on both sides: channels up to 0.19 with alpha 0.81 still
    // count as almost black, while a red of exactly 0.2 or an alpha of exactly 0.8 does not.
    for (Case c : {Case{{0.1f, 0.1f, 0.1f, 1.f}, true}, Case{{0.19f, 0.f, 0.19f, 0.81f}, true},
                   Case{{0.2f, 0.1f, 0.1f, 1.f}, false}, Case{{0.1f, 0.1f, 0.1f, 0.8f}, false},
                   Case{{0.f, 0.f, 0.f, 0.5f}, false}, Case{{0.9f, 0.4f, 0.1f, 1.f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.in.r << " " << c.in.g << " " << c.in.b << " " << c.in.a);
        EXPECT_EQ(DiamondList::isAlmostBlack(c.in), c.almostBlack);
        styles->ChangeDiamondColor(c.in);
        const Color expected = c.almostBlack ? grey : c.in;
        EXPECT_EQ(styles->color, expected);
        for (auto* item : Items())
            EXPECT_EQ(item->image->color(), expected);
    }
    // Items filled later take the colour too.
    styles->ChangeDiamondColor({0.05f, 0.05f, 0.05f, 1.f});
    styles->list->ReloadData();
    for (auto* item : Items())
        EXPECT_EQ(item->image->color(), grey);
}

}  // namespace
