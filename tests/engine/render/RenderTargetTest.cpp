/*
 * Checks render targets, blits, texture copies and read-back on a real GL context. ReadPixels
 * takes its data from the active render target, so a test sets that target before it draws or
 * reads. Textures also keep a copy of their pixels on the CPU, which lets the last test close the
 * context, go on reading and editing, and upload again in a new one. Asynchronous requests advance
 * and run their callbacks only when Update is called.
 */
#include "GlTestContext.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {
// Reads one pixel of whichever render target is active, so the caller must set it first.
// Coordinates count from the bottom left.
Color32 ReadBack(int x, int y) {
    Texture2D t(1, 1, TextureFormat::RGBA32, false);
    EXPECT_TRUE(t.ReadPixels({x, y, 1, 1}, 0, 0));
    return t.GetPixel32(0, 0);
}
}  // namespace

TEST(RenderTarget, ClearBlitAndReadPixels) {
    GLINT_REQUIRE_GL();
    // Starts from an empty pool, since pooledCount is compared with exact values at the end.
    RenderTexture::ClearPool();
    auto rt = RenderTexture::GetTemporary(8, 8, 24, RenderTextureFormat::ARGB32);
    RenderTexture::SetActive(rt.get());
    Graphics::Clear(true, true, Color(1, 0, 0, 1));
    EXPECT_EQ(ReadBack(3, 3), Color32(255, 0, 0, 255));

    // A 2 x 2 texture scaled over 8 x 8 with point filtering: four 4 x 4 blocks, bottom row first.
    auto src = Texture2D::Create(2, 2, TextureFormat::RGBA32, false);
    src->SetFilterMode(FilterMode::Point);
    src->SetPixels32(std::vector<Color32>{{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}});
    src->Apply();
    Graphics::Blit(src.get(), rt.get());
    // Blit leaves its destination active, and the ReadPixels below depends on that.
    EXPECT_EQ(RenderTexture::active(), rt.get());
    Texture2D all(8, 8, TextureFormat::RGB24, false);
    ASSERT_TRUE(all.ReadPixels({0, 0, 8, 8}, 0, 0));
    EXPECT_EQ(all.GetPixel32(1, 1).r, 10);
    EXPECT_EQ(all.GetPixel32(6, 1).r, 20);
    EXPECT_EQ(all.GetPixel32(1, 6).r, 30);
    EXPECT_EQ(all.GetPixel32(6, 6).r, 40);

    // Into a block of a bigger texture; a rectangle outside the target is refused.
    Texture2D part(4, 4, TextureFormat::RGBA32, false);
    // The source block lies in the upper right quarter, which holds 40. It lands at (1, 1), so
    // pixel (0, 0) keeps its initial zeros.
    ASSERT_TRUE(part.ReadPixels({4, 4, 2, 2}, 1, 1));
    EXPECT_EQ(part.GetPixel32(1, 1).r, 40);
    EXPECT_EQ(part.GetPixel32(0, 0), Color32(0, 0, 0, 0));
    LogCapture log;
    // A 2 x 2 block at (7, 7) would need column and row 8, and an 8 x 8 target ends at 7.
    EXPECT_FALSE(part.ReadPixels({7, 7, 2, 2}, 0, 0));

    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(rt);
    EXPECT_EQ(RenderTexture::GetTemporary(8, 8, 24, RenderTextureFormat::ARGB32), rt);  // pooled
    EXPECT_NE(RenderTexture::GetTemporary(8, 8, 0, RenderTextureFormat::ARGB32), rt);   // another depth
    RenderTexture::ReleaseTemporary(rt);
    RenderTexture::ReleaseTemporary(rt);  // twice is harmless
    // A second release must not add the same target again, or two later callers could be given one
    // target.
    EXPECT_EQ(RenderTexture::pooledCount(), 1);
    // 31 frames without use are enough to empty the pool; the exact frame on which it happens is
    // not tested.
    for (int i = 0; i < 31; ++i)
        RenderTexture::EndFrame();
    EXPECT_EQ(RenderTexture::pooledCount(), 0);
}

