// The share capture: a square image of the board, or the fill replay recorded as a video.
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/rec/ShareREC.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/CaptureRules.h"
#include "modes/diamond/DiamondLayerCore.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace glintwork {

using glint::Log;

// What the main thread and the encoder thread both see of one capture.
struct DiamondLayerCore::CaptureShared {
    std::string path;
    std::atomic<bool> cancelled{false};
    // The replay has placed its last diamond; and its tail is over.
    std::atomic<bool> replayFinished{false};
    std::atomic<bool> replayDone{false};
    // Set by the recorder's end on the encoder thread.
    std::atomic<bool> ended{false};
    std::atomic<bool> encoderOk{false};
    // The main thread stopped waiting for the encoder: whatever it still writes is removed.
    std::atomic<bool> abandoned{false};
};

namespace {

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The recorder of a run the main thread gave up on is ended and freed on a thread of its own,
// since its encoder may never return.
void ReapRecorder(std::unique_ptr<ShareREC> recorder, std::string path) {
    std::thread([recorder = std::move(recorder), path = std::move(path)]() mutable {
        recorder.reset();
        RemoveFile(path);
    }).detach();
}

}  // namespace

// The video's main-thread resources; released once, at the end of the run or when the routine
// is dropped with its host.
struct DiamondLayerCore::CaptureTarget {
    std::shared_ptr<CaptureShared> shared;
    std::unique_ptr<ShareREC> recorder;
    std::shared_ptr<glint::RenderTexture> renderTexture;
    glint::Ref<glint::Camera> camera;
    glint::GraphicsFormat readFormat = glint::GraphicsFormat::R5G6B5_UNormPack16;
    int xInt = 0, yInt = 0, size = 0, total = 1;

    ~CaptureTarget() { Release(); }

    void Release() {
        if (glint::Camera* c = camera.Get())
            if (c->targetTexture == renderTexture)
                c->targetTexture.reset();
        camera = nullptr;
        if (renderTexture) {
            glint::RenderTexture::ReleaseTemporary(renderTexture);
            renderTexture.reset();
        }
        if (!recorder)
            return;
        if (shared->ended.load()) {
            recorder.reset();
            return;
        }
        // Never reached the end: nothing of this run may stay behind.
        shared->cancelled = true;
        shared->abandoned = true;
        RemoveFile(shared->path);
        ReapRecorder(std::move(recorder), shared->path);
    }
};

namespace {

// The element goes to the bottom-right of the captured square; the recorder gets its place in
// the frame. False without an element.
bool PlaceWatermark(glint::RectTransform* watermark, glint::Vector2 corner, int size, ShareRectI& rect) {
    if (!watermark)
        return false;
    // Its size in screen pixels, as the square is measured: the rectangle is in canvas units,
    // which the canvas scales to the window.
    const glint::Rect r = watermark->rect();
    const glint::Vector3 scale = watermark->lossyScale();
    const int wmW = static_cast<int>(r.width * scale.x), wmH = static_cast<int>(r.height * scale.y);
    // Placed by its world position (screen pixels in UI space): an anchored position divided by
    // the canvas's scale lands there only for an element anchored at the canvas's bottom-left,
    // and the HUD's mark hangs from the bottom-right.
    const glint::Vector3 at = watermark->position();
    watermark->SetPosition({corner.x + static_cast<float>(size), corner.y + static_cast<float>(wmH), at.z});
    rect = CaptureRules::WatermarkRect(size, wmW, wmH);
    return true;
}

// The share camera sees what the main camera sees: same projection (its pose follows the main
// camera's in the scene).
void MatchMainCamera(glint::Camera& camera) {
    glint::Camera* main = glint::Camera::main();
    if (!main || main == &camera)
        return;
    camera.orthographic = main->orthographic;
    camera.orthographicSize = main->orthographicSize;
    camera.fieldOfView = main->fieldOfView;
    camera.nearClipPlane = main->nearClipPlane;
    camera.farClipPlane = main->farClipPlane;
    camera.clearFlags = main->clearFlags;
    camera.backgroundColor = main->backgroundColor;
}

}  // namespace

