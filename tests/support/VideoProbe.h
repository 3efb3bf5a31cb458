#pragma once
// What a video file holds, read back with libavformat and libavcodec: the codec's name, the
// frame rate, the number of frames, the size, and the first and last frames decoded to RGB.
//
//   glint::test::VideoFacts f = glint::test::ProbeVideo(path, true);
//   if (!f.ok) FAIL() << f.error;
//   EXPECT_EQ(f.codec, "h264");
//   f.first.rgb[(y * f.width + x) * 3]   // red of pixel (x, y), rows from the top
//
// Header-only so the tests and the small probe tool share it; link libavformat, libavcodec,
// libavutil and libswscale.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace glint::test {

struct VideoFrameRgb {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
    bool empty() const { return rgb.empty(); }
};

struct VideoFacts {
    bool ok = false;
    std::string error;
    std::string codec;
    std::string container;
    double fps = 0;
    int frames = 0;  // video packets in the file
    int width = 0, height = 0;
    VideoFrameRgb first, last;  // only when asked to decode
};

namespace detail {

inline VideoFrameRgb ToRgb(const AVFrame* frame) {
    VideoFrameRgb out;
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
        return out;
    out.width = frame->width;
    out.height = frame->height;
    out.rgb.assign(static_cast<size_t>(frame->width) * frame->height * 3, 0);
    uint8_t* dst[1] = {out.rgb.data()};
    int stride[1] = {frame->width * 3};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    sws_freeContext(sws);
    return out;
}

}  // namespace detail

// decode: also decode every frame and keep the first and the last as RGB.
inline VideoFacts ProbeVideo(const std::string& path, bool decode = false) {
    VideoFacts f;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        f.error = "cannot open " + path;
        return f;
    }
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        f.error = "no stream information in " + path;
        avformat_close_input(&fmt);
        return f;
    }
    const int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (idx < 0) {
        f.error = "no video stream in " + path;
        avformat_close_input(&fmt);
        return f;
    }
    AVStream* st = fmt->streams[idx];
    f.container = fmt->iformat ? fmt->iformat->name : "";
    f.codec = avcodec_get_name(st->codecpar->codec_id);
    f.fps = av_q2d(st->avg_frame_rate);
    f.width = st->codecpar->width;
    f.height = st->codecpar->height;

    AVCodecContext* dec = nullptr;
    if (decode) {
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0 || avcodec_open2(dec, codec, nullptr) < 0) {
            f.error = "no decoder for " + f.codec;
            avcodec_free_context(&dec);
            avformat_close_input(&fmt);
            return f;
        }
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame) == 0) {
            VideoFrameRgb rgb = detail::ToRgb(frame);
            if (f.first.empty())
                f.first = rgb;
            f.last = std::move(rgb);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == idx) {
            ++f.frames;
            if (dec && avcodec_send_packet(dec, pkt) == 0)
                drain();
        }
        av_packet_unref(pkt);
    }
    if (dec) {
        avcodec_send_packet(dec, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    f.ok = true;
    return f;
}

}  // namespace glint::test
