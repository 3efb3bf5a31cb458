#pragma once
// The photo-import page: a photo from the gallery becomes a new picture of the catalogue
// (Category "custom", 16 to 100 cells a side, 2 to 32 colours) that opens at once.
//
// Three panels, one at a time: pick (the gallery button), crop (a frame that keeps the chosen
// aspect ratio and never leaves the photo, quarter turns), adjust (size and colour sliders over a
// quantised preview, then the import with a free import or for coins).
//
// Work files in the data folder: "custom_in.png" is what the quantiser reads; "custom_out.png"
// holds the last good quantisation (a failed one leaves it as it was); an imported picture is a
// copy of it at "custom/" + GUID + ".png". The quantiser is the device bridge's ImageQuant on the
// device branch, else the pngquant program at pngquantPath. Nothing is charged until the picture
// is stored.
//
// The scene (or ImportPage::Build) sets the references below before the page starts.

#include "core/ui/Masks.h"
#include "data/import/CropFrame.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace glintwork {

class Pic;

// The block of photo pixels a crop reads: (left, bottom) from the photo's bottom-left corner.
struct CropBlock {
    int left = 0, bottom = 0, width = 0, height = 0;
    bool operator==(const CropBlock&) const = default;
};

class ImportScene : public glint::Component {
public:
    static constexpr int MIN_SIZE = 16;
    static constexpr int MAX_SIZE = 100;
    // Photos are loaded at most this big a side.
    static constexpr int MAX_PHOTO_SIDE = 1024;
    static constexpr const char* IN_FILE = "custom_in.png";
    static constexpr const char* OUT_FILE = "custom_out.png";
    static constexpr const char* FOLDER = "custom";

    // The quantiser program of the branch off the device: a name looked up on PATH, or a path.
    static inline std::string pngquantPath = "pngquant";
    // Whether the device bridge quantises (the device branch) rather than pngquant directly.
    static bool UseDeviceQuantizer();
    // How long a quantisation may take before the page gives up on it.
    static inline int quantizeTimeoutMs = 60000;
    // Quantisation requests not yet settled, over all pages: a scripted run waits for them.
    static int QuantizeInFlight();

    // ---- scene references
    std::array<glint::GameObject*, 3> panels{};
    glint::Text* sizeLabel = nullptr;
    glint::Text* countLabel = nullptr;
    glint::Text* freeCountLabel = nullptr;
    glint::Text* coinPriceLabel = nullptr;
    glint::Text* coinPriceLabel2 = nullptr;
    glint::Text* freeCountLabel2 = nullptr;
    glint::RectTransform* resizeRect = nullptr;
    std::array<glint::ResizeHandle*, 9> controlHandles{};
    glint::DragHandle* dragHandle = nullptr;
    glint::Image* pickImage = nullptr;
    glint::Image* outImage = nullptr;
    FitRectTransform* fitRectTransform = nullptr;
    glint::Slider* sizeSlider = nullptr;
    glint::Slider* colorsSlider = nullptr;
    glint::Toggle* sizeOneToggle = nullptr;
    glint::GameObject* coinIndicator = nullptr;
    // Greyed while a quantisation runs; may be none.
    glint::Selectable* importButton = nullptr;

    // ---- state
    int rotationCount = -1;
    glint::Vector2 originOffsetMin{0.f}, originOffsetMax{0.f}, originSize{0.f};
    int panelIndex = 0;
    float outRatio = 1.f;
    glint::ResizeHandle* lastResizeHandle = nullptr;
    int lastResizeHandleIndex = 0;
    glint::Vector3 resizeRectInitPos{0.f};
    glint::Rect bound{0.f, 0.f, 1.f, 1.f};  // x, y: the centre
    glint::Vector2 maxSize{0.f};
    std::shared_ptr<glint::Texture2D> originalTexture, texture, lastTexture;
    int lastWidth = 100, lastHeight = 100;
    int lastColors = 16;
    std::optional<glint::CancellationTokenSource> cts;

