// The board's set-up: camera, textures, the solution (given, or generated on the worker pool and
// merged here on the main thread), and the material.
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"

#include "core/DevSwitch.h"
#include "core/UtilsTexture.h"
#include "modes/diamond/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"

#include <algorithm>
#include <stdexcept>

namespace glintwork {

namespace {

using Point = DrawPuzzleBoard::Point;
using Setup = DrawPuzzleBoardSetup;

// Tutorial pictures narrower than this are the small hand-made ones: open, starting in (0, 0).
constexpr int SMALL_TUTORIAL_WIDTH = 6;
// Narrower boards get a closer camera.
constexpr int NARROW_WIDTH = 5;
constexpr float CAMERA_K_NARROW = 0.8f;
constexpr float CAMERA_K = 0.96f;
constexpr uint8_t COVERED = 255;
constexpr uint8_t COMPLETE = 255;

// The fill goes only into the texture's raw data, so a caller still has to call Apply or Upload
// before it counts. Point filtering matters because the texels are codes and masks: blending
// neighbours 3 and 5 would read as 4, another piece.
std::shared_ptr<glint::Texture2D> AlphaTexture(int w, int h, uint8_t fill) {
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    auto bytes = tex->rawTextureData();
    std::fill(bytes.begin(), bytes.end(), fill);
    return tex;
}

// Copies no more than the smaller of the two sizes, so a mismatch cannot run past either buffer;
// texels beyond the copied bytes keep their old value.
void Upload(glint::Texture2D& tex, const std::vector<uint8_t>& bytes) {
    auto dst = tex.rawTextureData();
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), dst.size()), dst.begin());
    tex.Apply(false);
}

// A grid entry, 0 outside the grid (a given solution smaller than the picture).
int At(const DrawPuzzleGenerator::Grid& grid, int x, int y) {
    // Grids are stored column first, so x is tested against the outer vector before grid[x] is
    // read for that column's own height.
    if (x < 0 || x >= int(grid.size()) || y < 0 || y >= int(grid[x].size()))
        return 0;
    return grid[x][y];
}

void SetUpCamera(glint::Camera& cam, int width, bool isTutorial) {
    auto& t = cam.transform();
    if (glint::GameObject* orth = cam.gameObject()->Find("Orth"))
        Utils::CopyTo(orth->transform(), t);
    else
        glint::Log::Warning("draw puzzle: the main camera has no child Orth");
    cam.orthographic = true;
    float k = width < NARROW_WIDTH ? CAMERA_K_NARROW : CAMERA_K;
    // With aspect 0.5, 10 / 0.5 * 0.5 is 10, which k turns into about 10.42 (0.96) or 12.5 (0.8).
    // Dividing by the aspect keeps the visible width the same on every screen shape.
    cam.orthographicSize = (10.f / cam.aspect()) * 0.5f / k;
    if (isTutorial && width < NARROW_WIDTH)
        t.localPosition.z -= 1.f;
}

}  // namespace

