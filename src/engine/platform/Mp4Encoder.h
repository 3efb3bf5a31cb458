#pragma once
// The MP4 frame encoder that the frame recorder drives: H.264 (libx264) in an MP4 container.
//
//   Mp4Encoder enc;
//   enc.Init(720, 720, 20, Mp4Encoder::COLOR_RGB565, path);   // synchronous
//   enc.SetWatermark({l, r, t, b}, pngBytes, pngSize);        // optional, before Start
//   enc.Start();
//   enc.Frame(pixels);  ...                                   // any one thread at a time
//   bool ok = enc.End();                                      // true only when the file is complete
//   enc.Destroy();                                            // or the destructor
//
// The encoder owns no thread and no queue: the recorder calls Frame and End from its own thread,
// one call at a time. Frames are width * height pixels in the colour format given to Init,
// bottom row first by default (as read back from a texture); the file is written to a temporary
// name beside the target and renamed over it by a successful End, so a failed recording never
// leaves a truncated video at the path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace glint {

// The watermark's place in pixels of the video frame, rows counted from the top.
struct ShareRect {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class Mp4Encoder {
public:
    // The recorder's colour codes.
    static constexpr int COLOR_RGBA32 = 1;
    static constexpr int COLOR_RGB565 = 2;  // 16-bit little-endian, red in the high bits

    Mp4Encoder();
    ~Mp4Encoder();
    Mp4Encoder(const Mp4Encoder&) = delete;
    Mp4Encoder& operator=(const Mp4Encoder&) = delete;

    // width and height must be positive multiples of 16, fps positive, colorCode 1 or 2.
    // False (with error()) when the arguments are bad or the encoder or the output file cannot be
    // set up; every later call then does nothing and End returns false.
    bool Init(int width, int height, int fps, int colorCode, const std::string& path, bool bottomRowFirst = true);
    // png == nullptr clears the watermark. An empty or inverted rectangle, or a PNG that does not
    // decode, is refused (false, logged) and leaves the watermark as it was.
    bool SetWatermark(const ShareRect& rect, const uint8_t* png, size_t size);
    bool Start();
    // One frame; false when not started or the encoder failed (the failure sticks and End reports it).
    bool Frame(const uint8_t* pixels);
    // Flushes the encoder and finishes the file. True only when every frame and the index were
    // written and the file is at its path.
    bool End();
    // Frees the encoder; an unfinished file is removed. Safe to call twice.
    void Destroy();

    const std::string& error() const { return error_; }
    int framesEncoded() const { return framesIn_; }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t FrameBytes() const;

private:
    struct Impl;
    bool Fail(std::string why);
    bool Drain(bool flushing);

    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::string path_;
    std::string tempPath_;
    int width_ = 0, height_ = 0, fps_ = 0, colorCode_ = 0;
    bool bottomRowFirst_ = true;
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    int framesIn_ = 0;
};

}  // namespace glint
