/*
 * Records short videos through the encoder and reads them back with libavformat to check codec,
 * size, rate, length and packet count. The calls go in a fixed order: Init, an optional
 * SetWatermark, Start, one Frame per picture, End, then Destroy or the destructor. The other tests
 * cover a worker thread, set-ups that are refused, and recordings that end without a playable
 * file, where nothing may stay at the target path.
 */
#include "engine/platform/Mp4Encoder.h"

#include "PlatformTestUtil.h"
#include "engine/core/FileUtil.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <thread>
#include <vector>

using namespace glint;

namespace {
// The zeros stay when the file cannot be opened or has no video stream; ok turns true only after
// the packets were counted.
struct VideoFacts {
    bool ok = false;
    int width = 0, height = 0, packets = 0;
    double fps = 0, seconds = 0;
    std::string codec;
};

// Counts packets by reading the whole file instead of believing its header. The length is the
// stream's duration in ticks times the length of a tick. On a failed open libavformat frees the
// context itself, so the early return has nothing to close.
VideoFacts Probe(const std::string& path) {
    VideoFacts f;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return f;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        int idx = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (idx >= 0) {
            AVStream* st = ctx->streams[idx];
            f.width = st->codecpar->width;
            f.height = st->codecpar->height;
            f.fps = av_q2d(st->avg_frame_rate);
            f.codec = avcodec_get_name(st->codecpar->codec_id);
            f.seconds = st->duration * av_q2d(st->time_base);
            AVPacket* pkt = av_packet_alloc();
            while (av_read_frame(ctx, pkt) >= 0) {
                if (pkt->stream_index == idx)
                    ++f.packets;
                av_packet_unref(pkt);
            }
            av_packet_free(&pkt);
            f.ok = true;
        }
    }
    avformat_close_input(&ctx);
    return f;
}

// Packs red into the top 5 bits, green into the middle 6 and blue into the low 5, low byte first.
// For x = 1, y = 2, i = 3 that is 4 << 11 | 2 << 5 | 3 = 0x2043, stored as 43 20. Red shifts with
// i, so successive frames differ.
std::vector<uint8_t> Rgb565Frame(int w, int h, int i) {
    std::vector<uint8_t> px(size_t(w) * h * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t v = uint16_t((((x + i) & 31) << 11) | ((y & 63) << 5) | (i & 31));
            px[(size_t(y) * w + x) * 2] = uint8_t(v & 0xff);
            px[(size_t(y) * w + x) * 2 + 1] = uint8_t(v >> 8);
        }
    return px;
}
}  // namespace

TEST(Mp4Encoder, WritesAnMp4WhoseFramesSizeAndRateReadBack) {
    test::TempDir dir;
    struct Case {
        int colorCode, size, frames;
    };
    for (Case c : {Case{Mp4Encoder::COLOR_RGB565, 64, 30}, Case{Mp4Encoder::COLOR_RGBA32, 128, 7}}) {
        SCOPED_TRACE(c.colorCode);
        std::string path = dir / ("video" + std::to_string(c.colorCode) + ".mp4");
        Mp4Encoder enc;
        ASSERT_TRUE(enc.Init(c.size, c.size, 20, c.colorCode, path)) << enc.error();
        auto mark = EncodePng(test::Gradient(8, 8));
        ASSERT_TRUE(enc.SetWatermark({4, 20, 4, 12}, mark.data(), mark.size()));
        ASSERT_TRUE(enc.Start());
        for (int i = 0; i < c.frames; ++i) {
            std::vector<uint8_t> px;
            if (c.colorCode == Mp4Encoder::COLOR_RGB565) {
                px = Rgb565Frame(c.size, c.size, i);
            } else {
                px = test::Gradient(c.size, c.size).pixels;
                // Clears the red byte of pixel i in the top row so that the frames are not all
                // alike.
                px[size_t(i) * 4] = 0;
            }
            ASSERT_EQ(px.size(), enc.FrameBytes());
            ASSERT_TRUE(enc.Frame(px.data()));
        }
        ASSERT_TRUE(enc.End()) << enc.error();
        enc.Destroy();
        EXPECT_FALSE(FileExists(path + ".part"));

        VideoFacts f = Probe(path);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.codec, "h264");
        EXPECT_EQ(f.width, c.size);
        EXPECT_EQ(f.height, c.size);
        EXPECT_EQ(f.packets, c.frames);
        EXPECT_DOUBLE_EQ(f.fps, 20.0);
        EXPECT_NEAR(f.seconds, c.frames / 20.0, 1e-6);  // every frame lasts its 1/20 s, the last one too
    }
}

