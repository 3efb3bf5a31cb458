#include "modes/blockpuzzle/Tetris.h"

#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisCell.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "engine/core/Routine.h"

namespace glintwork {

Tetris::Tetris() = default;
Tetris::~Tetris() = default;

void Tetris::OnCreated() {
    instance = this;
}
void Tetris::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
void Tetris::OnAppQuit() {}

ITetrisScene* Tetris::scene() const {
    return ITetrisScene::current.Get();
}

int Tetris::lastTutorialStep() const {
    return TUTORIAL_STEPS;
}
bool Tetris::isTutorial() const {
    return false;
}
const Tetris::Board& Tetris::states() const {
    static const Board empty(boardSize, boardSize, false);
    return empty;
}
const std::vector<Tetris::ShapeRef>& Tetris::currentShapes() const {
    static const std::vector<ShapeRef> none;
    return none;
}
int Tetris::combos() const {
    return 0;
}
bool Tetris::tobeComplete() const {
    return false;
}
const std::vector<glint::Color>& Tetris::allColors() const {
    static const std::vector<glint::Color> none;
    return none;
}
const std::vector<glint::Color>& Tetris::allColors2() const {
    return allColors();
}
int Tetris::ColorIndex(glint::Color color) const {
    (void)color;
    return -1;
}
glint::GameObject* Tetris::table() const {
    return nullptr;
}
glint::GameObject* Tetris::cubeContainer() const {
    return nullptr;
}

bool Tetris::InitGame(const std::shared_ptr<Pic>& p) {
    pic = p;
    return true;
}
void Tetris::Restart() {}
void Tetris::Revive() {}
void Tetris::Dispose(bool quit) {
    (void)quit;
}
void Tetris::ResetTutorialIfNeed() {}
std::unique_ptr<glint::Routine> Tetris::InitState() {
    return nullptr;
}
TetrisBlock* Tetris::AddBlock(int x, int y, glint::Color color, bool temporal, bool shiny) {
    (void)x, (void)y, (void)color, (void)temporal, (void)shiny;
    return nullptr;
}

bool Tetris::CheckPlace(int x, int y, const Shape& shape, glint::Color color) {
    (void)x, (void)y, (void)shape, (void)color;
    return false;
}
bool Tetris::CheckPlace(int x, int y, const Shape& shape, const Board& b) const {
    (void)x, (void)y, (void)shape, (void)b;
    return false;
}
bool Tetris::CheckPlace(int x, int y, const Shape& shape, glint::Color color, const Board& b, bool temporalPlace) {
    (void)x, (void)y, (void)shape, (void)color, (void)b, (void)temporalPlace;
    return false;
}

void Tetris::AddPiece(int x, int y, const Shape& shape, glint::Color color) {
    (void)x, (void)y, (void)shape, (void)color;
}
void Tetris::AddPieces() {}
bool Tetris::CheckGameOver() {
    return true;
}
void Tetris::ClearTable() {}
void Tetris::PlayAudio(glint::AudioSource* source) {
    (void)source;
}
glint::AudioSource* Tetris::dragStartSound() const {
    return nullptr;
}
glint::AudioSource* Tetris::dragEndSound() const {
    return nullptr;
}
void Tetris::Test() {}
glint::Bytes Tetris::EncodeStepBytes() const {
    return {};
}
glint::Bytes Tetris::EncodePieces() const {
    return {};
}

int Tetris::TemporalStrip(const Board& s, glint::Color color) {
    (void)s, (void)color;
    return 0;
}
void Tetris::ClearTemporal(bool clearColor) {
    (void)clearColor;
}
void Tetris::CheckStrip(glint::Color color, std::function<void()> doneAction) {
    (void)color;
    if (doneAction)
        doneAction();
}
glint::Routine Tetris::Animate(std::vector<FillAnimationData> data, std::function<void()> breakAction) {
    (void)data;
    if (breakAction)
        breakAction();
    co_return;
}

void Tetris::SetFlyBackBlock(bool on) {
    (void)on;
}
bool Tetris::IsFlyBackBlocked() {
    return false;
}

}  // namespace glintwork
