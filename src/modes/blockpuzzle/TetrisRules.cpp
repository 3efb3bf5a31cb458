#include "modes/blockpuzzle/TetrisRules.h"

#include <chrono>

namespace glintwork {

SeededTetrisRandom::SeededTetrisRandom(uint32_t seed) : state_(seed) {}
std::unique_ptr<TetrisRandom> SeededTetrisRandom::TimeSeeded() {
    return std::make_unique<SeededTetrisRandom>(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}
int SeededTetrisRandom::Next(int) {
    return 0;
}
double SeededTetrisRandom::NextDouble() {
    return 0.0;
}

std::string TetrisRules::Solution::ToString() const {
    return {};
}

TetrisRules::TetrisRules(std::unique_ptr<TetrisRandom> random) : random_(std::move(random)) {}

const std::array<glint::Color, TetrisRules::COLOR_COUNT>& TetrisRules::AllColors() {
    static const std::array<glint::Color, COLOR_COUNT> colors{};
    return colors;
}
const std::array<glint::Color, TetrisRules::COLOR_COUNT>& TetrisRules::AllColors2() {
    return AllColors();
}
int TetrisRules::ColorIndex(const glint::Color&) {
    return -1;
}
int TetrisRules::ColorIndex(const glint::Color32&) {
    return -1;
}
TetrisRules::ShapeGrid TetrisRules::ShapeFromPixels(const std::vector<glint::Color32>&) {
    return {};
}
TetrisRules::ColorBoard TetrisRules::BoardFromPixels(const std::vector<glint::Color32>&) {
    ColorBoard b;
    b.fill(-1);
    return b;
}
int TetrisRules::BlockCount(const ShapeGrid&) {
    return 0;
}
int TetrisRules::WeightGroup(const std::string&) {
    return 0;
}
int TetrisRules::PercentCopies(const std::string&) {
    return 0;
}
int TetrisRules::CountCopies(int) {
    return 0;
}
void TetrisRules::LoadShapes(const std::vector<std::pair<std::string, ShapeGrid>>&) {}
void TetrisRules::LoadStartBoards(const std::vector<std::pair<std::string, ColorBoard>>&) {}
void TetrisRules::StartRun() {}
TetrisRules::BoardSetup TetrisRules::InitState(const std::optional<StepBytes>&, bool) {
    return {};
}
void TetrisRules::AddBlock(int, int, int) {}
std::vector<TetrisRules::Block> TetrisRules::AddPiece(int, int, const Shape&, int) {
    return {};
}
void TetrisRules::Revive() {}
bool TetrisRules::CheckGameOver() {
    return false;
}
bool TetrisRules::CheckPlace(int, int, const ShapeGrid&, const Board&) {
    return false;
}
bool TetrisRules::CheckPlace(int, int, const ShapeGrid&, const Board&, bool, Lines*) const {
    return false;
}
void TetrisRules::Place(int, int, const ShapeGrid&, Board&, bool) {}
std::vector<TetrisRules::Point> TetrisRules::Cells(int, int, const ShapeGrid&) {
    return {};
}
TetrisRules::Point TetrisRules::TryPlace(const ShapeGrid&, Board&, Level, std::vector<Point>*) {
    return invalidPosition;
}
TetrisRules::Lines TetrisRules::FullLines(const Board&) {
    return {};
}
bool TetrisRules::TryStrip(Board&) {
    return false;
}
int TetrisRules::Occupied(const Board&) {
    return 0;
}
TetrisRules::Deal TetrisRules::AddPieces(const std::vector<uint8_t>*, bool) {
    return {};
}
std::vector<TetrisRules::Shape> TetrisRules::NextShapes() {
    return {};
}
std::vector<TetrisRules::Shape> TetrisRules::NextShapesByLevel() {
    return {};
}
std::vector<TetrisRules::Shape> TetrisRules::NextFitShapes() {
    return {};
}
TetrisRules::Solution TetrisRules::CheckAllClearSolution() {
    return {};
}
std::optional<TetrisRules::FitPlan> TetrisRules::SolveFit(const Solution&) {
    return std::nullopt;
}
void TetrisRules::ReduceHard() {}
int TetrisRules::ComboSoundIndex(int, int) {
    return 0;
}
int TetrisRules::CheerSoundIndex(int, bool, int) {
    return -1;
}
TetrisRules::Clear TetrisRules::CheckStrip() {
    return {};
}
int TetrisRules::Score(int, int, bool, int) const {
    return 0;
}
TetrisRules::ComboDigits TetrisRules::ComboDigitsFor(int) {
    return {};
}
float TetrisRules::AlmostEndFraction(int) {
    return 0.f;
}
float TetrisRules::RowPopDelay(int) {
    return 0.f;
}
float TetrisRules::ColumnPopDelay(int) {
    return 0.f;
}
float TetrisRules::StripRowY(int) {
    return 0.f;
}
float TetrisRules::StripColumnX(int) {
    return 0.f;
}
std::pair<glint::Vector2, glint::Vector2> TetrisRules::LabelPositions(const Lines&) {
    return {};
}
int TetrisRules::CheerSpriteIndex(int, bool, int) {
    return -1;
}
std::vector<TetrisRules::FillAnimationData> TetrisRules::AllClearFillData(bool) {
    return {};
}
std::vector<uint8_t> TetrisRules::EncodePieces() const {
    return {};
}
std::vector<TetrisRules::Shape> TetrisRules::DecodePieces(const std::vector<uint8_t>&) {
    return {};
}
bool TetrisRules::Contains(const std::vector<Shape>&, const Shape&) {
    return false;
}

}  // namespace glintwork
