/*
 * Tests the ShareREC recorder from frame intake to the end callback. Frames offered by the test
 * pass a clock check, wait in a short queue and are encoded on a separate thread, which finishes
 * the recording once the queue is drained. Most tests put a fake native library and a hand-moved
 * clock underneath, so timing and order can be checked exactly. The last one uses the desktop
 * encoder and reads the resulting file back with libavformat.
 */
#include "core/rec/ShareREC.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

namespace glintwork::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records every native call; SHARE_REC_frame can be held until released.
struct FakeLibrary : IShareRecLibrary {
    // Guards the call list, the encoded bytes and both flags, since the encoder thread writes
    // while the test reads.
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> calls;
    std::vector<uint8_t> encoded;  // first byte of every encoded frame
    bool hold = false;
    bool inFrame = false;
    // 1 reports success and 0 failure; the value ends up in the end callback.
    int endResult = 1;
    // Only its address is used, as a handle that is not null.
    int token = 0;

    Handle SHARE_REC_init(int, int, int, int colorCode, const char*) override {
        Log("init " + std::to_string(colorCode));
        return &token;
    }
    void SHARE_REC_start(Handle) override { Log("start"); }
    void SHARE_REC_frame(Handle, const uint8_t* frame) override {
        std::unique_lock<std::mutex> g(m);
        // Recorded before the wait, so a frame being held already counts as encoded.
        encoded.push_back(frame[0]);
        calls.push_back("frame");
        inFrame = true;
        cv.notify_all();
        // Waiting gives up the mutex, so the test can still read the lists and call Release.
        cv.wait(g, [this] { return !hold; });
        inFrame = false;
    }
    int SHARE_REC_end(Handle) override {
        Log("end");
        return endResult;
    }
    void SHARE_REC_set_watermark(Handle, int l, int r, int t, int b, const uint8_t* image, unsigned size) override {
        Log(fmt::format("watermark {} {} {} {} {} {}", l, r, t, b, image != nullptr, size));
    }
    void SHARE_REC_destroy(Handle) override { Log("destroy"); }

    void Log(std::string s) {
        std::lock_guard<std::mutex> g(m);
        calls.push_back(std::move(s));
    }
    void Hold() {
        std::lock_guard<std::mutex> g(m);
        hold = true;
    }
    void Release() {
        std::lock_guard<std::mutex> g(m);
        hold = false;
        cv.notify_all();
    }
    // Returns false after five seconds instead of hanging when no frame arrives.
    bool WaitInFrame() {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, 5s, [this] { return inFrame; });
    }
    std::vector<uint8_t> Encoded() {
        std::lock_guard<std::mutex> g(m);
        return encoded;
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> g(m);
        return calls;
    }
};

class ShareRECTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib = std::make_shared<FakeLibrary>();
        ShareREC::SetLibrary(lib);
        // The recorder takes its time from here, so frames are spaced by changing clockMs and not
        // by sleeping.
        ShareREC::clockSource = [this] { return clockMs.load(); };
    }
    void TearDown() override {
        ShareREC::SetLibrary(nullptr);
        ShareREC::clockSource = nullptr;
    }
    // A 2x2 RGBA frame whose first byte tells it apart.
    static std::vector<uint8_t> Frame(uint8_t id) {
        // 2 * 2 pixels of 4 bytes; a frame of another length is refused.
        std::vector<uint8_t> f(16, 0);
        f[0] = id;
        return f;
    }
    // Waits for the end callback's answer.
    static bool End(ShareREC& rec) {
        std::promise<bool> done;
        auto fut = done.get_future();
        // The callback refers to the local promise, so this function has to wait for the answer
        // before it returns.
        rec.WaitForEnd([&](bool ok) { done.set_value(ok); });
        EXPECT_EQ(fut.wait_for(5s), std::future_status::ready);
        return fut.get();
    }

    std::shared_ptr<FakeLibrary> lib;
    // Atomic, so that the clock may be read from another thread while a test moves it.
    std::atomic<int64_t> clockMs{1000};
};

