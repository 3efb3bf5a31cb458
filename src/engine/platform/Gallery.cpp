/*
 * Saves and shares media by copying files into a folder, and runs one image pick at a time. A copy
 * is written to a hidden temp file in the target folder and then renamed to a free name, so the
 * final name appears only with complete content. A pick stores its callback in pickDone_ and a
 * number in pickSerial_; answers from the settings, the dialog thread, the in-app picker or a drop
 * end in AnswerPick, and those that can come late are first checked against that number. The
 * shared alive_ flag lets posted functions find out that the gallery is gone before they touch it.
 */
#include "engine/platform/Gallery.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Process.h"
#include "engine/render/Texture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace glint {

namespace fs = std::filesystem;

namespace {

std::string HomeDir() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: XDG_PICTURES_DIR="$HOME/Pictures".
std::string PicturesFromUserDirs(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // 17 is the length of "XDG_PICTURES_DIR=", which has to follow directly after any leading
        // blanks.
        if (line.compare(start, 17, "XDG_PICTURES_DIR=") != 0)
            continue;
        std::string v = line.substr(start + 17);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is expanded: with HOME=/home/u, "$HOME/Pictures" gives
        // "/home/u/Pictures". No other variable is replaced.
        if (v.rfind("$HOME", 0) == 0)
            v = HomeDir() + v.substr(5);
        // Only absolute folders count; the file's format allows nothing else.
        if (!v.empty() && v[0] == '/')
            return v;
    }
    return {};
}

bool LooksLikeImage(const std::string& path) {
    // Without blocking and only a regular file: a FIFO would hang the read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    uint8_t head[8] = {0};
    ssize_t n = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = read(fd, head, sizeof head);
    close(fd);
    // Covers a failed read (-1), a file that is not regular (n stays 0) and one too short for the
    // three JPEG bytes compared below.
    if (n < 3)
        return false;
    return IsPngSignature(head, size_t(n)) || (head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff);
}

// Copies src into a new hidden file in folder; returns its path or "" (error set).
std::string CopyToTemp(const std::string& src, const std::string& folder, std::string& error) {
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + src + ": " + std::strerror(errno);
        return {};
    }
    // The temp file lies in the target folder itself, because a rename or hard link works only
    // within one file system. mkostemp replaces the X's in tmpl with a unique ending, so tmpl
    // holds the real path afterwards.
    std::string tmpl = folder + "/.glint-copy-XXXXXX";
    int out = mkostemp(tmpl.data(), O_CLOEXEC);
    if (out < 0) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        close(in);
        return {};
    }
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + src + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may take fewer bytes than offered, so the loop goes on from done until the whole
        // block is out; an interrupted call is simply repeated.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = "cannot write in " + folder + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // Flushes the data to disk before the caller gives the file its final name, so that a disk
    // error turns up while the copy can still be dropped.
    if (ok && fsync(out) != 0) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        ok = false;
    }
    close(in);
    // close stands first in the condition so that the descriptor is released after a failure too.
    // Its own error counts only if nothing failed earlier, which keeps the first message.
    if (close(out) != 0 && ok) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        unlink(tmpl.c_str());
        return {};
    }
    return tmpl;
}

// Gives the temp file the name, or fails with EEXIST when the name is taken.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without no-replace renames: a hard link fails the same way on a taken name.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

}  // namespace

std::string UserPicturesDir() {
    // A relative path in either variable is ignored like an unset one, so the result does not
    // depend on the working directory unless HOME itself is relative.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/')
        return env;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string configDir = config && *config == '/' ? config : HomeDir() + "/.config";
    std::string fromFile = PicturesFromUserDirs(configDir + "/user-dirs.dirs");
    if (!fromFile.empty())
        return fromFile;
    return HomeDir() + "/Pictures";
}

std::string MediaFileName(std::time_t t, const std::string& extension) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    // The pattern gives 17 characters for a four-digit year, well within the buffer. The parts run
    // from year to second, so names sort by time as plain text.
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &tm);
    return buf + extension;
}

