// The cross-stitch board's rules; see StitchBoard.h.
#include "modes/stitch/StitchBoard.h"

#include "engine/render/Png.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace glintwork {

namespace {

// Packs the channels with red in the lowest byte and alpha in the highest, so two keys are equal
// exactly when all four channels are. Opaque red (255, 0, 0, 255) becomes 0xFF0000FF.
uint32_t Key(glint::Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// Progress and visibility read a cell as filled above one half; fills and rings need |a - 1| < 0.1.
constexpr uint8_t HALF = 128;
// 230 / 255 is about 0.902, inside the 0.1 tolerance, while 229 / 255 is about 0.898 and outside
// it. A loaded cell from 128 to 229 therefore counts towards progress and yet can still be filled
// by a tap.
constexpr uint8_t NEAR_FULL = 230;

}  // namespace

// ---- fixed tables ----------------------------------------------------------------------------------

const std::array<std::vector<StitchBoard::Cell>, StitchBoard::RING_COUNT>& StitchBoard::BombAreas() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid.
    static const std::array<std::vector<Cell>, RING_COUNT> rings = [] {
        std::array<std::vector<Cell>, RING_COUNT> r;
        // Rings 0 to 3 are the full outlines of growing squares: 1, 8, 16 and 24 cells. Ring 4 has
        // 32 - 4 = 28 without its corners.
        for (int k = 0; k <= 4; ++k)
            for (int dx = -k; dx <= k; ++dx)
                for (int dy = -k; dy <= k; ++dy) {
                    if (std::max(std::abs(dx), std::abs(dy)) != k)
                        continue;
                    // The ninth square loses its corners.
                    if (k == 4 && std::abs(dx) == 4 && std::abs(dy) == 4)
                        continue;
                    r[size_t(k)].push_back({dx, dy});
                }
        // The last ring is four straight runs of five cells at distance 5, 20 in all, which rounds
        // the blast off instead of closing another square. No cell is listed twice, because d
        // never reaches 5.
        for (int d = -2; d <= 2; ++d) {
            r[5].push_back({5, d});
            r[5].push_back({-5, d});
            r[5].push_back({d, 5});
            r[5].push_back({d, -5});
        }
        return r;
    }();
    return rings;
}

std::string StitchBoard::Label(int index) {
    if (index < 0)
        return {};
    if (index < 26)
        return std::string(1, char('A' + index));
    return std::to_string(index - 25);
}

int StitchBoard::GridCoord(float world, float half, int n) {
    if (n <= 0)
        return 0;
    // A zero or negative half size is replaced by 1, which keeps the division below valid.
    const double h = half > 0.f ? double(half) : 1.0;
    double v = (double(world) + h) / (2.0 * h) * double(n) - 0.5;
    // Clamping comes before rounding, so a point outside the board lands on the nearest edge cell.
    // The caller can't tell from the result that it was outside.
    v = std::clamp(v, 0.0, double(n - 1));
    const double lo = std::floor(v);
    const double frac = v - lo;
    int cell = int(lo);
    // For n = 4 and half = 2, world 0 gives v = 1.5 and the odd cell 1 moves up to 2; world -1
    // gives v = 0.5 and the even cell 0 stays.
    if (frac > 0.5 || (frac == 0.5 && (cell % 2) != 0))
        ++cell;
    return std::min(cell, n - 1);
}

int StitchBoard::CountColors(std::span<const glint::Color32> pixels, int limit) {
    std::unordered_map<uint32_t, int> seen;
    for (const glint::Color32& c : pixels) {
        seen.emplace(Key(c), 0);
        // A result equal to limit means "at least that many". With the default of 247, one more
        // than MAX_COLORS, that is enough to tell that a picture has too many colours.
        if (int(seen.size()) >= limit)
            break;
    }
    return int(seen.size());
}

// ---- saved state -----------------------------------------------------------------------------------

std::vector<uint8_t> StitchBoard::EncodeState(std::span<const uint8_t> state, int w, int h) {
    return glint::PngCodec::Encode(state.data(), w, h, glint::TextureFormat::Alpha8);
}

std::vector<uint8_t> StitchBoard::GetStateBytes() const {
    if (state_.empty())
        return {};
    // The single byte carries no cells. DecodeStateBytes turns it into an empty vector, which Init
    // takes as an unplayed board, so the caller has to pass completeness to Init separately.
    if (totalProgress_ >= 1.f)
        return {1};
    return EncodeState(state_, width_, height_);
}