// Adding to a full queue drops the oldest entry: of 1 to 6 the numbers 3 to 6 remain, and they
// come out in that order. An empty queue gives no value.
TEST(ShareRECQueue, KeepsTheFourNewestAndGivesTheOldestFirst) {
    ShareREC::WrapBytes q;
    EXPECT_FALSE(q.RemoveLast().has_value());
    for (uint8_t i = 1; i <= 6; ++i)
        q.AddFirst({i});
    EXPECT_EQ(q.Count(), 4u);
    for (uint8_t want = 3; want <= 6; ++want) {
        auto f = q.RemoveLast();
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ((*f)[0], want);
    }
    EXPECT_FALSE(q.RemoveLast().has_value());
}

TEST(ShareRECRect, LogAndOneValueConstructor) {
    // The constructor order is left, right, top, bottom, not corner by corner.
    EXPECT_EQ(ShareRectI(1, 2, 3, 4).Log(), "{Left: 1, Right: 2, Top: 3, Bottom: 4}");
    EXPECT_EQ(ShareRectI(7).Log(), "{Left: 7, Right: 7, Top: 7, Bottom: 7}");
}

TEST_F(ShareRECTest, DelayAndFormats) {
    // Both results fit four fifths of the frame interval in whole milliseconds: 50 gives 40, and
    // 33.3 gives 26.67, cut to 26.
    EXPECT_EQ(ShareREC(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32).Delay(), 40);
    EXPECT_EQ(ShareREC(2, 2, "x.mp4", 30, glint::TextureFormat::RGB565).Delay(), 26);
    auto before = lib->Calls().size();
    try {
        ShareREC bad(2, 2, "x.mp4", 20, glint::TextureFormat::RGB24);
        FAIL() << "RGB24 accepted";
    } catch (const NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "Must be RGBA32 or RGB565.");
    }
    EXPECT_EQ(lib->Calls().size(), before) << "a native call before the format check";
    EXPECT_EQ(lib->Calls()[0], "init 1");
    // The recorders above are temporaries, destroyed at the end of their statement, so another
    // call lies between the two init calls.
    EXPECT_EQ(lib->Calls()[2], "init 2");
}

