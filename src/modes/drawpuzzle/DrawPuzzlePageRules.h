#pragma once
// The draw-puzzle page's timings and choices without any scene: how long a text takes to type
// out and how much of it shows, when a tool hint shows its text and what it stores, the hint
// cells' wave, the tool pulse, the arrow's turn and the back control's answer.
//
//   label->SetText(pagerules::TypedPrefix(text, f));
//   auto showing = pagerules::ToolHintShowing(true, storedCount);

#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include <cstddef>
#include <optional>
#include <string>

namespace glintwork::pagerules {

inline constexpr float TITLE_TYPE_SECONDS = 0.4f;
inline constexpr float TYPE_SECONDS_PER_CHAR = 0.068f;
inline constexpr size_t TYPE_MAX_CHARS = 40;
inline constexpr float BOARD_POP_SECONDS = 0.24f;
inline constexpr float ERASER_HINT_DELAY = 5.f;
inline constexpr float NUMBER_HINT_DELAY = 2.f;
inline constexpr int ERASER_HINT_LIMIT = 10;
inline constexpr int NUMBER_HINT_LIMIT = 20;
inline constexpr const char* KEY_ERASER_HINT_SHOW_COUNT = "eraserHintShowCount";
inline constexpr const char* KEY_AUTO_HINT_SHOW_COUNT = "autoHintShowCount";
inline constexpr float NUM_WAVE_SECONDS_PER_CELL = 0.36f;
inline constexpr float TAP_SECONDS = 0.4f;
inline constexpr float SLIDE_SECONDS = 0.9f;
inline constexpr float POLY_SEGMENT_SECONDS = 0.68f;
inline constexpr float POLY_PAUSE_SECONDS = 0.06f;
inline constexpr float TOUCH_DELAY_SECONDS = 0.5f;
inline constexpr float INDICATOR_SHRINK_SECONDS = 0.1f;
inline constexpr float TAP_REGION_TOAST_SECONDS = 1200.f;
// Reference units over the bottom edge: clear of the tool row.
inline constexpr float TAP_REGION_TOAST_BOTTOM = 392.f;

// Characters (code points) of a UTF-8 text.
size_t CharCount(const std::string& text);
// The first floor(length x f) characters; the whole text from f = 1 on, nothing at f <= 0.
std::string TypedPrefix(const std::string& text, float f);
// min(40, length) x 0.068 s.
float TypeSeconds(const std::string& text);

// What one showing of a tool hint does with the count stored at creation.
struct HintShowing {
    // The bubble's text (and, for the number hint, its numbered cells).
    bool text = false;
    // The preference value to store; none at or above the limit.
    std::optional<int> store;
    // The tool's cap pulses (the eraser hint always, the number hint once past its limit).
    bool pulse = false;
};
HintShowing ToolHintShowing(bool isEraser, int storedCount);
float ToolHintDelay(bool isEraser);

// The scale of hint cell i of n at t of the wave of length dur.
float NumWaveScale(int i, int n, float t, float dur);
// The cap's scale t seconds into its pulse: between 0.8 and 1.
float ToolPulseScale(float t);
// The arrow's z turn for the side a path ended on; none hides the arrow.
std::optional<float> ArrowRotation(DrawPuzzleBoard::Connect side);

// What the page's back control does.
enum class BackAnswer { Nothing, Leave, AskFirst };
BackAnswer AnswerBack(bool controllerTookIt, bool dirty);

}  // namespace glintwork::pagerules
