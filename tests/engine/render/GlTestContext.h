#pragma once
// One offscreen GL context for the render tests that need one. Tests skip only when no context
// can be made at all (no EGL, no Mesa); CI has llvmpipe, so they run there.

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Png.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace glint::test {

constexpr int SCREEN_W = 64, SCREEN_H = 64;

inline std::unique_ptr<OffscreenContext>& ContextSlot() {
    static std::unique_ptr<OffscreenContext> ctx;
    return ctx;
}

// Makes the context (screen 64 x 64) on first use; null when there is no GL.
inline OffscreenContext* GlContext() {
    static bool tried = false;
    auto& ctx = ContextSlot();
    if (!ctx && !tried) {
        std::string err;
        ctx = OffscreenContext::Create(SCREEN_W, SCREEN_H, &err);
        if (!ctx)
            fprintf(stderr, "no offscreen GL context: %s\n", err.c_str());
        tried = !ctx;
    }
    if (ctx && (ctx->width() != SCREEN_W || ctx->height() != SCREEN_H))
        ctx->Resize(SCREEN_W, SCREEN_H);
    return ctx.get();
}

// Closes the shared context (the next GlContext() makes a new one).
inline void CloseGlContext() {
    ContextSlot().reset();
}

// Compares an RGB image with a golden PNG in the test data: every channel within `tolerance`
// and at most `maxOff` pixels beyond it. With GLINT_UPDATE_GOLDENS set, (re)writes the golden.
::testing::AssertionResult MatchesGolden(const PngImage& img, const std::string& name, int tolerance = 3,
                                         int maxOff = 0);

}  // namespace glint::test

#define GLINT_REQUIRE_GL()           \
    if (!::glint::test::GlContext()) \
    GTEST_SKIP() << "no OpenGL context can be created"