glint::Task<bool> DrawPuzzleBoard::Init(std::shared_ptr<glint::Texture2D> src,
                                        std::shared_ptr<glint::Material> boardMaterial, Point grid,
                                        const std::vector<Point>* completeAreas, int maxLen, int activeNums,
                                        int numStep, std::optional<DrawPuzzleGenerator::Result> solution, bool tutorial,
                                        bool skipFindResolution) {
    // Tested before any field is set, so a call without a picture leaves the board as it was.
    if (!src)
        throw std::invalid_argument("draw puzzle board without a picture");
    newNumStep = numStep;
    initActiveNums = activeNums;
    isTutorial = tutorial;
    gridSize = grid;
    material = boardMaterial;
    const int w = src->width(), h = src->height();
    const bool smallTutorial = isTutorial && w < SMALL_TUTORIAL_WIDTH;

    const bool dev = DevSwitch::enabled;
    const uint32_t seed = Setup::Seed(isTutorial, dev);
    maxLen = Setup::MaxLen(maxLen, src->name, dev);

    cam = glint::Camera::main();
    if (cam)
        SetUpCamera(*cam, w, isTutorial);

    srcColors = src->GetPixels32();
    // Working copy that gets whitened below; srcColors keeps the picture's colours for singles and
    // complete areas.
    std::vector<glint::Color32> colours = srcColors;
    colorTex = Utils::Clone(*src);
    stateTex = AlphaTexture(w, h, 0);
    numIdxTex = AlphaTexture(w, h, 0);
    numColorTex = AlphaTexture(w, h, 0);
    numAnimateTex = AlphaTexture(w, h, NUM_SHOWN);
    coverMaskTex = AlphaTexture(grid.x, grid.y, smallTutorial ? 0 : COVERED);
    completeMaskTex = AlphaTexture(w, h, 0);
    highlightMaskTex = AlphaTexture(w, h, 0);
    // Whole-number division: a picture 10 wide in 3 columns gives areas 3 wide, and the last pixel
    // column belongs to no area. A grid side of 0 gives size 0 instead of a division by zero.
    cellSize = {grid.x > 0 ? w / grid.x : 0, grid.y > 0 ? h / grid.y : 0};

    // The cover mask and the number animation already hold their starting values and are not
    // changed again during set-up, so they can be uploaded here. The state and number textures
    // wait until the solution is known.
    coverMaskTex->Apply(false);
    numAnimateTex->Apply(false);
    if (completeAreas) {
        std::vector<glint::Color32> mask(size_t(w) * h, glint::Color32(0, 0, 0, 0));
        // The mask texture is Alpha8, so the alpha of this colour is the part that marks a cell as
        // complete.
        FillColors(mask, *completeAreas, cellSize, glint::Color32(255, 255, 255, COMPLETE));
        completeMaskTex->SetPixels32(mask);
    }
    completeMaskTex->Apply(false);
    highlightMaskTex->Apply(false);

    // A small tutorial starts in the area whose cover is already open. A larger one starts in (1,
    // 1), the same area whose first pair Merge brings forward.
    if (isTutorial)
        currentArea = smallTutorial ? Point{0, 0} : Point{1, 1};

    if (solution) {
        resolution = std::move(*solution);
        // A given solution is treated as one area at (0, 0), whatever the grid size. The pairs are
        // copied, not moved, because resolution.paths is read again below for the number colours.
        pathsDict[{0, 0}] = resolution.paths;
    } else {
        DrawPuzzleGenerator::ResetId();
        if (grid.x < 2) {
            // One column: the whole picture in one call, seeded from the clock. Merged like an
            // area so the grids cover the picture even when the column has several rows.
            auto area = DrawPuzzleGenerator::GenerateBoard(srcColors, cellSize, maxLen, std::nullopt, 1.0f, 0);
            resolution = Setup::EmptyResolution(w, h);
            auto pairs = Setup::Merge(resolution, {std::move(area), {0, 0}}, cellSize, isTutorial);
            pathsDict[{0, 0}] = std::move(pairs);
        } else {
            resolution = Setup::EmptyResolution(w, h);
            // When skipped, both grids stay zero: there are no pairs, and cells outside the
            // complete areas end up white with state BG.
            if (!skipFindResolution) {
                glint::Engine* engine = glint::Engine::Current();
                if (!engine)
                    throw std::logic_error("draw puzzle board set up without an engine");
                // The workers hold their own copies, so a board dropped mid-way leaves them whole.
                auto pixels = std::make_shared<const std::vector<glint::Color32>>(srcColors);
                auto complete =
                    std::make_shared<const std::vector<Point>>(completeAreas ? *completeAreas : std::vector<Point>{});
                Setup::Areas job{*pixels, w, grid, cellSize, maxLen, seed, completeAreas ? complete.get() : nullptr};
                // job holds just a span and a raw pointer into the two copies. GenerateParallel
                // takes a single owner, so both are bundled into one pair that the worker task
                // keeps alive.
                auto owner = std::make_shared<std::pair<decltype(pixels), decltype(complete)>>(pixels, complete);
                auto generation = Setup::GenerateParallel(engine->workers(), job, owner);
                auto results = co_await generation;
                // Entries come in the order the areas finished, so the order of singles and paths
                // in resolution can differ between runs. pathsDict is sorted by area, which keeps
                // the reveal pass below independent of that order.
                for (const auto& entry : results) {
                    auto pairs = Setup::Merge(resolution, entry, cellSize, isTutorial);
                    // An area without pairs gets no entry, but its singles and grid values have
                    // already been merged.
                    if (!pairs.empty())
                        pathsDict[entry.area] = std::move(pairs);
                }
            }
        }
    }

    // Endpoints keep their colour, other cells start white; singles are closed in their colour.
    std::vector<uint8_t> state(size_t(w) * h, uint8_t(Connect::BG));
    const glint::Color32 white(255, 255, 255, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(x) + size_t(y) * w;
            // A non-zero entry in unsolved marks an endpoint. ZERO is provisional here: the pass
            // over pathsDict closes the endpoints that are not revealed yet.
            if (At(resolution.unsolved, x, y) == 0)
                colours[i] = white;
            else
                state[i] = uint8_t(Connect::ZERO);
        }
    // Has to follow the loop above, which whitens a single wherever unsolved holds 0. The bounds
    // test skips singles of a given solution that lie outside the picture.
    for (Point s : resolution.singles) {
        if (s.x < 0 || s.y < 0 || s.x >= w || s.y >= h)
            continue;
        size_t i = size_t(s.x) + size_t(s.y) * w;
        state[i] = uint8_t(Connect::ZERO_CLOSE);
        colours[i] = srcColors[i];
    }
    // Must come after the whitening: areas skipped by the generator have zeros in unsolved and
    // would otherwise stay blank instead of showing the finished picture.
    if (completeAreas)
        FillSrcColors(colours, *completeAreas, cellSize);
    colorTex->SetPixels32(colours);

    std::vector<uint8_t> numIdx(size_t(w) * h, NO_NUM), numColour(size_t(w) * h, 255);
    auto index = [w](int x, int y) { return size_t(x) + size_t(y) * w; };
    auto inside = [w, h](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    for (const auto& p : resolution.paths) {
        if (!inside(p.x1, p.y1) || !inside(p.x2, p.y2))
            continue;
        // The first endpoint decides for both ends, so a pair's two numbers match. A luminance of
        // 0.7 gives black numbers (0), while exactly 0.6 keeps the default white (255).
        if (Utils::GetColorLuminance(srcColors[index(p.x1, p.y1)].ToColor()) > NUMBER_BLACK_LUMINANCE) {
            numColour[index(p.x1, p.y1)] = 0;
            numColour[index(p.x2, p.y2)] = 0;
        }
    }

    for (const auto& [area, pairs] : pathsDict) {
        int n = int(pairs.size());
        // The clamp keeps the split inside the list. With n = 5 and a = 3, pairs 0 to 2 show their
        // numbers and pairs 3 and 4 add four cells to pendingPoints, so the order of pairs is the
        // order of reveal.
        int a = std::clamp(BaseActiveCount(n), 0, n);
        for (int j = 0; j < n; ++j) {
            const auto& p = pairs[j];
            if (!inside(p.x1, p.y1) || !inside(p.x2, p.y2))
                continue;
            if (j < a) {
                // A pair of length 4 is stored as 3. Length 16 would be stored as 15, which is
                // NO_NUM, so lengths have to stay at 15 or below to be shown.
                numIdx[index(p.x1, p.y1)] = uint8_t(p.len - 1);
                numIdx[index(p.x2, p.y2)] = uint8_t(p.len - 1);
            } else {
                pendingPoints.push_back({p.x1, p.y1});
                pendingPoints.push_back({p.x2, p.y2});
                // Replaces the provisional ZERO. The cell keeps its colour, and numIdx stays
                // NO_NUM there.
                state[index(p.x1, p.y1)] = uint8_t(Connect::ZERO_CLOSE);
                state[index(p.x2, p.y2)] = uint8_t(Connect::ZERO_CLOSE);
            }
        }
    }

    // Uploaded only now because the pass above still changes the numbers and the states. colorTex
    // already has its pixels from SetPixels32 and just needs Apply.
    Upload(*numIdxTex, numIdx);
    Upload(*numColorTex, numColour);
    colorTex->Apply(false);
    Upload(*stateTex, state);

    if (material) {
        material->SetVector(GridSizeId(), glint::Vector4(float(grid.x), float(grid.y), 0.f, 0.f));
        material->SetTexture(StateTexId(), stateTex);
        material->SetTexture(ColorTexId(), colorTex);
        material->SetTexture(NumIdxTexId(), numIdxTex);
        material->SetTexture(NumColorTexId(), numColorTex);
        material->SetTexture(CoverMaskId(), coverMaskTex);
        material->SetTexture(NumAnimateTexId(), numAnimateTex);
        material->SetTexture(CompleteMaskId(), completeMaskTex);
        material->SetTexture(HighlightMaskId(), highlightMaskTex);
    }
    textures = {stateTex,     colorTex,      numIdxTex,       numColorTex,
                coverMaskTex, numAnimateTex, completeMaskTex, highlightMaskTex};

    if (material && Game::instance && Game::instance->boardRenderer) {
        glint::MeshRenderer* mesh = Game::instance->boardRenderer;
        // The mesh shares the material the board holds, so properties set later through that field
        // also reach the mesh.
        mesh->SetSharedMaterial(material);
        // A diamond board left its mesh switched off (Dispose) or stretched to its picture's
        // height (Init); this board's material maps the whole square plane.
        mesh->gameObject()->SetActive(true);
        mesh->transform().localScale = glint::Vector3(1.f, 1.f, 1.f);
        if (glint::Transform* t = Game::instance->boardTransform())
            t->gameObject()->SetActive(true);
    }
    // The only value returned; failures leave as exceptions, including one from a worker that is
    // rethrown at the co_await.
    co_return true;
}

}  // namespace glintwork
