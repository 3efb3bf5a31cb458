/*
 * Takes a photo from the gallery through cropping and colour reduction to a stored picture. The
 * picked photo is kept whole in originalTexture; CropToAdjust cuts the framed block into texture,
 * and Quantise turns a copy at the chosen size into a reduced PNG on a worker thread, while the
 * page waits in a coroutine. Requests are numbered and cancellable, so that a newer slider
 * position replaces an older one. The accepted result is described by output_ and the last size
 * and colour count, and ImportNow stores a picture only when these agree. Coins or a free import
 * are spent after the picture is stored.
 */
#include "data/import/ImportScene.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "data/import/ImportServices.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/ColorQuantizer.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/render/Png.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace glintwork {

namespace fs = std::filesystem;
using glint::Log;
using glint::Texture2D;
using glint::Vector2;
using glint::Vector3;
using glint::Vector4;

namespace {

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

double Clamp(double v, double lo, double hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

const char* QUANT_FILE = "custom_quant.png";
const char* MSG_READ = "This photo cannot be read.";
const char* MSG_QUANT = "The photo could not be turned into a picture.";
const char* MSG_STORE = "The picture could not be saved.";
const char* MSG_COINS = "Not enough coins.";

}  // namespace

// The platform's own quantiser is used on a device unless the developer switch is on; otherwise
// Quantise runs an external program.
bool ImportScene::UseDeviceQuantizer() {
    return DeviceSwitch::onDevice && !DevSwitch::enabled;
}

std::string ImportScene::DataPath(const char* file) const {
    return (fs::path(AppPaths::DataFolder()) / file).string();
}

// The player sees only the general message. The detail goes to the log and into lastError_, which
// falls back to the message when there is no detail.
void ImportScene::Fail(const std::string& message, const std::string& detail) {
    lastError_ = detail.empty() ? message : detail;
    Log::WarningF("import: {}{}{}", message, detail.empty() ? "" : " ", detail);
    ImportServices::Message(message);
}

// ---------------------------------------------------------------- life cycle

void ImportScene::OnStarted() {
    if (!resizeRect) {
        Log::Warning("import: the page has no crop frame");
        return;
    }
    originOffsetMax = resizeRect->offsetMax();
    originOffsetMin = resizeRect->offsetMin();
    glint::Rect r = resizeRect->rect();
    originSize = {r.width, r.height};
    resizeRectInitPos = resizeRect->localPosition;
    maxSize = resizeRect->sizeDelta();
    if (fitRectTransform) {
        if (!fitRectTransform->target)
            fitRectTransform->target = resizeRect;
        fitRectTransform->Init(maxSize);
    }
    glint::Vector2 centre(0.f);
    if (glint::GameObject* parent = resizeRect->gameObject()->parent())
        if (glint::GameObject* mask = parent->Find("Mask"))
            if (auto* mr = glint::RectTransform::Of(mask))
                centre = mr->anchoredPosition();
    // Only the centre is known yet. The 1 x 1 size holds until UpdateBound works out the real one
    // from a photo.
    bound = {centre.x, centre.y, 1.f, 1.f};

    glint::Ref<ImportScene> self(this);
    for (glint::ResizeHandle* h : controlHandles) {
        if (!h || !h->gameObject()->activeSelf())
            continue;
        // A resize step has two halves: ResizeStep works out the allowed rectangle and keeps it in
        // resizeNow_, then FixUI, called from onStep, writes it to the frame.
        h->correctSize = [self, h](Vector2 s) { return self ? self->ResizeStep(h, s) : s; };
        h->onBegin.AddListener([self, h] {
            if (self)
                self->OnBeginResize(h);
        });
        h->onStep.AddListener([self](Vector2) {
            if (self)
                self->FixUI();
        });
        h->onEnd.AddListener([self, h] {
            if (!self)
                return;
            // Cleared before the end handler, so that a FixUI from there on only clamps the
            // position and does not write the drag's last rectangle again.
            self->resizing_ = false;
            self->OnEndResize(h);
        });
    }
    if (dragHandle)
        dragHandle->correctPosition = [self](Vector2 p) { return self ? self->FixBound(p) : p; };
}

void ImportScene::OnEnabled() {
    // The free count belongs to the profile and can change while the page is closed, so it is read
    // again on each opening.
    UpdateFreeCountUI();
}

void ImportScene::OnDestroyed() {
    // Settled without touching the controls, which may be gone already.
    settledSerial_ = requestSerial_;
    Dispose();
    ReleaseIntermediate();
    for (auto* t : {&originalTexture, &texture, &lastTexture, &preview_}) {
        TextureUtils::Release(*t);
        t->reset();
    }
}

// Panels that a layout leaves empty are skipped, but panelIndex still moves, so the steps work
// without them.
void ImportScene::ShowPanel(int index) {
    for (int k = 0; k < 3; ++k)
        if (panels[size_t(k)])
            panels[size_t(k)]->SetActive(k == index);
    panelIndex = index;
}

// ---------------------------------------------------------------- labels

void ImportScene::UpdateFreeCountUI() {
    UserAgent* ua = UserAgent::instance.Get();
    int n = ua ? ua->importFreeCount : 0;
    std::string free = "x" + std::to_string(n);
    if (freeCountLabel)
        freeCountLabel->SetText(free);
    if (freeCountLabel2)
        freeCountLabel2->SetText(free);
    if (coinIndicator)
        coinIndicator->SetActive(n <= 0);
    if (coinPriceLabel)
        coinPriceLabel->SetText(std::to_string(UserAgent::coinsPerPicMax));
    auto holder = [](glint::Text* label, bool on) {
        if (label && label->gameObject()->parent())
            label->gameObject()->parent()->SetActive(on);
    };
    bool newAssets = Dao::UseNewAssetsNow();
    holder(coinPriceLabel, !newAssets && n <= 0);
    holder(freeCountLabel, !newAssets && n > 0);
    holder(coinPriceLabel2, newAssets && n <= 0);
    holder(freeCountLabel2, newAssets && n > 0);
}

// ---------------------------------------------------------------- picking

void ImportScene::Import() {
    if (ImportServices::Busy())
        return;
    // The busy flag covers both the permission question and the picker, so each way out has to
    // clear it. It is cleared even if the page has gone in the meantime; otherwise a later Import
    // would return at once.
    ImportServices::SetBusy(true);
    glint::Ref<ImportScene> self(this);
    ImportServices::Gallery().RequestReadPermission([self](bool granted) {
        if (!granted) {
            if (ImportServices::showPermission)
                ImportServices::showPermission();
            ImportServices::SetBusy(false);
            return;
        }
        ImportServices::Gallery().PickImage("image/*", [self](const std::string& path) {
            if (auto* me = self.Get())
                me->OnPicked(path);
            ImportServices::SetBusy(false);
        });
    });
}

void ImportScene::OnPicked(const std::string& path) {
    // An empty path leaves the current photo and panel as they are.
    if (path.empty())
        return;
    std::string error;
    // The new photo is checked before the old one is released, so a file that cannot be read
    // leaves the page with its previous photo.
    auto tex = ImportServices::Gallery().LoadTexture(path, MAX_PHOTO_SIDE, &error);
    if (!tex || tex->width() <= 0 || tex->height() <= 0) {
        Fail(MSG_READ, error);
        return;
    }
    TextureUtils::Release(originalTexture);
    originalTexture = tex;
    if (pickImage)
        pickImage->SetSprite(glint::Sprite::FromTexture(originalTexture));
    // OnRotateClick adds one, so starting from -1 gives 0 turns and also fits the bound and the
    // frame to the new photo.
    rotationCount = -1;
    OnRotateClick();
    // Only from the pick panel: a late answer must not run a later panel's step (the import).
    if (panelIndex == 0)
        NextStep();
}

// ---------------------------------------------------------------- panels

void ImportScene::NextStep() {
    // The same step serves the three panels. Without a photo the crop panel can be reached but not
    // left forwards, which is what guarantees CropToAdjust a texture.
    if (panelIndex == 0) {
        ShowPanel(1);
        FixUI();
    } else if (panelIndex == 1) {
        if (originalTexture)
            CropToAdjust();
    } else {
        ImportNow();
    }
}

void ImportScene::PreviousStep() {
    if (panelIndex <= 0)
        return;
    ShowPanel(panelIndex - 1);
}

// Translates the frame into a pixel block of the unturned photo. The pad holds left, top, right
// and bottom as fractions of the square crop area, with top and bottom counted downwards, while
// the photo fills only its longer axis. For 800 x 400 the empty strip above is (1 - 1/2) / 2 =
// 0.25, so a square frame from 0.25 to 0.75 both ways gives left 200, top 0 and 400 x 400 pixels.
// One side is measured and the other derived from the ratio.
CropBlock ImportScene::ComputeCrop(int W, int H, float r, int rotation, Vector4 pad) {
    CropBlock b;
    if (W <= 0 || H <= 0)
        return b;
    if (!(r > 0.f))
        r = 1.f;
    const float a = static_cast<float>(W) / static_cast<float>(H);
    // The count can be negative or above 3, and C++'s remainder keeps the sign: -1 becomes 3 and 5
    // becomes 1.
    const int q = ((rotation % 4) + 4) % 4;
    const float L = pad.x, T = pad.y, R = pad.z, B = pad.w;
    double left, top;
    int cw, ch;
    if (a >= 1.f) {
        left = Utils::Remap1f(L, 0.f, static_cast<float>(W));
        top = H * a * (T - (1.f - 1.f / a) / 2.f);
        cw = RoundEven(Clamp(W * (R - L), 0, W));
        ch = RoundEven(Clamp(cw / r, 0, H));
    } else {
        left = W * (L - (1.f - a) / 2.f) / a;
        top = H * T;
        ch = RoundEven(Clamp(H * (B - T), 0, H));
        cw = RoundEven(Clamp(r * ch, 0, W));
    }
    // A frame thinner than a pixel still reads one.
    cw = std::clamp(cw, 1, W);
    ch = std::clamp(ch, 1, H);
    // Texture rows count from the bottom, the pad from the top.
    double bottom = H - top - ch;
    // The block was worked out as if the photo were upright. Its centre is now turned back about
    // the photo's centre, and odd turns swap its sides. Take an 800 x 400 photo turned once and a
    // square frame over the top half of the area: the centre lies 200 above the middle, which
    // turns into 200 to its right, so the block starts at left 400, bottom 0.
    if (q > 0) {
        const float theta = static_cast<float>(q) * (-3.14159265358979f / 2.f);
        const double cx = left + cw / 2.0 - W / 2.0, cy = bottom + ch / 2.0 - H / 2.0;
        const int w2 = q % 2 ? ch : cw, h2 = q % 2 ? cw : ch;
        const double c = std::cos(theta), s = std::sin(theta);
        double x = W / 2.0 + c * cx - s * cy - w2 / 2.0;
        double y = H / 2.0 + c * cy + s * cx - h2 / 2.0;
        cw = std::min(w2, W);
        ch = std::min(h2, H);
        left = RoundEven(x);
        bottom = RoundEven(y);
    }
    // The frame can stand out of the photo (an edge handle makes it taller): keep the block inside.
    b.width = cw;
    b.height = ch;
    b.left = static_cast<int>(Clamp(std::trunc(left), 0, W - cw));
    b.bottom = static_cast<int>(Clamp(std::trunc(bottom), 0, H - ch));
    return b;
}

// Limits the longer side by the ratio and derives the other from it: a 4:3 crop three times
// MAX_SIZE wide becomes MAX_SIZE wide and three quarters of that high. If a side is then under
// MIN_SIZE, both are scaled by the same factor, with MAX_SIZE as the limit.
std::pair<int, int> ImportScene::OutputSize(int width, int height, float r) {
    int w = width, h = height;
    if (!(r > 0.f))
        r = 1.f;
    if (w > MAX_SIZE || h > MAX_SIZE) {
        if (r >= 1.f) {
            w = std::min(w, MAX_SIZE);
            h = RoundEven(w / r);
        } else {
            h = std::min(h, MAX_SIZE);
            w = RoundEven(r * h);
        }
    }
    w = std::clamp(w, 1, MAX_SIZE);
    h = std::clamp(h, 1, MAX_SIZE);
    // A picture has at least MIN_SIZE cells a side: tiny crops are scaled up.
    if (w < MIN_SIZE || h < MIN_SIZE) {
        double s = static_cast<double>(MIN_SIZE) / std::min(w, h);
        w = std::min(MAX_SIZE, RoundEven(w * s));
        h = std::min(MAX_SIZE, RoundEven(h * s));
    }
    return {w, h};
}

// Each side runs from MIN_SIZE at t = 0 to the crop's own size at t = 1. Two separate runs do not
// keep the ratio, so the shorter side is derived again from the longer one. The result is cut to
// whole cells and stays between MIN_SIZE and MAX_SIZE.
std::pair<int, int> ImportScene::SliderSize(float t, int width, int height, float r) {
    t = std::clamp(t, 0.f, 1.f);
    if (!(r > 0.f))
        r = 1.f;
    float w = MIN_SIZE + t * static_cast<float>(std::max(width, MIN_SIZE) - MIN_SIZE);
    float h = MIN_SIZE + t * static_cast<float>(std::max(height, MIN_SIZE) - MIN_SIZE);
    if (h > 0.f && std::fabs(w / h - r) > Utils::EPSILON) {
        if (r > 1.f)
            h = w / r;
        else if (r < 1.f)
            w = h * r;
    }
    // The ratio can take the short side under the smallest picture: the long side grows with it.
    if (h < MIN_SIZE) {
        h = MIN_SIZE;
        w = std::min<float>(MAX_SIZE, std::ceil(MIN_SIZE * r));
    } else if (w < MIN_SIZE) {
        w = MIN_SIZE;
        h = std::min<float>(MAX_SIZE, std::ceil(MIN_SIZE / r));
    }
    int wi = std::clamp(static_cast<int>(std::trunc(w)), MIN_SIZE, MAX_SIZE);
    int hi = std::clamp(static_cast<int>(std::trunc(h)), MIN_SIZE, MAX_SIZE);
    return {wi, hi};
}

// A result counts only if it has exactly the size asked for, and that size is itself allowed.
bool ImportScene::OutputAnswers(int reqW, int reqH, int outW, int outH) {
    auto inRange = [](int v) { return v >= MIN_SIZE && v <= MAX_SIZE; };
    return inRange(reqW) && inRange(reqH) && outW == reqW && outH == reqH;
}

// Spreads the slider evenly over 2 to 32 colours and drops the fraction: with a maximum of 30,
// value 14 gives 16. A slider without a range gives 2.
int ImportScene::ColoursAt(float value, float max) {
    if (!(max > 0.f))
        return 2;
    return std::clamp(static_cast<int>(std::trunc(Utils::Remap(value, 0.f, max, 2.f, 32.f))), 2, 32);
}

// The inverse of ColoursAt: 16 colours on a slider up to 30 is (16 - 2) / 30 * 30 = 14. Since
// ColoursAt drops the fraction, 13.9999 would read as 15, hence the small push upwards.
float ImportScene::ColourValueFor(int colours, float max) {
    colours = std::clamp(colours, 2, 32);
    float v = (static_cast<float>(colours) - 2.f) / 30.f * max;
    // Float rounding must not land just under the count.
    if (ColoursAt(v, max) < colours)
        v = std::nextafter(v, max + 1.f) + max * 1e-5f;
    return std::min(v, max);
}

void ImportScene::CropToAdjust() {
    ShowPanel(2);
    const int W = originalTexture->width(), H = originalTexture->height();
    Vector4 pad(0.f, 0.f, 1.f, 1.f);
    if (fitRectTransform) {
        // Refreshed here so that the padding describes the frame as it stands now and not at some
        // earlier update.
        fitRectTransform->Apply();
        pad = fitRectTransform->lastPaddingNormal;
    }
    CropBlock b = ComputeCrop(W, H, outRatio, rotationCount, pad);
    std::vector<glint::Color32> block = originalTexture->GetPixels32(b.left, b.bottom, b.width, b.height);
    int bw = b.width, bh = b.height;
    const int q = ((rotationCount % 4) + 4) % 4;
    // An odd turn is done here and a half turn by the reversal below, so three turns use both. The
    // pixel at (x, y) moves to column bh - 1 - y, row x: in a 3 x 2 block the bottom right pixel
    // (2, 0) goes to (1, 2), the top right of the 2 x 3 result, which is anticlockwise.
    if (q % 2 == 1 && block.size() == size_t(bw) * bh) {
        std::vector<glint::Color32> turned(block.size());
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                turned[size_t(x) * bh + size_t(bh - 1 - y)] = block[size_t(y) * bw + x];
        block.swap(turned);
        std::swap(bw, bh);
    }
    if (q >= 2)
        std::reverse(block.begin(), block.end());

    // This comes before the crop is replaced, because ReleaseIntermediate tells a resized copy
    // from the crop by comparing lastTexture with texture.
    ReleaseIntermediate();
    TextureUtils::Release(texture);
    texture = Texture2D::Create(bw, bh, originalTexture->format(), false);
    if (!texture->SetPixels32(block)) {
        Fail(MSG_READ, "the crop could not be read from the photo");
        return;
    }
    texture->Apply(false);
    lastTexture = texture;
    // The old output belongs to another crop. If it stayed, Quantise could find the same size and
    // colour count, take the work as done and leave the previous picture to be imported.
    output_.reset();
    auto [ow, oh] = OutputSize(bw, bh, outRatio);
    // The crop itself is resized here, so texture holds the largest size the sliders can ask for.
    if (ow != bw || oh != bh)
        TextureUtils::Resize(*texture, ow, oh, false, glint::FilterMode::Trilinear);
    lastWidth = texture->width();
    lastHeight = texture->height();

    // The crop stands in for the preview until its quantisation arrives, and stays when it fails.
    if (outImage)
        outImage->SetSprite(glint::Sprite::FromTexture(texture));
    // The token has to exist before Quantise starts, since that copies it at its beginning.
    CreateCancelToken();
    Quantise(lastWidth, lastHeight, 16, 0).Forget();

    // The colour slider starts at the first preview's 16 colours, so label, preview and picture agree.
    lastColors = 16;
    if (colorsSlider)
        colorsSlider->SetValueWithoutNotify(ColourValueFor(lastColors, colorsSlider->maxValue()));
    if (countLabel)
        countLabel->SetText(fmt::format("{0}", lastColors));
    if (sizeLabel)
        sizeLabel->SetText(fmt::format("{0}x{1}", lastWidth, lastHeight));
    // This can call OnSizeSliderChange, which compares with the last size and passes on the last
    // colour count, so both are set before it.
    if (sizeSlider)
        sizeSlider->SetValue(sizeSlider->maxValue());
    UserAgent* ua = UserAgent::instance.Get();
    if (ua) {
        ua->UpdateImportPicCount(lastWidth * lastHeight);
        if (coinPriceLabel2)
            coinPriceLabel2->SetText(std::to_string(ua->GetImportPicPrice()));
    }
    if (outImage) {
        auto* rt = outImage->rectTransform();
        Vector2 sz = rt->sizeDelta();
        // The longer side is kept and the other derived from it: a 540 square becomes 540 x 405
        // for 4:3 and 405 x 540 for 3:4. Taking the maximum lets a later 1:1 crop get back to 540
        // x 540.
        float s = std::max(sz.x, sz.y);
        float r = outRatio;
        rt->SetSizeDelta({r < 1.f ? s * r : s, r > 1.f ? s / r : s});
    }
}

// ---------------------------------------------------------------- sliders

void ImportScene::OnSizeSliderChange(glint::Slider* slider) {
    if (!slider || !texture)
        return;
    // Adding one to both parts keeps t above 0 at the left end: on a slider up to 100, value 0
    // gives 1/101 and 100 gives 1.
    float t = std::clamp((slider->value() + 1.f) / (slider->maxValue() + 1.f), 0.f, 1.f);
    // Sizes are taken from the crop and not from the last result, so moving the slider back and
    // forth does not shrink the picture step by step.
    auto [width, height] = SliderSize(t, texture->width(), texture->height(), outRatio);
    if (width != lastWidth || height != lastHeight) {
        CreateCancelToken();
        DeferProcess(width, height, lastColors).Forget();
    }
    // Label and price follow the slider at once, ahead of the picture. If the request fails,
    // ShowApplied sets them back to the applied size.
    if (sizeLabel)
        sizeLabel->SetText(fmt::format("{0}x{1}", width, height));
    if (UserAgent* ua = UserAgent::instance.Get()) {
        ua->UpdateImportPicCount(width * height);
        if (coinPriceLabel2)
            coinPriceLabel2->SetText(std::to_string(ua->GetImportPicPrice()));
    }
}

void ImportScene::OnColorCountSliderChange(glint::Slider* slider) {
    if (!slider)
        return;
    int colours = ColoursAt(slider->value(), slider->maxValue());
    if (countLabel)
        countLabel->SetText(fmt::format("{0}", colours));
    if (colours != lastColors) {
        CreateCancelToken();
        DeferProcess(lastWidth, lastHeight, colours).Forget();
    }
}

// Cancels the request under way and makes a fresh token for the next one. Call it before each new
// Quantise, or the new request would start with the old token.
void ImportScene::CreateCancelToken() {
    Dispose();
    cts.emplace();
}

void ImportScene::Dispose() {
    if (cts)
        cts->Cancel();
    cts.reset();
    // Whatever was asked for is dropped; a worker still running finishes into nothing.
    if (Busy()) {
        settledSerial_ = requestSerial_;
        ShowBusy(false);
    }
}

// lastTexture is either the crop itself or a resized copy of it. Only a copy is released, and
// afterwards both names refer to the crop.
void ImportScene::ReleaseIntermediate() {
    if (lastTexture && lastTexture != texture)
        TextureUtils::Release(lastTexture);
    lastTexture = texture;
}

// What a worker hands back: the quantiser's output bytes, or why there are none.
struct ImportScene::QuantJob {
    // Set last by the worker. The other two fields may be read only once this is true, which also
    // makes the worker's writes to them visible to the reader.
    std::atomic<bool> done{false};
    std::optional<std::vector<uint8_t>> bytes;
    std::string error;
};

namespace {

// Counts over all pages, including requests that still wait for their delay or for an earlier
// worker.
std::atomic<int> quantizeInFlight{0};

// Counts a request from its asking until it is settled or dropped.
struct QuantizeCounted {
    QuantizeCounted() { quantizeInFlight.fetch_add(1); }
    ~QuantizeCounted() { quantizeInFlight.fetch_sub(1); }
    QuantizeCounted(const QuantizeCounted&) = delete;
    QuantizeCounted& operator=(const QuantizeCounted&) = delete;
};

// Runs on a worker: touches only its own arguments and the files it is given.
void RunQuantizer(const std::shared_ptr<ImportScene::QuantJob>& job, std::vector<uint8_t> png, std::string in,
                  std::string staging, int colours, bool onDevice, std::string program, int timeoutMs) {
    // The thread is detached and can outlive the page, so its arguments are copies and the job is
    // shared. Removing the staging file first means that a file found there afterwards comes from
    // this run, which matters on a device, where the call's outcome is judged by that file alone.
    std::error_code ec;
    fs::remove(staging, ec);
    if (!glint::WriteFileAtomic(in, png.data(), png.size())) {
        job->error = "cannot write " + in;
    } else if (onDevice) {
        Facade::platformMethods().ImageQuant(in, staging, colours);
        if (!glint::FileExists(staging))
            job->error = "the device's quantiser wrote no output";
    } else {
        glint::ColorQuantizer::Options o;
        o.program = program;
        o.timeoutMs = timeoutMs;
        glint::QuantizeResult r = glint::ColorQuantizer(o).Quantize(in, staging, colours);
        if (!r.ok)
            job->error = r.error.empty() ? "the quantiser failed" : r.error;
    }
    if (job->error.empty()) {
        // Read on the worker, so the page gets the finished bytes and does not depend on the
        // staging file for decoding.
        job->bytes = glint::ReadBinaryFile(staging);
        if (!job->bytes)
            job->error = "cannot read " + staging;
    }
    job->done = true;
}

}  // namespace

int ImportScene::QuantizeInFlight() {
    return quantizeInFlight.load();
}

// Waits 40 ms before doing any work, so that a slider being dragged can replace the request while
// it is still cheap to drop.
glint::Task<void> ImportScene::DeferProcess(int width, int height, int colours) {
    return Quantise(width, height, colours, 40);
}

void ImportScene::Settle(int serial) {
    // An overtaken request must not lift the busy state, since the newer one is still on its way.
    if (serial != requestSerial_)
        return;
    settledSerial_ = serial;
    ShowApplied();
    ShowBusy(false);
}

// The labels and the price follow what the import would store, also after a failed request.
void ImportScene::ShowApplied() {
    if (!output_)
        return;
    if (sizeLabel)
        sizeLabel->SetText(fmt::format("{0}x{1}", lastWidth, lastHeight));
    if (countLabel)
        countLabel->SetText(fmt::format("{0}", lastColors));
    // The slider is moved only if it reads as another count, so a position that already agrees is
    // left alone.
    if (colorsSlider && ColoursAt(colorsSlider->value(), colorsSlider->maxValue()) != lastColors)
        colorsSlider->SetValueWithoutNotify(ColourValueFor(lastColors, colorsSlider->maxValue()));
    if (UserAgent* ua = UserAgent::instance.Get()) {
        ua->UpdateImportPicCount(lastWidth * lastHeight);
        if (coinPriceLabel2)
            coinPriceLabel2->SetText(std::to_string(ua->GetImportPicPrice()));
    }
}

// While busy, the import button is off and the preview is dimmed, which marks it as older than the
// sliders.
void ImportScene::ShowBusy(bool busy) {
    if (importButton)
        importButton->SetInteractable(!busy);
    if (outImage)
        outImage->SetTint(busy ? glint::Color(1.f, 1.f, 1.f, 0.55f) : glint::Color(1.f, 1.f, 1.f, 1.f));
}

// Runs one request: optional delay, choice of the source texture, wait for the previous worker,
// worker run, checks, then the new state in one go. Ends that report a result or an error go
// through Settle, which lifts the busy state; a superseded request just returns, because whoever
// replaced or dropped it looks after that state.
glint::Task<void> ImportScene::Quantise(int width, int height, int colours, int delayMs) {
    QuantizeCounted counted;
    const int serial = ++requestSerial_;
    ShowBusy(true);
    glint::Ref<ImportScene> self(this);
    glint::CancellationToken token = cts ? cts->Token() : glint::CancellationToken{};
    // The page can be destroyed or a newer request made during any wait, so this is tested after
    // each one, before members are used. The Ref comes first in the test, as the serial cannot be
    // read from a page that has gone.
    auto superseded = [self, serial, token] {
        return !self || token.IsCancellationRequested() || self->requestSerial_ != serial;
    };
    if (delayMs > 0) {
        bool cancelled = false;
        try {
            co_await glint::Tasks::Delay(delayMs, glint::DelayType::Scaled, token);
        } catch (const glint::OperationCanceledException&) {
            cancelled = true;
        }
        if (cancelled || superseded())
            co_return;
    }
    colours = std::clamp(colours, 2, 32);
    // The picture asked for is the one already applied. Settling without a worker still brings
    // labels and price back in line.
    if (output_ && width == lastWidth && height == lastHeight && colours == lastColors) {
        Settle(serial);
        co_return;
    }
    auto fail = [&](const std::string& detail) {
        Fail(MSG_QUANT, detail);
        Settle(serial);
    };
    if (!texture) {
        fail("no photo to quantise");
        co_return;
    }
    if (width < MIN_SIZE || height < MIN_SIZE || width > MAX_SIZE || height > MAX_SIZE) {
        fail(fmt::format("a picture of {}x{} cells was asked for", width, height));
        co_return;
    }
    // The source: the last quantised texture when the size stays, else a resized copy of the crop.
    std::shared_ptr<Texture2D> source;
    bool copied = false;
    if (lastTexture && lastTexture->width() == width && lastTexture->height() == height) {
        source = lastTexture;
    } else if (texture->width() == width && texture->height() == height) {
        source = texture;
    } else {
        // Resize changes the texture it is given, so it works on a copy. The crop keeps its full
        // detail for a later, larger size.
        source = Texture2D::Create(texture->width(), texture->height(), texture->format(), false);
        source->LoadRawTextureData(texture->GetRawTextureData());
        TextureUtils::Resize(*source, width, height, false, glint::FilterMode::Trilinear);
        copied = true;
    }
    auto dropCopy = [&] {
        if (copied)
            TextureUtils::Release(source);
    };
    if (!AppPaths::EnsureFolder(AppPaths::DataFolder())) {
        dropCopy();
        fail("no data folder");
        co_return;
    }
    // Encoded here, because the worker gets plain bytes and must not touch textures.
    std::vector<uint8_t> png = source->EncodeToPNG();
    if (png.empty()) {
        dropCopy();
        fail("the photo cannot be encoded");
        co_return;
    }

    // One quantiser at a time: they share the work files.
    {
        // A superseded request stops waiting at once. Of several that wait for the same worker
        // only the newest passes the check below, so a single new worker starts. The order of the
        // conditions keeps self from being used after the page has gone.
        std::function<bool()> idle = [self, superseded] {
            return superseded() || !self->runningJob_ || self->runningJob_->done.load();
        };
        auto wait = glint::Tasks::WaitUntil(idle);
        co_await wait;
    }
    if (superseded()) {
        dropCopy();
        co_return;
    }
    auto job = std::make_shared<QuantJob>();
    runningJob_ = job;
    const std::string staging = DataPath(QUANT_FILE);
    std::thread(RunQuantizer, job, std::move(png), DataPath(IN_FILE), staging, colours, UseDeviceQuantizer(),
                pngquantPath.empty() ? std::string("pngquant") : pngquantPath, quantizeTimeoutMs)
        .detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quantizeTimeoutMs);
    {
        // Not cancelled by a newer request: the newer one waits for this worker anyway.
        std::function<bool()> finished = [job, deadline] {
            return job->done.load() || std::chrono::steady_clock::now() >= deadline;
        };
        auto wait = glint::Tasks::WaitUntil(finished);
        co_await wait;
    }
    if (superseded()) {
        dropCopy();
        co_return;
    }
    // The worker may still be running after the time limit. runningJob_ keeps it, so the next
    // request waits for it to finish before using the same work files.
    if (!job->done.load()) {
        dropCopy();
        fail(fmt::format("the quantiser took longer than {} ms", quantizeTimeoutMs));
        co_return;
    }
    std::error_code ec;
    std::string error = job->error;
    auto result = Texture2D::Create(width, height, source->format(), false);
    // Point filtering keeps each cell a hard-edged square when the small picture is enlarged for
    // the preview.
    result->SetFilterMode(glint::FilterMode::Point);
    if (error.empty() && !result->LoadImage(job->bytes->data(), job->bytes->size(), &error))
        error = "the quantiser's output does not decode: " + error;
    if (error.empty() && !OutputAnswers(width, height, result->width(), result->height()))
        error = fmt::format("the quantiser gave {}x{} for {}x{}", result->width(), result->height(), width, height);
    if (error.empty()) {
        // The staging file takes the final name only after it has been decoded and its size
        // checked. A failed request therefore leaves the earlier accepted file in place, matching
        // output_.
        fs::rename(staging, DataPath(OUT_FILE), ec);
        if (ec)
            error = "cannot replace " + DataPath(OUT_FILE);
    }
    if (!error.empty()) {
        fs::remove(staging, ec);
        TextureUtils::Release(result);
        dropCopy();
        fail(error);
        co_return;
    }
    result->Apply(false);
    // These values and output_ change together, since ImportNow refuses to import when they
    // differ.
    lastColors = colours;
    lastWidth = width;
    lastHeight = height;
    // The resized copy is kept as the source for the next colour change at this size, which then
    // needs no new resize. The previous copy is released before its reference is overwritten.
    if (source != lastTexture) {
        ReleaseIntermediate();
        lastTexture = source;
    }
    // Set before Settle, because ShowApplied does nothing without an output.
    output_ = Output{result->width(), result->height(), colours};
    UpdatePreview(result);
    Settle(serial);
}

