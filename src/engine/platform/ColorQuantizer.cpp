/*
 * Makes a palette-reduced copy of a PNG with an external program and accepts it only once the
 * result decodes. Control runs straight through: clear the destination, check the arguments, run
 * the program, read its outcome, load the output. Every failure leaves through one lambda that
 * logs it and fills the result.
 */
#include "engine/platform/ColorQuantizer.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/Process.h"

#include <cstdio>
#include <filesystem>

namespace glint {

QuantizeResult ColorQuantizer::Quantize(const std::string& srcPng, const std::string& dstPng, int colorCount) const {
    QuantizeResult r;
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        Log::ErrorF("ImageQuant failed: {}", r.error);
        return r;
    };
    if (dstPng.empty())
        return fail("empty output path");
    std::error_code ec;
    // Removal comes before the colour count and input checks, so even a rejected request leaves no
    // older output behind. srcPng must name a different file, or it would be gone before the
    // program reads it.
    std::filesystem::remove(dstPng, ec);
    if (std::filesystem::exists(dstPng, ec))
        return fail("cannot replace " + dstPng);
    if (colorCount < 2 || colorCount > 256)
        return fail("colour count must be 2..256, got " + std::to_string(colorCount));
    if (srcPng.empty())
        return fail("empty input path");

    // "--" ends the options, so an input named "-x.png" is not read as one.
    std::vector<std::string> argv = {
        options_.program,           "--output", dstPng, "-f", "--floyd=0", "--speed", std::to_string(options_.speed),
        std::to_string(colorCount), "--",       srcPng};
    ProcessResult p = RunProcess(argv, options_.timeoutMs);
    r.exitCode = p.exitCode;
    if (!p.started)
        return fail(p.errorText);
    if (p.timedOut)
        return fail(options_.program + " timed out");
    if (p.exitCode != 0) {
        // With the default program, status 99 and error text "bad" read "pngquant exited with
        // status 99: bad".
        std::string why = options_.program + " exited with " +
                          (p.signal ? "signal " + std::to_string(p.signal) : "status " + std::to_string(p.exitCode));
        if (!p.errorText.empty())
            why += ": " + p.errorText;
        std::filesystem::remove(dstPng, ec);
        return fail(why);
    }
    auto out = LoadImageFile(dstPng);
    if (!out.ok) {
        std::filesystem::remove(dstPng, ec);
        return fail("output unreadable: " + out.error);
    }
    r.ok = true;
    r.error.clear();
    return r;
}

}  // namespace glint
