#pragma once
// A second diamond layer that keeps no object per diamond: every frame it draws the placed cells
// in view with one instanced draw of the diamond mesh, at the board's current transform. Its own
// state texture (one alpha per cell) carries each diamond's fade-in, a colour texture the
// diamond's colour; the shader grows the diamond with the fade. The cut into areas, the scales,
// the zoom and the share capture are DiamondLayerCore's, as for DiamondObject; the replay order
// is the same.
//
//   DiamondPrimitive layer(game, board, DiamondPrimitive::InstancingMaterial(),
//                          {Gems::Normal(), Gems::Light()}, Gems::Spark(), penHolder);
//   layer.Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
//   layer.Plant(dx, dy, false);
//   layer.Render();                            // every frame: fades, then the one draw

#include "modes/diamond/DiamondLayerCore.h"

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace glint {
class Material;
class Mesh;
class Texture2D;
}  // namespace glint

namespace glintwork {

namespace PrimitiveRules {
// A placement's fade: its state alpha rises along a back-out curve over this long.
constexpr float FADE_SECONDS = 0.3f;
// The fade of each diamond of the timed replay.
constexpr float REPLAY_FADE_SECONDS = 0.6f;
// Seconds a share video may last at most: the longest timed replay (12 s), its tail and a
// margin, whatever the frame rate.
constexpr float MAX_RECORD_SECONDS = 15.f;
// The back-out curve overshoots 1; the alpha is the curve over this, the shader's scale the
// alpha times it, so a placed cell's alpha is 8/9 and its diamond full size.
constexpr float OVERSHOT_SCALE = 1.125f;
constexpr float PLACED_ALPHA = 1.f / OVERSHOT_SCALE;
// Sparkles kept in the container once it holds more than SPARK_LIMIT objects.
constexpr int SPARK_LIMIT = 100;
constexpr int SPARK_KEEP = 80;

// The state alpha elapsed seconds into a fade of the given length.
float FadeAlpha(float elapsed, float seconds);
// How long the timed replay spreads its diamonds over.
float ReplaySeconds(int w, bool finished);
// When (seconds after the start) order position m begins its fade.
float ReplayStart(int m, int total, float seconds);

// Inclusive ranges of diamond coordinates; empty when x0 > x1.
struct CellRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const CellRange&) const = default;
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool Contains(int dx, int dy) const { return dx >= x0 && dx <= x1 && dy >= y0 && dy <= y1; }
};
// The cells under board-local points (the screen corners cast onto the board), one cell of
// margin for diamonds reaching past their cell, clipped to the picture.
CellRange CellsUnder(std::span<const glint::Vector3> boardPoints, int w, int h);
// Which of count container objects go: none up to SPARK_LIMIT, else all but SPARK_KEEP, picked at
// random; ascending.
std::vector<int> SparksToDestroy(int count, std::mt19937& random);
}  // namespace PrimitiveRules

class DiamondPrimitive : public DiamondLayerCore {
public:
    // material draws the diamond mesh instanced with the properties below;
    // InstancingMaterial() is the house one.
    DiamondPrimitive(IDiamondGame* game, IDiamondBoard* diamondBoard, std::shared_ptr<glint::Material> material,
                     std::array<DiamondTemplate, 2> diamondTemplates, SparkTemplate sparkTemplate,
                     glint::Transform* penTransform);
    ~DiamondPrimitive() override;

    // The instanced diamond shader (its own vertex stage, the placed diamonds' look); null
    // (logged) when the shader files are missing.
    static std::shared_ptr<glint::Material> InstancingMaterial();

    void Render() override;
    // Diamonds of this layer are not taken away one by one.
    void UnPlant(int x, int y) override;
    // Timed: the diamonds start their fades spread over ReplaySeconds, in the replay order.
    void AnimateFill(bool preferManualSteps, std::function<void()> doneAction) override;
    void CancelAnimate() override;
    void PrepareShare() override;
    void ClearErrorArea(glint::Rect area) override;

    // Shader property ids: the board's local-to-world matrix, the board's initial scale (set for
    // materials that want it; the house shader does not), the two textures below, (w, h, 0, 0),
    // meshScale() and OVERSHOT_SCALE. The positions buffer is the draw's instance stream
    // ("PositionsBuffer" in the shader), not a material property.
    static const int MATRIX, INIT_SCALE, STATE_TEXTURE, BOUND, TEXTURE, SCALE, OVERSHOT_SCALE;

    // State the tests and measurements read.
    // Alpha per cell in pixel coordinates: 0 empty, PLACED_ALPHA placed, between: fading in.
    const std::shared_ptr<glint::Texture2D>& stateTexture() const { return stateTexture_; }
    // The diamond colour per cell (pixel coordinates); alpha 255 marks a wrong diamond.
    const std::shared_ptr<glint::Texture2D>& colourTexture() const { return colourTexture_; }
    // The cells the last Render found in view, and the instance positions it drew (diamond
    // coordinates in each matrix's translation), in the order of the positions buffer.
    PrimitiveRules::CellRange visibleRange() const { return visible_; }
    const std::vector<glint::Matrix4x4>& positionsBuffer() const { return positionsBuffer_; }
    // The mesh's scale in board-local units: 0.99 of a cell's width over the mesh's x extent.
    float meshScale() const { return meshScale_; }
    // Diamonds still fading in.
    int fadingCount() const { return static_cast<int>(fades.size()); }

private:
    struct Fade {
        int px, py;
        double start;
        float seconds;
    };
    struct Replay;
    glint::Vector3 ShowDiamond(const Placement& p) override;
    void PreparePicture() override;
    void FinishInit() override;
    void DisposeLayer() override;
    // The capture camera renders after the frame's queued draws are gone.
    void BeforeCaptureRender() override;
    void AfterCaptureRender() override;
    // The replay runs on seconds, so the recording's limit does too.
    bool RecordOutlasted(int frames, double seconds) const override;
    void SetCellAlpha(int px, int py, float alpha);
    void AddSparkle(glint::Vector3 local);
    void AdvanceReplay(double now);
    void AdvanceFades(double now);
    PrimitiveRules::CellRange ComputeVisible() const;
    // The one instanced draw of positionsBuffer_, queued for this frame's cameras.
    void QueueDraw();

    std::shared_ptr<glint::Material> material;
    std::shared_ptr<glint::Mesh> diaMesh;
    float meshScale_ = 1.f;
    std::shared_ptr<glint::Texture2D> stateTexture_;
    std::shared_ptr<glint::Texture2D> colourTexture_;
    std::vector<Fade> fades;
    PrimitiveRules::CellRange visible_;
    std::vector<glint::Matrix4x4> positionsBuffer_;
    std::unique_ptr<Replay> replay;
    std::mt19937 random{std::random_device{}()};
    // The capture's own draw is the only one queued: it goes once rendered, so the next frame
    // does not draw it twice.
    bool captureDrawAlone = false;
};

}  // namespace glintwork