std::optional<std::vector<uint8_t>> StitchBoard::DecodeStateBytes(std::span<const uint8_t> bytes, int w, int h,
                                                                  std::string* error) {
    if (bytes.size() <= 1)
        return std::vector<uint8_t>{};
    glint::PngImage img;
    if (!glint::PngCodec::Decode(bytes.data(), bytes.size(), img, error, glint::TextureFormat::Alpha8))
        return std::nullopt;
    // Init compares only the number of cells, so a 4 x 6 state for a 6 x 4 picture would pass
    // there with its cells in the wrong places. The sides have to be compared here.
    if (img.width != w || img.height != h) {
        if (error)
            *error = "the saved state is " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                     ", the picture " + std::to_string(w) + " x " + std::to_string(h);
        return std::nullopt;
    }
    return std::move(img.pixels);
}

// ---- set-up ----------------------------------------------------------------------------------------

void StitchBoard::Init(std::span<const glint::Color32> pixels, int w, int h, bool isComplete,
                       std::vector<uint8_t> state, Sink* sink) {
    // Negative sides are raised to 0 before the cast, since a negative int would turn into a huge
    // size_t.
    const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    if (w <= 0 || h <= 0 || pixels.size() != n)
        throw std::invalid_argument("stitch board: a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                                    " with " + std::to_string(pixels.size()) + " pixels");
    if (!state.empty() && state.size() != n)
        throw std::invalid_argument("stitch board: a state of " + std::to_string(state.size()) + " cells for " +
                                    std::to_string(n));
    // Colours first seen with x outer and y inner.
    std::vector<glint::Color32> colors;
    // Everything up to the last possible throw goes into local tables, which is how a rejected
    // picture leaves the current board untouched.
    std::unordered_map<uint32_t, int> indexOf;
    std::vector<uint8_t> index(n);
    std::vector<int> counts;
    // This order fixes the colour numbers, so changing it renumbers the palette. If (0, 0), (0, 1)
    // and (1, 0) hold A, B and C, the list is A, B, C; going row by row would give A, C, B.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const size_t at = size_t(x) + size_t(y) * size_t(w);
            auto [it, added] = indexOf.emplace(Key(pixels[at]), int(colors.size()));
            if (added) {
                if (int(colors.size()) >= MAX_COLORS)
                    throw std::invalid_argument("stitch board: more than " + std::to_string(MAX_COLORS) + " colours");
                colors.push_back(pixels[at]);
                counts.push_back(0);
            }
            // The highest colour index is 245, stored as 255, so the sum fits the byte.
            index[at] = uint8_t(it->second + BASE_INDEX);
            ++counts[size_t(it->second)];
        }

    sink_ = sink;
    width_ = w;
    height_ = h;
    colorList_ = std::move(colors);
    counts_ = std::move(counts);
    index_ = std::move(index);
    state_ = state.empty() ? std::vector<uint8_t>(n, EMPTY) : std::move(state);
    mask_.assign(n, 0);
    filledCounts_.assign(colorList_.size(), 0);
    filledTotal_ = 0;
    // The fill counts are rebuilt from the loaded state with the same HALF threshold SetCell uses.
    // From here on they are only adjusted cell by cell, so both places must agree.
    for (size_t i = 0; i < n; ++i)
        if (state_[i] >= HALF) {
            ++filledCounts_[size_t(index_[i] - BASE_INDEX)];
            ++filledTotal_;
        }
    // A picture left during a bomb must not start busy or on a stale colour.
    bombRunning_ = false;
    usingBomb_ = false;
    isBombAreaDirty_ = false;
    animateStep_ = 0;
    time_ = 0.f;
    duration_ = DEFAULT_DURATION;
    transitionFinished_ = true;
    highlightIndex_ = 0;
    // Runs after sink_ is replaced, so if the previous picture was left busy, the new sink is the
    // one told that it ended.
    SetBusy(false);

    // Only the total is set from the flag. The cells and per-colour counts stay as the given state
    // left them, and the highlight stays at 0.
    if (isComplete) {
        totalProgress_ = 1.f;
        return;
    }
    UpdateTotalProgress();
    // When no colour is unfinished the loop changes nothing and the highlight stays at 0.
    for (int i = 0; i < int(colorList_.size()); ++i)
        if (GetProgress(i) < 1.f) {
            highlightIndex_ = i;
            break;
        }
}

void StitchBoard::Dispose() {
    // This has to happen while sink_ is still set, or the component would never hear that busy
    // ended.
    if (bombRunning_) {
        bombRunning_ = false;
        isBombAreaDirty_ = false;
        SetBusy(false);
    }
    usingBomb_ = false;
    time_ = 0.f;
    transitionFinished_ = true;
    colorList_.clear();
    counts_.clear();
    filledCounts_.clear();
    filledTotal_ = 0;
    index_.clear();
    state_.clear();
    mask_.clear();
    sink_ = nullptr;
}

