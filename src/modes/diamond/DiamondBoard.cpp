/*
 * Feeds the board's shader with textures and named properties and keeps the per-cell state the
 * game writes while a picture is played. Init binds the textures to the material, places the mesh
 * and, in fill-anywhere mode, makes a private copy of the picture and an error mask. Cell edits go
 * through SetState into CPU-side pixels and show after ApplyChange uploads them, while the mask
 * updates upload by themselves. Dispose hides the board, puts some properties back to their
 * opening values and destroys the textures Init made, so the board can be given another picture by
 * a new Init.
 */
#include "modes/diamond/DiamondBoard.h"

#include "modes/diamond/DiamondBoardDigits.h"

#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

using glint::Color;
using glint::Color32;
using glint::Rect;
using glint::Texture2D;
using glint::Vector3;

namespace glintwork {

namespace {

constexpr Color32 CLEAR{0, 0, 0, 0};
constexpr Color32 WHITE{255, 255, 255, 255};

Color32 Whole(const Color& c) {
    return Color32::From(c);
}

}  // namespace

// The raw boardTransform pointer is stored together with a Ref to the object that owns it. Code
// that uses the transform tests the Ref first, because the pointer alone cannot tell that the
// object is gone. A renderer without a parent leaves both empty.
DiamondBoard::DiamondBoard(glint::MeshRenderer* renderer) : _renderer(renderer) {
    if (renderer) {
        if (glint::Transform* parent = renderer->transform().parent()) {
            boardTransform = parent;
            boardTransformObject = parent->gameObject();
        }
    }
    if (auto* m = material()) {
        m->SetFloat(ShowPeel, 0.f);
        m->SetFloat(HasPlaneTex, 0.f);
        m->SetFloat(CoverTintFactor, 1.f);
        m->SetInt(HighlightAllPeels, 1);
    } else {
        glint::Log::Warning("DiamondBoard: the board renderer has no material");
    }
}

// Looked up afresh on each call, since Init may swap the material and the renderer may be
// destroyed. The result is null in that case, and the setters then do nothing.
glint::Material* DiamondBoard::material() const {
    auto* r = _renderer.Get();
    return r ? r->material().get() : nullptr;
}

// Needs a live renderer and a picture; without either it logs and returns before changing
// anything. A null boardMaterial keeps the material the renderer already has. The material must be
// in place before the textures are bound below, as material() reads it from the renderer.
void DiamondBoard::Init(std::shared_ptr<glint::Material> boardMaterial, std::shared_ptr<Texture2D> mainTexture,
                        std::shared_ptr<Texture2D> indexTexture, std::shared_ptr<Texture2D> stateTexture_,
                        std::shared_ptr<Texture2D> highlightMaskTexture, std::shared_ptr<Texture2D> coverTintMask,
                        int showNumber, bool canFillAnywhere) {
    auto* renderer = _renderer.Get();
    if (!renderer || !mainTexture) {
        glint::Log::Error("DiamondBoard.Init: no board renderer or no picture");
        return;
    }
    if (boardMaterial)
        renderer->SetSharedMaterial(std::move(boardMaterial));
    // Shared with the material bound below: SetState edits this same texture, so no rebinding is
    // needed after a change.
    stateTexture = std::move(stateTexture_);
    // Copied rather than moved, because the parameter is still needed when the material gets its
    // textures further down.
    coverTintMaskTexture = coverTintMask;
    const int w = mainTexture->width(), h = mainTexture->height();

    if (canFillAnywhere) {
        // A second Init without Dispose must not leak the previous picture's copy and mask.
        if (mainTexture2)
            mainTexture2->Destroy();
        if (coverErrorMaskTexture)
            coverErrorMaskTexture->Destroy();
        // SetState paints overwrite colours into this copy, so the caller's picture keeps its own
        // pixels.
        mainTexture2 = Texture2D::Create(w, h, mainTexture->format(), false);
        mainTexture2->name = mainTexture->name + " (board copy)";
        if (!mainTexture2->LoadRawTextureData(mainTexture->GetRawTextureData()))
            glint::Log::Error("DiamondBoard.Init: the picture's pixels cannot be copied");
        mainTexture2->Apply(false);

        glint::GameObject* plane = renderer->gameObject()->Find("ErrorPlane");
        if (plane) {
            // The lift follows the cell size. For a picture 50 cells wide, s = 0.2 * 4.64 * 1.12,
            // about 1.039, and the plane sits about 0.091 above the board.
            const float s = (10.f / float(w)) * 4.64f * 1.12f;  // the diamonds' scale
            plane->transform().localPosition = Vector3(0.f, 0.0878f * s, 0.f);
            errorPlane = plane;
            auto* planeRenderer = plane->GetComponent<glint::MeshRenderer>();
            errorPlaneMat = planeRenderer ? planeRenderer->material() : nullptr;
        } else {
            glint::Log::Warning("DiamondBoard.Init: the board has no \"ErrorPlane\"; wrong areas are not shown");
        }

        coverErrorMaskTexture = Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        coverErrorMaskTexture->name = "CoverErrorMask";
        // One texel stands for one cell, so filtering between texels would bleed an error mark
        // into its neighbours.
        coverErrorMaskTexture->SetFilterMode(glint::FilterMode::Point);
        coverErrorMaskTexture->SetWrapMode(glint::TextureWrapMode::Clamp);
        coverErrorMaskTexture->Fill(CLEAR);
        coverErrorMaskTexture->Apply(false);
        if (errorPlaneMat)
            errorPlaneMat->SetTexture(CoverErrorMask, coverErrorMaskTexture);
    }

    // The copy has to be the bound texture when it exists, otherwise colours written by SetState
    // would not appear on the board.
    std::shared_ptr<Texture2D> shown = mainTexture2 ? mainTexture2 : mainTexture;
    shown->SetWrapMode(glint::TextureWrapMode::Clamp);
    shown->SetFilterMode(glint::FilterMode::Point);

    if (auto* m = material()) {
        m->SetTexture(MainTex, shown);
        m->SetTexture(IndexTex, std::move(indexTexture));
        m->SetTexture(StateTex, stateTexture);
        m->SetTexture(HighlightMaskTex, std::move(highlightMaskTexture));
        m->SetTexture(CoverTintMask, std::move(coverTintMask));
        m->SetInt(ShowNumber, showNumber);
        m->SetTexture(DigitTex, BoardDigits::Atlas());
    }

    if (auto* bt = boardTransformObject.Get()) {
        bt->transform().SetPosition(Vector3(0.f));
        bt->transform().SetEulerAngles(Vector3(0.f));
        bt->SetActive(true);
    }
    glint::Transform& mesh = renderer->transform();
    mesh.localPosition = Vector3(0.f, 0.012f, 0.f);
    // The plane is square, so its z side is stretched by h / w to keep the cells square: a 40 x 60
    // picture gets 1.5.
    mesh.localScale = Vector3(1.f, 1.f, float(h) / float(w));
    renderer->gameObject()->SetActive(true);
    renderer->SetEnabled(true);
}

// The order matters: entry 0 is the column texture and entry 1 the band texture. Fewer than two
// entries leave the current grid as it is.
void DiamondBoard::UpdateGridTextures(const std::vector<std::shared_ptr<Texture2D>>& textures) {
    auto* m = material();
    if (!m || textures.size() < 2) {
        glint::Log::Warning("DiamondBoard.UpdateGridTextures: needs a column and a band texture");
        return;
    }
    m->SetTexture(GridTex, textures[0]);
    m->SetTexture(GridTex2, textures[1]);
}

void DiamondBoard::SetPeelArea(glint::Vector4 area) {
    if (auto* m = material())
        m->SetVector(PeelArea, area);
}

void DiamondBoard::SetCoverTintFactor(float f) {
    if (auto* m = material())
        m->SetFloat(CoverTintFactor, f);
}

void DiamondBoard::SetGray(bool gray) {
    if (auto* m = material())
        m->SetFloat(Gray, gray ? 1.f : 0.f);
}

void DiamondBoard::SetShowBg(bool show) {
    if (auto* m = material())
        m->SetFloat(ShowBg, show ? 1.f : 0.f);
}

void DiamondBoard::SetHighlightIndex(int index) {
    if (auto* m = material())
        m->SetFloat(HighlightIndex, float(index));
}

void DiamondBoard::SetHighlightAllPeels(bool b) {
    if (auto* m = material())
        m->SetInt(HighlightAllPeels, b ? 1 : 0);
}

void DiamondBoard::SetHighlightFade(float f) {
    if (auto* m = material())
        m->SetFloat(HighlightFade, f);
}

void DiamondBoard::SetShowNumber(bool show) {
    if (auto* m = material())
        m->SetInt(ShowNumber, show ? 1 : 0);
}

// Board-local to world space. Once the board object is gone the position comes back unchanged, and
// the raw transform pointer is not touched.
Vector3 DiamondBoard::TransformPoint(Vector3 position) const {
    return boardTransformObject ? boardTransform->TransformPoint(position) : position;
}

// Marks all cells as filled by overwriting the state texture, so the earlier states are lost
// unless the caller writes them again.
void DiamondBoard::PrepareShare() {
    if (!stateTexture)
        return;
    stateTexture->Fill(WHITE);
    stateTexture->Apply(false);
}

void DiamondBoard::FillRects(Texture2D& mask, const std::vector<Rect>& rects, uint8_t value) {
    // A full scan tested against every rectangle: callers pass one rectangle per newly touched
    // area, or the handful of dirty areas once when a picture opens.
    const int w = mask.width(), h = mask.height();
    const Color32 c{value, value, value, value};
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            const float fi = float(i), fj = float(j);
            // Rectangles are half open: x = 2 with width 3 covers columns 2, 3 and 4, so adjacent
            // areas do not share a cell. The break stops at the first match, as overlapping
            // rectangles would write the same value again.
            for (const Rect& r : rects)
                if (r.x <= fi && fi < r.x + r.width && r.y <= fj && fj < r.y + r.height) {
                    mask.SetPixel32(i, j, c);
                    break;
                }
        }
    mask.Apply(false);
}