void ImportScene::UpdatePreview(const std::shared_ptr<Texture2D>& tex) {
    if (!tex)
        return;
    // The image gets its new sprite before the old texture is released, so it does not go on
    // showing a released one.
    if (outImage)
        outImage->SetSprite(glint::Sprite::FromTexture(tex));
    if (preview_ && preview_ != tex)
        TextureUtils::Release(preview_);
    preview_ = tex;
}

// ---------------------------------------------------------------- importing

void ImportScene::ImportNow() {
    // Taps while a preview is on its way do nothing: the import takes only what the sliders show.
    if (Busy()) {
        Log::Info("import: a preview is on its way; the import waits for it");
        return;
    }
    // After a failed first request there is no output, and the page still shows the unreduced
    // crop, which must not be imported.
    if (!output_ || output_->width != lastWidth || output_->height != lastHeight || output_->colours != lastColors) {
        Fail(MSG_QUANT, "no quantised preview to import");
        return;
    }
    UserAgent* ua = UserAgent::instance.Get();
    if (!ua) {
        Fail(MSG_STORE, "no player profile");
        return;
    }
    if (ua->importFreeCount >= 1) {
        // Stored first and paid afterwards: a null picture returns before the free import is used
        // up.
        auto pic = StorePicture();
        if (!pic)
            return;
        ua->UseFreeImport();
        UpdateFreeCountUI();
        Finish(pic);
        return;
    }
    const int price = ua->GetImportPicPrice();
    glint::Ref<ImportScene> self(this);
    // The question can be answered much later, so page and profile are looked up again and the
    // coins compared anew with the price that was shown. Here too a failed store returns before
    // ImportPic.
    auto ok = [self, price] {
        auto* me = self.Get();
        UserAgent* agent = UserAgent::instance.Get();
        if (!me || !agent)
            return;
        if (agent->coins < price) {
            ImportServices::Message(MSG_COINS);
            return;
        }
        auto pic = me->StorePicture();
        if (!pic)
            return;
        agent->ImportPic();
        me->Finish(pic);
    };
    if (ImportServices::confirmBuy)
        ImportServices::confirmBuy(outImage ? outImage->sprite() : nullptr, {price}, ok);
    else
        ok();
}

