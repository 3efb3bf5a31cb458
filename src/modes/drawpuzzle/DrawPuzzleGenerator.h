#pragma once
// Turns the pixels of one area into a number-link puzzle: every colour is cut into paths
// (strikes) that simulated annealing makes long and winding; a strike of two or more cells becomes
// a numbered pair, a one-cell strike a single. Plain rules, no engine objects: tests run it
// without a window.
//
//   DrawPuzzleGenerator::ResetId();                              // once per board
//   auto r = DrawPuzzleGenerator::GenerateBoard(pixels, {5, 5}, 5, std::nullopt, 1.f, seed);
//   r.solved[x][y];   // pair id on every cell of its path, 0 elsewhere
//
// A non-zero seed always gives the same strikes for the same pixels. Everything but the pair id
// counter is local to a call, so areas may be generated on several threads at once.
#include "engine/core/Math.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glintwork {

class DrawPuzzleGenerator {
public:
    using Point = glint::Vector2Int;
    using Points = std::vector<Point>;
    // Grids are indexed [x][y].
    using Grid = std::vector<std::vector<int>>;

    struct Size {
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Size&) const = default;
    };

    // The parameters and diagnostics counters of one GenerateBoard call; strike energies read them.
    struct Params {
        int maxSequence = 0;
        double shortEnergy = 0;
        double noTurnEnergy = 0;
        double distanceEnergy = 0;
        std::optional<std::array<int, 2>> preferRange;
        double preferFactor = 1;
        int accept = 0;
        int reject = 0;
        int singleCount = 0;
        int skipCount = 0;
        // Every annealing move, also those that end before the acceptance test (for benchmarks).
        long long moves = 0;
    };

    // A path under construction, from its first end to its last. Consecutive points are
    // 4-neighbours. The points list is shared with the pair that a finished strike becomes.
    class Strike {
    public:
        explicit Strike(const Params* params);
        Strike(const Params* params, Points points);
        // A copy would share the points list: Clone copies it.
        Strike(const Strike&) = delete;
        Strike& operator=(const Strike&) = delete;
        Strike(Strike&&) noexcept = default;
        Strike& operator=(Strike&&) noexcept = default;

        const Points& points() const { return *points_; }
        const std::shared_ptr<Points>& pointsList() const { return points_; }
        int length() const { return static_cast<int>(points_->size()); }
        Point first() const { return points_->front(); }
        Point last() const { return points_->back(); }
        // The cached energy, recomputed when the points changed since.
        double energy();
        double CalculateEnergy();
        bool dirty() const { return dirty_; }

        // At the front when head, else at the back.
        void AddPoint(Point p, bool head);
        // Takes an end off (returns nullopt) or splits at an inner point: the points before it
        // become the returned strike, this one keeps those after it. Throws "no such point".
        std::optional<Strike> RemovePoint(Point p);
        bool Contains(Point p) const;
        // A copy of the points; a clean source passes on its cached energy.
        Strike Clone() const;
        // Copies other's points into this strike's own list (no new list) with its cache state.
        void CopyFrom(const Strike& other);
        std::string ToString();

    private:
        const Params* params_;
        std::shared_ptr<Points> points_;
        double energy_ = 0;
        bool dirty_ = true;
    };

    // One numbered pair and its solution path. Pairs compare by value, the positions list by
    // identity (the same list object, or both none).
    struct Pair {
        int x1 = 0, y1 = 0;
        int x2 = 0, y2 = 0;
        int id = 0;
        int len = 0;
        bool showNumber = false;
        std::shared_ptr<Points> positions;

        Pair() = default;
        Pair(int x1, int y1, int x2, int y2, int id, int len);

        // Ends and length of the strike; positions is the strike's own list, not a copy.
        static Pair FromStrike(const Strike& strike, int id);
        // x1, y1, x2, y2, then the inner cells of the path as x, y in path order.
        static Pair FromData(std::span<const int> data, int id);
        static Pair FromPath(std::shared_ptr<Points> path, int id, bool showNumber);
        // x1, y1, x2, y2, id, len; no positions.
        static Pair FromList(std::span<const int> list);

        // Ends and every position moved by offset, in a new list; showNumber false.
        Pair Clone(Point offset) const;
        // The same cells as positions, in the same order or reversed.
        bool IsSame(std::span<const Point> path) const;
        bool MatchEndPoint(glint::Vector2 point) const;
        std::string ToString() const;

        bool Equals(const Pair& other) const;
        bool operator==(const Pair& other) const { return Equals(other); }
        std::size_t GetHashCode() const;
    };

    struct Result {
        Grid solved;    // pair id on every cell of every path
        Grid unsolved;  // pair id on both ends
        Points singles;
        std::vector<Pair> paths;  // ascending id
    };

    static constexpr Point INVALID_POINT{-1, -1};
    static constexpr int MIN_ALPHA = 30;
    static constexpr int SWEEPS = 256;

    // image: width x height colours, entry x + y * width. preferRange is [lo, hi]; the board
    // passes none and preferFactor 1. Seed 0 takes a seed from the clock. diagnostics, when given,
    // receives the call's parameters and counters.
    static Result GenerateBoard(std::span<const glint::Color32> image, Point dimen, int maxSeq,
                                std::optional<std::array<int, 2>> preferRange, float preferFactor, uint32_t seed,
                                Params* diagnostics = nullptr);

    // Restarts the shared pair id counter: the next pair takes id 1.
    static void ResetId();

    // The pieces of one call, open for tests.
    static Params Init(int maxSequence);
    // Nearest integer to maxSeq * 0.6 in single precision.
    static int MaxCells(int maxSeq);
    // Every horizontal (vertical) run of the colour cut from its low end into pieces of maxCells.
    static std::vector<Strike> CutRows(std::span<const glint::Color32> image, Size size, glint::Color32 colour,
                                       int maxCells, const Params* params);
    static std::vector<Strike> CutColumns(std::span<const glint::Color32> image, Size size, glint::Color32 colour,
                                          int maxCells, const Params* params);

    // The generator's own xorshift32 stream; each draw advances the state and returns it.
    class Random {
    public:
        explicit Random(uint32_t seed) : state_(seed) {}
        uint32_t Next();
        // [0, 1) from the upper 23 bits of one draw.
        float Fraction();
        bool Bit();
        // [0, 1) from 52 bits of two draws.
        double Acceptance();

    private:
        uint32_t state_;
    };

private:
    static std::atomic<int> id_;
};

}  // namespace glintwork

template <>
struct std::hash<glintwork::DrawPuzzleGenerator::Pair> {
    std::size_t operator()(const glintwork::DrawPuzzleGenerator::Pair& p) const noexcept { return p.GetHashCode(); }
};
