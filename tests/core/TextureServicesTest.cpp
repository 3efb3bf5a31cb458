/*
 * Checks the image helpers on raw bytes, textures and meshes, and the texture cache of
 * AssetLoadManager. The helper tests use tiny images whose expected bytes can be worked out by
 * hand. The cache tests swap the loader's sources for counting fakes, so they can tell a cache hit
 * from a new load and see each release. Sources and cache are static, so the fixture resets them
 * around each test. Tests with real files step the engine in a loop until the load ends, while the
 * one that needs a GPU skips itself without a GL context.
 */
#include "Fakes.h"

#include "core/AssetLoadManager.h"
#include "core/UtilsTexture.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/storage/AssetLoader.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace glintwork::testing {
namespace {

namespace fs = std::filesystem;
using glint::Color;
using glint::Color32;
using glint::Task;
using glint::Texture2D;
using glint::TextureFormat;
using TexturePtr = AssetLoadManager::TexturePtr;

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    // The iterator constructor converts each int to a byte, so values must be within 0 to 255;
    // larger ones would wrap.
    return std::vector<uint8_t>(v.begin(), v.end());
}

TEST(ByteImageTest, FlipSwapsTheRowsOfATwoByTwoImage) {
    // Four RGBA pixels, each filled with its own number. A row is 2 * 4 = 8 bytes, so a flip swaps
    // the two halves and keeps the pixel order within a row.
    auto data = Bytes({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4});
    std::vector<uint8_t> out(16, 0);
    ASSERT_TRUE(Utils::Flip(data, 2, 2, out));
    EXPECT_EQ(out, Bytes({3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    // The image needs 16 bytes. A 12-byte target is refused before anything is written, and so is
    // a source of 8 bytes.
    std::vector<uint8_t> small(12, 9);
    EXPECT_FALSE(Utils::Flip(data, 2, 2, small));
    EXPECT_EQ(small, std::vector<uint8_t>(12, 9));
    EXPECT_FALSE(Utils::Flip(std::span<const uint8_t>(data.data(), 8), 2, 2, out));
}

TEST(ByteImageTest, BlendMixesByTheSourceAlpha) {
    struct Case {
        std::vector<uint8_t> src, dst, expected;
    } cases[] = {
        {Bytes({200, 10, 30, 0}), Bytes({1, 2, 3, 4}), Bytes({1, 2, 3, 4})},          // transparent: unchanged
        {Bytes({200, 10, 30, 255}), Bytes({1, 2, 3, 4}), Bytes({200, 10, 30, 255})},  // opaque: copied, alpha too
        {Bytes({255, 0, 0, 128}), Bytes({0, 0, 255, 255}), Bytes({128, 0, 127, 191})},
    };
    for (const auto& c : cases) {
        auto dst = c.dst;
        ASSERT_TRUE(Utils::Blend(c.src, dst, 0, 0, 1, 1, 1));
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(ByteImageTest, BlendPlacesTheImageAndSkipsWhatFallsOutside) {
    std::vector<uint8_t> dst(3 * 2 * 4, 0);          // 3 wide, 2 high
    auto src = Bytes({9, 9, 9, 255, 8, 8, 8, 255});  // 2 x 1
    // The arguments after the buffers are x, y, source width, source height and target width.
    // Pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16, and two pixels fill the buffer to its end
    // at 24.
    ASSERT_TRUE(Utils::Blend(src, dst, 1, 1, 2, 1, 3));
    EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 16, dst.begin() + 24), Bytes({9, 9, 9, 255, 8, 8, 8, 255}));
    EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 16), std::vector<uint8_t>(16, 0));
    // Hanging over the right and the top edge: only the pixel inside changes, no write outside.
    std::vector<uint8_t> d2(3 * 2 * 4, 0);
    // Pixel (2, 1) starts at byte 20 and is the last in the buffer; the second source pixel would
    // land at x = 3 and is dropped.
    ASSERT_TRUE(Utils::Blend(src, d2, 2, 1, 2, 1, 3));
    EXPECT_EQ(std::vector<uint8_t>(d2.begin() + 20, d2.end()), Bytes({9, 9, 9, 255}));
    // Row 2 is above the two rows the buffer holds. Nothing is drawn, yet the call succeeds:
    // clipping is not an error, but a source shorter than its stated size is.
    ASSERT_TRUE(Utils::Blend(src, d2, 0, 2, 2, 1, 3));
    EXPECT_FALSE(Utils::Blend(src, d2, 0, 0, 2, 2, 3));  // the source is only 2 x 1
}

TEST(TextureHelpersTest, FillClearCloneAndSprite) {
    auto tex = Texture2D::Create(3, 2, TextureFormat::RGBA32, false);
    Utils::Fill(*tex, Color(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel32(2, 1), Color32(255, 0, 0, 255));
    // Makes one pixel differ from the fill, so that the comparison covers more than a single
    // colour.
    tex->SetPixel32(0, 0, {1, 2, 3, 4});
    auto copy = Utils::Clone(*tex);
    EXPECT_NE(copy, tex);
    EXPECT_EQ(copy->GetPixels32(), tex->GetPixels32());
    EXPECT_EQ(copy->filterMode(), glint::FilterMode::Point);
    EXPECT_EQ(copy->wrapMode(), glint::TextureWrapMode::Clamp);
    // Clearing the original must not reach the clone, which is why the clone's first pixel is read
    // again below.
    Utils::Clear(*tex, false);
    EXPECT_EQ(tex->GetPixel32(1, 1), Color32(0, 0, 0, 0));
    EXPECT_EQ(copy->GetPixel32(0, 0), Color32(1, 2, 3, 4));
    auto sprite = Utils::ToSprite(copy);
    EXPECT_EQ(sprite->rect(), (glint::Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->pivot(), glint::Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.f);
    // Releasing destroys the texture itself even though this pointer and the sprite's still exist,
    // so other holders must be finished with it.
    TextureUtils::Release(copy);
    EXPECT_TRUE(copy->destroyed());
    // The cast gives the null a definite pointer type; releasing it must simply do nothing.
    TextureUtils::Release(static_cast<Texture2D*>(nullptr));
}

TEST(TextureHelpersTest, BilinearScaleBlendsNeighbours) {
    // 2 x 2: black, white / white, black.
    std::vector<Color> src = {Color(0, 0, 0), Color(1, 1, 1), Color(1, 1, 1), Color(0, 0, 0)};
    auto tex = TextureUtils::Scale(src, TextureFormat::RGBA32, 2, 2, 2, 2);
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->mipChain());
    EXPECT_EQ(tex->GetPixel(0, 0), Color(0, 0, 0));
    // Both pixels are sampled half a step in. (1, 0) lies between black and white; (1, 1) averages
    // two such pairs, which is 0.5 again. The tolerance is one step of an 8-bit channel.
    EXPECT_NEAR(tex->GetPixel(1, 0).r, 0.5f, 1 / 255.f);  // ratio (2 - 1) / 2 = 0.5
    EXPECT_NEAR(tex->GetPixel(1, 1).r, 0.5f, 1 / 255.f);
    // The first size is the source's. Four colours are enough for 1 x 4, so it is the single-pixel
    // width that is refused here.
    EXPECT_EQ(TextureUtils::Scale(src, TextureFormat::RGBA32, 1, 4, 2, 2), nullptr);
    EXPECT_EQ(TextureUtils::Scale(src, TextureFormat::RGBA32, 4, 4, 2, 2), nullptr);  // too few colours
    // With a factor of 2 the result is 0 + (1 - 0) * 2 = 2, beyond the end colour, because the
    // factor is not clamped.
    EXPECT_EQ(TextureUtils::ColorLerpUnclamped(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 2.f), Color(2, 2, 2, 2));
}

TEST(TextureHelpersTest, ResizeWithoutAGpuScalesThePixels) {
    // The CPU path is the one under test, so a GL context left over in this process must stop the
    // test rather than change what it measures.
    ASSERT_FALSE(glint::GraphicsDevice::HasContext());
    auto tex = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    Utils::Fill(*tex, Color(0, 1, 0, 1));
    // Changes the texture in place: the same object takes on the new size and filter, so
    // references to it stay valid.
    TextureUtils::Resize(*tex, 2, 3, false, glint::FilterMode::Point);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->filterMode(), glint::FilterMode::Point);
    EXPECT_EQ(tex->GetPixel32(1, 2), Color32(0, 255, 0, 255));
}

TEST(TextureHelpersTest, NoAsyncReadBackWithoutAGpu) {
    // Starts as a real format to show that a failed query overwrites the argument with None
    // instead of leaving it alone.
    glint::GraphicsFormat f = glint::GraphicsFormat::R8_UNorm;
    EXPECT_FALSE(Utils::GetSupportReadGraphicsFormat(f));
    EXPECT_EQ(f, glint::GraphicsFormat::None);
}

// The GPU paths, where this machine can make an offscreen GL context.
TEST(TextureGpuTest, ReadBackResizeAndFormat) {
    std::string error;
    // The context lives as long as ctx, so it has to stay in scope for the whole test.
    auto ctx = glint::OffscreenContext::Create(64, 64, &error);
    if (!ctx)
        GTEST_SKIP() << "no GL: " << error;
    glint::GraphicsFormat f;
    ASSERT_TRUE(Utils::GetSupportReadGraphicsFormat(f));
    EXPECT_EQ(f, glint::GraphicsFormat::R8G8B8_UNorm);

    auto rt = std::make_shared<glint::RenderTexture>(8, 4, 0);
    Utils::Clear(rt.get(), Color(0, 0, 1, 1));
    auto back = Utils::ToTexture2D(rt.get());
    // (7, 3) is the last pixel of the 8 x 4 target, so a read-back that stops short would show.
    EXPECT_EQ(back->width(), 8);
    EXPECT_EQ(back->GetPixel32(7, 3), Color32(0, 0, 255, 255));
    // Reading back must not leave the render target bound, or later drawing would go into it.
    EXPECT_EQ(glint::RenderTexture::active(), nullptr);

    auto tex = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    Utils::Fill(*tex, Color(1, 0, 0, 1));
    TextureUtils::Resize(*tex, 8, 8, false, glint::FilterMode::Bilinear);
    EXPECT_EQ(tex->width(), 8);
    // (5, 5) lies outside the old 4 x 4 area, so it is filled only if the pixels were really
    // scaled.
    EXPECT_EQ(tex->GetPixel32(5, 5), Color32(255, 0, 0, 255));
}

// Gives AssetLoadManager sources that finish at once, so results can be read without stepping the
// engine. Loads are counted, and released addresses are recorded in order.
class AssetLoadManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Emptied before the new sources go in, so that textures left in the static cache are not
        // released through this test's recorder.
        AssetLoadManager::ClearCache();
        AssetLoadManager::Sources s;
        s.fromAddress = [this](const std::string& address) -> Task<TexturePtr> {
            ++addressLoads;
            // An address fails only when it is exactly "missing", a URI when it contains that word
            // anywhere.
            if (address == "missing")
                return Task<TexturePtr>::FromException(std::make_exception_ptr(std::runtime_error("unknown address")));
            return Task<TexturePtr>::FromResult(Texture2D::Create(2, 2));
        };
        s.releaseAddress = [this](const std::string& address, const TexturePtr&) { released.push_back(address); };
        s.fromUri = [this](const std::string& uri) -> Task<TexturePtr> {
            ++uriLoads;
            if (uri.find("missing") != std::string::npos)
                return Task<TexturePtr>::FromException(std::make_exception_ptr(std::runtime_error("no file")));
            return Task<TexturePtr>::FromResult(Texture2D::Create(2, 2));
        };
        AssetLoadManager::SetSources(s);
    }
    void TearDown() override {
        // Clearing can call releaseAddress, which writes to this fixture, so it must happen before
        // the default sources return and while the fixture is alive.
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        CoreTest::TearDown();
    }
    int addressLoads = 0, uriLoads = 0;
    std::vector<std::string> released;
};

