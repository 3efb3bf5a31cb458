// Prints what an MP4 holds as one JSON line: {"codec","fps","frames","width","height"}; with two
// more arguments also writes its first and last frames as PNG.
//
//   glint_media_probe share.mp4
//   glint_media_probe share.mp4 first.png last.png
#include "../support/VideoProbe.h"

#include "engine/render/Png.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

bool WritePng(const glint::test::VideoFrameRgb& frame, const char* path) {
    if (frame.empty())
        return false;
    // The encoder takes rows bottom-up; decoded frames run from the top.
    std::vector<uint8_t> bottomUp(frame.rgb.size());
    const size_t row = static_cast<size_t>(frame.width) * 3;
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(&frame.rgb[static_cast<size_t>(y) * row], row,
                    &bottomUp[static_cast<size_t>(frame.height - 1 - y) * row]);
    std::vector<uint8_t> png =
        glint::PngCodec::Encode(bottomUp.data(), frame.width, frame.height, glint::TextureFormat::RGB24);
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s FILE [FIRST.png LAST.png]\n", argv[0]);
        return 2;
    }
    const bool frames = argc == 4;
    glint::test::VideoFacts f = glint::test::ProbeVideo(argv[1], frames);
    if (!f.ok) {
        std::fprintf(stderr, "%s\n", f.error.c_str());
        return 1;
    }
    std::printf("{\"codec\": \"%s\", \"fps\": %.3f, \"frames\": %d, \"width\": %d, \"height\": %d}\n", f.codec.c_str(),
                f.fps, f.frames, f.width, f.height);
    if (frames && (!WritePng(f.first, argv[2]) || !WritePng(f.last, argv[3]))) {
        std::fprintf(stderr, "the frames could not be decoded or written\n");
        return 1;
    }
    return 0;
}