// Zeroes the tint mask inside the rectangles. An empty list returns early and saves the scan and
// the upload.
void DiamondBoard::UpdateCoverTintMask(const std::vector<Rect>& dirtyRects) {
    if (dirtyRects.empty() || !coverTintMaskTexture)
        return;
    FillRects(*coverTintMaskTexture, dirtyRects, 0);
}

// The opposite value to the tint mask: 255 marks an area as wrong, and ClearCoverErrorMask takes
// it back to 0. Without fill-anywhere mode there is no mask and the call does nothing.
void DiamondBoard::UpdateCoverErrorMask(const std::vector<Rect>& dirtyRects) {
    if (dirtyRects.empty() || !coverErrorMaskTexture)
        return;
    FillRects(*coverErrorMaskTexture, dirtyRects, 255);
}

void DiamondBoard::ClearCoverErrorMask(Rect area) {
    if (!coverErrorMaskTexture)
        return;
    auto& mask = *coverErrorMaskTexture;
    const int x0 = int(std::floor(area.x)), y0 = int(std::floor(area.y));
    // Position and size are floored separately, so x = 2.5 with width 3.5 clears columns 2 to 4.
    const int x1 = x0 + int(std::floor(area.width)), y1 = y0 + int(std::floor(area.height));
    // Clipped to the mask: texels outside it would wrap or clamp onto cells of other areas.
    for (int x = std::max(x0, 0); x < std::min(x1, mask.width()); ++x)
        for (int y = std::max(y0, 0); y < std::min(y1, mask.height()); ++y)
            mask.SetPixel32(x, y, CLEAR);
    mask.Apply(false);
}