// ---- play ------------------------------------------------------------------------------------------

bool StitchBoard::IsFilled(int x, int y) const {
    // Dispose clears the state but keeps width_ and height_, so the range test alone would let a
    // read into an empty vector through.
    if (!InRange(x, y) || state_.empty())
        return false;
    return state_[size_t(x) + size_t(y) * size_t(width_)] >= NEAR_FULL;
}

void StitchBoard::SetCell(size_t at) {
    // Counts the cell only when it crosses the half mark. One loaded at 200 is already in the
    // totals and would otherwise be counted twice.
    if (state_[at] < HALF) {
        ++filledCounts_[size_t(index_[at] - BASE_INDEX)];
        ++filledTotal_;
    }
    state_[at] = FILLED;
    mask_[at] = 255;
}

bool StitchBoard::Fill(int x, int y) {
    // A second bomb inside a running one would lose the first one's rings.
    if (state_.empty() || !InRange(x, y) || bombRunning_)
        return false;
    // An armed bomb accepts an unfilled cell of any colour. On a filled cell the call falls
    // through to the single fill, which refuses it too, so the bomb stays armed.
    if (usingBomb_ && !IsFilled(x, y)) {
        SetBusy(true);
        bombRunning_ = true;
        animatePos_ = {x, y};
        duration_ = RING_DURATION;
        // Comes last because the first ring is filled inside this call and reads the position and
        // duration set above.
        AnimateBomb(0);
        return true;
    }
    const size_t at = size_t(x) + size_t(y) * size_t(width_);
    // A highlight of -1 compares as 9, below the lowest stored value of 10, so no cell matches and
    // nothing can be filled.
    if (index_[at] != highlightIndex_ + BASE_INDEX || IsFilled(x, y))
        return false;
    // The mask marks only the cells of the current animation; without the reset, earlier cells
    // would stay marked along with this one.
    std::fill(mask_.begin(), mask_.end(), uint8_t(0));
    SetCell(at);
    StartTransition(DEFAULT_DURATION);
    if (sink_) {
        sink_->OnMaskChanged();
        sink_->OnStateChanged();
        sink_->OnVibrate();
    }
    // Must precede Report, which sends the stored total. During the sink calls just above,
    // totalProgress still has its old value.
    UpdateTotalProgress();
    Report(false);
    return true;
}

// Fills one ring and returns; OnFrame calls it again with the next step once that ring's
// transition ends. Six rings with something to fill take at least 6 x 0.06 = 0.36 seconds, as each
// starts its clock at zero. Progress is left alone until the end and then reported once as a
// batch.
void StitchBoard::AnimateBomb(int step) {
    // Empty rings are skipped within this call, so a bomb among filled cells does not wait.
    for (;; ++step) {
        if (step >= RING_COUNT) {
            bombRunning_ = false;
            SetBusy(false);
            usingBomb_ = false;
            if (isBombAreaDirty_) {
                UpdateTotalProgress();
                Report(true);
            }
            isBombAreaDirty_ = false;
            return;
        }
        animateStep_ = step;
        std::fill(mask_.begin(), mask_.end(), uint8_t(0));
        bool any = false;
        for (const Cell& offset : BombAreas()[size_t(step)]) {
            // Offsets that fall outside the picture are dropped: around a bomb at (0, 0) on a
            // large board, ring 1 keeps 3 of its 8 cells.
            const int cx = animatePos_.x + offset.x, cy = animatePos_.y + offset.y;
            if (!InRange(cx, cy) || IsFilled(cx, cy))
                continue;
            SetCell(size_t(cx) + size_t(cy) * size_t(width_));
            any = true;
        }
        if (any) {
            isBombAreaDirty_ = true;
            if (sink_) {
                sink_->OnStateChanged();
                sink_->OnMaskChanged();
                sink_->OnVibrate();
            }
            StartTransition(duration_);
            return;
        }
    }
}

void StitchBoard::StartTransition(float duration) {
    duration_ = duration;
    animateProgress_ = 0.f;
    transitionFinished_ = false;
    time_ = 0.f;
    if (sink_)
        sink_->OnAnimateProgress(animateProgress_);
}

// Replays the clock with the last duration and leaves the mask and the current progress value as
// they are until the next OnFrame.
void StitchBoard::StartAnimate() {
    transitionFinished_ = false;
    time_ = 0.f;
}

