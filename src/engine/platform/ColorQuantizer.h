#pragma once
// The colour quantiser of photo import: reduces a PNG to at most N colours with the pngquant
// program (no dithering, speed 6). The program runs with an argument vector, never through a
// shell, so paths with spaces, quotes or a leading '-' are passed through untouched.

#include <string>

namespace glint {

struct QuantizeResult {
    bool ok = false;
    int exitCode = -1;  // pngquant's exit status; -1 when it did not run or did not exit
    std::string error;  // empty when ok
};

class ColorQuantizer {
public:
    struct Options {
        // A program name looked up on PATH, or a path.
        std::string program = "pngquant";
        int speed = 6;
        int timeoutMs = 60000;
    };

    ColorQuantizer() = default;
    explicit ColorQuantizer(Options options) : options_(std::move(options)) {}

    // Blocks until pngquant ends. dstPng is removed first, so after a failure no stale output
    // from an earlier run can pass for this one's. On success dstPng holds a PNG that decodes.
    // colorCount must be 2..256.
    QuantizeResult Quantize(const std::string& srcPng, const std::string& dstPng, int colorCount) const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace glint
