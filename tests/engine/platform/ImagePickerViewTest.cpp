/*
 * Checks the built-in picture list that answers a gallery pick when no file dialog program can
 * run. The gallery's pick request makes the view appear once the engine has run; Choose then hides
 * it and passes a path, or an empty string for cancel, back to the callback. Show can also be
 * called directly with a folder and a callback.
 */
#include "engine/platform/ImagePickerView.h"

#include "PlatformTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <filesystem>

using namespace glint;
namespace fs = std::filesystem;

TEST(ImagePickerView, ListsPicturesNewestFirstAndAnswersTheTapOrCancel) {
    test::TempDir dir;
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    UISystem ui(engine);
    Screen::SetSize(540, 960);
    PlatformSettings s;
    s.dataDir = dir / "data";
    s.picturesDir = dir / "Pictures";
    s.identity.album = "Sketches";
    s.fileDialog = "/nonexistent/dialog";
    MakeDirs(s.picturesDir + "/Sketches");
    ASSERT_TRUE(SavePng(s.picturesDir + "/old.png", test::Gradient(4, 4)));
    ASSERT_TRUE(SavePng(s.picturesDir + "/Sketches/new.png", test::Gradient(4, 4)));
    WriteFileAtomic(s.picturesDir + "/notes.txt", "not listed");
    // Dates the file an hour back, so the newest-first order does not depend on how fine the file
    // system's times are.
    fs::last_write_time(s.picturesDir + "/old.png", fs::file_time_type::clock::now() - std::chrono::hours(1));

    Gallery gallery(engine, s, nullptr);
    ImagePickerView* picker = CreateImagePicker(gallery);
    std::vector<std::string> answers;
    gallery.PickImage([&](const std::string& p) { answers.push_back(p); });
    engine.Run(2);
    ASSERT_TRUE(picker->shown());
    ASSERT_EQ(picker->files().size(), 2u);
    EXPECT_EQ(fs::path(picker->files()[0]).filename(), "new.png");
    // The index points into files(), where 1 is the older picture; the view hides inside the call.
    picker->Choose(1);
    EXPECT_FALSE(picker->shown());

    gallery.PickImage([&](const std::string& p) { answers.push_back(p); });
    engine.Run(2);
    picker->Choose(-1);  // Cancel
    EXPECT_EQ(answers, (std::vector<std::string>{s.picturesDir + "/old.png", ""}));
    EXPECT_FALSE(picker->emptyHint->gameObject()->activeSelf());

    // The folder was never created, and that gives an empty list and the hint rather than an
    // error.
    picker->Show(dir / "empty", [&](const std::string& p) { answers.push_back(p); });
    EXPECT_TRUE(picker->files().empty());
    EXPECT_TRUE(picker->emptyHint->gameObject()->activeSelf());
}
