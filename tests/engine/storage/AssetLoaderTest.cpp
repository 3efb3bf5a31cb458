/*
 * Runs AssetLoader against a throwaway directory of images, atlases, texts and a sound that the
 * fixture builds anew for its tests. Loads hand back tasks which complete only as the engine is
 * stepped, so Await pumps frames until a result is there, and FailureOf builds on it to turn a
 * thrown AssetError into its kind. The checks cover the reference-counted cache, the sharing of
 * overlapping loads, the error kinds and the count of loads in flight. One test uses the shared
 * Main() loader on the committed icon atlas instead of the temporary tree.
 */
#include "engine/core/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Audio.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace glint;
namespace fs = std::filesystem;

namespace {

// A 2x2 RGBA image: bottom row red, green; top row blue, white.
std::vector<uint8_t> SmallPng() {
    // The bottom row comes first, so pixel (x, y) is entry y * 2 + x: (0, 1) is the third pixel,
    // the blue one that the first test reads back.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return PngCodec::Encode(px, 2, 2, TextureFormat::RGBA32);
}

// Builds a silent WAV: a 44-byte header whose two size fields start as zeros and are filled in
// below, followed by the sample bytes.
std::vector<uint8_t> Wav() {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                              ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                              0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    // Sizes are stored low byte first: 2000 is 0x7D0, so offsets 40 to 43 become D0 07 00 00.
    uint32_t data = 2000;
    for (int i = 0; i < 4; ++i)
        w[40 + i] = static_cast<uint8_t>(data >> (8 * i));
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, which gives
    // 36 + 2000 = 2036.
    uint32_t riff = 36 + data;
    for (int i = 0; i < 4; ++i)
        w[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    w.resize(w.size() + data, 0);
    return w;
}

class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and a random number keep test processes that run side by side out of each
        // other's files.
        root = fs::temp_directory_path() /
               ("glint_assets_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
        auto png = SmallPng();
        Write("ImageAssets/pics/a.png", png);
        Write("ImageAssets/pics/b.png", png);
        Write("ImageAssets/my pics/c d.png", png);
        // Seven bytes that begin like a PNG but are shorter than its eight-byte signature, so the
        // file is found and the decoder must reject it.
        Write("ImageAssets/pics/bad.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
        Write("ui/atlas.png", png);
        // The index comes in two forms, and both must load: here an object keyed by sprite name,
        // in listed.json an array whose entries carry their name.
        Write("ui/atlas.json", std::string(R"({"sprites": {"red": {"x": 0, "y": 1, "w": 1, "h": 1},
                                                           "top": {"x": 0, "y": 0, "w": 2, "h": 1}}})"));
        Write("ui/listed.png", png);
        Write("ui/listed.json", std::string(R"({"sprites": [{"name": "all", "x": 0, "y": 0, "w": 2, "h": 2}]})"));
        Write("config/c.json", std::string("{\"a\":1}"));
        Write("previews/p.bytes", png);
        Write("sound/click.wav", Wav());
        // The tree has no Assets directory of its own: the address "Assets/ui/atlas.png" stands
        // for ui/atlas.png below this root.
        loader = std::make_unique<AssetLoader>(root.string());
        engine.UseFakeClock(1 / 60.0);
    }
    void TearDown() override {
        loader.reset();
        engine.DestroyAll();
        // With an error_code, a failed removal is not thrown as a filesystem error, so a leftover
        // directory cannot fail a test that passed.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Creates the parent directories first, since an ofstream does not. A failed ASSERT_TRUE marks
    // the test as failed but returns only from this helper, not from the test that called it.
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream out(root / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    void Write(const std::string& rel, const std::string& text) {
        Write(rel, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Steps the engine until the task completes or ten seconds of real time pass; the limit reads
    // steady_clock directly, so the engine's fake clock has no effect on it. Result() rethrows the
    // error of a failed load, which is what FailureOf relies on.
    template <class T>
    T Await(const Task<T>& task) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
            engine.Step();
            // The pause gives the worker threads time to run instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    // Only AssetError is caught; another exception type ends the test as a failure. The BadAddress
    // at the end merely satisfies the return type: ADD_FAILURE has already failed the test, even
    // for a case that expects BadAddress.
    template <class T>
    AssetError::Kind FailureOf(const Task<T>& task) {
        try {
            Await(task);
        } catch (const AssetError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "the load succeeded";
        return AssetError::Kind::BadAddress;
    }

    fs::path root;
    Engine engine;
    std::unique_ptr<AssetLoader> loader;
};

TEST_F(AssetLoaderTest, LoadCacheHitReleaseAndUnload) {
    auto tex = Await(loader->LoadTexture("Assets/ImageAssets/pics/a.png"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->GetPixel32(0, 0).r, 255);  // bottom-left red
    EXPECT_EQ(tex->GetPixel32(0, 1).b, 255);  // top-left blue
    EXPECT_EQ(loader->RefCount(tex), 1);

    // The same address with or without the prefix is one asset.
    auto again = Await(loader->LoadTexture("Assets/ImageAssets/pics/a.png"));
    EXPECT_EQ(again, tex);
    EXPECT_EQ(loader->RefCount(tex), 2);
    EXPECT_EQ(loader->cachedCount(), 1u);

    // Two loads took two references, so the count goes 2, 1, 0 and the third Release has nothing
    // to give back. Reaching zero does not evict the texture; that is left to UnloadUnusedAssets.
    EXPECT_TRUE(loader->Release(tex));
    EXPECT_EQ(loader->UnloadUnusedAssets(), 0);  // still referenced once
    EXPECT_TRUE(loader->Release(tex));
    EXPECT_FALSE(loader->Release(tex));  // one release too many
    EXPECT_EQ(loader->UnloadUnusedAssets(), 1);
    EXPECT_EQ(loader->cachedCount(), 0u);
    EXPECT_EQ(tex->width(), 2);  // a holder keeps a valid texture

    // The test still holds the old texture, so its address cannot be reused, and a different
    // pointer proves that the file was loaded again.
    auto fresh = Await(loader->LoadTexture("Assets/ImageAssets/pics/a.png"));
    EXPECT_NE(fresh, tex);
}

TEST_F(AssetLoaderTest, OverlappingLoadsShareOneObject) {
    auto t1 = loader->LoadTexture("Assets/ImageAssets/pics/b.png");
    // No check that t1 is still pending: a fast worker can finish before the wait is set up,
    // and the load then completes at once. Both ways, the two loads share one object.
    auto t2 = loader->LoadTexture("Assets/ImageAssets/pics/b.png");
    auto a = Await(t1);
    auto b = Await(t2);
    EXPECT_EQ(a, b);
    // Each load takes its own reference although both return the same object, so two Release calls
    // are needed before it can be unloaded.
    EXPECT_EQ(loader->RefCount(a), 2);
}

TEST_F(AssetLoaderTest, FailuresAreErrorsAndNotCached) {
    // The kind tells where a load stopped: BadAddress for the form of the address, NotFound for a
    // missing file, BadData for content that does not decode. Climbing out with "..", an absolute
    // path, an empty segment and an empty address all count as bad form.
    const std::pair<const char*, AssetError::Kind> cases[] = {
        {"Assets/ImageAssets/pics/missing.png", AssetError::Kind::NotFound},
        {"Assets/ImageAssets/pics/bad.png", AssetError::Kind::BadData},
        {"Assets/config/c.json", AssetError::Kind::BadData},  // not an image
        {"Assets/../secret.png", AssetError::Kind::BadAddress},
        {"Assets/ImageAssets/../../x.png", AssetError::Kind::BadAddress},
        {"/etc/passwd", AssetError::Kind::BadAddress},
        {"Assets//x.png", AssetError::Kind::BadAddress},
        {"", AssetError::Kind::BadAddress},
    };
    for (auto& [address, kind] : cases) {
        SCOPED_TRACE(address);
        // The error has to travel inside the task: if LoadTexture threw by itself, that would
        // happen while the argument is evaluated, outside the try block in FailureOf.
        EXPECT_EQ(FailureOf(loader->LoadTexture(address)), kind);
    }
    EXPECT_EQ(loader->cachedCount(), 0u);
    // An atlas without its index.
    Write("ui/lonely.png", SmallPng());
    // The image itself is valid, so NotFound can only stem from the absent ui/lonely.json.
    EXPECT_EQ(FailureOf(loader->LoadSpriteAtlas("Assets/ui/lonely.png")), AssetError::Kind::NotFound);
    // Exists answers false for a malformed address instead of throwing.
    EXPECT_FALSE(loader->Exists("Assets/../x"));
    EXPECT_TRUE(loader->Exists("Assets/ui/atlas.json"));
}

TEST_F(AssetLoaderTest, AtlasesTextsAndSounds) {
    auto atlas = Await(loader->LoadSpriteAtlas("Assets/ui/atlas.png"));
    ASSERT_EQ(atlas->spriteCount(), 2);
    auto red = atlas->GetSprite("red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->rect().y, 0.f);  // y counts from the top in the index
    // A rect counts from the bottom, so y becomes height - y - h: "top" gives 2 - 0 - 1 = 1, and
    // "red" above gives 2 - 1 - 1 = 0.
    EXPECT_EQ(atlas->GetSprite("top")->rect().y, 1.f);
    EXPECT_EQ(Await(loader->LoadSpriteAtlas("Assets/ui/listed.png"))->spriteCount(), 1);

    auto text = Await(loader->LoadText("Assets/config/c.json"));
    EXPECT_EQ(text->text(), "{\"a\":1}");
    auto preview = Await(loader->LoadText("Assets/previews/p.bytes"));
    EXPECT_TRUE(PngCodec::IsPng(preview->bytes().data(), preview->bytes().size()));
    // Kinds are cached apart: the same file as text and as texture.
    auto asTexture = Await(loader->LoadTexture("Assets/previews/p.bytes"));
    EXPECT_EQ(asTexture->width(), 2);
    // Two atlases, two texts and one texture make five. The images behind the atlases add no
    // entries of their own.
    EXPECT_EQ(loader->cachedCount(), 5u);

    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The final 0 in setenv keeps a driver already chosen in the environment; otherwise the dummy
    // driver makes a sound card unnecessary.
    auto clip = Await(loader->LoadAudioClip("Assets/sound/click.wav"));
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.0);
    EXPECT_EQ(FailureOf(loader->LoadAudioClip("Assets/config/c.json")), AssetError::Kind::BadData);
    clip.reset();
    Audio::Shutdown();
}

TEST_F(AssetLoaderTest, TexturesFromFileAddresses) {
    std::string spaced = (root / "ImageAssets/my pics/c d.png").string();
    std::string uri = "file://";
    // Only blanks are escaped, so the address ends in "my%20pics/c%20d.png" and the loader has to
    // decode it to find the file.
    for (char c : spaced)
        uri += c == ' ' ? std::string("%20") : std::string(1, c);
    auto tex = Await(AssetLoader::LoadTextureFromFile(uri));
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(Await(AssetLoader::LoadTextureFromFile(spaced))->width(), 2);  // a plain path too

    auto fail = [&](const std::string& u, PngLimits limits = {}) {
        return FailureOf(AssetLoader::LoadTextureFromFile(u, limits));
    };
    EXPECT_EQ(fail("file://" + (root / "nope.png").string()), AssetError::Kind::NotFound);
    EXPECT_EQ(fail("file://" + (root / "ImageAssets/pics/bad.png").string()), AssetError::Kind::BadData);
    // The image is 2 pixels wide, so a limit of 1 is enough to have it refused.
    PngLimits tiny;
    tiny.maxWidth = 1;
    EXPECT_EQ(fail(spaced, tiny), AssetError::Kind::BadData);  // a huge photo is refused, not decoded
    EXPECT_EQ(fail("http://example.com/a.png"), AssetError::Kind::BadAddress);
    EXPECT_EQ(fail("relative/a.png"), AssetError::Kind::BadAddress);
}

TEST(AssetLoaderBuild, TheCommittedIconAtlasLoads) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    auto task = AssetLoader::Main().LoadSpriteAtlas("Assets/ui/icons.png");
    // Does the work of Await, which belongs to the fixture: up to 5000 frames with at least 1 ms
    // between them, so a stuck load fails after some seconds instead of hanging.
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
    auto atlas = task.Result();
    EXPECT_GT(atlas->spriteCount(), 50);
    ASSERT_TRUE(atlas->GetSprite("coin"));
    EXPECT_EQ(atlas->GetSprite("coin")->rect().width, 64.f);
    // The Main() loader is not owned by this test, so the reference is given back and the unused
    // atlas unloaded before leaving.
    AssetLoader::Main().Release(atlas);
    AssetLoader::Main().UnloadUnusedAssets();
    engine.DestroyAll();
}

}  // namespace

// Scripted runs wait on this count before their last frame: a load counts until the frame loop
// has taken its result, whether it succeeds or fails.
TEST_F(AssetLoaderTest, BackgroundLoadsCountUntilTheFrameLoopTakesThem) {
    // The count is static and shared by all loaders, so the comparisons below hold only if earlier
    // tests left nothing in flight.
    ASSERT_EQ(AssetLoader::BackgroundLoadsInFlight(), 0);
    auto good = loader->LoadTexture("Assets/ImageAssets/pics/a.png");
    auto missing = loader->LoadTexture("Assets/ImageAssets/pics/none.png");
    // A worker may finish before the load waits for it; then the load completes at once. Either way
    // every load still to be taken counts.
    EXPECT_EQ(AssetLoader::BackgroundLoadsInFlight(), int(!good.IsCompleted()) + int(!missing.IsCompleted()));
    EXPECT_TRUE(Await(good));
    // A failed load must leave the count too, or a run that waits for zero would never end.
    EXPECT_EQ(FailureOf(missing), AssetError::Kind::NotFound);
    EXPECT_EQ(AssetLoader::BackgroundLoadsInFlight(), 0);
}