// Writes the accepted file under a new name and enters it in the catalogue. It returns null on any
// failure it reports, and the callers then charge nothing. Dispose comes first so that a pending
// request is dropped.
std::shared_ptr<Pic> ImportScene::StorePicture() {
    Dispose();
    if (!output_) {
        Fail(MSG_QUANT, "no quantised preview to import");
        return nullptr;
    }
    auto bytes = glint::ReadBinaryFile(DataPath(OUT_FILE));
    glint::PngInfo info;
    std::string error;
    // The work file has a fixed name, so its header is compared with output_ before the bytes are
    // taken for the picture the player saw.
    if (!bytes || !glint::PngCodec::ReadInfo(bytes->data(), bytes->size(), info, &error) ||
        info.width != output_->width || info.height != output_->height) {
        Fail(MSG_STORE, "the quantised picture is missing or changed " + error);
        return nullptr;
    }
    // A new name for each import keeps one picture from overwriting another.
    const std::string name = glint::NewGuidText();
    const std::string folder = DataPath(FOLDER);
    const std::string dest = AppPaths::JoinSafe(folder, name, ".png");
    if (dest.empty() || !AppPaths::EnsureFolder(folder) ||
        !glint::WriteFileAtomic(dest, bytes->data(), bytes->size())) {
        Fail(MSG_STORE, "cannot write " + dest);
        return nullptr;
    }
    const int64_t now = Utils::CurrentTimeMillis();
    auto pic = std::make_shared<Pic>();
    pic->Name = name;
    pic->Category = std::string("custom");
    pic->ImageUri = dest;
    pic->Visible = true;
    pic->Width = info.width;
    pic->Height = info.height;
    pic->AccessFlag = 0;
    pic->CreatedAt = now;
    pic->UpdatedAt = now;
    std::error_code ec;
    Dao* dao = Dao::instance.Get();
    if (!dao) {
        // Here and after a failed insert the file is removed again, since without a catalogue
        // entry nothing would refer to it.
        fs::remove(dest, ec);
        Fail(MSG_STORE, "no catalogue");
        return nullptr;
    }
    try {
        dao->Insert(pic);
    } catch (const std::exception& e) {
        fs::remove(dest, ec);
        Fail(MSG_STORE, e.what());
        return nullptr;
    }
    return pic;
}

