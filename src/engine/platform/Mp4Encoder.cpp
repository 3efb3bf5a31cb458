/*
 * Encodes raw RGBA or RGB565 frames into an H.264 MP4 through FFmpeg. The order of calls is Init,
 * optionally SetWatermark, Start, Frame for each picture, then End. A frame is unpacked into a
 * top-first RGBA buffer, blended with the watermark, converted to YUV420P and sent to the encoder,
 * and Drain moves finished packets to the muxer. Output goes to a ".part" file that End renames on
 * success. An error recorded by Fail is sticky until the next Init.
 */
#include "engine/platform/Mp4Encoder.h"

#include "engine/core/Log.h"
#include "engine/platform/ImageFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace glint {

namespace {
std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

// Owns the FFmpeg objects. Init can stop at any step, so the destructor must cope with members
// that are still null, which FFmpeg's free functions accept.
struct Mp4Encoder::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    // Belongs to fmt and is freed with it, so the destructor does not release it separately.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // True while the output is open. Destroy also reads it to tell an unfinished file from a
    // completed one.
    bool fileOpen = false;
    bool headerWritten = false;
    std::vector<uint8_t> rgba;  // the working frame, top row first
    ImageRgba watermark;        // already scaled to its rectangle
    ShareRect watermarkRect;

    ~Impl() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file is closed before the format context is freed, since the context holds the only
        // pointer to it.
        if (fmt) {
            if (fileOpen)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }
};

Mp4Encoder::Mp4Encoder() = default;
Mp4Encoder::~Mp4Encoder() {
    Destroy();
}

// The size of one input frame without row padding: 1280x720 takes 1,843,200 bytes as RGB565 and
// 3,686,400 as RGBA32.
size_t Mp4Encoder::FrameBytes() const {
    return size_t(width_) * height_ * (colorCode_ == COLOR_RGB565 ? 2 : 4);
}

// Only the first failure is logged and kept in error_, so later errors that follow from it do not
// hide the cause. It returns false so that callers can return its result directly.
bool Mp4Encoder::Fail(std::string why) {
    if (!failed_)
        Log::ErrorF("Mp4Encoder: {}", why);
    failed_ = true;
    if (error_.empty())
        error_ = std::move(why);
    return false;
}

