#pragma once
// The controller's steps that its public operations share, at the level of board cells: what a
// drag or a tap does once the cell under the finger is known, the picture's finish, and the
// tutorial follow-ups. OnPan and OnTap find the cell and hand it on; tests call these directly.
//
//   DrawPuzzlePlay::PanAt(*DrawPuzzle::instance, {2, 2});   // the finger is over cell (2, 2)
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleAudio.h"

#include <functional>

namespace glint {
class Transform;
}

namespace glintwork {

class IDrawPuzzlePage;

class DrawPuzzlePlay {
public:
    using Point = DrawPuzzle::Point;

    // A drag event over cell; the same rules as OnPan (a cell of another area is refused).
    static bool PanAt(DrawPuzzle& p, Point cell);
    // A tap on cell; the same rules as OnTap. Zoomed out, a cell past the last area is ignored.
    static bool TapAt(DrawPuzzle& p, Point cell);

    // The finish action: camera move, cheer, the picture recorded finished.
    static void FinishPicture(DrawPuzzle& p);
    // After an area of tutorial 0 or 1 was solved.
    static void TutorialAreaDone(DrawPuzzle& p);
    // After a commit in tutorial 0 or 1 (count: committed paths of the area now).
    static void TutorialCommitted(DrawPuzzle& p, int count);
    // The first path of tutorial 0, held back until the rule text is out.
    static void HoldTutorialPath(DrawPuzzle& p, DrawPuzzle::Points path);
    // The eraser took a committed path in the tools tutorial.
    static void TutorialErased(DrawPuzzle& p);

    // The area is in completeAreas.
    static bool IsAreaFinished(const DrawPuzzle& p, Point area);
    // Counts the controller's openings: an opening, a tutorial or a quit makes older openings
    // that are still waiting drop their result.
    static int NextOpening(const DrawPuzzle& p);
    static int CurrentOpening(const DrawPuzzle& p);
    static void ForgetOpenings(const DrawPuzzle& p);
    // Still the board of the same opening: what a delayed step began on has not been replaced.
    static bool SameBoard(const DrawPuzzle& p, const DrawPuzzleBoard* board, int opening);

    // Runs action after seconds (cancelable with the scene's delayed actions).
    static void Post(DrawPuzzle& p, std::function<void()> action, float seconds);
    // callback(start + (end - start) * smooth(t)) over seconds.
    static void Tween(float start, float end, float seconds, std::function<void(float)> callback);
    // Game.boardTransform; null without the diamond world.
    static glint::Transform* BoardTransform();
    static IDrawPuzzlePage* Page();
    // Plays one of the mode's sounds when the audio is there.
    static void Play(DrawPuzzle& p, glint::AudioSource* DrawPuzzleAudio::*sound);
};

}  // namespace glintwork
