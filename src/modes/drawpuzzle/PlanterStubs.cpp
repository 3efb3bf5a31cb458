// Placeholders of the diamond planter and the sounds until they are written.
#include "modes/drawpuzzle/DrawPuzzleAudio.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"

#include "engine/render/Texture.h"

namespace glintwork {

// Holds no data, so the methods below keep nothing between calls.
struct DrawPuzzleDiamondPlanter::State {};
DrawPuzzleDiamondPlanter::DrawPuzzleDiamondPlanter(std::shared_ptr<glint::Texture2D>) {}
DrawPuzzleDiamondPlanter::~DrawPuzzleDiamondPlanter() = default;
// Runs the callback before returning, so a caller that continues from it goes on at once, with
// nothing filled. An empty callback is skipped.
void DrawPuzzleDiamondPlanter::FillArea(const glint::RectInt&, std::function<void()> done) {
    if (done)
        done();
}
void DrawPuzzleDiamondPlanter::FillAreas(const glint::Texture2D&) {}
void DrawPuzzleDiamondPlanter::FillAll() {}
// Answers false within the call itself, so code waiting for the result is not left hanging.
void DrawPuzzleDiamondPlanter::Snapshot(const std::string&, glint::RectTransform*, std::function<void(bool)> cb) {
    if (cb)
        cb(false);
}
void DrawPuzzleDiamondPlanter::ResetBoardTransform(float) {}
void DrawPuzzleDiamondPlanter::Dispose() {}
// Zero for any area, so this adds no wait.
int DrawPuzzleDiamondPlanter::DelayFrames(const glint::RectInt&, int, int, int) { return 0; }
DrawPuzzleDiamondPlanter::Square DrawPuzzleDiamondPlanter::ShareSquare() const { return {}; }
int DrawPuzzleDiamondPlanter::DiamondCount() const { return 0; }

void DrawPuzzleAudio::OnCreated() {}
void DrawPuzzleAudio::Play(glint::AudioSource*) {}
void DrawPuzzleAudio::SetOn(bool) {}
// Builds nothing and returns null, so callers must test the result before using it.
DrawPuzzleAudio* DrawPuzzleAudio::Build(glint::GameObject*, const std::string&) { return nullptr; }

}  // namespace glintwork