bool DiamondLayerCore::CaptureSquare(bool isVideo, glint::Vector2& corner, int& size) const {
    const char* what = isVideo ? "share video" : "share image";
    const int w = boardSize_.x, h = boardSize_.y;
    glint::Camera* cam = glint::Camera::main();
    glint::Transform* board = game->BoardTransform();
    if (w <= 0 || h <= 0 || !board) {
        Log::ErrorF("{}: no picture on the board", what);
        return false;
    }
    if (!cam) {
        Log::ErrorF("{}: no main camera to find the board on the screen", what);
        return false;
    }
    // The corner point lies a twentieth of the board past its last cell, so the square keeps a
    // margin. The square is centred on the board's middle: the centre point of the rules lies
    // that twentieth off it too (and half a cell more on an even side), which would cut off the
    // top rows. The board's scale is on the board transform here, so the corner point, in cells
    // of the initial scale, is scaled once and goes through it alone.
    const glint::Vector3 p1 = CaptureRules::CornerPoints(w, h, boardInitScale_).first;
    auto onScreen = [&](glint::Vector3 local) {
        const glint::Vector3 s = cam->WorldToScreenPoint(board->TransformPoint(local));
        return glint::Vector2(s.x, s.y);
    };
    const glint::Vector2 c1 = onScreen({p1.x * boardInitScale_, p1.y, p1.z * boardInitScale_});
    const int sw = glint::Screen::width(), sh = glint::Screen::height();
    const glint::Vector2 c2 = onScreen({0.f, p1.y, 0.f});
    corner = CaptureRules::Corner(c1, c2, sw, sh);
    size = CaptureRules::Size(corner, sw, sh, isVideo);
    corner = CaptureRules::Recentre(c2, size, sw, sh);
    const int least = isVideo ? 16 : 1;
    if (size < least) {
        Log::ErrorF("{}: the {}x{} window leaves a square of {} pixels for the board, at least {} are needed", what, sw,
                    sh, size, least);
        return false;
    }
    return true;
}

glint::Component* DiamondLayerCore::CaptureHost(const char* what, const std::function<void(bool)>& callback) const {
    const char* why = !capture_.expired()    ? "another capture is running"
                      : !game->RoutineHost() ? "nothing runs the capture"
                                             : nullptr;
    if (!why)
        return game->RoutineHost();
    Log::ErrorF("{}: {}", what, why);
    if (callback)
        callback(true);
    return nullptr;
}

void DiamondLayerCore::Snapshot(const std::string& path, glint::RectTransform* watermark,
                                std::function<void(bool cancelled)> callback) {
    glint::Component* host = CaptureHost("share image", callback);
    if (!host)
        return;
    glint::Vector2 corner;
    int size = 0;
    if (!CaptureSquare(false, corner, size)) {
        if (callback)
            callback(true);
        return;
    }
    auto run = std::make_shared<CaptureShared>();
    run->path = path;
    capture_ = run;
    ShareRectI rect;
    PlaceWatermark(watermark, corner, size, rect);
    host->StartRoutine(RunSnapshot(run, path, corner, size, std::move(callback)));
}

glint::Routine DiamondLayerCore::RunSnapshot(std::shared_ptr<CaptureShared> run, std::string path,
                                             glint::Vector2 corner, int size, std::function<void(bool)> callback) {
    auto life = alive;
    // The screen with the watermark moved is complete at the end of this frame.
    co_await glint::Wait::EndOfFrame();
    const bool written =
        Utils::WriteScreenSquarePng(static_cast<int>(corner.x), static_cast<int>(corner.y), size, path, "share image");
    co_await glint::Wait::EndOfFrame();
    const bool failed = !written || run->cancelled.load();
    if (written && failed)
        RemoveFile(path);
    if (*life && capture_.lock() == run)
        capture_.reset();
    if (callback)
        callback(failed);
}

