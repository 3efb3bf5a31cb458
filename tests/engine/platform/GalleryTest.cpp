/*
 * Checks how pictures and videos move between the app and the user's folders: naming, finding the
 * pictures folder, saving to the album, sharing, picking and loading. The fixture points settings
 * at a temporary folder and drives the engine with a fake clock. Saves and shares return their
 * result at once, while the asynchronous save and a pick from settings or a dialog program answer
 * through a callback after the engine has stepped. Loading is static and is tested without an
 * engine.
 */
#include "engine/platform/Gallery.h"

#include "PlatformTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/platform/Mp4Encoder.h"
#include "engine/render/Texture.h"

#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace glint;
namespace fs = std::filesystem;

namespace {
struct GalleryFixture : ::testing::Test {
    // Creates the data folder but not the pictures folder, so the saving tests also show that the
    // gallery makes the album and its parent.
    GalleryFixture() {
        engine.UseFakeClock(1 / 60.0);
        settings.dataDir = dir / "data";
        settings.picturesDir = dir / "Pictures";
        settings.identity.album = "Sketches";  // the app names the album
        MakeDirs(settings.dataDir);
    }
    test::TempDir dir;
    Engine engine;
    PlatformSettings settings;
};

std::string Text(const std::string& path) {
    return ReadTextFile(path).value_or("<missing>");
}

// Encodes through libjpeg-turbo's JCS_EXT_RGBA input, which takes the four-byte pixels as they are
// and ignores alpha. The colour space has to be set before jpeg_set_defaults, which derives other
// settings from it.
bool SaveJpeg(const std::string& path, const ImageRgba& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = img.width;
    c.image_height = img.height;
    c.input_components = 4;
    c.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. Row 2 of an image 900
        // pixels wide starts at byte 2 * 900 * 4 = 7200.
        JSAMPROW row = const_cast<uint8_t*>(&img.pixels[size_t(c.next_scanline) * img.width * 4]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}
}  // namespace

TEST(GalleryNames, MediaNamesFollowTheDatePattern) {
    // The expected name is a UTC time, so the zone is fixed first; tzset makes the C library take
    // up the change. The setting is process-wide and is undone below.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(MediaFileName(1704164645, ".png"), "2024-01-02-030405.png");
    EXPECT_TRUE(
        std::regex_match(MediaFileName(std::time(nullptr), ".mp4"), std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.mp4)")));
    unsetenv("TZ");
    tzset();
}

TEST(GalleryNames, PicturesFolderFromTheEnvironmentOrTheUserDirsFile) {
    test::TempDir dir;
    // Kept so that the home folder can be put back for tests that follow in this process.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(UserPicturesDir(), dir / "Pictures");  // nothing set anywhere
    MakeDirs(dir / "config");
    WriteFileAtomic(dir / "config/user-dirs.dirs",
                    "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(UserPicturesDir(), dir / "Bilder");
    // The user-dirs file is still in place, so this shows that the variable wins over it. The
    // order is variable, then file, then Pictures under the home folder.
    setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
    EXPECT_EQ(UserPicturesDir(), "/srv/pics");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(GalleryFixture, AnMp4AndAPngLandInTheAlbumAndNothingIsOverwritten) {
    Gallery gallery(engine, settings, nullptr);
    std::string png = settings.dataDir + "/" + MediaFileName(std::time(nullptr), ".png");
    ASSERT_TRUE(SavePng(png, test::Gradient(16, 16)));
    std::string mp4 = settings.dataDir + "/2024-05-06-070809.mp4";
    {
        Mp4Encoder enc;
        ASSERT_TRUE(enc.Init(16, 16, 20, Mp4Encoder::COLOR_RGBA32, mp4));
        ASSERT_TRUE(enc.Start());
        auto px = test::Gradient(16, 16).pixels;
        ASSERT_TRUE(enc.Frame(px.data()));
        ASSERT_TRUE(enc.End());
    }

    GalleryResult a = gallery.SaveToAlbum(png, true);
    GalleryResult v = gallery.SaveToAlbum(mp4, false);
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(a.path, settings.picturesDir + "/Sketches/" + fs::path(png).filename().string());
    EXPECT_EQ(v.path, settings.picturesDir + "/Sketches/2024-05-06-070809.mp4");
    EXPECT_TRUE(LoadImageFile(a.path).ok);
    EXPECT_EQ(fs::file_size(v.path), fs::file_size(mp4));

    // The same names again: suffixes, and the first files keep their content.
    WriteFileAtomic(mp4, "second video");
    // The source now holds other bytes under the old name, so the checks can tell a new copy from
    // an overwritten first one.
    GalleryResult v2 = gallery.SaveToAlbum(mp4, false);
    GalleryResult v3 = gallery.SaveToAlbum(mp4, false);
    ASSERT_TRUE(v2.ok && v3.ok);
    EXPECT_EQ(fs::path(v2.path).filename(), "2024-05-06-070809-1.mp4");
    EXPECT_EQ(fs::path(v3.path).filename(), "2024-05-06-070809-2.mp4");
    EXPECT_EQ(Text(v2.path), "second video");
    EXPECT_NE(Text(v.path), "second video");
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : fs::directory_iterator(settings.picturesDir + "/Sketches"))
        files += e.is_regular_file();
    // One picture and three videos; a leftover temporary file would raise the count.
    EXPECT_EQ(files, 4);
}

TEST_F(GalleryFixture, SavingFailuresAreReported) {
    Gallery gallery(engine, settings, nullptr);
    EXPECT_FALSE(gallery.SaveToAlbum(settings.dataDir + "/missing.png", true).ok);
    EXPECT_FALSE(gallery.SaveToAlbum(settings.dataDir, true).ok);  // a folder
    EXPECT_FALSE(gallery.SaveToAlbum("", true).ok);

    // A pictures "folder" that is a file: the album cannot be made (a stand-in for a full or
    // read-only disk that also holds for root).
    {
        PlatformSettings blocked = settings;
        blocked.picturesDir = dir / "not-a-folder";
        WriteFileAtomic(blocked.picturesDir, "x");
        WriteFileAtomic(settings.dataDir + "/a.png", "x");
        GalleryResult r = Gallery(engine, blocked, nullptr).SaveToAlbum(settings.dataDir + "/a.png", true);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }

    // success starts as true, so the last check passes only if the callback delivered false.
    bool called = false, success = true;
    gallery.SaveToAlbumAsync(settings.dataDir + "/missing.png", true, [&](bool ok, const std::string&) {
        called = true;
        success = ok;
    });
    EXPECT_FALSE(called);  // the completion comes on a later frame
    engine.Step();
    EXPECT_TRUE(called);
    EXPECT_FALSE(success);
}

TEST_F(GalleryFixture, ShareCopiesIntoTheShareFolder) {
    Gallery gallery(engine, settings, nullptr);
    WriteFileAtomic(settings.dataDir + "/work.png", "picture");
    GalleryResult r = gallery.ShareFile(settings.dataDir + "/work.png", "com.instagram.android");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, settings.dataDir + "/share/work.png");
    EXPECT_EQ(Text(r.path), "picture");
    EXPECT_TRUE(gallery.HasStoragePermission());
}

TEST_F(GalleryFixture, PickingAnswersWithTheConfiguredOrDroppedFileOnALaterFrame) {
    std::string photo = dir / "photo.png";
    ASSERT_TRUE(SavePng(photo, test::Gradient(8, 8)));
    WriteFileAtomic(dir / "notes.txt", "not a picture");

    settings.pickImage = photo;
    {
        Gallery gallery(engine, settings, nullptr);
        // A marker that no pick in this test returns, needed because an empty string already means
        // a cancelled pick.
        std::string picked = "<none>";
        gallery.PickImage([&](const std::string& p) { picked = p; });
        EXPECT_EQ(picked, "<none>");
        engine.Step();
        EXPECT_EQ(picked, photo);
    }
    // A chosen file that is no image is answered all the same: the loader refuses it and says why,
    // where an empty answer would pass for a cancelled pick.
    settings.pickImage = dir / "notes.txt";
    {
        Gallery gallery(engine, settings, nullptr);
        std::string picked = "<none>";
        gallery.PickImage([&](const std::string& p) { picked = p; });
        engine.Step();
        EXPECT_EQ(picked, settings.pickImage);
        EXPECT_FALSE(Gallery::LoadImage(picked, 64).ok);
    }

    settings.pickImage.clear();
    settings.fileDialog = "/nonexistent/dialog";  // no dialog: the pick waits for a drop
    Gallery gallery(engine, settings, nullptr);
    std::vector<std::string> answers;
    gallery.PickImage([&](const std::string& p) { answers.push_back(p); });
    engine.Run(3);
    EXPECT_TRUE(gallery.picking());
    // OnFileDropped returns true only when a waiting pick took the file. A refused file leaves the
    // pick open, and the first accepted one closes it.
    EXPECT_FALSE(gallery.OnFileDropped(dir / "notes.txt"));  // refused, still waiting
    EXPECT_TRUE(gallery.OnFileDropped(photo));
    EXPECT_FALSE(gallery.OnFileDropped(photo));  // nobody waits any more
    gallery.PickImage([&](const std::string& p) { answers.push_back(p); });
    gallery.CancelPick();
    // No frame runs after the drop or the cancel, so both answers must have come inside those
    // calls.
    EXPECT_EQ(answers, (std::vector<std::string>{photo, ""}));
}

TEST_F(GalleryFixture, PickingThroughAFileDialogProgram) {
    std::string photo = dir / "chosen photo.png";
    ASSERT_TRUE(SavePng(photo, test::Gradient(8, 8)));
    std::string fake = dir / "fake-dialog";
    // The script prints the path with a newline at its end; the newline must not reach the answer,
    // and the space in the name must survive.
    WriteFileAtomic(fake, "#!/bin/sh\nprintf '%s\\n' \"" + photo + "\"\n");
    chmod(fake.c_str(), 0755);
    settings.fileDialog = fake;
    Gallery gallery(engine, settings, nullptr);
    std::string picked = "<none>";
    gallery.PickImage([&](const std::string& p) { picked = p; });
    // The dialog is a real process, so the fake clock cannot hurry it: the loop sleeps between
    // frames and gives up after 600 rounds of 5 ms, about 3 s.
    for (int i = 0; i < 600 && picked == "<none>"; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(picked, photo);
}

TEST(GalleryLoad, ImagesLoadNoLargerThanAskedAndBadFilesFailCleanly) {
    test::TempDir dir;
    ASSERT_TRUE(SavePng(dir / "wide.png", test::Gradient(400, 100)));
    auto r = Gallery::LoadImage(dir / "wide.png", 128);
    ASSERT_TRUE(r.ok) << r.error;
    // The longer side is brought to 128 and the other follows: 100 * 128 / 400 = 32. A limit of 0
    // leaves the size alone.
    EXPECT_EQ(r.image.width, 128);
    EXPECT_EQ(r.image.height, 32);
    EXPECT_EQ(Gallery::LoadImage(dir / "wide.png", 0).image.width, 400);

    auto tex = Gallery::LoadTexture(dir / "wide.png", 64);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 64);
    EXPECT_EQ(tex->height(), 16);
    // Texture rows are bottom first: the file's top-left pixel (green 0) is at (0, height - 1).
    EXPECT_LT(tex->GetPixel32(0, tex->height() - 1).g, tex->GetPixel32(0, 0).g);

    // A photo: JPEG, shrunk on decoding.
    ASSERT_TRUE(SaveJpeg(dir / "photo.jpg", test::Gradient(900, 600)));
    auto photo = Gallery::LoadImage(dir / "photo.jpg", 100);
    ASSERT_TRUE(photo.ok) << photo.error;
    EXPECT_EQ(photo.image.width, 100);
    // 600 * 100 / 900 is 66.7, rounded to 67 rows, so the last row is index 66. The red byte may
    // be off by 12 because JPEG is lossy.
    EXPECT_EQ(photo.image.height, 67);
    EXPECT_NEAR(photo.image.pixels[(size_t(66) * 100 + 99) * 4], 255, 12);  // bottom-right is red

    // The first two files start with the proper file signature and continue with junk, so a look
    // at the first bytes alone would accept them.
    WriteFileAtomic(dir / "broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    WriteFileAtomic(dir / "broken.jpg", std::string("\xff\xd8\xff\xe0 garbage", 12));
    WriteFileAtomic(dir / "empty.png", std::string());
    std::filesystem::create_directories(dir / "folder.png");
    // A FIFO with no writer: opening it for a plain read would block for good.
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"broken.png", "broken.jpg", "missing.png", "empty.png", "folder.png", "pipe.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(Gallery::LoadImage(dir / name, 64).ok);
        EXPECT_EQ(Gallery::LoadTexture(dir / name, 64, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}