void StitchBoard::OnFrame(float dt) {
    if (transitionFinished_)
        return;
    time_ += dt;
    // A duration of zero or less finishes on the first frame and avoids dividing by zero.
    const float t = duration_ <= 0.f ? 1.f : std::clamp(time_ / duration_, 0.f, 1.f);
    // The value starts at 0 in StartTransition, then jumps to 0.3 or more on the first frame and
    // ends at 1. With a duration of 0.12 and 0.03 elapsed, t is 0.25 and the value 0.475.
    animateProgress_ = 0.3f + 0.7f * t;
    if (sink_)
        sink_->OnAnimateProgress(animateProgress_);
    if (t < 1.f)
        return;
    // Set before the next ring starts, because StartTransition turns it back to false; the other
    // way round the ring would never advance.
    transitionFinished_ = true;
    // Only a running bomb goes on to its next ring: one armed during a single fill waits for a tap.
    if (bombRunning_)
        AnimateBomb(animateStep_ + 1);
}

void StitchBoard::UseBomb() {
    if (!busy_)
        usingBomb_ = true;
}

// Ignored while busy, so a bomb that is already going off can't be called back.
void StitchBoard::CancelBomb() {
    if (!busy_)
        usingBomb_ = false;
}

void StitchBoard::SetBusy(bool b) {
    if (b == busy_)
        return;
    busy_ = b;
    if (sink_)
        sink_->OnBusyChange(b);
}

// ---- colours and progress --------------------------------------------------------------------------

int StitchBoard::IndexOf(glint::Color32 c) const {
    for (size_t i = 0; i < colorList_.size(); ++i)
        if (colorList_[i] == c)
            return int(i);
    return -1;
}

int StitchBoard::Count(int index) const {
    return index >= 0 && index < int(counts_.size()) ? counts_[size_t(index)] : 0;
}

float StitchBoard::GetProgress(int index) const {
    const int count = Count(index);
    // Count gives 0 for an index outside the list, so this test also guards the access to
    // filledCounts_, which has the same length as counts_.
    if (count <= 0)
        return 0.f;
    return float(filledCounts_[size_t(index)]) / float(count);
}

void StitchBoard::UpdateTotalProgress() {
    const size_t n = state_.size();
    totalProgress_ = n ? float(filledTotal_) / float(n) : 0.f;
}

void StitchBoard::Report(bool batch) {
    if (sink_)
        sink_->OnProgressChange(GetProgress(highlightIndex_), totalProgress_, batch);
}

std::vector<int> StitchBoard::VisibleColors(glint::Vector2 boardMin, glint::Vector2 boardMax, float barTop) const {
    std::vector<int> unfinished;
    for (int i = 0; i < int(colorList_.size()); ++i)
        if (GetProgress(i) < 1.f)
            unfinished.push_back(i);
    const float rx0 = std::clamp(boardMin.x, 0.f, 1.f), rx1 = std::clamp(boardMax.x, 0.f, 1.f);
    // Capping the bar at 1 keeps the lower bound of the clamps below from passing the upper one,
    // which std::clamp doesn't allow.
    const float lowY = std::min(barTop, 1.f);
    const float ry0 = std::clamp(boardMin.y, lowY, 1.f), ry1 = std::clamp(boardMax.y, lowY, 1.f);
    // If clamping changed nothing, the whole board is in view and the cells need no scan.
    if (rx0 == boardMin.x && rx1 == boardMax.x && ry0 == boardMin.y && ry1 == boardMax.y)
        return unfinished;
    std::vector<bool> wanted(colorList_.size(), false), found(colorList_.size(), false);
    for (int i : unfinished)
        wanted[size_t(i)] = true;
    const float bw = boardMax.x - boardMin.x, bh = boardMax.y - boardMin.y;
    for (int y = 0; y < height_; ++y) {
        // Cell centres from the grid (-0.5 .. n - 0.5) onto the board's viewport rectangle.
        const float vy = boardMin.y + (float(y) + 0.5f) / float(height_) * bh;
        // With the board from -0.5 to 1.5 and four rows, row 0 is centred at -0.25 and skipped,
        // while row 1 at 0.25 counts if the bar is no higher than that.
        if (!(vy >= ry0 && vy < ry1))
            continue;
        for (int x = 0; x < width_; ++x) {
            const size_t at = size_t(x) + size_t(y) * size_t(width_);
            const size_t c = size_t(index_[at] - BASE_INDEX);
            // A colour needs just one unfilled cell in view, so once found its other cells are
            // passed over.
            if (!wanted[c] || found[c] || state_[at] >= HALF)
                continue;
            const float vx = boardMin.x + (float(x) + 0.5f) / float(width_) * bw;
            if (vx >= rx0 && vx < rx1)
                found[c] = true;
        }
    }
    std::vector<int> result;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i])
            result.push_back(int(i));
    return result;
}

}  // namespace glintwork
