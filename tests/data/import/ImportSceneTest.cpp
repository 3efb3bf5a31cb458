/*
 * Drives the import page from a picked photo to a stored picture and checks what each outcome
 * leaves behind: pictures, files, coins, free imports, messages and the panel shown. The panels
 * run from 0 for picking through 1 for cropping to 2 for adjusting, and NextStep on the last one
 * imports. RunToAdjust goes as far as that panel and runs frames until the preview is answered, so
 * a NextStep after it acts on a settled page. The quantiser is the program at pngquantPath or, on
 * the device branch, QuantHost.
 */
#include "ImportTestSupport.h"

#include "core/AndroidMethods.h"
#include "core/DeviceHost.h"

#include "engine/core/FileUtil.h"
#include "engine/platform/ColorQuantizer.h"

#include <fstream>

namespace glintwork::testing {
namespace {

class ImportSceneTest : public ImportTest {};

// The page must not cover the screen it is built over; opened later, it sets up as the open one.
TEST_F(ImportSceneTest, APageIsBuiltClosedAndSetsItsFrameUpWhenOpened) {
    // The fixture's own page is already open, so a second one is built on its own canvas to see
    // the closed state.
    glint::GameObject* holder = glint::CreateUIObject("Canvas2");
    holder->AddComponent<glint::Canvas>()->UpdateScale();
    ImportPage closed = ImportPage::Build(holder);
    glint::GameObject* g = closed.scene->gameObject();
    // A frame passes while the page is inactive, and its crop frame must stay unset. The frame
    // after SetActive(true) is the one that sets it up.
    engine->Step();
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(closed.scene->originSize, glint::Vector2(0.f));

    g->SetActive(true);
    engine->Step();
    EXPECT_TRUE(g->Find("PickPanel")->activeInHierarchy());
    EXPECT_FALSE(g->Find("CropPanel")->activeSelf());
    EXPECT_GT(closed.scene->originSize.x, 0.f);
    EXPECT_EQ(closed.scene->originSize, scene->originSize);
    // TearDown destroys the fixture's canvas and knows nothing of this one.
    glint::GameObject::DestroyImmediate(holder);
}

TEST_F(ImportSceneTest, TableOfPhotos) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
        std::string pngquant;  // the quantiser program for this case
        bool stored;
        int width, height;  // of the stored picture
    };
    // The file starts like a PNG and goes on as plain text, so a look at its first bytes would
    // accept it and only decoding finds the fault.
    auto corrupt = [this] {
        std::string p = (dir / "corrupt.png").string();
        std::ofstream(p) << "\x89PNG\r\n\x1a\n this is not a picture";
        return p;
    };
    // At four bytes a pixel the claimed size comes to 1.6 billion bytes, so the load has to give
    // up with a message and not trust the header.
    auto bomb = [this] {
        // A header that claims 20000 x 20000 pixels, and nothing after it.
        const uint8_t ihdr[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                                0,    0x4e, 0x20, 0,   0,    0x4e, 0x20, 8,    6, 0, 0, 0,  0xe3, 0x70, 0x46, 0x39};
        std::string p = (dir / "bomb.png").string();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
        return p;
    };
    // A stored picture has sides of 16 to 100: the square crop of a 300x200 photo comes down to
    // 100x100 and a 1x1 photo goes up to 16x16. Each photo is made by a function, so its file is
    // written when its case runs.
    const std::vector<Case> cases = {
        {"ordinary 300x200", [&] { return Photo("ordinary.png", 300, 200, Gradient); }, "pngquant", true, 100, 100},
        {"1x1, scaled up to the smallest picture", [&] { return Photo("one.png", 1, 1, Gradient); }, "pngquant", true,
         16, 16},
        {"huge 4000x3000, shrunk on load",
         [&] { return Photo("huge.png", 4000, 3000, [](int x, int y) { return Gradient(x / 40, y / 40); }); },
         "pngquant", true, 100, 100},
        {"transparent",
         [&] {
             return Photo("alpha.png", 120, 120, [](int x, int y) {
                 glint::Color32 c = Gradient(x, y);
                 // The left half is fully transparent, while the right half rises from alpha 0 at
                 // the top to 238 in the last row, 119 * 2, which still fits a byte.
                 c.a = x < 60 ? 0 : uint8_t(y * 2);
                 return c;
             });
         },
         "pngquant", true, 100, 100},
        {"corrupt", corrupt, "pngquant", false, 0, 0},
        {"a header of 20000x20000", bomb, "pngquant", false, 0, 0},
        {"a quantiser that fails", [&] { return Photo("q1.png", 64, 64, Gradient); }, "false", false, 0, 0},
        {"a quantiser that writes nothing", [&] { return Photo("q2.png", 64, 64, Gradient); }, "true", false, 0, 0},
        {"a quantiser that is missing", [&] { return Photo("q3.png", 64, 64, Gradient); },
         (dir / "no-such-pngquant").string(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One free import and no coins, so a case can pay in one way only and a wrongly spent
        // import shows up in the count.
        user->importFreeCount = 1;
        user->coins = 0;
        // Pictures of earlier cases stay in the database, so each case is measured by what it
        // adds.
        size_t before = CustomPics().size();
        size_t openedBefore = opened.size();
        messages.clear();
        // The standard command false ends with an error, and true ends well but writes no file, so
        // a good exit status alone must not count as a result.
        ImportScene::pngquantPath = c.pngquant;

        RunToAdjust(c.make());
        // Where the photo failed to load the page is still on the pick panel, and this step merely
        // leaves it. Reset below takes the page back for the next case.
        scene->NextStep();  // import: a free one

        if (c.stored) {
            ASSERT_EQ(CustomPics().size(), before + 1);
            ASSERT_EQ(opened.size(), openedBefore + 1);
            auto pic = opened.back();
            EXPECT_EQ(pic->CategoryText(), "custom");
            EXPECT_TRUE(pic->Visible());
            EXPECT_EQ(pic->AccessFlag(), 0);
            EXPECT_EQ(pic->CreatedAt(), pic->UpdatedAt());
            EXPECT_EQ(pic->ImageUriText(), pic->ImageUri2());
            auto img = glint::LoadImageFile(pic->ImageUriText());
            ASSERT_TRUE(img.ok) << img.error;
            EXPECT_EQ(img.image.width, pic->Width());
            EXPECT_EQ(img.image.height, pic->Height());
            EXPECT_EQ(pic->Width(), c.width);
            EXPECT_EQ(pic->Height(), c.height);
            // 16 is the colour count the page starts with; no case moves the slider.
            EXPECT_LE(DistinctColours(img.image), 16u);
            EXPECT_EQ(user->importFreeCount, 0);
            EXPECT_EQ(scene->panelIndex, 0) << "the page goes back to the pick panel";
            EXPECT_FALSE(scene->originalTexture);
        } else {
            EXPECT_EQ(CustomPics().size(), before);
            EXPECT_EQ(opened.size(), openedBefore);
            EXPECT_EQ(user->importFreeCount, 1) << "a free import was spent";
            EXPECT_EQ(user->coins, 0);
            EXPECT_FALSE(messages.empty()) << "no error shown";
            scene->Reset();
        }
    }
    // Four of the nine cases store a picture, and each of those counts once as a mission and
    // leaves one file.
    EXPECT_EQ(missions, 4);
    EXPECT_EQ(CustomFiles().size(), 4u) << "a file left behind by a failed import";
}

TEST_F(ImportSceneTest, AFailedRequantisationKeepsTheLastGoodPicture) {
    RunToAdjust(Photo("p.png", 200, 200, Gradient));
    ASSERT_TRUE(scene->lastOutput());
    EXPECT_EQ(scene->lastOutput()->colours, 16);
    // The bytes are kept to show later that a failed run leaves the working file as it was.
    auto good = glint::ReadBinaryFile((dir / "custom_out.png").string());
    ASSERT_TRUE(good);

    ImportScene::pngquantPath = "false";
    scene->colorsSlider->SetValue(0);  // 2 colours, after 40 ms
    Settle();
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(scene->lastColors, 16);
    EXPECT_EQ(scene->countLabel->text(), "16") << "the label shows what an import stores";
    EXPECT_EQ(glint::ReadBinaryFile((dir / "custom_out.png").string()), good);

    // The import still goes through after the failure, using the last good 16-colour result.
    scene->NextStep();
    ASSERT_EQ(opened.size(), 1u);
    auto img = glint::LoadImageFile(opened[0]->ImageUriText());
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.image.width, 100);
    EXPECT_EQ(opened[0]->Width(), 100);
}

TEST_F(ImportSceneTest, TheFirstPreviewFailingLeavesNothingToImport) {
    // A good result of an earlier photo must not pass for this one's.
    RunToAdjust(Photo("first.png", 200, 200, Gradient));
    ASSERT_TRUE(scene->lastOutput());
    // Going back to the crop panel and forward again asks for a new first preview. When that
    // fails, the earlier result must be dropped, unlike after a failed slider change, which keeps
    // it.
    scene->PreviousStep();
    ImportScene::pngquantPath = "false";
    scene->NextStep();
    Settle();
    EXPECT_FALSE(scene->lastOutput());
    scene->NextStep();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(user->importFreeCount, 1);
}

TEST_F(ImportSceneTest, PaidImportChargesAfterTheStoreAndOnlyWithEnoughCoins) {
    user->importFreeCount = 0;
    user->coins = 250;
    std::vector<int> askedPrices;
    std::function<void()> confirm;
    ImportServices::confirmBuy = [&](std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices,
                                     std::function<void()> ok) {
        EXPECT_TRUE(sprite) << "the dialog shows the preview";
        askedPrices = prices;
        confirm = ok;
    };
    engine->Step();
    RunToAdjust(Photo("p.png", 200, 200, Gradient));
    scene->NextStep();
    // No free import is left, so this step opens the dialog with the price and stores nothing yet.
    ASSERT_EQ(askedPrices, std::vector<int>{300});
    EXPECT_TRUE(CustomPics().empty()) << "stored before the confirmation";
    // Too few coins: the confirmation creates nothing and charges nothing.
    confirm();
    EXPECT_TRUE(CustomPics().empty());
    EXPECT_EQ(user->coins, 250);
    EXPECT_EQ(user->importFreeCount, 0);

    // The coins are checked when the purchase is confirmed, not when the dialog opens: the same
    // callback that failed with 250 coins works with 350 and leaves 50.
    user->AddCoins(100, "test");
    confirm();
    EXPECT_EQ(CustomPics().size(), 1u);
    EXPECT_EQ(user->coins, 50);
    ASSERT_EQ(opened.size(), 1u);

    // A store that fails charges nothing: here the picture folder cannot be made.
    user->coins = 1000;
    RunToAdjust(Photo("p2.png", 200, 200, Gradient));
    scene->NextStep();
    // Removing the folder also removes the first picture's file, but its database entry stays,
    // which is why one custom picture is still expected below.
    fs::remove_all(dir / "custom");
    std::ofstream((dir / "custom").string()) << "a file in the folder's place";
    messages.clear();
    confirm();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(CustomPics().size(), 1u);
    // The charge comes after the store, so a store that fails leaves the coins whole and there is
    // nothing to pay back.
    EXPECT_EQ(user->coins, 1000);
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(scene->panelIndex, 2) << "the page keeps its state after a failed store";
}

TEST_F(ImportSceneTest, FreeCountLabelsAndPrices) {
    user->importFreeCount = 1;
    scene->UpdateFreeCountUI();
    // The page shows and hides a label through its parent object. activeSelf reads that object's
    // own switch, whatever the state of the objects above it.
    auto holderOn = [](glint::Text* t) { return t->gameObject()->parent()->activeSelf(); };
    EXPECT_EQ(scene->freeCountLabel->text(), "x1");
    EXPECT_TRUE(holderOn(scene->freeCountLabel));
    EXPECT_FALSE(holderOn(scene->coinPriceLabel));
    EXPECT_FALSE(holderOn(scene->freeCountLabel2));
    EXPECT_FALSE(scene->coinIndicator->activeSelf());

    RunToAdjust(Photo("p.png", 200, 200, Gradient));
    scene->NextStep();  // the last free import
    // Both count labels are kept up to date, although one catalogue's pair is shown at a time.
    EXPECT_EQ(scene->freeCountLabel->text(), "x0");
    EXPECT_EQ(scene->freeCountLabel2->text(), "x0");
    EXPECT_TRUE(scene->coinIndicator->activeSelf());
    EXPECT_TRUE(holderOn(scene->coinPriceLabel));
    EXPECT_FALSE(holderOn(scene->freeCountLabel));
    EXPECT_EQ(scene->coinPriceLabel->text(), "300");

    // The new catalogue shows its own pair, with the size-dependent price.
    dao->isUseNewAssets = true;
    scene->UpdateFreeCountUI();
    EXPECT_TRUE(holderOn(scene->coinPriceLabel2));
    EXPECT_FALSE(holderOn(scene->coinPriceLabel));
    RunToAdjust(Photo("p2.png", 200, 200, Gradient));
    EXPECT_EQ(scene->coinPriceLabel2->text(), "600");  // 100 x 100 cells
    // The size label and the price follow the slider at once. There is no Settle here, so they
    // must not wait for the new preview; the smaller picture costs 300 instead of 600.
    scene->sizeSlider->SetValue(20);
    EXPECT_EQ(scene->sizeLabel->text(), "33x33");
    EXPECT_EQ(scene->coinPriceLabel2->text(), "300");
}

TEST_F(ImportSceneTest, TwoImportsOfOnePhotoMakeTwoPictures) {
    user->importFreeCount = 2;
    // The same file with the same settings is imported twice, so the picture's name and path
    // cannot be derived from the photo, or the second import would collide with the first.
    std::string photo = Photo("p.png", 200, 200, Gradient);
    for (int i = 0; i < 2; ++i) {
        RunToAdjust(photo);
        scene->NextStep();
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0]->NameText(), opened[1]->NameText());
    EXPECT_NE(opened[0]->ImageUriText(), opened[1]->ImageUriText());
    EXPECT_EQ(opened[0]->NameText().size(), 36u);
    EXPECT_EQ(CustomFiles().size(), 2u);
}