TEST_F(AssetLoadManagerTest, OneTexturePerAddressUntilTheCacheIsCleared) {
    TexturePtr a = AssetLoadManager::LoadTextureAddressable("pics/a").Result();
    TexturePtr again = AssetLoadManager::LoadTextureAddressable("pics/a").Result();
    EXPECT_EQ(a, again);
    EXPECT_EQ(addressLoads, 1);
    TexturePtr f = AssetLoadManager::LoadTextureFromFile("file:///data/x.png").Result();
    EXPECT_EQ(AssetLoadManager::LoadTextureFromFile("file:///data/x.png").Result(), f);
    EXPECT_EQ(uriLoads, 1);

    AssetLoadManager::ClearCache();
    EXPECT_EQ(released, std::vector<std::string>{"pics/a"});  // URI textures are only dropped
    EXPECT_EQ(AssetLoadManager::reqCacheSize() + AssetLoadManager::addressCacheSize(), 0u);
    // A screen still holding the old texture keeps a valid one.
    EXPECT_EQ(a->width(), 2);
    TexturePtr fresh = AssetLoadManager::LoadTextureAddressable("pics/a").Result();
    EXPECT_NE(fresh, a);
    EXPECT_EQ(addressLoads, 2);
    AssetLoadManager::ClearCache();
    AssetLoadManager::ClearCache();  // an empty cache clears without releasing anything again
    // One release for each of the two loaded generations of "pics/a"; the second clear in a row
    // adds none.
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(AssetLoadManagerTest, FailedLoadsFailAndCacheNothing) {
    auto t = AssetLoadManager::LoadTextureFromFile("file:///missing.png");
    EXPECT_TRUE(t.IsFaulted());
    // A failed load does not throw from the call itself. The exception is kept in the task and
    // comes out when Result is read.
    EXPECT_THROW(t.Result(), std::runtime_error);
    EXPECT_EQ(AssetLoadManager::reqCacheSize(), 0u);
    auto u = AssetLoadManager::LoadTextureAddressable("missing");
    EXPECT_THROW(u.Result(), std::runtime_error);
    EXPECT_EQ(AssetLoadManager::addressCacheSize(), 0u);
    AssetLoadManager::LoadTextureFromFile("file:///missing.png").Forget();
    EXPECT_EQ(uriLoads, 2);  // tried again, not remembered as a failure
}

TEST_F(AssetLoadManagerTest, OverlappingLoadsKeepTheLaterAndReleaseTheEarlier) {
    glint::TaskCompletionSource<TexturePtr> first, second;
    int n = 0;
    AssetLoadManager::Sources s;
    // Both calls miss the cache, since an entry is made only when a load completes. The first call
    // gets the first source and the second call the other.
    s.fromAddress = [&](const std::string&) { return ++n == 1 ? first.task() : second.task(); };
    s.releaseAddress = [this](const std::string& address, const TexturePtr&) { released.push_back(address); };
    AssetLoadManager::SetSources(s);
    auto t1 = AssetLoadManager::LoadTextureAddressable("k");
    auto t2 = AssetLoadManager::LoadTextureAddressable("k");
    auto tex1 = Texture2D::Create(1, 1), tex2 = Texture2D::Create(1, 1);
    // The second request finishes first and is cached. When the first one finishes it takes the
    // entry over, so "later" means later to complete, and tex2's address is released once.
    second.TrySetResult(tex2);
    first.TrySetResult(tex1);
    EXPECT_EQ(t1.Result(), tex1);
    EXPECT_EQ(AssetLoadManager::LoadTextureAddressable("k").Result(), tex1);
    EXPECT_EQ(released, std::vector<std::string>{"k"});
}

TEST_F(AssetLoadManagerTest, OverlappingLoadsOfOneSharedTextureLeaveNoReferenceBehind) {
    // The loader hands overlapping loads the same object and counts a reference for each.
    glint::TaskCompletionSource<TexturePtr> first, second;
    int n = 0, references = 0;
    AssetLoadManager::Sources s;
    s.fromAddress = [&](const std::string&) {
        ++references;
        // Two requests make two references, though both will deliver the same object.
        return ++n == 1 ? first.task() : second.task();
    };
    s.releaseAddress = [&](const std::string&, const TexturePtr&) { --references; };
    AssetLoadManager::SetSources(s);
    auto t1 = AssetLoadManager::LoadTextureAddressable("k");
    auto t2 = AssetLoadManager::LoadTextureAddressable("k");
    auto shared = Texture2D::Create(1, 1);
    first.TrySetResult(shared);
    second.TrySetResult(shared);
    EXPECT_EQ(t1.Result(), shared);
    EXPECT_EQ(t2.Result(), shared);
    // The second completion finds its own texture already cached and still has to give one
    // reference back. Skipping the release because the pointers are equal would leave 2 here.
    EXPECT_EQ(references, 1);  // the cache holds one
    // Must happen inside the test body: the release hook refers to the local counter, which is
    // gone by the time TearDown clears the cache.
    AssetLoadManager::ClearCache();
    EXPECT_EQ(references, 0);
}

TEST_F(AssetLoadManagerTest, DefaultFileLoaderDecodesAndFailsCleanly) {
    // Undoes the fake sources of SetUp, so that real files are read and decoded.
    AssetLoadManager::UseDefaultSources();
    fs::path dir = TempDir("assets");
    fs::create_directories(dir);
    auto tex = Texture2D::Create(3, 5, TextureFormat::RGBA32, false);
    Utils::Fill(*tex, Color(0, 0, 1, 1));
    auto png = tex->EncodeToPNG();
    glint::WriteFileAtomic((dir / "pic.png").string(), png.data(), png.size());
    glint::WriteFileAtomic((dir / "bad.png").string(), std::string("not a png"));

    auto await = [this](const Task<TexturePtr>& t) {
        // The real loader needs engine steps to finish. The 10 s of real time is a limit for a
        // hung load, not an expected duration.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t.IsCompleted() && std::chrono::steady_clock::now() < end) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(t.IsCompleted());
    };
    auto first = AssetLoadManager::LoadTextureFromFile("file://" + (dir / "pic.png").string());
    await(first);
    TexturePtr loaded = first.Result();
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->GetPixel32(2, 4), Color32(0, 0, 255, 255));
    // One file exists but is no image and the other does not exist. Both must end as faulted
    // tasks, and the count below shows that only the good picture was cached.
    for (std::string uri : {"file://" + (dir / "bad.png").string(), "file://" + (dir / "none.png").string()}) {
        auto t = AssetLoadManager::LoadTextureFromFile(uri);
        await(t);
        EXPECT_TRUE(t.IsFaulted()) << uri;
        EXPECT_ANY_THROW(t.Result());
    }
    EXPECT_EQ(AssetLoadManager::reqCacheSize(), 1u);
    fs::remove_all(dir);
}

