#pragma once
// A picture-like test image for the draw-puzzle benchmarks: each cell takes the colour of its
// nearest random centre, so colours form patches (some areas one colour, some several).
#include "engine/core/Math.h"

#include <cstdint>
#include <random>
#include <vector>

inline std::vector<glint::Color32> PatchPicture(int size, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    struct Centre {
        int x, y;
        glint::Color32 c;
    };
    std::vector<Centre> centres;
    for (int i = 0; i < colours; ++i)
        centres.push_back({int(rng() % size), int(rng() % size),
                           glint::Color32(uint8_t(20 + 13 * i), uint8_t(230 - 11 * i), uint8_t(60 + 29 * i))});
    std::vector<glint::Color32> out;
    out.reserve(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Centre* best = &centres[0];
            for (const auto& c : centres)
                if ((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y) <
                    (best->x - x) * (best->x - x) + (best->y - y) * (best->y - y))
                    best = &c;
            out.push_back(best->c);
        }
    return out;
}