Gallery::Gallery(Engine& engine, const PlatformSettings& settings, AnalyticsLog* log)
    : engine_(engine), settings_(settings), log_(log) {}

Gallery::~Gallery() {
    // The flag falls before the dialog thread is joined: an answer that thread still posts then
    // finds it false and does nothing. The posted functions own a share of the flag, so they can
    // read it after the gallery is destroyed.
    alive_->store(false);
    StopDialog();
}

std::string Gallery::AlbumDir() const {
    std::string pictures = settings_.picturesDir.empty() ? UserPicturesDir() : settings_.picturesDir;
    return pictures + "/" + settings_.identity.album;
}

// Checks the name and the source, makes the folder, copies once to a temp file and then only tries
// names for it. On failure the result has ok false and a text in error, and the temp file is
// removed.
GalleryResult Gallery::CopyInto(const std::string& folder, const std::string& path) {
    GalleryResult r;
    std::error_code ec;
    fs::path src(path);
    std::string name = src.filename().string();
    // A path that ends in a slash has an empty file name, and "." or ".." would name a folder.
    if (name.empty() || name == "." || name == "..") {
        r.error = "no file name in " + path;
        return r;
    }
    if (!fs::is_regular_file(src, ec)) {
        r.error = "no file at " + path;
        return r;
    }
    if (!MakeDirs(folder)) {
        r.error = "cannot make " + folder;
        return r;
    }
    std::string tmp = CopyToTemp(path, folder, r.error);
    if (tmp.empty())
        return r;
    std::string stem = fs::path(name).stem().string();
    std::string ext = fs::path(name).extension().string();
    // With "a.png" taken the next tries are "a-1.png", "a-2.png" and so on up to "a-9999.png". The
    // move itself detects a taken name, so another program creating the same file in between
    // cannot get it overwritten.
    for (int n = 0; n < 10000; ++n) {
        std::string candidate = folder + "/" + (n == 0 ? name : stem + "-" + std::to_string(n) + ext);
        int err = MoveNoReplace(tmp, candidate);
        if (err == 0) {
            r.ok = true;
            r.path = candidate;
            return r;
        }
        if (err != EEXIST) {
            r.error = "cannot save " + candidate + ": " + std::strerror(err);
            break;
        }
    }
    // The error is still empty here only when all 10000 names were taken; any other failure has
    // set its own text.
    if (r.error.empty())
        r.error = "no free name for " + name + " in " + folder;
    unlink(tmp.c_str());
    return r;
}

// isImage changes only the word in the log line; the file is copied the same way for both kinds.
GalleryResult Gallery::SaveToAlbum(const std::string& path, bool isImage) {
    GalleryResult r = CopyInto(AlbumDir(), path);
    if (r.ok) {
        Log::InfoF("gallery: saved {} {}", isImage ? "image" : "video", r.path);
        if (log_)
            log_->Note("gallery", r.path);
    } else {
        Log::ErrorF("gallery: {}", r.error);
    }
    return r;
}

void Gallery::SaveToAlbumAsync(const std::string& path, bool isImage,
                               std::function<void(bool, const std::string&)> done) {
    // The copy is made here, on the calling thread, before the function returns; only the answer
    // is delayed. It is made even when done is empty.
    GalleryResult r = SaveToAlbum(path, isImage);
    if (!done)
        return;
    // The result is captured by value because this call has returned by the time the function
    // runs. If the gallery is destroyed first, done is not called.
    engine_.PostToMainThread([alive = alive_, done = std::move(done), r] {
        if (alive->load())
            done(r.ok, r.ok ? r.path : r.error);
    });
}

// The target package goes only into the log texts; it affects neither the folder nor the file
// name.
GalleryResult Gallery::ShareFile(const std::string& path, const std::string& targetPackage) {
    GalleryResult r = CopyInto(settings_.SharePath(), path);
    if (r.ok) {
        Log::InfoF("share: {} to {}", r.path, targetPackage.empty() ? "any app" : targetPackage);
        if (log_)
            log_->Note("share", (targetPackage.empty() ? "" : targetPackage + " ") + r.path);
    } else {
        Log::ErrorF("share: {}", r.error);
    }
    return r;
}

