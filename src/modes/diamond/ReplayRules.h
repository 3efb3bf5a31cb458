#pragma once
// The fill replay's rules as plain values: the order in which a finished picture's diamonds are
// placed again and the frame each one is placed in. Nothing here needs a window or a scene.
//
//   auto order = ReplayRules::Order(w, h, palette, pixelAt, steps, preferManualSteps, nowMillis);
//   int frame = ReplayRules::FrameOf(m, ReplayRules::FrameBudget(w), w * h);
//
// Cell indices are in diamond coordinates: dx + dy * w with (dx, dy) = (w-1-px, h-1-py).

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace glintwork::ReplayRules {

// One xorshift step on 32 bits: s ^= s << 13; s ^= s >> 17; s ^= s << 5.
uint32_t XorShift(uint32_t s);
// The comparison of the colour sort: (lum(a) - lum(b)) * 1000 rounded to the nearest, ties to
// even. Negative: a is darker.
int CompareLuminance(const glint::Color& a, const glint::Color& b);
// The palette colours darkest first.
std::vector<glint::Color> SortByLuminance(std::vector<glint::Color> palette);
// The replay order: the first w*h entries of steps when preferManualSteps and steps covers the
// picture; else colour by colour, darkest first, each colour's cells in rows or columns
// (serpentine) as the xorshift state seeded from the low 32 bits of nowMillis decides.
std::vector<uint16_t> Order(int w, int h, const std::vector<glint::Color>& palette,
                            const std::function<glint::Color(int px, int py)>& pixelAt,
                            const std::vector<uint16_t>* steps, bool preferManualSteps, int64_t nowMillis);
// Frames a whole replay is spread over: 480 up to 50 cells wide, 720 beyond.
int FrameBudget(int w);
// The frame (from 0) in which order position m is placed: (int)(m * budget / total).
int FrameOf(int m, int budget, int total);

}  // namespace glintwork::ReplayRules