// The picture has its own file by now, so Reset can drop the page's textures although the game has
// just been opened with it.
void ImportScene::Finish(const std::shared_ptr<Pic>& pic) {
    lastImported_ = pic;
    if (ImportServices::showGame)
        ImportServices::showGame(pic);
    else
        Log::WarningF("import: nothing opens the new picture {}", pic->NameText());
    if (ImportServices::missionImportPic)
        ImportServices::missionImportPic();
    Reset();
}

// Puts the page back to an empty pick panel. The count of -1 matches what OnPicked sets, and the
// ratio is reset before the toggle, whose listener may fit the frame again. Clearing output_ keeps
// the previous picture from being imported twice.
void ImportScene::Reset() {
    Dispose();
    lastWidth = lastHeight = 100;
    rotationCount = -1;
    outRatio = 1.f;
    ShowPanel(0);
    if (sizeOneToggle)
        sizeOneToggle->SetIsOn(true);
    ReleaseIntermediate();
    for (auto* t : {&originalTexture, &texture, &lastTexture, &preview_}) {
        TextureUtils::Release(*t);
        t->reset();
    }
    if (pickImage)
        pickImage->SetSprite(nullptr);
    if (outImage)
        outImage->SetSprite(nullptr);
    output_.reset();
}

// ---------------------------------------------------------------- the crop frame