void Gallery::AnswerPick(const std::string& path) {
    if (!pickDone_)
        return;
    // The callback is taken out and the pick closed before done runs, so done may start a new pick
    // at once. Raising the serial turns answers still on their way into stale ones, and a second
    // call finds no callback and returns.
    auto done = std::move(pickDone_);
    pickDone_ = nullptr;
    ++pickSerial_;
    StopDialog();
    Log::InfoF("gallery: picked {}", path.empty() ? "nothing" : path);
    done(path);
}

void Gallery::CancelPick() {
    AnswerPick("");
}

void Gallery::StopDialog() {
    // The signal goes out before the join, since the dialog thread ends only after RunProcess has
    // returned.
    if (int pid = dialogPid_.load(); pid > 0)
        kill(pid, SIGTERM);
    // A thread cannot join itself, hence the check of the id.
    if (dialogThread_.joinable() && dialogThread_.get_id() != std::this_thread::get_id())
        dialogThread_.join();
}

void Gallery::PickImage(std::function<void(const std::string&)> done, const std::string& mimeType) {
    if (mimeType != "image/*" && mimeType.rfind("image/", 0) != 0)
        Log::WarningF("gallery: pick of {} served as an image pick", mimeType);
    // The waiting pick gets its "" before the new callback is stored. An empty done therefore
    // works as a plain cancel.
    CancelPick();
    if (!done)
        return;
    pickDone_ = std::move(done);
    // Ties each answer to its pick. If the first pick has serial 1, a second one cancels it (2)
    // and takes 3, so a late answer carrying 1 is dropped.
    int serial = ++pickSerial_;
    // Called on the main thread for a preset path and on the dialog thread otherwise, so it only
    // posts. The members are touched in the posted function, which tests alive before it reads
    // pickSerial_ through this.
    auto later = [this, serial, alive = alive_](std::string path) {
        engine_.PostToMainThread([this, serial, alive, path = std::move(path)] {
            if (alive->load() && serial == pickSerial_)
                AnswerPick(path);
        });
    };

    if (!settings_.pickImage.empty()) {
        // A chosen file that is no image is still answered: the caller's loader refuses it and
        // tells the player why, where an empty answer would read as a cancelled pick.
        if (!LooksLikeImage(settings_.pickImage))
            Log::WarningF("gallery: {} is not a PNG or JPEG image", settings_.pickImage);
        later(settings_.pickImage);
        return;
    }
    // A configured program replaces the search: if it is not found, kdialog is not tried and the
    // pick falls through to the in-app picker.
    std::string dialog = settings_.fileDialog.empty() ? FindProgram("zenity") : FindProgram(settings_.fileDialog);
    if (dialog.empty() && settings_.fileDialog.empty())
        dialog = FindProgram("kdialog");
    if (dialog.empty()) {
        Log::Info("gallery: drop an image file onto the window to pick it");
        // Without a picker the pick simply stays open until a file is dropped, CancelPick is
        // called or another pick starts.
        if (inAppPicker_) {
            std::string folder = settings_.picturesDir.empty() ? UserPicturesDir() : settings_.picturesDir;
            inAppPicker_(folder, [this, serial, alive = alive_](const std::string& path) {
                // The picker may keep this function longer than the pick or the gallery lasts, so
                // it makes the same two checks as the posted answers, in the same order.
                if (!alive->load() || serial != pickSerial_)
                    return;
                if (!path.empty() && !LooksLikeImage(path))
                    Log::WarningF("gallery: {} is not a PNG or JPEG image", path);
                AnswerPick(path);
            });
        }
        return;
    }
    std::vector<std::string> argv;
    // Decided by the program's file name; a configured program without "kdialog" in its name is
    // called with zenity's options.
    if (fs::path(dialog).filename().string().find("kdialog") != std::string::npos)
        argv = {dialog, "--getopenfilename", HomeDir(), "image/png image/jpeg"};
    else
        argv = {dialog, "--file-selection", "--title=Choose a picture",
                "--file-filter=Images | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"};
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier one
    // has to be joined first.
    StopDialog();
    dialogThread_ = std::thread([this, argv, later] {
        ProcessOptions o;
        o.captureOutput = true;
        o.pid = &dialogPid_;
        ProcessResult p = RunProcess(argv, o);
        // Only the first line of the output is the path; without a line break the whole output is
        // taken. A run that did not succeed gives "", which the caller sees as a cancelled pick.
        std::string path = p.Succeeded() ? p.output.substr(0, p.output.find('\n')) : std::string();
        if (!path.empty() && !LooksLikeImage(path))
            Log::WarningF("gallery: {} is not a PNG or JPEG image", path);
        later(path);
    });
}