TEST_F(ShareRECTest, WatermarkRectangles) {
    ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
    std::vector<uint8_t> png{1, 2, 3};
    struct Case {
        ShareRectI rect;
        const char* message;
    };
    // The first rectangle has no width and the second has its top below its bottom; both must be
    // refused with the values in the message.
    for (const Case& c : {Case{{5, 5, 0, 10}, "rect args exception, Rect: l: 5, r: 5, t: 0, b: 10."},
                          Case{{0, 10, 8, 4}, "rect args exception, Rect: l: 0, r: 10, t: 8, b: 4."}}) {
        try {
            rec.SetWatermark(png, c.rect);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    rec.SetWatermark(png, {1, 9, 2, 6});
    rec.SetWatermark({}, {5, 5, 0, 0});  // clearing needs no rectangle
    auto calls = lib->Calls();
    // The last two entries are the accepted calls: a picture of three bytes, then a clearing call
    // with a null image and a zeroed rectangle.
    EXPECT_EQ(calls[calls.size() - 2], "watermark 1 9 2 6 true 3");
    EXPECT_EQ(calls.back(), "watermark 0 0 0 0 false 0");
}

TEST_F(ShareRECTest, FirstFrameDroppedThenOnePerDelay) {
    ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
    rec.Start();
    rec.OnFrame(Frame(1));  // clock starts at 0: within Delay of LastTime 0
    clockMs += 39;
    rec.OnFrame(Frame(2));
    clockMs += 1;
    rec.OnFrame(Frame(3));  // 40 ms: the first one encoded
    // Only 20 ms after the accepted frame 3, so frame 4 is dropped. The gap is measured from the
    // last accepted frame, which lets frame 5 through at 80 ms.
    clockMs += 20;
    rec.OnFrame(Frame(4));
    clockMs += 20;
    rec.OnFrame(Frame(5));
    rec.OnFrame({});                          // empty
    rec.OnFrame(std::vector<uint8_t>(5, 9));  // wrong size
    EXPECT_TRUE(End(rec));
    EXPECT_EQ(lib->Encoded(), (std::vector<uint8_t>{3, 5}));
}

TEST_F(ShareRECTest, BlockedEncoderKeepsFourNewestAndDrainsThemBeforeTheEnd) {
    ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
    rec.Start();
    rec.OnFrame(Frame(0));
    // Set before a frame is accepted, so the encoder is sure to block on the first one it gets.
    lib->Hold();
    clockMs += 40;
    rec.OnFrame(Frame(1));
    // Frame 1 may sit in the queue until the next accepted frame wakes the encoder.
    for (uint8_t id = 2; id <= 7; ++id) {
        clockMs += 40;
        rec.OnFrame(Frame(id));
        if (id == 2) {
            // The encoder must be stuck with a frame in hand before the rest are offered, or it
            // would empty the queue and nothing would be dropped.
            ASSERT_TRUE(lib->WaitInFrame());
        }
    }
    // The End helper would block here, and the test still has to act between the request and the
    // answer.
    std::promise<bool> done;
    auto fut = done.get_future();
    rec.WaitForEnd([&](bool ok) { done.set_value(ok); });
    clockMs += 40;
    rec.OnFrame(Frame(8));  // after the end request: ignored
    // The answer has to stay out while the encoder is held, since four frames are still waiting.
    EXPECT_EQ(fut.wait_for(50ms), std::future_status::timeout) << "ended while frames were queued";
    lib->Release();
    ASSERT_EQ(fut.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(fut.get());
    auto enc = lib->Encoded();
    ASSERT_GE(enc.size(), 5u);
    // The encoder held frame 1 or 2; of the six offered behind it the four newest remain.
    EXPECT_EQ(std::vector<uint8_t>(enc.end() - 4, enc.end()), (std::vector<uint8_t>{4, 5, 6, 7}));
    auto calls = lib->Calls();
    auto end = std::find(calls.begin(), calls.end(), "end");
    ASSERT_NE(end, calls.end());
    // The queue must be empty before the native end call, because a later frame would arrive after
    // the recording was finished.
    EXPECT_EQ(std::count(end, calls.end(), "frame"), 0) << "a frame after SHARE_REC_end";
}

TEST_F(ShareRECTest, FailuresAreReportedAndTheThreadEndsBeforeDestroy) {
    lib->endResult = 0;
    {
        ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
        // A missing callback is refused at the call itself, before any recording is ended.
        EXPECT_THROW(rec.WaitForEnd(nullptr), std::invalid_argument);
        rec.Start();
        EXPECT_FALSE(End(rec));
    }
    EXPECT_EQ(lib->Calls().back(), "destroy");

    // Never started: answered at once, false.
    ShareREC idle(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
    bool answer = true;
    // A plain bool is enough, as the callback runs inside this call and not on another thread.
    idle.WaitForEnd([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);

    // Destroyed while running: the queued frames are encoded, end runs, then destroy.
    lib->endResult = 1;
    // Cleared without the lock, as no encoder thread runs here: the first recorder is gone and
    // idle was never started.
    lib->calls.clear();
    {
        ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
        rec.Start();
        rec.OnFrame(Frame(1));
        clockMs += 40;
        rec.OnFrame(Frame(2));
    }
    auto calls = lib->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 2], "end");
    // The idle recorder is still alive, so this destroy belongs to the one that just left its
    // scope.
    EXPECT_EQ(calls.back(), "destroy");
}

TEST_F(ShareRECTest, EndCallbackReachesTheMainThread) {
    glint::Engine engine;
    engine.UseFakeClock(1 / 60.0);
    ShareREC rec(2, 2, "x.mp4", 20, glint::TextureFormat::RGBA32);
    rec.Start();
    std::thread::id ranOn;
    bool result = false;
    // OnMainThread wraps the callback so that it runs during an engine step. It is therefore
    // called on the thread that steps the engine, and the two locals need no lock.
    rec.WaitForEnd(ShareREC::OnMainThread([&](bool ok) {
        ranOn = std::this_thread::get_id();
        result = ok;
    }));
    // A default thread id names no thread and so means not called yet. The count bounds the wait
    // if the callback never comes.
    for (int i = 0; i < 500 && ranOn == std::thread::id(); ++i) {
        std::this_thread::sleep_for(2ms);
        engine.Step();
    }
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(result);
}

// ---------------------------------------------------------------- a real video

struct VideoFacts {
    int width = 0, height = 0, frames = 0;
    AVRational rate{0, 1};
};

// Reads size, rate and frame count from a file, counting the packets of the video stream without
// decoding them. A file that cannot be opened gives zeros.
VideoFacts ReadVideo(const std::string& path) {
    VideoFacts v;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return v;
    avformat_find_stream_info(fmt, nullptr);
    int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s >= 0) {
        v.width = fmt->streams[s]->codecpar->width;
        v.height = fmt->streams[s]->codecpar->height;
        v.rate = fmt->streams[s]->avg_frame_rate;
        AVPacket* pkt = av_packet_alloc();
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == s)
                ++v.frames;
            // Each read hands over a new reference, so it is released for packets of other streams
            // too.
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }
    avformat_close_input(&fmt);
    return v;
}

TEST_F(ShareRECTest, RealMp4HasEveryAcceptedFrameAtTwentyFps) {
    ShareREC::SetLibrary(nullptr);  // the desktop encoder
    fs::path dir = fs::temp_directory_path() / ("glint-rec-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "2024-03-10-120000.mp4").string();
    constexpr int side = 64;
    bool ok = false;
    {
        ShareREC rec(side, side, path, 20, glint::TextureFormat::RGB565);
        rec.Start();
        // The clock moves 50 ms per frame, more than the delay of 40, so everything after the
        // first is accepted.
        for (int i = 0; i <= 12; ++i) {  // the first is dropped: 12 frames encoded
            // RGB565 takes two bytes per pixel. The fill value changes with i and stays within a
            // byte, as 12 * 17 is 204.
            std::vector<uint8_t> f(size_t(side) * side * 2, uint8_t(i * 17));
            rec.OnFrame(std::move(f));
            clockMs += 50;
            // Keep the encoder ahead so that no frame is dropped for the queue's sake.
            for (int k = 0; k < 1000 && rec.FrameRawData().Count() > 0; ++k)
                std::this_thread::sleep_for(1ms);
        }
        ok = End(rec);
    }
    ASSERT_TRUE(ok);
    VideoFacts v = ReadVideo(path);
    EXPECT_EQ(v.width, side);
    EXPECT_EQ(v.height, side);
    EXPECT_EQ(v.frames, 12);
    // Cross-multiplied, so a rate such as 40/2 would pass as well as 20/1.
    EXPECT_EQ(v.rate.num * 1, v.rate.den * 20);
    // The partial file must be gone once the recording has ended well.
    EXPECT_FALSE(fs::exists(path + ".part"));

    // A size the encoder refuses ends as a failure, with no file.
    std::string bad = (dir / "bad.mp4").string();
    {
        ShareREC rec(30, 30, bad, 20, glint::TextureFormat::RGBA32);
        rec.Start();
        // Start does not throw for the refused size; the failure only shows in the end callback.
        EXPECT_FALSE(End(rec));
    }
    EXPECT_FALSE(fs::exists(bad));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glintwork::testing
