#pragma once
// The frame recorder of replay videos. The main thread offers rendered frames; an encoder thread
// of the recorder's own passes them to the native MP4 encoder and reports when the file is done.
//
//   auto rec = std::make_unique<ShareREC>(720, 720, path, 20, glint::TextureFormat::RGB565);
//   rec->SetWatermark(pngBytes, ShareRectI(l, r, t, b));   // optional
//   rec->Start();
//   rec->OnFrame(std::move(pixels));                       // every rendered frame
//   rec->WaitForEnd(ShareREC::OnMainThread([](bool ok) { ... }));
//
// The main thread never waits for the encoder: frames sooner than Delay after the last accepted
// one are dropped, and at most the four newest frames wait. The end callback runs on the encoder
// thread; OnMainThread wraps one so that it runs on the engine's main thread instead.
// Destroying the recorder ends a recording still running, joins its thread and only then frees
// the encoder.

#include "engine/render/TextureFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace glintwork {

class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The watermark's place in pixels of the video frame.
struct ShareRectI {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    ShareRectI() = default;
    ShareRectI(int l, int r, int t, int b) : Left(l), Right(r), Top(t), Bottom(b) {}
    explicit ShareRectI(int allSize) : Left(allSize), Right(allSize), Top(allSize), Bottom(allSize) {}
    std::string Log() const;
};

// The calls of the native encoder library "TamselShareREC". On the desktop the engine's MP4
// encoder plays it (DesktopShareRecLibrary); tests put in their own.
class IShareRecLibrary {
public:
    using Handle = void*;
    virtual ~IShareRecLibrary() = default;
    virtual Handle SHARE_REC_init(int width, int height, int fps, int colorCode, const char* path) = 0;
    virtual void SHARE_REC_start(Handle h) = 0;
    virtual void SHARE_REC_frame(Handle h, const uint8_t* frame) = 0;
    // Non-zero when the file was written.
    virtual int SHARE_REC_end(Handle h) = 0;
    virtual void SHARE_REC_set_watermark(Handle h, int left, int right, int top, int bottom, const uint8_t* image,
                                         unsigned size) = 0;
    virtual void SHARE_REC_destroy(Handle h) = 0;
};

// Each handle is one glint::Mp4Encoder.
class DesktopShareRecLibrary : public IShareRecLibrary {
public:
    Handle SHARE_REC_init(int width, int height, int fps, int colorCode, const char* path) override;
    void SHARE_REC_start(Handle h) override;
    void SHARE_REC_frame(Handle h, const uint8_t* frame) override;
    int SHARE_REC_end(Handle h) override;
    void SHARE_REC_set_watermark(Handle h, int left, int right, int top, int bottom, const uint8_t* image,
                                 unsigned size) override;
    void SHARE_REC_destroy(Handle h) override;
};

class ShareREC {
public:
    static constexpr const char* LIB_NAME = "TamselShareREC";
    static constexpr int COLOR_RGBA32 = 1;
    static constexpr int COLOR_RGB565 = 2;

    // The frame queue: newest first, at most MaxCount frames, guarded by its own lock.
    class WrapBytes {
    public:
        static constexpr size_t MaxCount = 4;
        // Drops the oldest frame when the queue is full.
        void AddFirst(std::vector<uint8_t> frame);
        // The oldest frame, or nothing when the queue is empty.
        std::optional<std::vector<uint8_t>> RemoveLast();
        void Clear();
        size_t Count() const;

    private:
        mutable std::mutex lock_;
        std::list<std::vector<uint8_t>> RawData;
    };

    // The native library every new recorder uses; the desktop encoder unless replaced.
    static void SetLibrary(std::shared_ptr<IShareRecLibrary> library);
    static std::shared_ptr<IShareRecLibrary> Library();
    // The Android class's static "initJni"(long), told every new encoder handle; nothing on the
    // desktop.
    static inline std::function<void(int64_t)> initJni;
    // The frame clock's source in milliseconds (monotonic); tests replace it before Start.
    static inline std::function<int64_t()> clockSource;

    // format: RGBA32 or RGB565, else NotSupportedError before any native call.
    ShareREC(int w, int h, const std::string& path, int fps, glint::TextureFormat format);
    ~ShareREC();
    ShareREC(const ShareREC&) = delete;
    ShareREC& operator=(const ShareREC&) = delete;

    // Empty imageBytes clears the watermark; an empty rectangle throws std::invalid_argument.
    // Before Start.
    void SetWatermark(std::span<const uint8_t> imageBytes, ShareRectI rect);
    void Start();
    // Main thread. The frame is taken over; an empty one, one of the wrong size or any frame
    // after WaitForEnd is ignored.
    void OnFrame(std::vector<uint8_t> rawBytes);
    // Ends the recording; callback(true) once the encoder wrote the file, on the encoder thread.
    // A recorder that never started answers false at once.
    void WaitForEnd(std::function<void(bool)> callback);

    // Wraps a callback so that it runs on the main thread of the current engine.
    static std::function<void(bool)> OnMainThread(std::function<void(bool)> callback);

    int Delay() const { return Delay_; }
    int64_t LastTime() const { return LastTime_; }
    const WrapBytes& FrameRawData() const { return FrameRawData_; }
    bool started() const { return started_; }

private:
    // An auto-reset event: one Set releases one WaitOne, and stays pending until then.
    class AutoResetEvent {
    public:
        void Set();
        void WaitOne();

    private:
        std::mutex m_;
        std::condition_variable cv_;
        bool signalled_ = false;
    };
    class Stopwatch {
    public:
        bool running() const { return running_; }
        void Start();
        void Reset();
        int64_t ElapsedMilliseconds() const;

    private:
        bool running_ = false;
        int64_t start_ = 0;
    };

    void EncodeLoop();
    void RequestEnd(std::function<void(bool)> callback);
    static int64_t NowMs();

    Stopwatch Tick;
    int Delay_ = 0;
    WrapBytes FrameRawData_;
    std::shared_ptr<IShareRecLibrary> lib_;
    IShareRecLibrary::Handle NativePtr = nullptr;
    std::unique_ptr<AutoResetEvent> Event;
    int64_t LastTime_ = 0;
    std::thread RecThread;
    std::atomic<bool> Wait{false};
    std::atomic<bool> EndREC{false};
    std::mutex callbackLock_;
    std::function<void(bool)> WaitForEndCallback;
    size_t frameBytes_ = 0;
    bool started_ = false;
};

}  // namespace glintwork
