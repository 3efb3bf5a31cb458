#pragma once
// The plain rules of the block puzzle: the 8x8 board, the shapes and their weighted lists, the
// fit tests, the difficulty bag and the dealers, line clears and their score, and the saved board
// and tray bytes. No engine objects: the engine object `Tetris` owns one and plays what it answers.
//
//   TetrisRules rules(std::make_unique<SeededTetrisRandom>(7));
//   TetrisContent::Load(rules, GLINT_ASSETS_DIR, &err);     // or LoadShapes with hand-made grids
//   rules.StartRun();
//   auto setup = rules.InitState(savedStepBytes, lowEnd);   // blocks to draw, opening fill
//   auto deal = rules.AddPieces(savedTray, pic.IsTetrisEnd());
//   if (rules.CheckPlace(x, y, *deal.pieces[0], rules.states)) { rules.AddPiece(...); rules.CheckStrip(); }
//
// Cell (x, y): x is the row counted from the top, y the column counted from the left. Every draw,
// shuffle and roll comes from the one injected random source (the opening's and the all-clear
// fill's colours too, so a seeded run repeats). Colours are indexes into AllColors(). The saved
// board is `stepBytes` (the step texture's alpha, bottom row first); TetrisContent turns it into
// the PNG of Pic.Steps and back, since the PNG codec belongs to the engine.
#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

// The random source of the rules; tests inject a seeded one.
class TetrisRandom {
public:
    virtual ~TetrisRandom() = default;
    // Uniform in 0..maxExclusive-1; 0 when maxExclusive <= 1.
    virtual int Next(int maxExclusive) = 0;
    // Uniform in [0, 1).
    virtual double NextDouble() = 0;

    template <class T>
    void Shuffle(std::vector<T>& list) {
        for (size_t n = list.size(); n > 1; --n) {
            size_t k = size_t(Next(int(n)));
            std::swap(list[k], list[n - 1]);
        }
    }
};

class SeededTetrisRandom : public TetrisRandom {
public:
    explicit SeededTetrisRandom(uint32_t seed);
    // Seeded from the clock, as the engine's own generator.
    static std::unique_ptr<TetrisRandom> TimeSeeded();
    int Next(int maxExclusive) override;
    double NextDouble() override;

private:
    uint64_t state_;
};

class TetrisRules {
public:
    static constexpr int BOARD_SIZE = 8;
    static constexpr int SHAPE_SIZE = 5;
    static constexpr int COLOR_COUNT = 7;
    static constexpr int TUTORIAL_COUNT = 3;
    static constexpr int BAG_SIZE = 10;
    // Cells revealed on top of the score when a clear empties the board.
    static constexpr int ALL_CLEAR_BONUS = 100;

    enum class Level { Normal = 0, Hard = 1, Dead = 2 };

    using Point = glint::Vector2Int;
    // board[x][y], true = occupied.
    using Board = std::array<std::array<bool, BOARD_SIZE>, BOARD_SIZE>;
    // shape[i][j], i = row from the top, j = column from the left.
    using ShapeGrid = std::array<std::array<bool, SHAPE_SIZE>, SHAPE_SIZE>;
    // Shapes are made once and shared: a tray piece is found again by this pointer.
    using Shape = std::shared_ptr<const ShapeGrid>;
    // A board image's 64 colour indexes (0..6, -1 = empty), pixel order: bottom row first, then
    // column. Cell (x, y) is entry (7 - x) * 8 + y.
    using ColorBoard = std::array<int, BOARD_SIZE * BOARD_SIZE>;
    // The saved board's alpha bytes in the same pixel order: colour index + 1, 0 = empty.
    using StepBytes = std::array<uint8_t, BOARD_SIZE * BOARD_SIZE>;

    // One plan to empty the board.
    struct Solution {
        std::vector<int> emptyRows;
        std::vector<int> emptyColumns;
        bool isHorizontal = true;
        int toBeFillCount = 0;
        std::string ToString() const;
    };

    // One block of a fill animation; `color` is the colour index (0..6).
    struct FillAnimationData {
        int frames = 0;
        int x = 0;
        int y = 0;
        int color = 0;
    };

    // A block to draw: board cell and colour index.
    struct Block {
        int x = 0;
        int y = 0;
        int color = 0;
    };

    // What InitState built: the blocks now on the board and the opening animation over the rest.
    struct BoardSetup {
        std::vector<Block> blocks;
        std::vector<FillAnimationData> fill;
    };

    // Full rows (x) and then full columns (y), in index order.
    struct Lines {
        std::vector<int> rows;
        std::vector<int> columns;
        int Count() const { return int(rows.size() + columns.size()); }
    };