TEST_F(ImportSceneTest, PickerGuardPermissionAndCancel) {
    int permissionDialogs = 0;
    ImportServices::showPermission = [&] { ++permissionDialogs; };
    // Without permission the dialog is shown, the gallery is not opened and the busy flag is
    // released again.
    gallery->granted = false;
    Pick(Photo("p.png", 50, 50, Gradient));
    EXPECT_EQ(permissionDialogs, 1);
    EXPECT_EQ(gallery->picks, 0);
    EXPECT_FALSE(ImportServices::Busy());

    gallery->granted = true;
    // The test gallery answers within the call, so an open picker has to be imitated by setting
    // the flag by hand.
    ImportServices::SetBusy(true);  // a picker is open
    Pick(Photo("p.png", 50, 50, Gradient));
    EXPECT_EQ(gallery->picks, 0);
    ImportServices::SetBusy(false);

    // An empty path is how the gallery reports a cancelled choice. The page stays where it was and
    // is free for the next pick.
    Pick("");  // closed without a choice
    EXPECT_EQ(scene->panelIndex, 0);
    EXPECT_FALSE(ImportServices::Busy());
    Pick(Photo("p.png", 50, 50, Gradient));
    EXPECT_EQ(scene->panelIndex, 1);
    EXPECT_EQ(scene->rotationCount, 0);
    EXPECT_FALSE(ImportServices::Busy());

    // Next on the crop panel without a photo does nothing.
    scene->Reset();
    // The pick panel can be left without a photo, which leads to panel 1; the second step is held
    // there because there is nothing to crop.
    scene->NextStep();
    EXPECT_EQ(scene->panelIndex, 1);
    scene->NextStep();
    EXPECT_EQ(scene->panelIndex, 1);
}