void ImportScene::OnRotateClick() {
    // The count just grows; ComputeCrop and CropToAdjust reduce it to 0 to 3. The material takes
    // radians, the transform degrees: one turn is about 1.571 or 90.
    rotationCount += 1;
    if (pickImage) {
        if (pickImage->material)
            pickImage->material->SetFloat("rotation", rotationCount * 3.1415927f * 0.5f);
        else
            // Without a turning material the image itself turns (a quarter turn is anticlockwise,
            // as the crop reads it).
            pickImage->transform().SetLocalEulerAngles({0.f, 0.f, 90.f * static_cast<float>(rotationCount)});
    }
    UpdateBound();
}

// Fits the photo, as turned, into the frame's original size. With 600 x 600 an 800 x 400 photo has
// a = 2 and a bound of 600 x 300; after one turn a = 0.5 and the bound is 300 x 600. Without a
// photo the whole area is used. The frame is fitted again at the end, since the old one may not
// lie inside the new bound.
void ImportScene::UpdateBound() {
    float a = 1.f;
    if (originalTexture && originalTexture->height() > 0)
        a = static_cast<float>(originalTexture->width()) / static_cast<float>(originalTexture->height());
    const bool sideways = rotationCount % 2 != 0;
    if (sideways)
        a = 1.f / a;
    if (a > 1.f) {
        bound.width = maxSize.x;
        bound.height = maxSize.x / a;
    } else {
        bound.height = maxSize.y;
        bound.width = a < 1.f ? maxSize.y * a : maxSize.x;
    }
    if (pickImage && !pickImage->material) {
        // The image's own rectangle is the unturned photo fitted to the bound.
        Vector2 sz = sideways ? Vector2(bound.height, bound.width) : Vector2(bound.width, bound.height);
        pickImage->rectTransform()->SetSizeDelta(sz);
    }
    OnAspectRatioChange(outRatio);
    if (resizeRect)
        UpdateClamp(resizeRect->sizeDelta());
}