// A texture wider than tall: every square of four pixels becomes two upward triangles.
TEST(HeightFieldTest, OneVertexAPixelRaisedByLumaAndTwoUpwardTrianglesASquare) {
    auto tex = Texture2D::Create(3, 2, TextureFormat::RGBA32, false);
    // Vertices follow the pixels row by row, index = y * 3 + x. Height is 100 times the luma:
    // white gives 100, pure red 29.9, green 58.7 and blue 11.4.
    tex->SetPixels32(std::vector<Color32>{{0, 0, 0, 255},
                                          {255, 255, 255, 255},
                                          {255, 0, 0, 255},  // row y = 0
                                          {0, 255, 0, 255},
                                          {0, 0, 255, 255},
                                          {0, 0, 0, 255}});
    auto mesh = Utils::HeightFieldMesh(*tex);
    ASSERT_EQ(mesh->vertexCount(), 6);
    const auto& v = mesh->vertices();
    EXPECT_EQ(v[0], glint::Vector3(0, 0, 0));
    EXPECT_NEAR(v[1].y, 100.f, 1e-3f);
    EXPECT_NEAR(v[2].y, 29.9f, 1e-3f);
    EXPECT_EQ(v[3], glint::Vector3(0, 58.7f, 1));
    EXPECT_NEAR(v[4].y, 11.4f, 1e-3f);
    EXPECT_EQ(v[5].x, 2.f);
    EXPECT_EQ(v[5].z, 1.f);
    // Vertex 4 is pixel (1, 1) and its uv is (1, 1) as well: the pixel position, not a fraction of
    // the image size.
    EXPECT_EQ(mesh->uv()[4], glint::Vector2(1, 1));

    auto tris = mesh->triangles();
    // A 3 x 2 image has (3 - 1) * (2 - 1) = 2 squares, each with two triangles of three indices,
    // which makes 12.
    ASSERT_EQ(tris.size(), 12u);
    // Mixing up width and height in the index arithmetic would leave some vertices out, which a
    // square image might not reveal.
    std::set<uint32_t> used(tris.begin(), tris.end());
    EXPECT_EQ(used.size(), 6u) << "every pixel is in a triangle";
    for (size_t t = 0; t < tris.size(); t += 3) {
        glint::Vector3 a = v[tris[t]], b = v[tris[t + 1]], c = v[tris[t + 2]];
        // With the heights flattened, the cross product points straight up or down according to
        // winding. Corners (0,0,0), (0,0,1), (1,0,0) give y = +1, facing up; a triangle without
        // area gives 0 and fails too.
        a.y = b.y = c.y = 0;  // the flat layout
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.f) << "triangle " << t / 3 << " faces down";
    }

    // Equal heights make a level surface, so the normals must point straight up whatever the grey
    // value is.
    auto flat = Texture2D::Create(2, 2, TextureFormat::RGBA32, false);
    flat->Fill(Color32(128, 128, 128, 255));
    auto flatMesh = Utils::HeightFieldMesh(*flat);
    for (const auto& n : flatMesh->normals())
        EXPECT_NEAR(n.y, 1.f, 1e-5f);
}