TEST(RenderTarget, AsyncReadBackInEveryReadableFormat) {
    GLINT_REQUIRE_GL();
    ASSERT_TRUE(SystemInfo::supportsAsyncGPUReadback());
    auto rt = std::make_shared<RenderTexture>(16, 16, 32, RenderTextureFormat::RGB565);
    RenderTexture::SetActive(rt.get());
    // White sets every bit of 5:6:5 as well as of the 8-bit formats, so each byte read back must
    // be 255 whatever the format.
    Graphics::Clear(true, true, Color(1, 1, 1, 1));
    RenderTexture::SetActive(nullptr);

    struct Case {
        GraphicsFormat format;
        int bytes;
    };
    const Case cases[] = {{GraphicsFormat::R8G8B8_UNorm, 3},
                          {GraphicsFormat::R8G8B8A8_UNorm, 4},
                          {GraphicsFormat::R5G6B5_UNormPack16, 2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SystemInfo::IsFormatSupported(c.format, FormatUsage::ReadPixels));
        bool called = false;
        auto req = AsyncGPUReadback::Request(rt.get(), 0, 2, 2, 8, 8, c.format,
                                             [&](const AsyncGPUReadbackRequest& r) { called = !r.hasError(); });
        // Polls as a frame loop would, but for a limited number of rounds. WaitForCompletion then
        // covers a slow driver, and the Update after it gives the callback a chance to run if the
        // wait was what finished the request.
        for (int frame = 0; frame < 100 && !req.done(); ++frame)
            AsyncGPUReadback::Update();
        req.WaitForCompletion();
        AsyncGPUReadback::Update();
        ASSERT_TRUE(req.done());
        ASSERT_FALSE(req.hasError());
        EXPECT_TRUE(called);
        auto data = req.GetData();
        // 64 pixels make 192, 256 or 128 bytes, depending on the format.
        ASSERT_EQ(data.size(), size_t(8 * 8 * c.bytes));
        for (uint8_t b : data)
            EXPECT_EQ(b, 255);
    }

    // Bad requests fail at once, and their callback still runs on the next update.
    LogCapture log;
    bool failed = false;
    // The rectangle runs to 10 + 8 = 18, beyond the 16 x 16 target.
    auto bad = AsyncGPUReadback::Request(rt.get(), 0, 10, 10, 8, 8, GraphicsFormat::R8G8B8_UNorm,
                                         [&](const AsyncGPUReadbackRequest& r) { failed = r.hasError(); });
    EXPECT_TRUE(bad.done());
    EXPECT_TRUE(bad.hasError());
    EXPECT_TRUE(bad.GetData().empty());
    AsyncGPUReadback::Update();
    EXPECT_TRUE(failed);
}

TEST(RenderTarget, CopyTextureGpuAndCpu) {
    GLINT_REQUIRE_GL();
    auto a = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    a->Fill({1, 2, 3, 4});
    // One corner differs from the fill, so a copy that flips the image puts it in the wrong place
    // and fails.
    a->SetPixel32(3, 3, {9, 9, 9, 9});
    a->Apply();
    auto b = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    ASSERT_TRUE(Graphics::CopyTexture(*a, *b));
    EXPECT_EQ(b->GetPixels32(), a->GetPixels32());

    // Through a render target and back: the GPU path.
    RenderTexture rt(4, 4, 0);
    ASSERT_TRUE(Graphics::CopyTexture(*a, rt));
    Texture2D c(4, 4, TextureFormat::RGBA32, false);
    ASSERT_TRUE(Graphics::CopyTexture(rt, c));
    EXPECT_EQ(c.GetPixels32(), a->GetPixels32());

    LogCapture log;
    Texture2D wrongFormat(4, 4, TextureFormat::RGB24, false);
    // CopyTexture neither converts nor scales: a different format or size is refused.
    EXPECT_FALSE(Graphics::CopyTexture(*a, wrongFormat));
    Texture2D wrongSize(2, 2, TextureFormat::RGBA32, false);
    EXPECT_FALSE(Graphics::CopyTexture(*a, wrongSize));
}

TEST(RenderTarget, TexturesSurviveTheirContext) {
    GLINT_REQUIRE_GL();
    auto tex = Texture2D::Create(2, 2, TextureFormat::Alpha8, false);
    tex->SetPixel32(1, 0, {0, 0, 0, 200});
    tex->Apply();
    EXPECT_NE(tex->NativeHandle(), 0u);
    auto rt = std::make_shared<RenderTexture>(4, 4, 24);
    EXPECT_TRUE(rt->Create());
    // Left unfinished on purpose, so that closing the context catches it in flight. It must then
    // end with an error instead of staying pending.
    auto req = AsyncGPUReadback::Request(rt.get(), 0, 0, 0, 4, 4, GraphicsFormat::R8G8B8A8_UNorm);

    test::CloseGlContext();
    // No context: reads from the CPU copy, GPU names are forgotten, nothing crashes.
    EXPECT_EQ(tex->NativeHandle(), 0u);
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(req.done());
    EXPECT_TRUE(req.hasError());
    EXPECT_EQ(tex->GetPixel32(1, 0).a, 200);
    // Edits made without a context go to the CPU copy, and Apply must cope with having nowhere to
    // upload.
    tex->SetPixel32(0, 0, {0, 0, 0, 7});
    tex->Apply();
    EXPECT_FALSE(SystemInfo::supportsAsyncGPUReadback());

    // A new context uploads again; the old render target rebuilds itself.
    ASSERT_TRUE(test::GlContext());
    // Nothing calls Apply again after the new context opens, so asking for the handle is what
    // triggers the upload.
    EXPECT_NE(tex->NativeHandle(), 0u);
    EXPECT_TRUE(rt->Create());
    // Releases the GPU objects while the new context is still open.
    rt.reset();
    tex->Destroy();
    tex.reset();
}