// Changes CPU-side pixels without uploading them, so a batch of cells costs one upload; call
// ApplyChange after the last one.
void DiamondBoard::SetState(int x, int y, Color color, Color overwriteColor) {
    if (!stateTexture)
        return;
    // Outside the picture a write would wrap onto another cell.
    if (x < 0 || y < 0 || x >= stateTexture->width() || y >= stateTexture->height()) {
        glint::Log::WarningF("DiamondBoard.SetState: cell ({}, {}) is outside the board", x, y);
        return;
    }
    stateTexture->SetPixel32(x, y, Whole(color));
    // A colour with all four channels at zero means that the picture is left alone. Opaque black
    // still counts as a colour, because its alpha of 1 makes the sum 1.
    const float len2 = overwriteColor.r * overwriteColor.r + overwriteColor.g * overwriteColor.g +
                       overwriteColor.b * overwriteColor.b + overwriteColor.a * overwriteColor.a;
    if (mainTexture2 && len2 >= 1e-10f)
        mainTexture2->SetPixel(x, y, overwriteColor);
}

void DiamondBoard::ApplyChange() {
    if (stateTexture)
        stateTexture->Apply(false);
    if (mainTexture2)
        mainTexture2->Apply(false);
}

// Empties the cell states and uploads at once. Colours already written into the picture copy and
// marks in the error mask stay.
void DiamondBoard::ClearState() {
    if (!stateTexture)
        return;
    stateTexture->Fill(CLEAR);
    stateTexture->Apply(false);
}

