/*
 * Records frames to a video on a second thread, through a replaceable encoder library. OnFrame
 * checks and thins out the frames and puts them in a short queue; EncodeLoop takes them out oldest
 * first and hands them to the library. The Wait flag and the event put the loop to sleep when it
 * has nothing to do and wake it for a frame or the end. WaitForEnd or the destructor raises
 * EndREC, upon which the loop closes the file and answers the callback. A recorder can be started
 * only once.
 */
#include "core/rec/ShareREC.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Mp4Encoder.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace glintwork {

using glint::Log;

// ---------------------------------------------------------------- ShareRectI

std::string ShareRectI::Log() const {
    return "{Left: " + std::to_string(Left) + ", Right: " + std::to_string(Right) + ", Top: " + std::to_string(Top) +
           ", Bottom: " + std::to_string(Bottom) + "}";
}

// ---------------------------------------------------------------- the desktop library

IShareRecLibrary::Handle DesktopShareRecLibrary::SHARE_REC_init(int width, int height, int fps, int colorCode,
                                                                const char* path) {
    // The caller owns the encoder behind the handle until it passes it to SHARE_REC_destroy.
    auto* enc = new glint::Mp4Encoder();
    // A failed set-up is kept: every later call is then a no-op and the end reports failure.
    enc->Init(width, height, fps, colorCode, path ? path : "");
    return enc;
}

void DesktopShareRecLibrary::SHARE_REC_start(Handle h) {
    if (h)
        static_cast<glint::Mp4Encoder*>(h)->Start();
}

void DesktopShareRecLibrary::SHARE_REC_frame(Handle h, const uint8_t* frame) {
    if (h && frame)
        static_cast<glint::Mp4Encoder*>(h)->Frame(frame);
}

int DesktopShareRecLibrary::SHARE_REC_end(Handle h) {
    return h && static_cast<glint::Mp4Encoder*>(h)->End() ? 1 : 0;
}

void DesktopShareRecLibrary::SHARE_REC_set_watermark(Handle h, int left, int right, int top, int bottom,
                                                     const uint8_t* image, unsigned size) {
    if (h)
        static_cast<glint::Mp4Encoder*>(h)->SetWatermark({left, right, top, bottom}, image, size);
}

void DesktopShareRecLibrary::SHARE_REC_destroy(Handle h) {
    // The cast is needed because deleting through a void pointer is undefined; a null handle does
    // nothing.
    delete static_cast<glint::Mp4Encoder*>(h);
}

// ---------------------------------------------------------------- the queue

void ShareREC::WrapBytes::AddFirst(std::vector<uint8_t> frame) {
    std::lock_guard<std::mutex> g(lock_);
    // New frames enter at the front, so the back holds the oldest. With four queued, a fifth
    // pushes that one out, and a slow encoder costs frames rather than memory.
    if (RawData.size() > MaxCount - 1)
        RawData.pop_back();
    RawData.push_front(std::move(frame));
}

std::optional<std::vector<uint8_t>> ShareREC::WrapBytes::RemoveLast() {
    std::lock_guard<std::mutex> g(lock_);
    if (RawData.empty())
        return std::nullopt;
    // Moved out, so the pixels are not copied while the lock is held.
    std::vector<uint8_t> f = std::move(RawData.back());
    RawData.pop_back();
    return f;
}

void ShareREC::WrapBytes::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    RawData.clear();
}

size_t ShareREC::WrapBytes::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return RawData.size();
}

// ---------------------------------------------------------------- event and stopwatch

void ShareREC::AutoResetEvent::Set() {
    {
        std::lock_guard<std::mutex> g(m_);
        // Several calls before a wait collapse into one signal, so a woken waiter must check for
        // itself how much there is to do.
        signalled_ = true;
    }
    cv_.notify_one();
}

void ShareREC::AutoResetEvent::WaitOne() {
    std::unique_lock<std::mutex> g(m_);
    // The condition lets a signal given before the wait through at once and ignores spurious
    // wake-ups.
    cv_.wait(g, [this] { return signalled_; });
    signalled_ = false;
}

void ShareREC::Stopwatch::Start() {
    start_ = NowMs();
    running_ = true;
}

void ShareREC::Stopwatch::Reset() {
    running_ = false;
    start_ = 0;
}

int64_t ShareREC::Stopwatch::ElapsedMilliseconds() const {
    return running_ ? NowMs() - start_ : 0;
}