// Starts from the bound's shorter side and falls back to the limiting side if the other does not
// fit. In 600 x 300, 4:3 gives 400 x 300; 3:4 would need 300 x 400 and so becomes 225 x 300. A
// ratio that is zero, negative or not a number is ignored.
void ImportScene::OnAspectRatioChange(float ratio) {
    if (!(ratio > 0.f) || !resizeRect)
        return;
    outRatio = ratio;
    float m = std::min(bound.width, bound.height);
    Vector2 size;
    if (ratio > 1.f) {
        size = {m * ratio, m};
        if (m * ratio > bound.width)
            size = {bound.width, bound.width / ratio};
    } else if (ratio < 1.f) {
        size = {m, m / ratio};
        if (m / ratio > bound.height)
            size = {bound.height * ratio, bound.height};
    } else {
        size = {m, m};
    }
    resizeRect->SetSizeDelta(size);
    Vector2 pv = resizeRect->pivot();
    // A resize moves the pivot to a side or corner, so the position is shifted to keep the frame
    // centred: with pivot (0, 0) and a size of 400 x 300 the shift is (-200, -150).
    resizeRect->localPosition = resizeRectInitPos + Vector3((pv.x - 0.5f) * size.x, (pv.y - 0.5f) * size.y, 0.f);
}