// The device branch: the bridge's quantiser, whose answer is only the file it leaves.
struct QuantHost : IDeviceHost {
    // Fail reports an error, Garbage reports success but leaves a file that is no PNG, and Real
    // quantises properly.
    enum class Mode { Real, Fail, Garbage } mode = Mode::Real;
    int calls = 0;
    std::string Migrate() override { return ""; }
    void RemoveLogoCover() override {}
    bool IsNetworkConnected() override { return false; }
    std::string GetSystemProperty(const std::string&) override { return ""; }
    std::string GetCountry() override { return "DE"; }
    double GetRamSize() override { return 4096; }
    std::string GetFilesDir() override { return ""; }
    int ReadSdkInt() override { return 34; }
    std::optional<std::string> ReadModel() override { return "Test"; }
    bool IsPermissionGranted(const std::string&) override { return true; }
    void RequestPermission(const std::string&, PermissionCallbacks cb) override {
        if (cb.granted)
            cb.granted();
    }
    std::string GetPackageName() override { return "com.glintwork.app"; }
    void StartActivity(const Intent&) override {}
    void OpenUrl(const std::string&) override {}
    void ShowToast(const std::string&) override {}
    void SaveToGallery(const std::string&, const std::string&, const std::string&, bool,
                       std::function<void(bool, const std::string&)>) override {}
    void ShareFile(const std::string&, const std::string&,
                   std::function<void(const std::string&, const std::string&)>) override {}
    void Vibrate(int) override {}
    // The one answer of this host that matters to the test; the calls are counted to show that the
    // page came through here.
    bool ImageQuant(const std::string& src, const std::string& dst, int colours) override {
        ++calls;
        if (mode == Mode::Fail)
            return false;
        if (mode == Mode::Garbage) {
            std::ofstream(dst) << "not a png";
            return true;
        }
        return glint::ColorQuantizer().Quantize(src, dst, colours).ok;
    }
};

