#pragma once
// The shader board: one flat mesh whose material draws the picture as a canvas of numbered
// cells (assets/shaders/diamond_board), and in fill-anywhere mode the transparent error plane
// above it (assets/shaders/diamond_error_plane). The program talks to the shaders only through
// the named properties below and a handful of textures.
//
//   auto* mr = DiamondBoard::CreateBoardMesh(boardParent);   // the board mesh and its "ErrorPlane"
//   DiamondBoard board(mr);
//   board.Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, highlight, tint, 1, false);

#include "modes/diamond/IDiamondBoard.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"

#include <optional>

namespace glint {
class Mesh;
}

namespace glintwork {

class DiamondBoard : public IDiamondBoard {
public:
    static inline const int HighlightFade = glint::PropertyToID("HighlightFade");
    static inline const int ShowBg = glint::PropertyToID("ShowBg");
    static inline const int ShowPeel = glint::PropertyToID("ShowPeel");
    static inline const int HasPlaneTex = glint::PropertyToID("HasPlaneTex");
    static inline const int CoverTintFactor = glint::PropertyToID("CoverTintFactor");
    static inline const int HighlightAllPeels = glint::PropertyToID("HighlightAllPeels");
    static inline const int MainTex = glint::PropertyToID("MainTex");
    static inline const int IndexTex = glint::PropertyToID("IndexTex");
    static inline const int StateTex = glint::PropertyToID("StateTex");
    static inline const int HighlightMaskTex = glint::PropertyToID("HighlightMaskTex");
    static inline const int CoverTintMask = glint::PropertyToID("CoverTintMask");
    static inline const int ShowNumber = glint::PropertyToID("ShowNumber");
    static inline const int GridTex = glint::PropertyToID("gridTex");
    static inline const int GridTex2 = glint::PropertyToID("gridTex2");
    static inline const int PeelArea = glint::PropertyToID("PeelArea");
    static inline const int Gray = glint::PropertyToID("Gray");
    static inline const int HighlightIndex = glint::PropertyToID("HightlightIndex");
    static inline const int CoverErrorMask = glint::PropertyToID("CoverErrorMask");
    static inline const int CellSize = glint::PropertyToID("CellSize");
    // Our own: the digit atlas the numbers are drawn from.
    static inline const int DigitTex = glint::PropertyToID("DigitTex");

    // Writes the construction values into the renderer's material.
    explicit DiamondBoard(glint::MeshRenderer* renderer);

    void Init(std::shared_ptr<glint::Material> boardMaterial, std::shared_ptr<glint::Texture2D> mainTexture,
              std::shared_ptr<glint::Texture2D> indexTexture, std::shared_ptr<glint::Texture2D> stateTexture,
              std::shared_ptr<glint::Texture2D> highlightMaskTexture, std::shared_ptr<glint::Texture2D> coverTintMask,
              int showNumber, bool canFillAnywhere) override;
    void UpdateGridTextures(const std::vector<std::shared_ptr<glint::Texture2D>>& textures) override;
    void SetPeelArea(glint::Vector4 area) override;
    void SetCoverTintFactor(float f) override;
    void SetGray(bool gray) override;
    void SetShowBg(bool show) override;
    void SetHighlightIndex(int index) override;
    void SetHighlightAllPeels(bool b) override;
    void SetHighlightFade(float f) override;
    void SetShowNumber(bool show) override;
    glint::Vector3 TransformPoint(glint::Vector3 position) const override;
    void PrepareShare() override;
    void UpdateCoverTintMask(const std::vector<glint::Rect>& dirtyRects) override;
    void UpdateCoverErrorMask(const std::vector<glint::Rect>& dirtyRects) override;
    void ClearCoverErrorMask(glint::Rect area) override;
    void SetState(int x, int y, glint::Color color, glint::Color overwriteColor) override;
    void ApplyChange() override;
    void ClearState() override;
    float GetState(int x, int y) const override;
    glint::MeshRenderer* GetRenderer() const override;
    void Dispose() override;
    void ActiveErrorPlane(bool active) override;
    void SetCellSize(glint::Vector2 cellSize) override;

    // The renderer's material (nothing in the game reads it; tests do).
    glint::Material* material() const;
    // What the board made for fill-anywhere mode; null outside it.
    const std::shared_ptr<glint::Texture2D>& errorMask() const { return coverErrorMaskTexture; }
    const std::shared_ptr<glint::Texture2D>& pictureCopy() const { return mainTexture2; }
    glint::GameObject* errorPlaneObject() const { return errorPlane.Get(); }

    // The scene assets the controller's board is made of: a 10 x 10 plane in the x-z plane with
    // the picture's pixel (0, 0) towards +x +z, as the diamond layer's board space has it, under
    // parent (the board transform), with the board material and a hidden "ErrorPlane" child
    // carrying the error plane's material.
    static glint::MeshRenderer* CreateBoardMesh(glint::GameObject* parent);
    static std::shared_ptr<glint::Mesh> BoardPlaneMesh();
    // A fresh board material (assets/shaders/diamond_board); null (logged) without the shader.
    static std::shared_ptr<glint::Material> LoadBoardMaterial();

private:
    // Every texel of mask inside one of the rectangles set to value, then uploaded.
    static void FillRects(glint::Texture2D& mask, const std::vector<glint::Rect>& rects, uint8_t value);

    glint::Ref<glint::MeshRenderer> _renderer;
    glint::Ref<glint::GameObject> boardTransformObject;  // the owner of boardTransform
    glint::Transform* boardTransform = nullptr;
    std::shared_ptr<glint::Texture2D> stateTexture;
    std::shared_ptr<glint::Texture2D> coverTintMaskTexture;
    std::shared_ptr<glint::Texture2D> coverErrorMaskTexture;
    std::shared_ptr<glint::Texture2D> mainTexture2;
    std::shared_ptr<glint::Material> errorPlaneMat;
    glint::Ref<glint::GameObject> errorPlane;
};

// A saved error-state texel: alpha a >= 1 marks a wrong diamond of palette entry a - 1. An entry
// past the palette (a file from another picture, or damaged) counts as no error and is logged,
// rather than read out of the palette.
std::optional<glint::Color> DecodeErrorTexel(uint8_t alpha, const std::vector<glint::Color>& palette);

}  // namespace glintwork