bool Mp4Encoder::Init(int width, int height, int fps, int colorCode, const std::string& path, bool bottomRowFirst) {
    // libx264 reports every setting and statistic; only its errors belong in the game's log.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    // Must run before the fields below are reset: it uses failed_ and tempPath_ of the previous
    // run to decide whether a leftover file has to go.
    Destroy();
    error_.clear();
    failed_ = ended_ = started_ = false;
    framesIn_ = 0;
    width_ = width;
    height_ = height;
    fps_ = fps;
    colorCode_ = colorCode;
    bottomRowFirst_ = bottomRowFirst;
    path_ = path;
    // Both sides are checked, so 1920x1080 is refused because 1080 % 16 is 8, while 1920x1088 is
    // accepted.
    if (width <= 0 || height <= 0 || width % 16 || height % 16)
        return Fail("size must be a positive multiple of 16, got " + std::to_string(width) + "x" +
                    std::to_string(height));
    if (fps <= 0 || fps > 240)
        return Fail("bad frame rate " + std::to_string(fps));
    if (colorCode != COLOR_RGBA32 && colorCode != COLOR_RGB565)
        return Fail("Must be RGBA32 or RGB565.");
    if (path.empty())
        return Fail("empty output path");

    // Created only once the arguments are accepted. After a refusal impl_ stays null, and the
    // later calls return false on that alone.
    impl_ = std::make_unique<Impl>();
    auto& m = *impl_;
    tempPath_ = path + ".part";

    // The format is named explicitly because the ".part" ending does not identify it.
    int rc = avformat_alloc_output_context2(&m.fmt, nullptr, "mp4", tempPath_.c_str());
    if (rc < 0 || !m.fmt)
        return Fail("no MP4 muxer: " + AvError(rc));
    // libx264 comes first because the options set below are its own; any other H.264 encoder is
    // the fallback.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264)
        return Fail("no H.264 encoder");
    m.stream = avformat_new_stream(m.fmt, nullptr);
    m.codec = avcodec_alloc_context3(h264);
    if (!m.stream || !m.codec)
        return Fail("out of memory");
    m.codec->width = width;
    m.codec->height = height;
    // One tick is one frame, so the frame counter can serve directly as the timestamp.
    m.codec->time_base = AVRational{1, fps};
    m.codec->framerate = AVRational{fps, 1};
    m.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // Puts at most two seconds between keyframes, for example 60 frames at 30 fps, which bounds
    // how far a player must decode after a seek.
    m.codec->gop_size = fps * 2;
    m.codec->max_b_frames = 2;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    m.codec->thread_count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // MP4 keeps the codec's parameter sets in the file header instead of in the stream. The flag
    // must be set before avcodec_open2 to have them produced that way.
    if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The results are not checked, so an encoder that lacks one of these options still opens with
    // its own settings.
    if (m.codec->priv_data) {
        av_opt_set(m.codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(m.codec->priv_data, "crf", "23", 0);
        av_opt_set(m.codec->priv_data, "profile", "main", 0);
    }
    rc = avcodec_open2(m.codec, h264, nullptr);
    if (rc < 0)
        return Fail("cannot open the H.264 encoder: " + AvError(rc));
    // Copied after opening, because only then does the codec context hold the header data the
    // muxer needs.
    rc = avcodec_parameters_from_context(m.stream->codecpar, m.codec);
    if (rc < 0)
        return Fail("codec parameters: " + AvError(rc));
    m.stream->time_base = m.codec->time_base;
    m.stream->avg_frame_rate = m.codec->framerate;

    // "file:" keeps a path with a colon from being read as another protocol ("http:", "pipe:").
    rc = avio_open(&m.fmt->pb, ("file:" + tempPath_).c_str(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return Fail("cannot write " + tempPath_ + ": " + AvError(rc));
    m.fileOpen = true;

    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.frame || !m.packet)
        return Fail("out of memory");
    // av_frame_get_buffer computes its allocation from the format and size, so these three come
    // first.
    m.frame->format = AV_PIX_FMT_YUV420P;
    m.frame->width = width;
    m.frame->height = height;
    rc = av_frame_get_buffer(m.frame, 0);
    if (rc < 0)
        return Fail("frame buffer: " + AvError(rc));
    // Source and target sizes are equal, so this converts only the colour format and does no
    // scaling.
    m.sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                           nullptr, nullptr);
    if (!m.sws)
        return Fail("no colour converter");
    m.rgba.resize(size_t(width) * height * 4);
    return true;
}

// Takes effect from the next Frame. A null png removes the watermark. A bad rectangle or image
// returns false but does not fail the encoder, and the previous watermark stays.
bool Mp4Encoder::SetWatermark(const ShareRect& rect, const uint8_t* png, size_t size) {
    if (!impl_ || failed_)
        return false;
    if (!png) {
        impl_->watermark = {};
        return true;
    }
    if (rect.bottom - rect.top <= 0 || rect.right - rect.left <= 0) {
        Log::ErrorF("Mp4Encoder: rect args exception, Rect: l: {}, r: {}, t: {}, b: {}.", rect.left, rect.right,
                    rect.top, rect.bottom);
        return false;
    }
    auto decoded = DecodeImage(png, size);
    if (!decoded.ok) {
        Log::ErrorF("Mp4Encoder: watermark ignored: {}", decoded.error);
        return false;
    }
    // Scaled once here so that Frame only has to blend. The rectangle may reach past the frame,
    // since Frame clips it.
    impl_->watermark = ResizeTo(decoded.image, rect.right - rect.left, rect.bottom - rect.top);
    impl_->watermarkRect = rect;
    return true;
}

// Calling it again after success returns true without writing a second header.
bool Mp4Encoder::Start() {
    if (!impl_ || failed_)
        return false;
    if (started_)
        return true;
    // The muxer may replace the stream's time base here, which is why Drain converts timestamps
    // instead of passing them on.
    int rc = avformat_write_header(impl_->fmt, nullptr);
    if (rc < 0)
        return Fail("cannot write the MP4 header: " + AvError(rc));
    impl_->headerWritten = true;
    started_ = true;
    return true;
}

// Takes packets until the encoder asks for more input. One frame may yield none or several,
// because B-frames are held back until a later frame arrives. End of stream is a normal finish
// only when flushing.
bool Mp4Encoder::Drain(bool flushing) {
    auto& m = *impl_;
    for (;;) {
        int rc = avcodec_receive_packet(m.codec, m.packet);
        if (rc == AVERROR(EAGAIN) || (flushing && rc == AVERROR_EOF))
            return true;
        if (rc < 0)
            return Fail("encoding failed: " + AvError(rc));
        // Converts from frames to the muxer's ticks: at 30 fps with a stream base of 1/15360,
        // timestamp 3 becomes 3 * 512 = 1536.
        av_packet_rescale_ts(m.packet, m.codec->time_base, m.stream->time_base);
        // Without a duration the muxer cannot tell how long the last frame lasts and the video
        // comes out one frame short.
        m.packet->duration = av_rescale_q(1, m.codec->time_base, m.stream->time_base);
        m.packet->stream_index = m.stream->index;
        rc = av_interleaved_write_frame(m.fmt, m.packet);
        av_packet_unref(m.packet);
        if (rc < 0)
            return Fail("cannot write a frame: " + AvError(rc));
    }
}

// pixels must hold FrameBytes() bytes. A call in the wrong state or with null returns false
// without marking the encoder as failed.
bool Mp4Encoder::Frame(const uint8_t* pixels) {
    if (!impl_ || failed_ || !started_ || ended_ || !pixels)
        return false;
    auto& m = *impl_;
    const int w = width_, h = height_;
    for (int y = 0; y < h; ++y) {
        // Reads from the last row upwards when the input is bottom first, so the working frame and
        // the watermark share the same top-first coordinates.
        int srcRow = bottomRowFirst_ ? h - 1 - y : y;
        uint8_t* dst = &m.rgba[size_t(y) * w * 4];
        if (colorCode_ == COLOR_RGBA32) {
            std::copy_n(pixels + size_t(srcRow) * w * 4, size_t(w) * 4, dst);
        } else {
            const uint8_t* src = pixels + size_t(srcRow) * w * 2;
            for (int x = 0; x < w; ++x) {
                // Joins two bytes, low byte first, into 5 red, 6 green and 5 blue bits. Repeating
                // the top bits in the low ones spreads the full range: red 31 becomes 248 | 7 =
                // 255, and 16 becomes 128 | 4 = 132.
                unsigned v = src[2 * x] | (unsigned(src[2 * x + 1]) << 8);
                unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                dst[4 * x] = static_cast<uint8_t>((r << 3) | (r >> 2));
                dst[4 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
                dst[4 * x + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
                dst[4 * x + 3] = 255;
            }
        }
    }
    if (!m.watermark.empty()) {
        const auto& wm = m.watermark;
        for (int y = 0; y < wm.height; ++y) {
            // Parts of the watermark outside the frame are skipped here and in the column check,
            // which also keeps the writes inside the buffer.
            int fy = m.watermarkRect.top + y;
            if (fy < 0 || fy >= h)
                continue;
            for (int x = 0; x < wm.width; ++x) {
                int fx = m.watermarkRect.left + x;
                if (fx < 0 || fx >= w)
                    continue;
                const uint8_t* s = &wm.pixels[(size_t(y) * wm.width + x) * 4];
                uint8_t* d = &m.rgba[(size_t(fy) * w + fx) * 4];
                // Weights the watermark by its alpha, with 127 added for rounding: 200 over 100 at
                // alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
                unsigned a = s[3];
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
            }
        }
    }
    // The encoder may still hold a reference to the previous picture's buffer. This provides a
    // separate buffer if so, and overwriting the frame cannot alter a picture still being encoded.
    int rc = av_frame_make_writable(m.frame);
    if (rc < 0)
        return Fail("frame buffer: " + AvError(rc));
    const uint8_t* srcSlices[1] = {m.rgba.data()};
    int srcStride[1] = {w * 4};
    sws_scale(m.sws, srcSlices, srcStride, 0, h, m.frame->data, m.frame->linesize);
    m.frame->pts = framesIn_;
    rc = avcodec_send_frame(m.codec, m.frame);
    if (rc < 0)
        return Fail("encoding failed: " + AvError(rc));
    ++framesIn_;
    return Drain(false);
}

// Failures here do not return early, because the file must still be closed and the temporary
// removed. A repeated call only reports the first outcome.
bool Mp4Encoder::End() {
    if (!impl_)
        return false;
    if (ended_)
        return !failed_;
    ended_ = true;
    auto& m = *impl_;
    if (!failed_ && !started_)
        Fail("ended before it was started");
    if (!failed_ && framesIn_ == 0)
        Fail("no frames were given");
    if (!failed_) {
        // A null frame tells the encoder that no more input follows, so Drain can collect the
        // frames it was holding back.
        int rc = avcodec_send_frame(m.codec, nullptr);
        if (rc < 0)
            Fail("flush failed: " + AvError(rc));
        else
            Drain(true);
    }
    // The trailer completes the index that players need, and it is valid only after a header has
    // been written.
    if (!failed_ && m.headerWritten) {
        int rc = av_write_trailer(m.fmt);
        if (rc < 0)
            Fail("cannot finish the MP4: " + AvError(rc));
    }
    if (m.fileOpen) {
        // A write error can surface only when the buffer is flushed on close.
        if (m.fmt->pb && m.fmt->pb->error < 0)
            Fail("write error: " + AvError(m.fmt->pb->error));
        int rc = avio_closep(&m.fmt->pb);
        m.fileOpen = false;
        if (rc < 0)
            Fail("write error: " + AvError(rc));
    }
    std::error_code ec;
    if (!failed_) {
        // Happens after the file is closed, so the final path receives only a complete video. A
        // failed move is recorded and the temporary file is then deleted below.
        std::filesystem::rename(tempPath_, path_, ec);
        if (ec)
            Fail("cannot move the video to " + path_ + ": " + ec.message());
    }
    if (failed_)
        std::filesystem::remove(tempPath_, ec);
    return !failed_;
}

void Mp4Encoder::Destroy() {
    if (!impl_)
        return;
    // Read before the reset, which closes the file and destroys the flag. After a successful End
    // it is false and failed_ is too, so nothing is deleted. error_ and failed_ are kept for the
    // caller to read.
    bool unfinished = impl_->fileOpen;
    impl_.reset();
    if (unfinished || (failed_ && !tempPath_.empty())) {
        std::error_code ec;
        std::filesystem::remove(tempPath_, ec);
    }
    started_ = false;
}

}  // namespace glint