void ImportScene::UpdateClamp(Vector2 size) {
    // The four corner handles, by their slots in the keypad order.
    for (size_t k : {size_t(0), size_t(2), size_t(6), size_t(8)}) {
        if (auto* h = controlHandles[k]) {
            h->maxWidth = size.x;
            h->maxHeight = size.y;
        }
    }
}

// The sizing rule used outside a drag: the smaller proposed side leads and the other follows from
// the ratio. At 4:3 in a bound 350 wide, a proposed 400 x 300 is cut to 350 x 262.5.
Vector2 ImportScene::FixAspect(Vector2 size) const {
    float m = std::min(size.x, size.y);
    const float r = outRatio;
    if (r > 1.f) {
        if (m * r > bound.width)
            return {bound.width, bound.width / r};
        return {m * r, m};
    }
    if (r < 1.f) {
        if (m / r > bound.height)
            return {bound.height * r, bound.height};
        return {m, m / r};
    }
    return {m, m};
}

// Limits the pivot's position so that the whole frame lies inside the bound. With a bound 600 wide
// about 0 and a frame 200 wide, a centred pivot may run from -200 to 200, a pivot on the right
// edge from -100 to 300.
Vector2 ImportScene::FixBound(Vector2 position) const {
    if (!resizeRect)
        return position;
    Vector2 p = resizeRect->pivot();
    glint::Rect r = resizeRect->rect();
    Vector2 s(r.width, r.height);
    Vector2 c(bound.x, bound.y), b(bound.width, bound.height);
    Vector2 out = position;
    for (int i = 0; i < 2; ++i) {
        float low = c[i] - b[i] / 2.f + p[i] * s[i];
        float high = c[i] + b[i] / 2.f - (1.f - p[i]) * s[i];
        if (position[i] < low)
            out[i] = low;
        else if (position[i] > high)
            out[i] = high;
    }
    return out;
}