    // ---- engine hooks
    void OnStarted() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    // ---- controls
    void OnGalleryClick() { Import(); }
    void Import();
    void NextStep();
    void PreviousStep();
    void OnRotateClick();
    void OnAspectRatioChange(float ratio);
    void OnSizeSliderChange(glint::Slider* slider);
    void OnColorCountSliderChange(glint::Slider* slider);
    void OnBeginResize(glint::ResizeHandle* handle);
    void OnEndResize(glint::ResizeHandle* handle) { (void)handle; }
    // The opposite handles limited by the frame's edges; a scene may bind it instead of OnEndResize.
    void OnEndResize0(glint::ResizeHandle* handle);
    void Reset();

    // ---- the crop frame
    void UpdateBound();
    void UpdateClamp(glint::Vector2 size);
    glint::Vector2 FixAspect(glint::Vector2 size) const;
    glint::Vector2 FixBound(glint::Vector2 position) const;
    // The photo's rectangle in the crop area.
    CropRect BoundRect() const;
    // The frame's rectangle in the crop area.
    CropRect FrameRect() const;
    void FixUI();

    // ---- quantisation
    void UpdateFreeCountUI();
    void UpdatePreview(const std::shared_ptr<glint::Texture2D>& tex);
    // Asks for a preview of width x height cells in colours colours after 40 ms without a newer
    // request. The quantiser runs on a worker; only the newest request's result is applied.
    glint::Task<void> DeferProcess(int width, int height, int colours);
    void CreateCancelToken();
    void Dispose();

    // ---- pure steps, exposed for tests
    // The block of a W x H photo under the frame's normalised rectangle (L, T, R, B) at ratio r and
    // q quarter turns, always inside the photo and at least one pixel a side.
    static CropBlock ComputeCrop(int W, int H, float r, int rotationCount, glint::Vector4 padding);
    // The picture size for a crop of width x height at ratio r (at most MAX_SIZE a side).
    static std::pair<int, int> OutputSize(int width, int height, float r);
    // The picture size the size slider at t (0..1) asks for over a crop of width x height at ratio
    // r: the aspect kept, MIN_SIZE to MAX_SIZE a side.
    static std::pair<int, int> SliderSize(float t, int width, int height, float r);
    // Whether a quantiser's output of outW x outH answers a request for reqW x reqH.
    static bool OutputAnswers(int reqW, int reqH, int outW, int outH);
    // The colour count at a colour slider value, and the value that gives a colour count.
    static int ColoursAt(float value, float max);
    static float ColourValueFor(int colours, float max);

    // A quantisation is asked for or running: the import waits for it.
    bool Busy() const { return requestSerial_ != settledSerial_; }
    // What a quantiser worker hands back.
    struct QuantJob;

    // What the last good quantisation holds: the size and colours of custom_out.png.
    struct Output {
        int width = 0, height = 0, colours = 0;
    };
    const std::optional<Output>& lastOutput() const { return output_; }
    const std::string& lastError() const { return lastError_; }
    std::shared_ptr<Pic> lastImported() const { return lastImported_; }

private:
    std::string DataPath(const char* file) const;
    glint::Task<void> Quantise(int width, int height, int colours, int delayMs);
    void Settle(int serial);
    void ShowApplied();
    void ShowBusy(bool busy);
    void Fail(const std::string& message, const std::string& detail);
    void OnPicked(const std::string& path);
    void CropToAdjust();
    void ImportNow();
    std::shared_ptr<Pic> StorePicture();
    void Finish(const std::shared_ptr<Pic>& pic);
    void ShowPanel(int index);
    void ReleaseIntermediate();

    std::optional<Output> output_;
    std::string lastError_;
    std::shared_ptr<Pic> lastImported_;
    std::shared_ptr<glint::Texture2D> preview_;
    glint::Vector2 resizeAnchored_{0.f};
    CropRect resizeStart_, resizeNow_;
    glint::Vector2 resizeStartSize_{0.f};
    glint::Vector2 ResizeStep(const glint::ResizeHandle* handle, glint::Vector2 proposed);
    bool resizing_ = false;
    int requestSerial_ = 0, settledSerial_ = 0;
    std::shared_ptr<QuantJob> runningJob_;
};

// A component of the import scene without behaviour.
class ImagePixelize : public glint::Component {};

}  // namespace glintwork
