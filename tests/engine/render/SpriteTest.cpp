/*
 * Checks the geometry of single sprites and the two ways to fill an atlas: from a packed image
 * with a JSON index, and by packing separate textures. Sprite rectangles are in texture pixels
 * with y counting up, and UVs, world size and bounds are derived from them. Refused input returns
 * null or false.
 */
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

using namespace glint;

TEST(Sprite, RectPivotAndUv) {
    auto tex = Texture2D::Create(200, 100);
    auto s = Sprite::Create(tex, {50, 0, 100, 50}, {0, 1}, 50.f);
    ASSERT_TRUE(s);
    // Holds the minimum and maximum corners, not a size: 50/200, 0/100, 150/200 and 50/100.
    EXPECT_EQ(s->uvRect(), Vector4(0.25f, 0.f, 0.75f, 0.5f));
    // 100 x 50 pixels at 50 pixels per unit.
    EXPECT_EQ(s->worldSize(), Vector2(2, 1));
    EXPECT_EQ(s->bounds().min(), Vector3(0, -1, 0));  // pivot at the top left
    EXPECT_EQ(s->bounds().max(), Vector3(2, 0, 0));
    auto whole = Sprite::FromTexture(tex);
    EXPECT_EQ(whole->rect(), Rect(0, 0, 200, 100));
    EXPECT_EQ(whole->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(whole->pixelsPerUnit(), 100.f);
    LogCapture log;
    // The right edge would be at 150 + 100 = 250, past the texture's width of 200.
    EXPECT_FALSE(Sprite::Create(tex, {150, 0, 100, 50}));
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
}

TEST(SpriteAtlas, PackedImageWithJsonIndex) {
    // 4 x 2 image: the top row red, the bottom row blue.
    Texture2D img(4, 2, TextureFormat::RGBA32, false);
    // Row 1 is the top row, since texture rows count from the bottom.
    for (int x = 0; x < 4; ++x)
        img.SetPixel32(x, 1, {255, 0, 0, 255}), img.SetPixel32(x, 0, {0, 0, 255, 255});
    auto png = img.EncodeToPNG();
    SpriteAtlas atlas;
    std::string err;
    ASSERT_TRUE(atlas.LoadPacked(png,
                                 R"({"pixelsPerUnit": 2, "sprites": [
                                      {"name": "top", "x": 0, "y": 0, "w": 4, "h": 1},
                                      {"name": "corner", "x": 3, "y": 1, "w": 1, "h": 1, "pivotX": 0, "pivotY": 0}]})",
                                 &err))
        << err;
    EXPECT_EQ(atlas.spriteCount(), 2);
    auto top = atlas.GetSprite("top");
    ASSERT_TRUE(top);
    // y counts from the top in the index: "top" is texture row 1.
    EXPECT_EQ(top->rect(), Rect(0, 1, 4, 1));
    EXPECT_EQ(top->texture()->GetPixel32(int(top->rect().x), int(top->rect().y)), Color32(255, 0, 0, 255));
    EXPECT_EQ(top->pixelsPerUnit(), 2.f);
    // The index row is flipped by height - y - h: 2 - 1 - 1 = 0, the bottom row.
    EXPECT_EQ(atlas.GetSprite("corner")->rect(), Rect(3, 0, 1, 1));
    EXPECT_EQ(atlas.GetSprite("none"), nullptr);

    // Bad indexes leave the atlas as it was.
    LogCapture log;
    // In order: no JSON at all, sprites that are not a list, a missing name, a width of 5 in an
    // image 4 wide, and a coordinate given as text.
    const char* bad[] = {
        "not json",
        R"({"sprites": {}})",
        R"({"sprites": [{"x": 0, "y": 0, "w": 1, "h": 1}]})",
        R"({"sprites": [{"name": "a", "x": 0, "y": 0, "w": 5, "h": 1}]})",
        R"({"sprites": [{"name": "a", "x": "0", "y": 0, "w": 1, "h": 1}]})",
    };
    for (const char* j : bad) {
        EXPECT_FALSE(atlas.LoadPacked(png, j, &err)) << j;
        // The two sprites loaded earlier must survive each refusal.
        EXPECT_EQ(atlas.spriteCount(), 2) << j;
    }
    // The index is valid this time, so the three bytes that are no PNG cause the refusal.
    EXPECT_FALSE(atlas.LoadPacked({1, 2, 3}, R"({"sprites": []})", &err));
}

TEST(SpriteAtlas, PacksTexturesWithoutOverlap) {
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> in;
    for (int i = 0; i < 12; ++i) {
        auto t = Texture2D::Create(10 + i * 3, 20 - i, TextureFormat::RGBA32, false);
        // A different red for each texture, at most 11 * 20 = 220, so it fits a byte and tells
        // later whose pixels ended up in a rectangle.
        t->Fill({uint8_t(i * 20), 0, 0, 255});
        in.push_back({"s" + std::to_string(i), t});
    }
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Pack(in));
    ASSERT_EQ(atlas.spriteCount(), 12);
    auto sprites = atlas.GetSprites();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Rect& a = sprites[i]->rect();
        for (size_t j = i + 1; j < sprites.size(); ++j) {
            const Rect& b = sprites[j]->rect();
            // Two rectangles are apart if one ends before the other begins on either axis. Sharing
            // an edge is allowed, since xMax and yMax lie just past the last pixel.
            bool apart = a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
            EXPECT_TRUE(apart) << sprites[i]->name << " and " << sprites[j]->name;
        }
    }
    for (int i = 0; i < 12; ++i) {
        auto s = atlas.GetSprite("s" + std::to_string(i));
        EXPECT_EQ(s->rect().width, 10 + i * 3);
        EXPECT_EQ(s->texture()->GetPixel32(int(s->rect().x), int(s->rect().y)).r, i * 20);
    }
    LogCapture log;
    // A 100 pixel texture cannot fit when the atlas may be at most 64.
    EXPECT_FALSE(atlas.Pack({{"big", Texture2D::Create(100, 100)}}, 64));
}