void DiamondLayerCore::RecordVideo(const std::string& path, glint::RectTransform* watermark,
                                   std::function<void(float)> onProgressChange,
                                   std::function<void(bool cancelled)> callback) {
    glint::Component* host = CaptureHost("share video", callback);
    if (!host)
        return;
    auto refuse = [&](const std::string& why) {
        Log::ErrorF("share video: {}", why);
        if (callback)
            callback(true);
    };
    glint::Camera* camera = game->ShareVideoCamera();
    if (!camera)
        return refuse("there is no camera for the video");
    glint::GraphicsFormat readable = glint::GraphicsFormat::None;
    if (!Utils::GetSupportReadGraphicsFormat(readable))
        return refuse("this device cannot read frames back");
    // The recorder's frames are RGB565 on the desktop as on Android.
    const glint::TextureFormat format = glint::TextureFormat::RGB565;
    const glint::GraphicsFormat readFormat = glint::GraphicsFormat::R5G6B5_UNormPack16;
    if (!glint::SystemInfo::IsFormatSupported(readFormat, glint::FormatUsage::ReadPixels))
        return refuse("this device cannot read RGB565 frames back");
    glint::Vector2 corner;
    int size = 0;
    if (!CaptureSquare(true, corner, size)) {
        if (callback)
            callback(true);
        return;
    }

    auto run = std::make_shared<CaptureShared>();
    run->path = path;
    auto target = std::make_unique<CaptureTarget>();
    target->shared = run;
    target->xInt = static_cast<int>(corner.x);
    target->yInt = static_cast<int>(corner.y);
    target->size = size;
    target->total = std::max(1, boardSize_.x * boardSize_.y);
    target->readFormat = readFormat;
    ShareRectI rect;
    const bool watermarkOn = PlaceWatermark(watermark, corner, size, rect);
    try {
        target->recorder = std::make_unique<ShareREC>(size, size, path, CaptureRules::VIDEO_FPS, format);
        std::shared_ptr<glint::Texture2D> mark = watermarkOn ? game->WaterMarkTexture() : nullptr;
        if (mark) {
            const std::vector<uint8_t> png = mark->EncodeToPNG();
            try {
                if (!png.empty())
                    target->recorder->SetWatermark(png, rect);
            } catch (const std::invalid_argument& e) {
                // A watermark element too big for the square: the video goes without it.
                Log::WarningF("share video: no watermark ({})", e.what());
            }
        }
    } catch (const std::exception& e) {
        target->recorder.reset();
        return refuse(std::string("the recorder could not be made: ") + e.what());
    }
    const int sw = glint::Screen::width(), sh = glint::Screen::height();
    target->renderTexture = glint::RenderTexture::GetTemporary(sw, sh, 32, glint::RenderTextureFormat::RGB565);
    target->renderTexture->SetGraphicsFormat(readable);
    if (!target->renderTexture->Create()) {
        target->Release();
        RemoveFile(path);
        return refuse("the frame target could not be made");
    }
    target->recorder->Start();
    target->camera = camera;
    camera->targetTexture = target->renderTexture;
    capture_ = run;

    std::weak_ptr<CaptureShared> weakRun = run;
    glint::Ref<Coroutines> runner = coroutines;
    game->AnimateFill([weakRun, runner] {
        auto r = weakRun.lock();
        if (!r)
            return;
        r->replayFinished = true;
        if (Coroutines* c = runner.Get())
            c->Post(
                [weakRun] {
                    if (auto again = weakRun.lock())
                        again->replayDone = true;
                },
                CaptureRules::VIDEO_TAIL_FRAMES);
        else
            r->replayDone = true;
    });
    if (!isAnimating_ && !run->replayFinished) {
        // The controller replays only a finished picture.
        Log::Error("share video: the replay did not start; the recording is cancelled");
        run->cancelled = true;
    }
    host->StartRoutine(RunRecord(run, std::move(target), std::move(onProgressChange), std::move(callback)));
}

