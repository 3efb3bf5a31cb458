// The hex map's thumbnails: one atlas load per chapter however many requests wait for it, names
// without "(Clone)", failures that reach every waiter, and the price the diamond mode reads.
#include "modes/drawpuzzle/HexMapPage.h"
#include "modes/drawpuzzle/HexMapRules.h"
#include "modes/drawpuzzle/HexResourceManager.h"
#include "modes/drawpuzzle/HexSprites.h"

#include "data/Pic.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/RewardRules.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace glint;
using namespace glintwork;

namespace {

// Drives a HexResourceManager by hand: the fixture swaps its loader for one that records the
// address and hands back an unfinished task, so a test decides when and how an atlas load ends.
// Completing an entry of pending and then stepping the engine lets the waiting requests resume and
// finish. Small atlases packed here serve as load results. The last test leaves the engine aside
// and checks the atlases and the level list in the asset folder against each other.
std::shared_ptr<SpriteAtlas> AtlasOf(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> textures;
    for (size_t i = 0; i < names.size(); ++i) {
        // The height grows with the position in the list, 2 for the first name and 3 for the
        // second, so a test can tell the sprites apart by size.
        auto tex = Texture2D::Create(4, 2 + int(i), TextureFormat::RGBA32, false);
        tex->SetPixel(0, 0, Color(1, 0, 0, 1));
        textures.emplace_back(names[i], tex);
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    std::string error;
    EXPECT_TRUE(atlas->Pack(textures, 256, 100.f, &error)) << error;
    return atlas;
}

struct HexResources : ::testing::Test {
    Engine engine;
    HexResourceManager* res = nullptr;
    int loads = 0;
    std::vector<std::string> addresses;
    // The loads in flight, completed by the test.
    std::vector<TaskCompletionSource<std::shared_ptr<SpriteAtlas>>> pending;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        // Created inactive so that atlasRefs and loader are in place before activation starts the
        // preload, which uses both.
        GameObject* g = GameObject::Create("Hex", nullptr, false);
        res = g->AddComponent<HexResourceManager>();
        res->atlasRefs = {"chapter1.png", "chapter2.png"};
        // The task stays open until the test completes its source. Entries follow the order of the
        // loads, not of the chapters, so a second load of chapter 1 is pending[1].
        res->loader = [this](const std::string& address) {
            ++loads;
            addresses.push_back(address);
            pending.emplace_back();
            return pending.back().task();
        };
        g->SetActive(true);  // preloads chapter 1
    }
    void TearDown() override {
        // A test may have completed some sources already; the Try form leaves those as they are.
        for (auto& p : pending)
            p.TrySetCanceled();
        // The waits that the cancelled loads wake end on the frames that follow; a wait still
        // suspended when the engine goes would never be freed.
        for (int i = 0; i < 4; ++i)
            engine.Step();
        engine.DestroyAll();
        // The price list is registered globally, so one left here would reach the next test.
        GameNeighbours::ResetAll();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step();
    }
};

TEST_F(HexResources, TheFirstChapterIsPreloadedAndItsRequestsWaitForThatLoad) {
    ASSERT_EQ(loads, 1);
    EXPECT_EQ(addresses[0], "chapter1.png");
    EXPECT_TRUE(HexResourceManager::AtlasLoadState()[0]);
    auto a = res->LoadSprite("dp1_bear", 0);
    auto b = res->LoadSprite("dp1_cat", 0);
    Step(3);
    EXPECT_EQ(loads, 1) << "a request while the atlas loads waits for it";
    EXPECT_FALSE(a.IsCompleted());
    pending[0].TrySetResult(AtlasOf({"dp1_bear", "dp1_cat"}));
    Step(2);
    ASSERT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_EQ(a.Result()->name, "dp1_bear");
    EXPECT_EQ(b.Result()->name, "dp1_cat");
    EXPECT_FALSE(HexResourceManager::AtlasLoadState()[0]);
    // Cached now: no further load.
    auto again = res->LoadSprite("dp1_bear", 0);
    // No Step comes between the request and this check: a cached sprite completes its task within
    // the call.
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), a.Result());
    EXPECT_EQ(loads, 1);
}

TEST_F(HexResources, TwoRequestsOfAnotherChapterLoadItsAtlasOnce) {
    // Ends the preload with an empty atlas, so the load of chapter 2 is the only one in flight
    // afterwards.
    pending[0].TrySetResult(AtlasOf({}));
    Step();
    auto first = res->LoadSprite("dp2_ant", 1);
    auto second = res->LoadSprite("dp2_ant", 1);
    ASSERT_EQ(loads, 2);
    EXPECT_EQ(addresses[1], "chapter2.png");
    pending[1].TrySetResult(AtlasOf({"dp2_ant(Clone)"}));
    Step(2);
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(loads, 2);
    // Stored under the picture's own name.
    EXPECT_EQ(res->cache.count("dp2_ant"), 1u);
    EXPECT_EQ(res->cache.count("dp2_ant(Clone)"), 0u);
}