TEST_F(AssetLoadManagerTest, CreateMeshShowsTheSampleOrNothing) {
    auto& assets = glint::AssetLoader::Main();
    // Copied, because the loader is shared by the whole process and SetRoot replaces its value;
    // the copy is put back at the end.
    const std::string root = assets.root();
    fs::path dir = TempDir("sample");
    fs::create_directories(dir);
    // Points the loader at an empty folder, so the first CreateMesh finds no sample.png. That must
    // give a null result, not an exception.
    assets.SetRoot(dir.string());
    auto await = [this](const Task<glint::GameObject*>& t) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t.IsCompleted() && std::chrono::steady_clock::now() < end) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(t.IsCompleted());
    };

    auto missing = Utils::CreateMesh();
    await(missing);
    EXPECT_EQ(missing.Result(), nullptr);

    auto tex = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    tex->Fill(Color32(255, 255, 255, 255));
    auto png = tex->EncodeToPNG();
    glint::WriteFileAtomic((dir / "sample.png").string(), png.data(), png.size());
    auto made = Utils::CreateMesh();
    await(made);
    glint::GameObject* plane = made.Result();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->name(), "ProcPlane");
    auto* filter = plane->GetComponent<glint::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->vertexCount(), 16);
    // Vertex 5 of the 4 x 4 grid is pixel (1, 1), and white raises it to the full height of 100.
    EXPECT_NEAR(filter->sharedMesh->vertices()[5].y, 100.f, 1e-3f);
    auto* renderer = plane->GetComponent<glint::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->sharedMaterial());

    assets.SetRoot(root);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glintwork::testing
