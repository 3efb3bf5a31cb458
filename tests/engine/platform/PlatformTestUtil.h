/*
 * Test helpers that supply a throwaway folder for real file access and a generated opaque picture,
 * so tests need no image files of their own.
 */
#pragma once
#include "engine/platform/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace glint::test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp rewrites the X's in place, so the template has to be a writable string that
        // lives through the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "glint-platform-XXXXXX").string();
        char* p = mkdtemp(tmpl.data());
        if (p)
            path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other owner still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A colourful gradient with many distinct colours.
inline ImageRgba Gradient(int w, int h) {
    ImageRgba img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
            // The max keeps a one-pixel-wide image from dividing by zero. With w = 4 red runs 0,
            // 85, 170, 255.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x + y) * 127 / std::max(1, w + h - 2));
            p[3] = 255;
        }
    return img;
}

}  // namespace glint::test