bool Gallery::OnFileDropped(const std::string& path) {
    if (!pickDone_)
        return false;
    // Unlike the other sources, a drop that is no image is refused and the pick goes on waiting,
    // so the player can drop another file.
    if (!LooksLikeImage(path)) {
        Log::WarningF("gallery: {} is not a PNG or JPEG image; drop another", path);
        return false;
    }
    AnswerPick(path);
    return true;
}

// Looks at the two folders themselves, not at deeper ones, and judges files by extension without
// opening them.
std::vector<std::string> Gallery::ListImages(const std::string& folder, const std::string& album, size_t limit) {
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::vector<std::string> dirs{folder};
    if (!album.empty())
        dirs.push_back(folder + "/" + album);
    for (const std::string& dir : dirs) {
        std::error_code ec;
        // A folder that is missing or cannot be read sets ec, which skips the loop; the other
        // folder is still listed.
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string ext = str::ToLower(it->path().extension().string());
            if (ext != ".png" && ext != ".jpg" && ext != ".jpeg")
                continue;
            std::error_code e2;
            if (!it->is_regular_file(e2))
                continue;
            // If the time cannot be read, this overload returns the smallest file time, which puts
            // the file at the end of the list.
            found.emplace_back(it->last_write_time(e2), it->path().string());
        }
    }
    // Sorting comes before the cut at limit, so the files left out are the oldest across both
    // folders.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& f : found) {
        if (out.size() >= limit)
            break;
        out.push_back(f.second);
    }
    return out;
}

ImageDecodeResult Gallery::LoadImage(const std::string& path, int maxSize) {
    ImageDecodeResult r = LoadImageFile(path, maxSize > 0 ? maxSize : 0);
    // A failed decode is returned untouched with its error; only a decoded image is shrunk.
    if (r.ok)
        r.image = ShrinkToFit(r.image, maxSize);
    return r;
}

std::shared_ptr<Texture2D> Gallery::LoadTexture(const std::string& path, int maxSize, std::string* error) {
    ImageDecodeResult r = LoadImage(path, maxSize);
    if (!r.ok) {
        Log::ErrorF("gallery: {}", r.error);
        if (error)
            *error = r.error;
        return nullptr;
    }
    const ImageRgba& img = r.image;
    auto tex = Texture2D::Create(img.width, img.height, TextureFormat::RGBA32, false);
    // Textures keep the bottom row first; files the top row.
    std::vector<uint8_t> flipped(img.pixels.size());
    // Four bytes per RGBA pixel. For an image 2 wide and 3 high a row has 8 bytes: the file's row
    // 0 goes to offset 16, row 1 stays at 8 and row 2 goes to 0.
    size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&flipped[size_t(img.height - 1 - y) * row], &img.pixels[size_t(y) * row], row);
    if (!tex->LoadRawTextureData(flipped)) {
        if (error)
            *error = "texture upload failed";
        return nullptr;
    }
    tex->name = fs::path(path).filename().string();
    return tex;
}

}  // namespace glint