TEST_F(ImportSceneTest, DeviceBranchChecksTheBridgesOutput) {
    DevSwitch::enabled = false;
    DeviceSwitch::onDevice = true;
    // If this did not hold, the page would run pngquant directly and the cases below would say
    // nothing about the bridge.
    ASSERT_TRUE(ImportScene::UseDeviceQuantizer());
    auto host = std::make_shared<QuantHost>();
    AndroidMethods::SetHost(host);
    // Real has to come last: opened is not cleared between the modes, so the expected sizes of 0,
    // 0 and 1 depend on this order.
    for (auto mode : {QuantHost::Mode::Fail, QuantHost::Mode::Garbage, QuantHost::Mode::Real}) {
        host->mode = mode;
        user->importFreeCount = 1;
        messages.clear();
        RunToAdjust(Photo("p.png", 80, 60, Gradient));
        scene->NextStep();
        bool ok = mode == QuantHost::Mode::Real;
        EXPECT_EQ(opened.size(), ok ? 1u : 0u);
        EXPECT_EQ(user->importFreeCount, ok ? 0 : 1);
        EXPECT_EQ(messages.empty(), ok);
        scene->Reset();
    }
    // One call for each mode, so a failed answer is neither tried again nor skipped.
    EXPECT_EQ(host->calls, 3);
    ASSERT_EQ(opened.size(), 1u);
    // The crop frame is square, so an 80x60 photo gives 60x60, which is under the limit of 100 and
    // is not scaled.
    EXPECT_EQ(opened[0]->Width(), 60);
    EXPECT_EQ(opened[0]->Height(), 60);
    // The host is shared by the whole process, so the default one is put back for the tests that
    // follow.
    AndroidMethods::UseDefaultHost();
}

