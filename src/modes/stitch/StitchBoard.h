#pragma once
// The rules of the cross-stitch board without any engine object: the colour list and counts,
// the per-cell colour index and fill state, single-cell fills, the ring bomb, the fill
// animation clock, progress, labels, the world-to-cell mapping, visible colours and the saved
// state bytes. Stitch (the scene component) mirrors it into its textures and material.
//
//   StitchBoard board;
//   board.Init(pixels, w, h, false, std::vector<uint8_t>(w * h, 0), &sink);
//   board.SetHighlightIndex(0);
//   board.Fill(3, 4);                    // a cell of the highlighted colour
//   board.UseBomb(); board.Fill(0, 0);   // rings 0..5, one after another
//   while (board.IsBusy()) board.OnFrame(1.f / 60);
//
// Cell (x, y) is pixel (x, y) of the picture, y = 0 at the bottom row; cells are stored at
// x + y * w. State bytes: 255 filled, 0 empty (what the Alpha8 state texture holds).
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glintwork {

class StitchBoard {
public:
    using Cell = glint::Vector2Int;

    static constexpr int BASE_INDEX = 10;
    // The index texture keeps index + BASE_INDEX in 8 bits.
    static constexpr int MAX_COLORS = 256 - BASE_INDEX;
    static constexpr float DEFAULT_DURATION = 0.12f;
    static constexpr float RING_DURATION = 0.06f;
    static constexpr int RING_COUNT = 6;
    static constexpr uint8_t FILLED = 255;
    static constexpr uint8_t EMPTY = 0;

    // What the component does with each change; every call has a do-nothing default.
    class Sink {
    public:
        virtual ~Sink() = default;
        // The state bytes changed (upload the state texture).
        virtual void OnStateChanged() {}
        // The animation mask changed (upload it).
        virtual void OnMaskChanged() {}
        virtual void OnVibrate() {}
        // "AnimateProgress".
        virtual void OnAnimateProgress(float value) { (void)value; }
        virtual void OnBusyChange(bool busy) { (void)busy; }
        virtual void OnProgressChange(float currentProgress, float totalProgress, bool batchChange) {
            (void)currentProgress;
            (void)totalProgress;
            (void)batchChange;
        }
    };

    // ---- fixed tables ------------------------------------------------------------------------
    // The six rings of offsets around the bomb's cell, 97 in all.
    static const std::array<std::vector<Cell>, RING_COUNT>& BombAreas();
    // "A".."Z" for 0..25, then "1", "2", ... for 26, 27, ...
    static std::string Label(int index);
    // One axis of the world-to-cell mapping: -half -> -0.5 and +half -> n - 0.5, clamped to
    // [0, n - 1], the nearest cell with an exact half going to the even one.
    static int GridCoord(float world, float half, int n);
    // Distinct colours, counted exactly on all four channels (stops counting past limit).
    static int CountColors(std::span<const glint::Color32> pixels, int limit = MAX_COLORS + 1);

    // ---- saved state -------------------------------------------------------------------------
    // PNG of the state (w x h, 8-bit grey) while incomplete; {1} once complete; empty without a
    // picture (after Dispose).
    std::vector<uint8_t> GetStateBytes() const;
    // The state of saved bytes: null for one byte or less (never played, or complete), else the
    // decoded cells; nullopt when the bytes do not decode into a w x h image.
    static std::optional<std::vector<uint8_t>> DecodeStateBytes(std::span<const uint8_t> bytes, int w, int h,
                                                                std::string* error = nullptr);
    static std::vector<uint8_t> EncodeState(std::span<const uint8_t> state, int w, int h);

    // ---- set-up ------------------------------------------------------------------------------
    // pixels: w x h picture colours (x + y * w). state: w x h bytes, or empty for all empty.
    // Throws std::invalid_argument (changing nothing) for a bad size or more than MAX_COLORS
    // colours. Starts not busy, no bomb, highlight 0, then highlights the first unfinished colour.
    void Init(std::span<const glint::Color32> pixels, int w, int h, bool isComplete, std::vector<uint8_t> state,
              Sink* sink);
    // Ends the picture: a running bomb is ended (busy off), the animation stops, the tables go.
    void Dispose();
    bool inited() const { return !state_.empty(); }

    // ---- play --------------------------------------------------------------------------------
    // One fill action at a cell (see Fill rules): true when a cell was filled or a bomb started.
    bool Fill(int x, int y);
    void UseBomb();
    void CancelBomb();
    void SetBusy(bool b);
    bool IsUsingBomb() const { return usingBomb_; }
    bool IsBusy() const { return busy_; }
    // A bomb sequence is running (rings left to go).
    bool IsBombRunning() const { return bombRunning_; }
    // |a - 1| < 0.1 of the state.
    bool IsFilled(int x, int y) const;
    // Advances the fill animation by dt seconds.
    void OnFrame(float dt);
    void StartAnimate();

    // ---- colours and progress ----------------------------------------------------------------
    const std::vector<glint::Color32>& colorList() const { return colorList_; }
    // -1 when absent.
    int IndexOf(glint::Color32 c) const;
    // highlightIndex = index (any value; -1 highlights nothing).
    void SetHighlightIndex(int index) { highlightIndex_ = index; }
    int highlightIndex() const { return highlightIndex_; }
    // The value the shader compares with the index texture: highlightIndex + BASE_INDEX.
    float HighlightValue() const { return float(highlightIndex_ + BASE_INDEX); }
    float GetProgress(int index) const;
    float totalProgress() const { return totalProgress_; }
    bool isComplete() const { return totalProgress_ >= 1.f; }
    int Count(int index) const;
    // Cells whose state is above one half over all cells.
    void UpdateTotalProgress();

    // Visible colours: the board's rectangle in viewport space (x0, y0)-(x1, y1) and the top of
    // the bottom bar in viewport y. Indices of colourList, ascending.
    std::vector<int> VisibleColors(glint::Vector2 boardMin, glint::Vector2 boardMax, float barTop) const;

    // ---- raw tables (what the textures show) ----------------------------------------------------
    int width() const { return width_; }
    int height() const { return height_; }
    // index + BASE_INDEX per cell.
    const std::vector<uint8_t>& indexBytes() const { return index_; }
    const std::vector<uint8_t>& stateBytes() const { return state_; }
    const std::vector<uint8_t>& maskBytes() const { return mask_; }
    float animateProgress() const { return animateProgress_; }
    bool transitionFinished() const { return transitionFinished_; }
    int animateStep() const { return animateStep_; }
    Cell animatePos() const { return animatePos_; }
    float duration() const { return duration_; }

private:
    void AnimateBomb(int step);
    void StartTransition(float duration);
    void Report(bool batch);
    void SetCell(size_t at);
    bool InRange(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    Sink* sink_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<glint::Color32> colorList_;
    std::vector<int> counts_;
    std::vector<int> filledCounts_;
    int filledTotal_ = 0;
    std::vector<uint8_t> index_;
    std::vector<uint8_t> state_;
    std::vector<uint8_t> mask_;
    int highlightIndex_ = 0;
    bool usingBomb_ = false;
    bool busy_ = false;
    // A bomb's rings are being filled; only then does the end of an animation start the next.
    bool bombRunning_ = false;
    int animateStep_ = 0;
    Cell animatePos_{0, 0};
    float totalProgress_ = 0.f;
    bool isBombAreaDirty_ = false;
    float duration_ = DEFAULT_DURATION;
    float time_ = 0.f;
    bool transitionFinished_ = true;
    float animateProgress_ = 0.f;
};

}  // namespace glintwork