TEST_F(HexResources, AFailedLoadFailsItsWaitersAndClearsTheFlag) {
    // Joins the preload still in flight, so the failure of pending[0] is the one it sees.
    auto waiting = res->LoadSprite("dp1_bear", 0);
    pending[0].TrySetException(std::make_exception_ptr(AssetError(AssetError::Kind::NotFound, "gone")));
    Step(3);
    ASSERT_TRUE(waiting.IsCompleted()) << "a waiter must not wait for ever";
    EXPECT_TRUE(waiting.IsFaulted());
    // The loader fails with AssetError, but callers of LoadSprite get HexThumbnailError, as they
    // do for a name the atlas lacks.
    EXPECT_THROW(waiting.Result(), HexThumbnailError);
    EXPECT_FALSE(HexResourceManager::AtlasLoadState()[0]);
    // The next request tries again, and a name the atlas lacks fails with a missing thumbnail.
    auto retry = res->LoadSprite("dp1_owl", 0);
    // With the flag still set, the request would wait for a load that has already ended, and loads
    // would stay at 1.
    ASSERT_EQ(loads, 2);
    pending[1].TrySetResult(AtlasOf({"dp1_bear"}));
    Step(2);
    ASSERT_TRUE(retry.IsCompleted());
    EXPECT_THROW(retry.Result(), HexThumbnailError);
    // A chapter without an atlas fails at once.
    auto none = res->LoadSprite("dp3_x", 2);
    // Index 2 lies past the two entries of atlasRefs, so there is no load to complete here.
    Step();
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_THROW(none.Result(), HexThumbnailError);
}

TEST_F(HexResources, ATextureCopyOfAThumbnail) {
    pending[0].TrySetResult(AtlasOf({"a", "b"}));
    Step();
    // Nobody asked for "b": a finished load puts the atlas's sprites in the cache, not just those
    // waited for.
    auto sprite = res->cache.at("b");
    auto tex = HexResourceManager::ConvertToTexture2D(*sprite, false);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    // "b" is the second name, so its texture is 2 + 1 = 3 high; a copy of "a" would be 2 high.
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(tex->filterMode(), FilterMode::Point);
}

TEST_F(HexResources, EveryPictureIsFreeAndTheGameReadsThePriceRegistered) {
    for (int size : {10, 50, 100})
        EXPECT_EQ(res->GetConsumeCoin(size), 0) << size;
    // The component has registered itself as the price list; the test does not do it.
    ASSERT_EQ(GameNeighbours::prices.Get(), res);
    // The part rewards follow whatever price list is registered.
    struct Priced : IDrawPuzzlePrices {
        int GetConsumeCoin(int) const override { return 100; }
    };
    auto priced = std::make_shared<Priced>();
    const int parts = RewardRules::RewardCount(30, true);
    // Taken while the manager's price of 0 is still registered, so it has to come before Set.
    const int free = Game::GetPartRewardCountNew(30, parts - 1);
    GameNeighbours::prices.Set(std::static_pointer_cast<IDrawPuzzlePrices>(priced));
    EXPECT_EQ(Game::GetPartRewardCountNew(30, parts - 1), RewardRules::PartRewardCountNew(30, parts - 1, 100));
    // Gives the check above its meaning: if the price did not change this part's reward, the
    // equality would hold with any list.
    EXPECT_NE(Game::GetPartRewardCountNew(30, parts - 1), free);
    GameNeighbours::prices.Reset();
    EXPECT_EQ(Game::GetPartRewardCountNew(30, parts - 1), RewardRules::PartRewardCountNew(30, parts - 1, 0));
}

}  // namespace

namespace {

// The shipped atlases: one thumbnail per chapter picture of the catalogue's level list, and the
// eleven cell looks; a stale atlas would leave finished cells without their picture.
TEST(HexContent, EveryChapterPictureHasItsThumbnailAndEveryStateItsLook) {
    const std::string assets = GLINT_ASSETS_DIR;
    auto config = glint::ReadTextFile(assets + "/config/levelConfig.json");
    ASSERT_TRUE(config);
    // The parsed document is a temporary, so levels is a copy that outlives it.
    const auto levels = nlohmann::json::parse(*config)["levels"];
    // Has to hold before the loop, which indexes the atlas list by chapter.
    ASSERT_EQ(levels.size(), HexResourceManager::DefaultAtlasRefs().size());
    for (size_t ch = 0; ch < levels.size(); ++ch) {
        const std::string address = HexResourceManager::DefaultAtlasRefs()[ch];
        // The "Assets/" prefix is cut because assets already names that folder.
        const std::string base = assets + "/" + address.substr(std::string("Assets/").size());
        auto png = glint::ReadBinaryFile(base);
        // The index lies beside the picture under the same name, with the four characters of
        // ".png" replaced.
        auto index = glint::ReadTextFile(base.substr(0, base.size() - 4) + ".json");
        ASSERT_TRUE(png && index) << base;
        SpriteAtlas atlas;
        std::string error;
        ASSERT_TRUE(atlas.LoadPacked(*png, *index, &error)) << base << ": " << error;
        int pictures = 0;
        for (const auto& [level, entries] : levels[ch].items())
            for (const auto& e : entries) {
                ++pictures;
                auto sprite = atlas.GetSprite(e["name"].get<std::string>());
                ASSERT_TRUE(sprite) << e["name"];
                // The width catches a thumbnail that kept its name while its picture changed size.
                EXPECT_EQ(int(sprite->rect().width), e["width"].get<int>()) << e["name"];
            }
        // Counted over all levels of the chapter together, not per level.
        EXPECT_EQ(pictures, HexMapRules::REAL_CELLS) << "chapter " << ch + 1;
    }
    auto looks = LoadHexSprites();
    for (int s = 0; s < HexSprites::STATE_COUNT; ++s)
        EXPECT_TRUE(looks->Get(static_cast<HexSprites::State>(s)))
            << HexSprites::Name(static_cast<HexSprites::State>(s));
}

}  // namespace