CropRect ImportScene::BoundRect() const {
    return {bound.x - bound.width / 2.f, bound.y - bound.height / 2.f, bound.width, bound.height};
}

CropRect ImportScene::FrameRect() const {
    if (!resizeRect)
        return {};
    // The frame hangs from the crop area's centre, as the bound does.
    Vector2 mn = resizeRect->offsetMin(), mx = resizeRect->offsetMax();
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vector2 ImportScene::ResizeStep(const glint::ResizeHandle* handle, Vector2 proposed) {
    if (!handle || !resizing_)
        return FixAspect(proposed);
    const int dx = handle->directionX > 0 ? 1 : handle->directionX < 0 ? -1 : 0;
    const int dy = handle->directionY > 0 ? 1 : handle->directionY < 0 ? -1 : 0;
    const float minSide = std::max(1.f, std::min(handle->minSize.x, handle->minSize.y));
    // The handle proposes a size, but ResizeCrop wants a pointer movement, so the growth is signed
    // with the handle's direction: a left handle that grows the frame by 50 moved by -50. Each
    // step is worked out from the rectangle at the start of the drag, so rounding does not add up.
    resizeNow_ = ResizeCrop(resizeStart_, BoundRect(), outRatio, dx, dy, (proposed.x - resizeStartSize_.x) * dx,
                            (proposed.y - resizeStartSize_.y) * dy, minSide);
    return {resizeNow_.width, resizeNow_.height};
}

void ImportScene::FixUI() {
    if (!resizeRect)
        return;
    // While a handle resizes, the frame's pivot (its fixed side) stays put: the engine's handle
    // moves the rectangle by its own rule, which the page overrides here.
    if (resizing_) {
        // The handle's own move keeps neither the ratio nor the photo: the frame takes the
        // rectangle worked out for this step, whatever the pivot.
        const CropRect& r = resizeNow_;
        Vector2 pv = resizeRect->pivot();
        resizeRect->SetSizeDelta({r.width, r.height});
        // The anchored position is that of the pivot: left edge plus pivot share of the width, and
        // likewise upwards. For left 100, width 200 and pivot 1 it is 300.
        resizeAnchored_ = {r.left + pv.x * r.width, r.bottom + pv.y * r.height};
        resizeRect->SetAnchoredPosition(resizeAnchored_);
    }
    Vector2 fixed = FixBound(resizeRect->anchoredPosition());
    resizeRect->SetAnchoredPosition(fixed);
    if (resizing_)
        resizeAnchored_ = fixed;
}

void ImportScene::OnBeginResize(glint::ResizeHandle* handle) {
    if (!handle || !resizeRect)
        return;
    int dx = handle->directionX > 0 ? 1 : handle->directionX < 0 ? -1 : 0;
    int dy = handle->directionY > 0 ? 1 : handle->directionY < 0 ? -1 : 0;
    float vy = dy > 0 ? 1.f : dy < 0 ? 0.f : 0.5f;
    Vector2 v;
    if (dx > 0)
        v = {1.f, vy};
    else if (dx < 0)
        v = {0.f, vy};
    else if (dy > 0)
        v = {0.5f, 1.f};
    else if (dy < 0)
        v = {0.5f, 0.f};
    else
        v = {0.f, 0.f};
    // The pivot goes to the side opposite the handle: the top right corner gives (0, 0), the right
    // edge (0, 0.5). The start rectangle is read after this and before resizing_ is set, since
    // ResizeStep and FixUI use it from then on.
    Utils::SetPivot(resizeRect, {1.f - v.x, 1.f - v.y});
    resizeAnchored_ = resizeRect->anchoredPosition();
    resizeStart_ = resizeNow_ = FrameRect();
    resizeStartSize_ = {resizeStart_.width, resizeStart_.height};
    resizing_ = true;
    lastResizeHandle = handle;
    int row = dy > 0 ? 0 : dy < 0 ? 1 : 2;  // 9/8/7, 3/2/1, 6/5/4 by dx
    // Gives the keypad number of the handle, one more than its slot in controlHandles: the left
    // edge is 4 and sits in slot 3.
    static const int table[3][3] = {{7, 8, 9}, {1, 2, 3}, {4, 5, 6}};
    lastResizeHandleIndex = table[row][dx + 1];
}

// After a side has moved, sets how far the handles on the opposite side may go. Positions are
// measured from the left and the top of the original frame: if that was 600 wide and the left side
// now stands at 150, the right-hand handles get a maximum width of 600 - 150 = 450. A corner
// changes both a width and a height limit.
void ImportScene::OnEndResize0(glint::ResizeHandle*) {
    if (!resizeRect)
        return;
    auto remap = [](float v, float a, float b, float lo, float hi) {
        // An original frame without extent would mean a division by zero in the mapping; the lower
        // end is used instead.
        return a == b ? lo : Utils::Remap(v, a, b, lo, hi);
    };
    Vector2 mn = resizeRect->offsetMin(), mx = resizeRect->offsetMax();
    float left = remap(mn.x, originOffsetMin.x, originOffsetMax.x, 0.f, originSize.x);
    float right = remap(mx.x, originOffsetMin.x, originOffsetMax.x, 0.f, originSize.x);
    float top = remap(mx.y, originOffsetMax.y, originOffsetMin.y, 0.f, originSize.y);
    float bottom = remap(mn.y, originOffsetMax.y, originOffsetMin.y, 0.f, originSize.y);
    auto set = [&](std::initializer_list<size_t> ks, bool width, float v) {
        for (size_t k : ks)
            if (auto* h = controlHandles[k])
                (width ? h->maxWidth : h->maxHeight) = v;
    };
    int i = lastResizeHandleIndex;
    if (i == 1 || i == 2 || i == 3)
        set({6, 7, 8}, false, bottom);
    if (i == 1 || i == 4 || i == 7)
        set({2, 5, 8}, true, originSize.x - left);
    if (i == 3 || i == 6 || i == 9)
        set({0, 3, 6}, true, right);
    if (i == 7 || i == 8 || i == 9)
        set({0, 1, 2}, false, originSize.y - top);
}

}  // namespace glintwork