// The state is the alpha channel, from 0 to 1. Cells outside the board, or a board without a state
// texture, read as 0, the same as an empty cell.
float DiamondBoard::GetState(int x, int y) const {
    if (!stateTexture || x < 0 || y < 0 || x >= stateTexture->width() || y >= stateTexture->height())
        return 0.f;
    return stateTexture->GetPixel(x, y).a;
}

glint::MeshRenderer* DiamondBoard::GetRenderer() const {
    return _renderer.Get();
}

// Destroys just the two textures that Init created; the state texture and the tint mask came from
// the caller and are left alone. The material is reset first so that the next picture does not
// start with this one's highlight or gray look.
void DiamondBoard::Dispose() {
    if (auto* m = material()) {
        m->SetFloat(HighlightIndex, 0.f);
        m->SetFloat(Gray, 0.f);
        m->SetFloat(CoverTintFactor, 1.f);
        m->SetInt(HighlightAllPeels, 1);
    }
    if (auto* r = _renderer.Get())
        r->gameObject()->SetActive(false);
    if (auto* bt = boardTransformObject.Get()) {
        bt->transform().SetEulerAngles(Vector3(0.f));
        bt->SetActive(false);
    }
    if (coverErrorMaskTexture) {
        coverErrorMaskTexture->Destroy();
        // Dropping the pointer turns later mask updates into no-ops and lets Dispose run twice.
        coverErrorMaskTexture.reset();
    }
    if (mainTexture2) {
        mainTexture2->Destroy();
        mainTexture2.reset();
    }
    // The material outlives the mask, so it must let go of the texture destroyed above.
    if (errorPlaneMat)
        errorPlaneMat->SetTexture(CoverErrorMask, nullptr);
}

void DiamondBoard::ActiveErrorPlane(bool active) {
    if (auto* plane = errorPlane.Get())
        plane->SetActive(active);
}

// Reaches the error plane's material, which is known after an Init in fill-anywhere mode; earlier
// calls are dropped, so set the size after Init.
void DiamondBoard::SetCellSize(glint::Vector2 cellSize) {
    if (errorPlaneMat)
        errorPlaneMat->SetVector(CellSize, glint::Vector4(cellSize.x, cellSize.y, 0.f, 0.f));
}

std::shared_ptr<glint::Mesh> DiamondBoard::BoardPlaneMesh() {
    // Pixel column px lies at x = 5 - 10 (px + 0.5) / w and row py at z = (5 - 10 (py + 0.5) / h)
    // times h/w (the mesh's z scale), so u runs towards -x and v towards -z.
    auto mesh = std::make_shared<glint::Mesh>();
    mesh->SetVertices({{5, 0, 5}, {-5, 0, 5}, {-5, 0, -5}, {5, 0, -5}});
    mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<glint::Material> DiamondBoard::LoadBoardMaterial() {
    return glint::Material::Create("diamond_board");
}

glint::MeshRenderer* DiamondBoard::CreateBoardMesh(glint::GameObject* parent) {
    auto plane = BoardPlaneMesh();
    auto* board = glint::GameObject::Create("Board", parent);
    board->AddComponent<glint::MeshFilter>()->sharedMesh = plane;
    auto* renderer = board->AddComponent<glint::MeshRenderer>();
    renderer->SetSharedMaterial(LoadBoardMaterial());

    // Init finds this child by its name, so the two strings must agree. As a child of the board it
    // also takes on the h / w stretch, which keeps its cells over the board's cells.
    auto* error = glint::GameObject::Create("ErrorPlane", board, false);
    error->AddComponent<glint::MeshFilter>()->sharedMesh = plane;
    error->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(glint::Material::Create("diamond_error_plane"));
    return renderer;
}

std::optional<Color> DecodeErrorTexel(uint8_t alpha, const std::vector<Color>& palette) {
    if (alpha == 0)
        return std::nullopt;
    // Entries are stored one higher than their palette number: with 20 colours, alpha 20 gives
    // entry 19 and alpha 21 is refused. Zero is handled before this, since subtracting 1 would
    // turn it into a huge index and log a warning for each blank texel.
    if (size_t(alpha - 1) >= palette.size()) {
        glint::Log::WarningF("error state names palette entry {} of {}; taken as no error", alpha - 1, palette.size());
        return std::nullopt;
    }
    return palette[alpha - 1];
}

}  // namespace glintwork