    // One deal: the pieces now in the tray with their colour indexes.
    struct Deal {
        std::vector<Shape> pieces;
        std::vector<int> colors;
        // No line was cleared since the last deal: the combo chain broke (hide the combo effect).
        bool comboReset = false;
        // Pieces had to be drawn because the saved or tutorial list was empty (IsChanged).
        bool drewNew = false;
        // False when the dealer found no set that fits together ("not resolve").
        bool resolved = true;
    };

    // One clear after a placement; lines == 0 when nothing was full (and nothing changed).
    struct Clear {
        Lines lines;
        // Cells of the full rows, then of the full columns, in line order; a crossing is in both.
        std::vector<Point> rowCells;
        std::vector<Point> columnCells;
        bool allClear = false;
        int combos = 0;
        int addCount = 0;
        int extra = 0;
        bool reducedHard = false;
        int LineCount() const { return lines.Count(); }
    };

    // The combo digits: names of the sprites "com{d}" of each image, empty when it is off.
    struct ComboDigits {
        std::string first;
        std::string second;
    };

    explicit TetrisRules(std::unique_ptr<TetrisRandom> random = SeededTetrisRandom::TimeSeeded());

    // ---- colours -----------------------------------------------------------------------------
    static const std::array<glint::Color, COLOR_COUNT>& AllColors();
    // The pale twins used by the clearing effects.
    static const std::array<glint::Color, COLOR_COUNT>& AllColors2();
    // Exact match against AllColors; -1 when none.
    static int ColorIndex(const glint::Color& color);
    // Exact match of opaque bytes against the seven colours; -1 otherwise (transparent included).
    static int ColorIndex(const glint::Color32& color);

    // ---- shapes and boards --------------------------------------------------------------------
    // A 5x5 image, 25 pixels bottom row first: red > 0 is a block; the image's top row is shape
    // row 0. Missing pixels are empty.
    static ShapeGrid ShapeFromPixels(const std::vector<glint::Color32>& pixels);
    // An 8x8 image, pixels bottom row first, into colour indexes.
    static ColorBoard BoardFromPixels(const std::vector<glint::Color32>& pixels);
    static int BlockCount(const ShapeGrid& shape);
    // The weight group of a shape id (0 when in none).
    static int WeightGroup(const std::string& id);
    // Copies of a shape in the weighted list: floor(weight * 504 / ids in its group).
    static int PercentCopies(const std::string& id);
    // Copies of a shape in the by-size list.
    static int CountCopies(int blocks);

    // Builds every shape list from (sprite name, grid) in atlas order; the id is the name's first
    // two characters.
    void LoadShapes(const std::vector<std::pair<std::string, ShapeGrid>>& sprites);
    // Start boards from (sprite name, board); "t1".."t3" are the tutorial boards. The others are
    // shuffled once.
    void LoadStartBoards(const std::vector<std::pair<std::string, ColorBoard>>& sprites);

    // ---- a run --------------------------------------------------------------------------------
    bool IsTutorial() const { return lastTutorialStep < TUTORIAL_COUNT; }
    // The tutorial step in use; a stored step below 0 (a damaged preference) plays step 0.
    int TutorialStep() const { return std::clamp(lastTutorialStep, 0, TUTORIAL_COUNT - 1); }
    // The start of a run: counters, bag, window and chances.
    void StartRun();
    // The board of a run: the saved step bytes (used when given, at least 2 bytes were saved and
    // the tutorial is over) or the tutorial / next start board; fills `states` and `stepBytes`.
    BoardSetup InitState(const std::optional<StepBytes>& saved, bool lowEndDevice);
    // Sets a block on the board and its step byte.
    void AddBlock(int x, int y, int color);
    // Places a tray piece: its blocks on the board (returned), the piece out of the tray.
    std::vector<Block> AddPiece(int x, int y, const Shape& shape, int color);
    // Bag and chance after a revive; the tray is emptied (deal again with AddPieces).
    void Revive();
    // True when the tray holds pieces and none fits anywhere; then the combo chain is reset. An
    // empty tray is waiting for its deal, not over.
    bool CheckGameOver();

    // ---- fit tests ------------------------------------------------------------------------------
    // Every block of the shape at anchor (x, y) lands on a free cell of board.
    static bool CheckPlace(int x, int y, const ShapeGrid& shape, const Board& board);
    // The drag check: the plain fit, then on a copy holding the piece the full lines (into
    // `lines` when given); in the tutorial the drop also needs 3, 3, 4 lines by step.
    bool CheckPlace(int x, int y, const ShapeGrid& shape, const Board& board, bool temporalPlace,
                    Lines* lines = nullptr) const;
    static void Place(int x, int y, const ShapeGrid& shape, Board& board, bool value);
    // The cells a shape covers at an anchor (no bounds check).
    static std::vector<Point> Cells(int x, int y, const ShapeGrid& shape);
    // An anchor where the shape fits for the level (anchors shuffled in place; all cells when
    // null); invalidPosition when none. Normal leaves the piece on panel, Hard leaves it with the
    // completed lines removed, Dead leaves panel as it was.
    Point TryPlace(const ShapeGrid& shape, Board& panel, Level level, std::vector<Point>* anchors);
    static Lines FullLines(const Board& board);
    // Clears every full row and column; true when there was one.
    static bool TryStrip(Board& board);
    static int Occupied(const Board& board);