int64_t ShareREC::NowMs() {
    if (clockSource)
        return clockSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- the library in use

namespace {
std::mutex& LibraryLock() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IShareRecLibrary>& LibrarySlot() {
    static std::shared_ptr<IShareRecLibrary> lib;
    return lib;
}
}  // namespace

void ShareREC::SetLibrary(std::shared_ptr<IShareRecLibrary> library) {
    std::lock_guard<std::mutex> g(LibraryLock());
    LibrarySlot() = std::move(library);
}

std::shared_ptr<IShareRecLibrary> ShareREC::Library() {
    std::lock_guard<std::mutex> g(LibraryLock());
    auto& lib = LibrarySlot();
    // Made on first use, and again after SetLibrary was given null.
    if (!lib)
        lib = std::make_shared<DesktopShareRecLibrary>();
    return lib;
}

// ---------------------------------------------------------------- the recorder

ShareREC::ShareREC(int w, int h, const std::string& path, int fps, glint::TextureFormat format) {
    // 1000 / fps * 0.8 in single precision, truncated: 40 ms at 20 frames per second.
    Delay_ = fps > 0 ? static_cast<int>(1000.f / static_cast<float>(fps) * 0.8f) : 0;
    // An unsupported format throws before the encoder exists. That matters because the destructor
    // does not run for a constructor that throws, so a handle made earlier would never be freed.
    int colorCode;
    if (format == glint::TextureFormat::RGBA32)
        colorCode = COLOR_RGBA32;
    else if (format == glint::TextureFormat::RGB565)
        colorCode = COLOR_RGB565;
    else
        throw NotSupportedError("Must be RGBA32 or RGB565.");
    // Two bytes a pixel for RGB565 and four for RGBA32: 720 x 720 in RGB565 is 1036800 bytes. A
    // width or height of 0 or less gives 0, and OnFrame then drops every frame.
    frameBytes_ = w > 0 && h > 0 ? size_t(w) * size_t(h) * (colorCode == COLOR_RGB565 ? 2 : 4) : 0;
    // Kept for the recorder's lifetime, so the handle goes back to the library that made it even
    // if SetLibrary is called meanwhile.
    lib_ = Library();
    NativePtr = lib_->SHARE_REC_init(w, h, fps, colorCode, path.c_str());
    if (initJni)
        initJni(static_cast<int64_t>(reinterpret_cast<intptr_t>(NativePtr)));
}

ShareREC::~ShareREC() {
    if (RecThread.joinable()) {
        if (RecThread.get_id() == std::this_thread::get_id()) {
            // Destroyed from its own end callback: the loop touches nothing after the callback.
            RecThread.detach();
        } else {
            // With no end requested yet, the loop is told to finish without a callback; otherwise
            // join would wait for ever.
            if (!EndREC.load(std::memory_order_seq_cst))
                RequestEnd(nullptr);
            RecThread.join();
        }
    }
    // Only after the join, since the loop uses the handle until it returns.
    if (NativePtr)
        lib_->SHARE_REC_destroy(NativePtr);
}

void ShareREC::SetWatermark(std::span<const uint8_t> imageBytes, ShareRectI rect) {
    if (imageBytes.empty()) {
        lib_->SHARE_REC_set_watermark(NativePtr, 0, 0, 0, 0, nullptr, 0);
        return;
    }
    // Right and Bottom must lie beyond Left and Top: Left 10 with Right 10 has no width and
    // throws.
    if (rect.Bottom - rect.Top <= 0 || rect.Right - rect.Left <= 0)
        throw std::invalid_argument("rect args exception, Rect: " + fmt::format("l: {0}, r: {1}, t: {2}, b: {3}.",
                                                                                rect.Left, rect.Right, rect.Top,
                                                                                rect.Bottom));
    lib_->SHARE_REC_set_watermark(NativePtr, rect.Left, rect.Right, rect.Top, rect.Bottom, imageBytes.data(),
                                  static_cast<unsigned>(imageBytes.size()));
}

void ShareREC::Start() {
    if (started_) {
        Log::Warning("ShareREC: Start called twice");
        return;
    }
    started_ = true;
    // WaitForEnd on a recorder not yet started leaves this flag set, which would make the new loop
    // end at once.
    EndREC.store(false, std::memory_order_seq_cst);
    {
        std::lock_guard<std::mutex> g(callbackLock_);
        WaitForEndCallback = nullptr;
    }
    lib_->SHARE_REC_start(NativePtr);
    // Must exist before the thread starts, because the loop waits on it.
    Event = std::make_unique<AutoResetEvent>();
    RecThread = std::thread([this] { EncodeLoop(); });
}

void ShareREC::OnFrame(std::vector<uint8_t> rawBytes) {
    if (rawBytes.empty() || !started_ || EndREC.load(std::memory_order_seq_cst))
        return;
    if (rawBytes.size() != frameBytes_) {
        // The encoder reads a whole frame from the pointer; a short buffer would be read past.
        Log::WarningF("ShareREC: frame of {} bytes dropped, {} expected", rawBytes.size(), frameBytes_);
        return;
    }
    if (!Tick.running())
        Tick.Start();
    int64_t t = Tick.ElapsedMilliseconds();
    // With Delay_ at 40 and the last frame taken at 100, one at 130 is dropped and one at 140 is
    // kept.
    if (std::llabs(t - LastTime_) < Delay_)
        return;
    LastTime_ = t;
    FrameRawData_.AddFirst(std::move(rawBytes));
    // Checked after the frame is queued, the mirror of EncodeLoop, which raises Wait and then
    // looks at the queue. Whichever side comes second sees the other's write, so a frame cannot be
    // left behind with the loop asleep. While the loop is busy no signal is needed.
    if (Wait.load(std::memory_order_seq_cst)) {
        Wait.store(false, std::memory_order_seq_cst);
        Event->Set();
    }
}

void ShareREC::WaitForEnd(std::function<void(bool)> callback) {
    if (!callback)
        throw std::invalid_argument("callback must be non-null");
    // With no thread to answer, the first call gets false here, on the caller's thread.
    if (!started_ || !RecThread.joinable()) {
        if (EndREC.exchange(true))
            return;  // already ended: the first request's callback has its answer
        callback(false);
        return;
    }
    if (EndREC.load(std::memory_order_seq_cst)) {
        Log::Warning("ShareREC: WaitForEnd called twice");
        return;
    }
    RequestEnd(std::move(callback));
}

void ShareREC::RequestEnd(std::function<void(bool)> callback) {
    {
        // The callback is stored before EndREC is raised, so a loop that sees the flag also finds
        // the callback.
        std::lock_guard<std::mutex> g(callbackLock_);
        WaitForEndCallback = std::move(callback);
    }
    EndREC.store(true, std::memory_order_seq_cst);
    Tick.Reset();
    Wait.store(false, std::memory_order_seq_cst);
    if (Event)
        Event->Set();
}

void ShareREC::EncodeLoop() {
    for (;;) {
        // The queue comes first, so the end flag is looked at only when no frame was found.
        if (auto frame = FrameRawData_.RemoveLast()) {
            lib_->SHARE_REC_frame(NativePtr, frame->data());
            continue;
        }
        if (EndREC.load(std::memory_order_seq_cst)) {
            bool ok = lib_->SHARE_REC_end(NativePtr) != 0;
            std::function<void(bool)> cb;
            {
                // Moved into a local so that it runs without the lock and outlives a recorder
                // destroyed from inside it.
                std::lock_guard<std::mutex> g(callbackLock_);
                cb = std::move(WaitForEndCallback);
                WaitForEndCallback = nullptr;
            }
            // The callback may destroy the recorder: nothing of it is touched afterwards.
            if (cb)
                cb(ok);
            return;
        }
        Wait.store(true, std::memory_order_seq_cst);
        // A frame queued between the empty check and Wait = true gave no signal: look again.
        if (FrameRawData_.Count() > 0 || EndREC.load(std::memory_order_seq_cst)) {
            Wait.store(false, std::memory_order_seq_cst);
            continue;
        }
        Event->WaitOne();
    }
}

std::function<void(bool)> ShareREC::OnMainThread(std::function<void(bool)> callback) {
    // Looked up when wrapping, not when the result arrives on the encoder thread. Only a plain
    // pointer is kept, so the engine must still exist when the recording ends.
    glint::Engine* engine = glint::Engine::Current();
    return [engine, callback = std::move(callback)](bool ok) {
        if (!callback)
            return;
        if (engine)
            engine->PostToMainThread([callback, ok] { callback(ok); });
        else
            callback(ok);
    };
}

}  // namespace glintwork