TEST(Mp4Encoder, FramesFromAnotherThreadThenDestroy) {
    // The recorder feeds and ends the encoder on its own thread; nothing here may be tied to the
    // thread that made it.
    test::TempDir dir;
    std::string path = dir / "threaded.mp4";
    Mp4Encoder enc;
    ASSERT_TRUE(enc.Init(32, 32, 20, Mp4Encoder::COLOR_RGB565, path));
    ASSERT_TRUE(enc.Start());
    bool ended = false;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            auto px = Rgb565Frame(32, 32, i);
            enc.Frame(px.data());
        }
        ended = enc.End();
    });
    // The join makes the worker's write to ended visible here, so a plain bool is enough. The
    // frame results are not checked in the worker; the packet count below covers them.
    worker.join();
    enc.Destroy();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Probe(path).packets, 5);
}

TEST(Mp4Encoder, BadSetUpAndFailedEndsAreReported) {
    test::TempDir dir;
    {
        Mp4Encoder enc;  // not a multiple of 16
        EXPECT_FALSE(enc.Init(100, 100, 20, Mp4Encoder::COLOR_RGBA32, dir / "a.mp4"));
        // After a refused Init the later calls have to return false as well.
        EXPECT_FALSE(enc.Start());
        EXPECT_FALSE(enc.End());
    }
    {
        Mp4Encoder enc;  // unknown colour format
        EXPECT_FALSE(enc.Init(64, 64, 20, 3, dir / "b.mp4"));
        EXPECT_EQ(enc.error(), "Must be RGBA32 or RGB565.");
    }
    {
        Mp4Encoder enc;  // a folder that does not exist
        std::string path = dir / "no/such/folder/c.mp4";
        // The results of Init, Start and Frame are left open: what counts is that End reports the
        // failure.
        enc.Init(64, 64, 20, Mp4Encoder::COLOR_RGBA32, path);
        enc.Start();
        auto px = test::Gradient(64, 64).pixels;
        enc.Frame(px.data());
        EXPECT_FALSE(enc.End());
        EXPECT_FALSE(enc.error().empty());
        EXPECT_FALSE(FileExists(path));
    }
    {
        Mp4Encoder enc;  // ended without frames: nothing playable was written
        std::string path = dir / "d.mp4";
        ASSERT_TRUE(enc.Init(64, 64, 20, Mp4Encoder::COLOR_RGBA32, path));
        ASSERT_TRUE(enc.Start());
        EXPECT_FALSE(enc.End());
        EXPECT_FALSE(FileExists(path));
    }
    {
        Mp4Encoder enc;  // a bad watermark is refused, the recording goes on
        std::string path = dir / "e.mp4";
        ASSERT_TRUE(enc.Init(64, 64, 20, Mp4Encoder::COLOR_RGBA32, path));
        auto mark = EncodePng(test::Gradient(4, 4));
        // Refused because the first pair, 5 to 5, spans nothing; the next call has its second pair
        // reversed, 10 to 5.
        EXPECT_FALSE(enc.SetWatermark({5, 5, 0, 10}, mark.data(), mark.size()));
        EXPECT_FALSE(enc.SetWatermark({0, 10, 10, 5}, mark.data(), mark.size()));
        const uint8_t junk[] = {1, 2, 3};
        EXPECT_FALSE(enc.SetWatermark({0, 10, 0, 10}, junk, sizeof junk));
        ASSERT_TRUE(enc.Start());
        auto px = test::Gradient(64, 64).pixels;
        ASSERT_TRUE(enc.Frame(px.data()));
        EXPECT_TRUE(enc.End());
    }
}

TEST(Mp4Encoder, DestroyWithoutEndRemovesTheUnfinishedFile) {
    test::TempDir dir;
    std::string path = dir / "f.mp4";
    {
        Mp4Encoder enc;
        ASSERT_TRUE(enc.Init(32, 32, 20, Mp4Encoder::COLOR_RGBA32, path));
        ASSERT_TRUE(enc.Start());
        auto px = test::Gradient(32, 32).pixels;
        // The scope closes after this frame without a call to End, so the destructor has to remove
        // the unfinished file.
        enc.Frame(px.data());
    }
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(path + ".part"));
}
