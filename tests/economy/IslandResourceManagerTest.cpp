/*
 * Runs the island resource manager on a temporary asset folder holding a good image, a broken
 * image and a model, while other paths it is given lead nowhere. SetUp fixes the wall clock and
 * sets up the preferences and the loader. Create then fills a sleeping manager's fields and wakes
 * it, and Await steps the engine until a load ends. The tests follow the manager from
 * configuration text to island order, animators, cached assets and the holiday in force.
 */
#include "economy/IslandResourceManager.h"

#include "core/Facade.h"
#include "core/Utils.h"
#include "economy/HolidayRules.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Preferences.h"
#include "engine/render/Png.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace glintwork::testing {

namespace fs = std::filesystem;

namespace {

// 2027-01-03 12:00:00 UTC.
constexpr int64_t JAN3 = 1798977600000LL;
constexpr int64_t DAY_MS = 86400000;

class IslandResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and counter together give each test its own folder, also when several test
        // processes run side by side.
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("glint-islands-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir / "assets");
        Utils::SetWallClock([] { return JAN3; });
        Utils::ResetClockState();
        engine.UseFakeClock(1 / 60.0);
        prefs = std::make_unique<glint::Preferences>((dir / "prefs.json").string());
        engine.SetPreferences(prefs.get());
        loader = std::make_unique<glint::AssetLoader>((dir / "assets").string());
        // Four RGBA pixels, two by two; the cache test expects the loaded sprite's texture to have
        // that size.
        const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        Write("islands/bg0.bytes", glint::PngCodec::Encode(px, 2, 2, glint::TextureFormat::RGBA32));
        // Starts like a PNG but breaks off after seven bytes: the file itself loads and only the
        // decoding fails.
        Write("islands/bg1.bytes", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
        const std::string model = R"({"name":"Model"})";
        Write("islands/model.json", std::vector<uint8_t>(model.begin(), model.end()));
    }

    void TearDown() override {
        holder = nullptr;
        // The manager holds a bare pointer to the loader, so the objects go before the loader
        // does. In the same way the engine lets go of the preferences before they are freed.
        engine.DestroyAll();
        loader.reset();
        engine.SetPreferences(nullptr);
        prefs.reset();
        Utils::SetWallClock(nullptr);
        Utils::ResetClockState();
        Facade::SetIslandResourceManagerResolver(nullptr);
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        // An output stream creates no folders, so the parents of `rel` must exist first.
        fs::create_directories((dir / "assets" / rel).parent_path());
        std::ofstream out(dir / "assets" / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    static std::string Fixture() {
        return glint::ReadTextFile(std::string(GLINT_TEST_DATA_DIR) + "/islands_small.json").value_or("");
    }

    // The scene sets the fields before the object wakes.
    IslandResourceManager* Create(const std::string& config) {
        // Tests call Create in a loop. The earlier manager goes at once, so two never exist side
        // by side.
        if (holder)
            glint::GameObject::DestroyImmediate(holder);
        // Created inactive, so that adding the component doesn't wake it before its fields are
        // set.
        holder = glint::GameObject::Create("Islands", nullptr, false);
        auto* res = holder->AddComponent<IslandResourceManager>();
        res->configAsset = config;
        res->loader = loader.get();
        // Configuration 0 uses background 0, configuration 1 background 1 (a broken image).
        res->backgroundRefs = {"Assets/islands/bg0.bytes", "Assets/islands/bg1.bytes", "Assets/islands/none.bytes",
                               "Assets/islands/none.bytes"};
        // These lists are indexed by configuration, not by position in the island order. Entry 1
        // is replaced by a missing file, so configuration 1 has neither a usable model nor a
        // usable background.
        res->islands.assign(20, "Assets/islands/model.json");
        res->islands[1] = "Assets/islands/missing.json";
        // Each slot gets its own name, so a test can tell a swapped slot from an untouched one.
        res->animatorControllers.assign(20, "");
        for (int i = 0; i < 20; ++i)
            res->animatorControllers[static_cast<size_t>(i)] = "ctrl" + std::to_string(i);
        res->oldAnimatorControllers = {"old0", "old1", "old2", "old3"};
        holder->SetActive(true);
        return res;
    }

    // Returns the task's result or throws the load's error, which the failure tests catch.
    template <class T>
    T Await(const glint::Task<T>& task) {
        // Real time, since the engine's clock is a fake one; the short sleep in the loop leaves
        // time for loading done on other threads.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    fs::path dir;
    glint::Engine engine;
    std::unique_ptr<glint::Preferences> prefs;
    std::unique_ptr<glint::AssetLoader> loader;
    // Not owned. A test that destroys the object itself must null this, or the next Create would
    // destroy it again.
    glint::GameObject* holder = nullptr;
};

}  // namespace

TEST_F(IslandResourceManagerTest, FoundThroughTheFacadeWhileItExists) {
    EXPECT_EQ(Facade::islandResourceManager(), nullptr);
    IslandResourceManager* res = Create(Fixture());
    EXPECT_EQ(Facade::islandResourceManager(), res);
    EXPECT_EQ(res->configError(), "");
    EXPECT_EQ(res->catalogue.islandConfigs().size(), 5u);
    glint::GameObject::DestroyImmediate(holder);
    holder = nullptr;
    EXPECT_EQ(Facade::islandResourceManager(), nullptr);
}

TEST_F(IslandResourceManagerTest, FaultyConfigurationIsReportedAndKeepsWhatWasRead) {
    // The second entry has only its diamonds. The error names it by its index from zero, and the
    // complete entry before it stays in the catalogue.
    IslandResourceManager* res =
        Create(R"([{"diamonds":[5],"translateName":"a","bgIdx":0,"shadow":0,"reward":1},{"diamonds":[5]}])");
    EXPECT_NE(res->configError().find("island 1"), std::string::npos) << res->configError();
    EXPECT_EQ(res->catalogue.islandConfigs().size(), 1u);
}

TEST_F(IslandResourceManagerTest, OldInstallsSwapAnimators) {
    // `first` is what slot 0 must hold and `fourth` what slot 4 must hold. Cohort 2, for example,
    // puts "old0" in slot 0 and "old2" in slot 4, while slot 3 keeps its own controller.
    struct Case {
        int cohort;
        const char* first;
        const char* fourth;
    };
    const Case cases[] = {{0, "old0", "old1"}, {1, "old0", "old1"}, {2, "old0", "old2"}, {3, "old0", "old3"}};
    for (const Case& c : cases) {
        // A new manager for each cohort, because SetOldOrder overwrites the controller list in
        // place.
        IslandResourceManager* res = Create(Fixture());
        res->SetOldOrder(c.cohort);
        EXPECT_EQ(res->animatorControllers[0], c.first) << c.cohort;
        EXPECT_EQ(res->animatorControllers[4], c.fourth) << c.cohort;
        EXPECT_EQ(res->animatorControllers[3], "ctrl3") << c.cohort;
        // Position 0 of cohort 0 and 1 is configuration 3 and 4; of 2, 10; of 3, 4.
        EXPECT_EQ(res->GetAnimateController(0), res->animatorControllers[static_cast<size_t>(res->ReIdx(0))]);
    }
}

TEST_F(IslandResourceManagerTest, LoadsJoinTheCacheAndAreReleasedTogether) {
    IslandResourceManager* res = Create(Fixture());
    // Default order: position 4 is configuration 0 (background 0), position 10 configuration 1.
    auto sprite = Await(res->LoadBackground(4));
    ASSERT_TRUE(sprite);
    // The image's own size, not the texture's first one.
    EXPECT_EQ(sprite->texture()->width(), 2);
    EXPECT_EQ(sprite->texture()->height(), 2);
    auto model = Await(res->LoadIsland(4));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->text(), R"({"name":"Model"})");
    // One entry for the background's bytes and one for the model.
    EXPECT_EQ(res->cacheCount(), 2u);
    // The cache's own reference is the only one counted; the local handle adds none.
    EXPECT_EQ(loader->RefCount(model), 1);

    // A missing model fails with the loader's error and caches nothing.
    EXPECT_THROW(Await(res->LoadIsland(10)), glint::AssetError);
    EXPECT_EQ(res->cacheCount(), 2u);
    // A broken image fails as bad data; its bytes were loaded, so they are released with the rest.
    try {
        Await(res->LoadBackground(10));
        ADD_FAILURE() << "a broken background loaded";
    } catch (const glint::AssetError& e) {
        EXPECT_EQ(e.kind(), glint::AssetError::Kind::BadData);
    }
    // The two good assets and the broken image's bytes.
    EXPECT_EQ(res->cacheCount(), 3u);

    res->DisposeCache();
    EXPECT_EQ(res->cacheCount(), 0u);
    EXPECT_EQ(loader->RefCount(model), 0);
    // Disposing only dropped the references; the three assets stay with the loader until this call
    // frees them.
    EXPECT_EQ(loader->UnloadUnusedAssets(), 3);
}

TEST_F(IslandResourceManagerTest, WinterEventFromDecemberKeepsWinterInJanuary) {
    struct Case {
        const char* what;
        int64_t start;
        int expected;
    };
    // Four days before 3 January noon is 30 December and still within the event; eleven days
    // before is 23 December and past its end. A start of 0 stands for no event.
    const Case cases[] = {
        {"begun 30 Dec", JAN3 - 4 * DAY_MS, IslandCatalogue::XMAS_IDX},
        {"over", JAN3 - 11 * DAY_MS, IslandCatalogue::HALLOWEEN_IDX},
        {"none", 0, IslandCatalogue::HALLOWEEN_IDX},
    };
    for (const Case& c : cases) {
        // Stored before Create, so the manager finds the start time from its waking on.
        Utils::SetLong(HolidayRules::WINTER.startTimeKey, c.start);
        IslandResourceManager* res = Create(Fixture());
        EXPECT_EQ(res->currentHolidayIdx(), c.expected) << c.what;
        EXPECT_EQ(res->checkXMas(), c.expected == IslandCatalogue::XMAS_IDX) << c.what;
    }
}

}  // namespace glintwork::testing