glint::Routine DiamondLayerCore::RunRecord(std::shared_ptr<CaptureShared> run, std::unique_ptr<CaptureTarget> target,
                                           std::function<void(float)> onProgressChange,
                                           std::function<void(bool)> callback) {
    auto life = alive;
    const double started = Now();
    glint::AsyncGPUReadbackRequest request;
    bool pending = false;
    int idle = 0;
    int64_t lastAccepted = target->recorder->LastTime();
    for (int frame = 0;; ++frame) {
        co_await glint::Wait::EndOfFrame();
        if (!*life) {
            Log::Warning("share video: the diamond layer went; the recording is cancelled");
            run->cancelled = true;
            break;
        }
        if (run->cancelled || run->replayDone)
            break;
        if (!isAnimating_ && !run->replayFinished) {
            Log::Warning("share video: the replay was stopped; the recording is cancelled");
            CancelRecord();
            break;
        }
        if (RecordOutlasted(frame, Now() - started)) {
            Log::ErrorF("share video: the replay did not end in {} frames ({:.1f} s); the recording is given up", frame,
                        Now() - started);
            CancelRecord();
            break;
        }
        if (++idle > CaptureRules::STALL_FRAMES) {
            Log::ErrorF("share video: no frame recorded for {} frames; the recording is given up",
                        CaptureRules::STALL_FRAMES);
            CancelRecord();
            break;
        }
        if (pending) {
            if (!request.done())
                continue;
            pending = false;
            if (request.hasError()) {
                Log::Error("share video: a frame could not be read back; the recording is cancelled");
                CancelRecord();
                break;
            }
            auto data = request.GetData();
            target->recorder->OnFrame(std::vector<uint8_t>(data.begin(), data.end()));
            if (target->recorder->LastTime() != lastAccepted) {
                lastAccepted = target->recorder->LastTime();
                idle = 0;
            }
            if (onProgressChange)
                onProgressChange(static_cast<float>(currentAnimateDiamondCount) / static_cast<float>(target->total));
        }
        glint::Camera* camera = target->camera.Get();
        if (!camera) {
            Log::Error("share video: the video camera went; the recording is cancelled");
            CancelRecord();
            break;
        }
        MatchMainCamera(*camera);
        BeforeCaptureRender();
        camera->Render();
        AfterCaptureRender();
        request = glint::AsyncGPUReadback::Request(target->renderTexture.get(), 0, target->xInt, target->yInt,
                                                   target->size, target->size, target->readFormat);
        pending = true;
    }

    run->replayDone = false;
    target->recorder->WaitForEnd([run](bool ok) {
        // The encoder thread: only the run's flags and its file.
        if (run->cancelled.load() || run->abandoned.load() || !ok)
            RemoveFile(run->path);
        run->encoderOk = ok;
        run->ended = true;
    });
    for (int waited = 0; !run->ended.load();) {
        co_await glint::Wait::EndOfFrame();
        if (++waited >= CaptureRules::END_STALL_FRAMES) {
            Log::ErrorF("share video: the encoder did not finish {} in {} frames; the recording is given up", run->path,
                        CaptureRules::END_STALL_FRAMES);
            break;
        }
    }
    co_await glint::Wait::EndOfFrame();
    if (run->ended.load() && !run->encoderOk.load() && !run->cancelled.load())
        Log::ErrorF("share video: the encoder could not write {}", run->path);
    target->Release();
    const bool failed = run->cancelled.load() || !run->ended.load() || !run->encoderOk.load();
    if (*life && capture_.lock() == run)
        capture_.reset();
    if (callback)
        callback(failed);
}

void DiamondLayerCore::CancelRecord() {
    CancelAnimate();
    if (auto run = capture_.lock())
        run->cancelled = true;
}

}  // namespace glintwork