TEST_F(ImportSceneTest, SizeSliderAndDebouncedRequantisation) {
    // r = 1.5 over a 150 px wide crop: 100 x 67, then the slider's top gives 100 x 66.
    scene->sizeSlider->SetValueWithoutNotify(0);
    Pick(Photo("wide.png", 150, 100, Gradient));
    scene->OnAspectRatioChange(1.5f);
    scene->NextStep();
    // 100 / 1.5 is 66.67, which gives 67 for the first request and 66 for the slider's size. The
    // one pixel between them tells the two requests apart.
    EXPECT_EQ(scene->lastWidth, 100);
    EXPECT_EQ(scene->lastHeight, 67);
    EXPECT_EQ(scene->sizeLabel->text(), "100x66");
    for (int i = 0; i < 2; ++i)
        engine->Step();
    // The first run may or may not have come back from its worker by now, so a missing output
    // passes too; only the slider's 66 would be too early.
    EXPECT_TRUE(!scene->lastOutput() || scene->lastOutput()->height != 66) << "processed before its 40 ms";
    Settle();
    EXPECT_EQ(scene->lastHeight, 66);
    EXPECT_EQ(scene->lastOutput()->height, 66);
    EXPECT_EQ(scene->lastOutput()->width, 100);

    // A change of colours supersedes a pending change of size.
    scene->sizeSlider->SetValue(50);
    scene->colorsSlider->SetValue(30);
    Settle();
    EXPECT_EQ(scene->lastOutput()->colours, 32);
    EXPECT_EQ(scene->lastOutput()->height, 66);
    EXPECT_EQ(scene->countLabel->text(), "32");
}

}  // namespace
}  // namespace glintwork::testing
