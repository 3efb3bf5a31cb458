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

// The board's last-cell corner P1 and its centre cell P2 in board-local space.
std::pair<glint::Vector3, glint::Vector3> CornerPoints(int w, int h, float boardInitScale);
// The bottom-left corner of the captured square from the screen points of P1 (c1) and P2 (c2).
glint::Vector2 Corner(glint::Vector2 c1, glint::Vector2 c2, int screenW, int screenH);
// The integer part of min(screenW - 2x, screenH - y); a video's rounded down to a multiple of 16.
int Size(glint::Vector2 corner, int screenW, int screenH, bool isVideo);
// Where the recorder puts a wmW x wmH watermark in a size x size frame.
ShareRectI WatermarkRect(int size, int wmW, int wmH);

}  // namespace glintwork::CaptureRules
