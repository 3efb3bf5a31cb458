#pragma once
// The gallery and share plugins on the desktop.
//  - Saved media go into the app's album folder (AppIdentity::album) under the user's pictures folder
//    ($XDG_PICTURES_DIR, else the XDG user-dirs file, else ~/Pictures), under the file name of
//    the path given (the callers name their files "yyyy-MM-dd-HHmmss.png" / ".mp4"). A name
//    already taken gets "-1", "-2", ... before its extension: no file is ever overwritten, and a
//    half-copied file never shows under its final name.
//  - Sharing copies the file into the share folder (PlatformSettings::SharePath) the same way
//    and logs it.
//  - Picking an image answers with a path given in the settings (--pick-image), else a file
//    dropped onto the window (the host forwards drops to OnFileDropped), else what a file
//    dialog program (zenity or kdialog, if installed) returns; "" when cancelled.
//  - The storage permission is always granted.

#include "engine/platform/ImageFile.h"
#include "engine/platform/PlatformSettings.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glint {

class Engine;
class Texture2D;
class AnalyticsLog;

// $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs), else $HOME/Pictures.
std::string UserPicturesDir();
// "yyyy-MM-dd-HHmmss" of the local time t, followed by extension (".png", ".mp4").
std::string MediaFileName(std::time_t t, const std::string& extension);

struct GalleryResult {
    bool ok = false;
    std::string path;   // where the file landed
    std::string error;  // why not
};

class Gallery {
public:
    // log may be null. Destroy before the engine.
    Gallery(Engine& engine, const PlatformSettings& settings, AnalyticsLog* log);
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    std::string AlbumDir() const;
    const std::string& album() const { return settings_.identity.album; }

    // Copies the file at path into the album under its own file name.
    GalleryResult SaveToAlbum(const std::string& path, bool isImage);
    // As the plugin: the completion (success, text) comes on the main thread on a later frame.
    void SaveToAlbumAsync(const std::string& path, bool isImage, std::function<void(bool, const std::string&)> done);
    // Copies the file into the share folder for the app named by its package ("" = any app).
    GalleryResult ShareFile(const std::string& path, const std::string& targetPackage = {});

    bool HasStoragePermission() const { return true; }
    // Granted at once.
    void RequestStoragePermission(std::function<void(bool granted)> done) {
        if (done)
            done(true);
    }

    // Answers on the main thread on a later frame with the chosen path, "" when cancelled.
    // mimeType "image/*" (the only kind asked for) accepts PNG and JPEG files. A pick asked for
    // while one waits cancels the waiting one.
    void PickImage(std::function<void(const std::string& path)> done, const std::string& mimeType = "image/*");
    bool picking() const { return static_cast<bool>(pickDone_); }
    void CancelPick();
    // A file dropped onto the window; answers a waiting pick. False when it is not wanted.
    bool OnFileDropped(const std::string& path);

    // The last resort when no file-dialog program is installed: an in-app picker (the UI's
    // ImagePickerView registers one). It is shown with the folder to browse and answers through
    // the function it is given, "" for cancel; a drop still answers first.
    using InAppPicker = std::function<void(const std::string& folder, std::function<void(const std::string&)> answer)>;
    void SetInAppPicker(InAppPicker picker) { inAppPicker_ = std::move(picker); }
    // PNG and JPEG files in a folder and its album subfolder, newest first, at most limit.
    static std::vector<std::string> ListImages(const std::string& folder, const std::string& album, size_t limit = 500);

    // Decodes a PNG or JPEG file and shrinks it so that neither side exceeds maxSize (<= 0: any
    // size), keeping the aspect ratio. Rows top first.
    static ImageDecodeResult LoadImage(const std::string& path, int maxSize);
    // The same as a readable RGBA32 texture (pixel (0, 0) bottom-left); null with error on failure.
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path, int maxSize, std::string* error = nullptr);

private:
    GalleryResult CopyInto(const std::string& folder, const std::string& path);
    void AnswerPick(const std::string& path);
    void StopDialog();

    Engine& engine_;
    PlatformSettings settings_;
    AnalyticsLog* log_;
    std::function<void(const std::string&)> pickDone_;
    InAppPicker inAppPicker_;
    int pickSerial_ = 0;
    std::thread dialogThread_;
    std::atomic<int> dialogPid_{0};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace glint
