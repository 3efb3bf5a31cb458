#pragma once
// The share capture's geometry as plain values: where the square of the board lies on the
// screen, its size for an image or a video, and the watermark's place in the frame.
//
//   auto [p1, p2] = CaptureRules::CornerPoints(w, h, boardInitScale);   // board-local
//   glint::Vector2 corner = CaptureRules::Corner(c1, c2, screenW, screenH);
//   int size = CaptureRules::Size(corner, screenW, screenH, isVideo);
//   ShareRectI rect = CaptureRules::WatermarkRect(size, wmW, wmH);

#include "core/rec/ShareREC.h"
#include "engine/core/Math.h"

#include <utility>

namespace glintwork::CaptureRules {

// Frames of the frame clock a recording may run without the recorder taking a frame before it
// is given up, and frames the encoder may take to finish the file once told to.
inline constexpr int STALL_FRAMES = 120;
inline constexpr int END_STALL_FRAMES = 600;
// Frames a recording may last at most: the longest replay (720 frames), its tail and a margin.
// A replay restarted under the recording would otherwise never end it.
inline constexpr int MAX_RECORD_FRAMES = 900;
// The share video's frames per second.
inline constexpr int VIDEO_FPS = 20;
// Frames the recording runs on after the replay has placed its last diamond.
inline constexpr int VIDEO_TAIL_FRAMES = 12;

// The board's last-cell corner P1 and its centre cell P2 in board-local space.
std::pair<glint::Vector3, glint::Vector3> CornerPoints(int w, int h, float boardInitScale);
// The bottom-left corner of the captured square from the screen points of P1 (c1) and P2 (c2).
glint::Vector2 Corner(glint::Vector2 c1, glint::Vector2 c2, int screenW, int screenH);
// The integer part of min(screenW - 2x, screenH - y); a video's rounded down to a multiple of 16.
int Size(glint::Vector2 corner, int screenW, int screenH, bool isVideo);
// The square of that size moved to be centred on c2 as far as the screen allows (the corner
// above lies low when the screen's edge cut the square's side).
glint::Vector2 Recentre(glint::Vector2 c2, int size, int screenW, int screenH);
// Where the recorder puts a wmW x wmH watermark in a size x size frame.
ShareRectI WatermarkRect(int size, int wmW, int wmH);

}  // namespace glintwork::CaptureRules