    // ---- dealing -----------------------------------------------------------------------------
    // Deals into the tray. savedTray: Pic.ErrorSnapshot (taken on a run's first deal only);
    // gameEnded: Pic.IsTetrisEnd.
    Deal AddPieces(const std::vector<uint8_t>* savedTray, bool gameEnded);
    std::vector<Shape> NextShapes();
    std::vector<Shape> NextShapesByLevel();
    std::vector<Shape> NextFitShapes();
    Solution CheckAllClearSolution();
    // The planning of NextFitShapes before padding: pieces that fill exactly the plan's cells
    // and the board they leave (the plan's empty lines still marked); nullopt when both tries fail.
    struct FitPlan {
        std::vector<Shape> pieces;
        Board board{};
        int retry = 0;
    };
    std::optional<FitPlan> SolveFit(const Solution& plan);
    void ReduceHard();

    // ---- clearing ------------------------------------------------------------------------------
    // The clear after a placement: lines found and emptied, combo counted, score, window and bag.
    Clear CheckStrip();
    // addCount of a clear: (factor + combos) * cells, the factor 5 for an all-clear.
    int Score(int lineCount, int cellCount, bool allClear, int combosNow) const;
    static ComboDigits ComboDigitsFor(int combos);
    // Almost-end fraction of the k-th flight given a landing callback (0.5, 0.7, 0.9, ...).
    static float AlmostEndFraction(int k);
    // Pop delay of a row block (by its column) and of a column block (by its row).
    static float RowPopDelay(int y);
    static float ColumnPopDelay(int x);
    // Local y of a row's strip and local x of a column's strip in the board layer.
    static float StripRowY(int x);
    static float StripColumnX(int y);
    // combolinePos and cheerlinePos (x, y) of a clear: the last full row and column win.
    static std::pair<glint::Vector2, glint::Vector2> LabelPositions(const Lines& lines);
    // The cheer sprite of a clear (-1: no cheer), with `count` sprites.
    static int CheerSpriteIndex(int lines, bool allClear, int count);
    // The combo sound of a chain, with `count` sounds.
    static int ComboSoundIndex(int combos, int count);
    // The cheer sound when the cheer label lands (-1: none; the all-clear's plays at once).
    static int CheerSoundIndex(int lines, bool allClear, int count);
    // A row block flies from the right when it stands right of the middle (world x >= 540); a
    // column block when its row is even.
    static bool ColumnFlightFromRight(int x) { return x % 2 == 0; }
    // The bonus fill: a random colour per row, rows from the bottom, step 2 frames (low end) or 3.
    std::vector<FillAnimationData> AllClearFillData(bool lowEndDevice);

    // ---- saved bytes ----------------------------------------------------------------------------
    // Pic.ErrorSnapshot: 25 bytes per tray piece.
    std::vector<uint8_t> EncodePieces() const;
    static std::vector<Shape> DecodePieces(const std::vector<uint8_t>& bytes);

    TetrisRandom& Random() { return *random_; }

    // ---- state (names as the engine's) ----------------------------------------------------------
    Board states{};
    StepBytes stepBytes{};
    std::vector<Shape> currentShapes;
    int turns = 0;
    int combos = 0;
    bool hasClearLine = false;
    std::vector<Level> levels = std::vector<Level>(BAG_SIZE, Level::Normal);
    std::array<int, 2> preferClearShapeTurns{0, 0};
    bool designToHard = false;
    float clearPossibilityAfterClearHard = 0.1f;
    bool tobeComplete = false;
    int clearLevels = 0;
    int lastTutorialStep = 0;
    int lastInitStateIdx = 0;
    // Editor runs keep the dealt order and log the level.
    bool isEditor = false;
    Point invalidPosition{-1, -1};
    std::array<float, 5> bonusFactors{0.5f, 1.f, 2.f, 3.f, 4.f};
    std::vector<Point> availablePlacePositions;

    std::vector<Shape> allShapes;
    std::vector<Shape> groupByPercentShapes;
    std::vector<Shape> groupByCountShapes;
    std::vector<Shape> hardShapes;
    std::vector<Shape> veryHardShapes;
    std::vector<Shape> deadShapes;
    std::array<Shape, TUTORIAL_COUNT> tutorialShapes;
    std::vector<ColorBoard> initStates;
    std::array<ColorBoard, TUTORIAL_COUNT> tutorialStates;

private:
    std::unique_ptr<TetrisRandom> random_;
    bool lastResolved_ = true;
};

}  // namespace glintwork
