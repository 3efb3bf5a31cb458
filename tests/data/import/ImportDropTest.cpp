// The desktop road: the gallery stand-in answers the pick with a file dropped onto the window,
// and the device bridge's quantiser (the platform's pngquant) reduces it.
#include "ImportTestSupport.h"

#include "core/AndroidMethods.h"

#include "desktop/DesktopBridges.h"
#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

namespace glintwork::testing {
namespace {

class ImportDropTest : public ImportTest {};

TEST_F(ImportDropTest, ADroppedPhotoBecomesAStoredPictureThatOpens) {
    std::vector<std::string> errors;
    glint::PlatformSettings settings = glint::LoadPlatformSettings(dir.string(), {}, &errors);
    settings.fileDialog = (dir / "no-dialog").string();  // no dialog window: the pick waits for a drop
    glint::DesktopPlatform platform(*engine, settings);
    UseDesktopImportGallery();  // the platform's gallery
    DevSwitch::enabled = false;
    UseDesktopStandIns();
    ASSERT_TRUE(ImportScene::UseDeviceQuantizer());

    scene->OnGalleryClick();
    EXPECT_TRUE(platform.gallery().picking());
    std::string photo = Photo("dropped.png", 640, 480, Gradient);
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = photo.data();
    platform.HandleEvent(e);
    for (int i = 0; i < 3 && scene->panelIndex == 0; ++i)
        engine->Step();
    ASSERT_EQ(scene->panelIndex, 1);
    scene->NextStep();
    Settle();
    ASSERT_TRUE(scene->lastOutput()) << scene->lastError();
    scene->NextStep();

    ASSERT_EQ(opened.size(), 1u);
    auto pic = opened[0];
    auto stored = dao->FindByName(pic->NameText());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->CategoryText(), "custom");
    EXPECT_EQ(fs::path(stored->ImageUriText()).parent_path(), dir / "custom");
    EXPECT_TRUE(fs::exists(stored->ImageUriText()));
    EXPECT_EQ(stored->Width(), 100);
    EXPECT_EQ(stored->Height(), 100);
    EXPECT_EQ(user->importFreeCount, 0);
    EXPECT_EQ(glint::Preferences(PrefsPath()).GetInt("importFreeCount", -1), 0);  // spent for good, even if killed now
}

}  // namespace
}  // namespace glintwork::testing
