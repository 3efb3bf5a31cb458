/*
 * Works out the page's text, hint and animation values from plain arguments, keeping no state
 * between calls. Text is measured in UTF-8 code points, so typing time and visible prefix agree on
 * what one character is. Hint choices depend on the tool and a stored count that the caller reads
 * and writes back, while the scales are functions of elapsed time alone.
 */
#include "modes/drawpuzzle/DrawPuzzlePageRules.h"

#include "core/Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glintwork::pagerules {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

size_t CharCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string TypedPrefix(const std::string& text, float f) {
    if (f >= 1.f)
        return text;
    if (f <= 0.f)
        return {};
    // Rounding down shows a character only once its share of f is reached. For "héllo" (5
    // characters, 6 bytes) at f = 0.5, keep is 2 and the loop stops at byte 3, the next lead byte,
    // so no character is split.
    const auto keep = static_cast<size_t>(std::floor(static_cast<double>(CharCount(text)) * f));
    size_t chars = 0, at = 0;
    for (; at < text.size(); ++at) {
        if (IsContinuation(static_cast<unsigned char>(text[at])))
            continue;
        if (chars == keep)
            break;
        ++chars;
    }
    return text.substr(0, at);
}

float TypeSeconds(const std::string& text) {
    return static_cast<float>(std::min(TYPE_MAX_CHARS, CharCount(text))) * TYPE_SECONDS_PER_CHAR;
}

HintShowing ToolHintShowing(bool isEraser, int storedCount) {
    const int limit = isEraser ? ERASER_HINT_LIMIT : NUMBER_HINT_LIMIT;
    HintShowing s;
    if (storedCount < limit) {
        s.text = true;
        // The count read at creation plus one: a run stores the same value at every showing.
        s.store = storedCount + 1;
    }
    // A number hint read at 19 still shows text and stores 20; the next one, read at 20, only
    // pulses.
    s.pulse = isEraser || storedCount >= limit;
    return s;
}

float ToolHintDelay(bool isEraser) {
    return isEraser ? ERASER_HINT_DELAY : NUMBER_HINT_DELAY;
}

float NumWaveScale(int i, int n, float t, float dur) {
    // The crest moves from cell 0 to n, and a non-positive dur counts as finished. With n = 4
    // halfway through, cell 2 has scale 1 and cell 1 has 1 - 1 / 2.5 = 0.6.
    const float a = static_cast<float>(i) - (dur > 0.f ? t / dur : 1.f) * static_cast<float>(n);
    return std::max(0.f, 1.f - a * a / 2.5f);
}

float ToolPulseScale(float t) {
    // The quarter-turn offset starts the sine at its top, so the pulse begins at full size without
    // a jump.
    return Utils::Remap(std::sin(std::numbers::pi_v<float> / 2.f + 8.f * t), -1.f, 1.f, 0.8f, 1.f);
}

std::optional<float> ArrowRotation(DrawPuzzleBoard::Connect side) {
    using C = DrawPuzzleBoard::Connect;
    switch (side) {
        case C::T:
            return -90.f;
        case C::R:
            return -180.f;
        case C::B:
            return 90.f;
        case C::L:
            return 0.f;
        default:
            return std::nullopt;
    }
}

BackAnswer AnswerBack(bool controllerTookIt, bool dirty) {
    if (controllerTookIt)
        return BackAnswer::Nothing;
    return dirty ? BackAnswer::AskFirst : BackAnswer::Leave;
}

}  // namespace glintwork::pagerules
