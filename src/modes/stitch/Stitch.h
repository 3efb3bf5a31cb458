#pragma once
// The cross-stitch board: one component on a scene object of the game page that shows a picture
// as a grid of lettered cells and keeps which cells are filled. Its rules live in StitchBoard;
// this component mirrors them into three Alpha8 textures (colour index, fill state, animation
// mask) and the board material's properties, and maps world and screen points to cells.
//
//   Stitch* stitch = BuildStitchBoard(parent);           // object, sprite renderer, collider, material
//   stitch->Init(picture, preview, false, state, controller, controller);
//   stitch->SetHighlightColor(stitch->GetColorList()[0]);
//   stitch->Tap(worldPoint);                              // a fill, or a bomb when armed
//   pic->IndexBytes = stitch->GetStateBytes();
//   stitch->Dispose();                                    // leaving the picture
//
// The board object stands at the world origin without rotation or scale; its sprite is the
// picture texture at 100 pixels per world unit, centred, so one cell is 0.01 world units.
#include "modes/stitch/StitchBoard.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class BoxCollider2D;
class Camera;
class Material;
class RectTransform;
class SpriteRenderer;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Stitch : public glint::Component, private StitchBoard::Sink {
public:
    class OnProgressChangeListener {
    public:
        virtual ~OnProgressChangeListener() = default;
        // currentProgress: the highlighted colour's; batchChange: after a bomb.
        virtual void OnProgressChange(float currentProgress, float totalProgress, bool batchChange) = 0;
    };
    class OnBusyChangeListener {
    public:
        virtual ~OnBusyChangeListener() = default;
        virtual void OnBusyChange(bool b) = 0;
    };

    static constexpr int BASE_INDEX = StitchBoard::BASE_INDEX;
    static constexpr float DEFAULT_DURATION = StitchBoard::DEFAULT_DURATION;
    static constexpr float PIXELS_PER_UNIT = 100.f;

    // Material property names, as the board shader spells them.
    static constexpr const char* INDEX_TEX = "IndexTex";
    static constexpr const char* STATE_TEX = "StateTex";
    static constexpr const char* PREVIEW_TEXTURE = "PreviewTexture";
    static constexpr const char* ANIMATE_MASK = "AnimateMask";
    static constexpr const char* HIGHLIGHT_INDEX = "HightlightIndex";
    static constexpr const char* ANIMATE_PROGRESS = "AnimateProgress";
    static constexpr const char* PREVIEW_ALPHA = "PreviewAlpha";
    static constexpr const char* GLYPH_TEX = "GlyphTex";

    // ---- fields ------------------------------------------------------------------------------
    // Taken from the same object when not set.
    glint::SpriteRenderer* spriteRenderer = nullptr;
    glint::BoxCollider2D* boxCollider2D = nullptr;
    std::shared_ptr<glint::Texture2D> stateTexture;
    std::shared_ptr<glint::Texture2D> indexTexture;
    std::shared_ptr<glint::Texture2D> animateMaskTexture;
    // r = g = b = 0, a = index + BASE_INDEX; cell (x, y) at x + y * width.
    std::vector<glint::Color32> indexColors;
    int width = 0, height = 0;
    glint::Vector2 halfWorldSize{0.f, 0.f};
    OnProgressChangeListener* progressChangeListener = nullptr;
    OnBusyChangeListener* busyChangeListener = nullptr;
    // The picture's colours in first-seen order (x outer, y inner), and their cell counts.
    std::vector<glint::Color> colorList;
    std::map<uint32_t, int> counts;  // key: Packed(colour)
    // The material the sprite renderer draws with (made by BuildStitchBoard).
    std::shared_ptr<glint::Material> material;

    // ---- operations --------------------------------------------------------------------------
    // Sets the board up for one picture; the state texture (Alpha8, picture size) passes to the
    // board. Throws std::invalid_argument for more than 246 colours or a state texture of
    // another size, before anything changed.
    void Init(std::shared_ptr<glint::Texture2D> mainTexture, std::shared_ptr<glint::Texture2D> previewTexture,
              bool isComplete, std::shared_ptr<glint::Texture2D> stateTexture, OnProgressChangeListener* listener,
              OnBusyChangeListener* listener2);
    // False while busy; else Fill at the cell under worldPos.
    bool Tap(glint::Vector2 worldPos);
    glint::Vector2Int WorldToGridPosition(glint::Vector2 worldPos) const;
    bool Fill(int x, int y);
    void UseBomb();
    void CancelBomb();
    bool IsUsingBomb() const { return board_.IsUsingBomb(); }
    bool IsBusy() const { return board_.IsBusy(); }
    void SetBusy(bool b);
    bool IsFilled(int x, int y) const { return board_.IsFilled(x, y); }
    void SetHighlightColor(glint::Color color);
    // The colour at highlightIndex; transparent black when none.
    glint::Color GetHighlightColor() const;
    int highlightIndex() const { return board_.highlightIndex(); }
    float GetProgress(glint::Color color) const;
    float GetProgress(int idx) const { return board_.GetProgress(idx); }
    std::string GetLabel(glint::Color color) const;
    void SetPreviewAlpha(float alpha);
    // colorList itself.
    std::vector<glint::Color>& GetColorList() { return colorList; }
    const std::vector<glint::Color>& GetColorList() const { return colorList; }
    // The world point lies on the board (its collider's rectangle).
    bool HitTest(glint::Vector2 worldPos) const;
    // Screen point of grid coordinate (x, y); (x + 0.5, y + 0.5) is the centre of cell (x, y).
    glint::Vector2 GetScreenPosition(float x, float y) const;
    glint::Vector2 GetScreenPosition(glint::Camera* cam, float x, float y) const;
    // The unfinished colours with an unfilled cell on screen above uiOverlay's top edge.
    std::vector<glint::Color> GetVisibleColors(glint::Camera* cam, glint::RectTransform* uiOverlay) const;
    // PNG of the state while incomplete, {1} once complete.
    std::vector<uint8_t> GetStateBytes() const { return board_.GetStateBytes(); }
    void Dispose();
    void StartAnimate() { board_.StartAnimate(); }
    float progress() const { return board_.totalProgress(); }
    bool isComplete() const { return board_.isComplete(); }

    // The rules, for reading (tests, the tutorial).
    const StitchBoard& board() const { return board_; }
    static uint32_t Packed(glint::Color c);

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnStateChanged() override;
    void OnMaskChanged() override;
    void OnVibrate() override;
    void OnAnimateProgress(float value) override;
    void OnBusyChange(bool busy) override;
    void OnProgressChange(float currentProgress, float totalProgress, bool batchChange) override;
    void TakeParts();
    glint::Material* Mat() const;

    StitchBoard board_;
};

// A fresh board material (assets/shaders/stitch_board) with the glyph atlas; null (logged)
// without the shader.
std::shared_ptr<glint::Material> LoadStitchBoardMaterial();

// The inactive board object "Stitch" under parent (at the world origin): a sprite renderer with
// the board material, a 2D box collider and the Stitch component.
Stitch* BuildStitchBoard(glint::GameObject* parent);

}  // namespace glintwork
