// The adjust step's quantisation: off the frame loop, only the newest request applied, the time
// limit, outputs of the wrong size, and picked files that are no photo.
#include "ImportTestSupport.h"

#include "engine/core/FileUtil.h"

#include <sys/stat.h>

#include <fstream>

namespace glintwork::testing {
namespace {

class ImportQuantiseTest : public ImportTest {
protected:
    // A quantiser program: a shell script in the test folder.
    std::string Script(const std::string& name, const std::string& body) const {
        std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    // Works back from a colour count to the slider position, so tests can name the count they
    // want. SetValue notifies the page, which starts the delayed request.
    void SetColours(int colours) {
        scene->colorsSlider->SetValue(ImportScene::ColourValueFor(colours, scene->colorsSlider->maxValue()));
    }
    // Nothing stored and nothing spent since the test began with one free import and no coins.
    void ExpectNothingSpent() {
        EXPECT_TRUE(CustomPics().empty());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(user->importFreeCount, 1);
        EXPECT_EQ(user->coins, 0);
    }
};

TEST(ImportSizes, SliderSizeKeepsTheRatioAndTheSmallestPicture) {
    struct Case {
        float t;
        int width, height;
        float r;
        int wantW, wantH;
    };
    // At t = 0 the shorter side is 16 and the other follows from the ratio: 16 * 1.5 = 24, 16 /
    // 0.5 = 32, 16 * 4 = 64. At t = 1 the width is the crop's and the height is worked out from
    // it, so a 100x67 crop gives 66.
    const Case cases[] = {
        {1.f, 100, 100, 1.f, 100, 100}, {0.f, 100, 100, 1.f, 16, 16},
        {1.f, 100, 67, 1.5f, 100, 66},  // 100 / 1.5 truncated
        {0.f, 100, 67, 1.5f, 24, 16},   // 16 / 1.5 would be under the smallest side
        {0.f, 50, 100, 0.5f, 16, 32},   {1.f, 50, 100, 0.5f, 50, 100},
        {0.f, 100, 25, 4.f, 64, 16},    {2.f, 40, 40, 1.f, 40, 40},  // t past the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t << " over " << c.width << "x" << c.height << " at " << c.r);
        auto [w, h] = ImportScene::SliderSize(c.t, c.width, c.height, c.r);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
}

TEST(ImportSizes, AnOutputMustBeTheSizeAskedFor) {
    struct Case {
        int reqW, reqH, outW, outH;
        bool ok;
    };
    // Equal sizes are not enough: 8x8 for 8x8 is refused for being under 16, and 101x100 for being
    // over 100. Swapped sides and a height one pixel off are refused as well.
    const Case cases[] = {
        {100, 100, 100, 100, true}, {100, 66, 100, 66, true}, {16, 16, 16, 16, true},
        {100, 100, 1, 1, false},    {100, 100, 8, 8, false},  {100, 66, 66, 100, false},
        {100, 66, 100, 67, false},  {8, 8, 8, 8, false},      {101, 100, 101, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportScene::OutputAnswers(c.reqW, c.reqH, c.outW, c.outH), c.ok)
            << c.outW << "x" << c.outH << " for " << c.reqW << "x" << c.reqH;
}

TEST(ImportSizes, EveryColourCountHasASliderValue) {
    for (float max : {30.f, 1.f, 100.f, 7.f})
        for (int colours = 2; colours <= 32; ++colours) {
            // There are 31 counts, more than the whole numbers a slider up to 1 or 7 has, so the
            // value may be a fraction. It must stay within max and still read back as exactly the
            // same count.
            float v = ImportScene::ColourValueFor(colours, max);
            EXPECT_LE(v, max);
            EXPECT_EQ(ImportScene::ColoursAt(v, max), colours) << "max " << max;
        }
    EXPECT_EQ(ImportScene::ColoursAt(0.f, 30.f), 2);
    EXPECT_EQ(ImportScene::ColoursAt(30.f, 30.f), 32);
}

TEST_F(ImportQuantiseTest, TheColourLabelShowsWhatIsStored) {
    user->importFreeCount = 1;
    RunToAdjust(Photo("p.png", 200, 200, Gradient));
    ASSERT_TRUE(scene->lastOutput());
    const int shown = std::stoi(scene->countLabel->text());
    EXPECT_EQ(shown, scene->lastOutput()->colours);
    EXPECT_EQ(ImportScene::ColoursAt(scene->colorsSlider->value(), scene->colorsSlider->maxValue()), shown);

    scene->NextStep();
    ASSERT_EQ(opened.size(), 1u);
    auto img = glint::LoadImageFile(opened[0]->ImageUriText());
    ASSERT_TRUE(img.ok) << img.error;
    // The count is an upper limit, since a quantiser may use fewer colours than it is allowed.
    EXPECT_LE(DistinctColours(img.image), size_t(shown));
}

TEST_F(ImportQuantiseTest, ASlowQuantiserLeavesThePageRunningAndImportWaits) {
    user->importFreeCount = 1;
    user->coins = 0;
    // After the pause exec replaces the shell with the real pngquant and hands on all its
    // arguments, so the run ends in a normal result.
    ImportScene::pngquantPath = Script("slow-pngquant", "sleep 1\nexec pngquant \"$@\"");
    Pick(Photo("p.png", 120, 120, Gradient));
    scene->NextStep();  // to the adjust panel; the first preview is on its way

    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    // 400 ms lies well inside the script's one second, so the run is still going at the checks
    // below. Steps 5 ms apart give at most about 80 frames; asking for more than 20 leaves room
    // for a slow machine.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
        engine->Step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(frames, 20) << "the frame loop stood still while the quantiser ran";
    EXPECT_TRUE(scene->Busy());
    EXPECT_GT(ImportScene::QuantizeInFlight(), 0) << "a scripted run would not wait for it";
    EXPECT_FALSE(page.importButton->interactable());
    EXPECT_TRUE(scene->outImage->sprite()) << "a blank preview while it works";

    // The tap has to be dropped, not kept for later: once the preview has arrived, nothing may be
    // stored and the page must still be on the adjust panel.
    scene->NextStep();  // a tap on Import meanwhile
    Settle();
    ExpectNothingSpent();
    EXPECT_TRUE(page.importButton->interactable());
    EXPECT_EQ(scene->panelIndex, 2);
    ASSERT_TRUE(scene->lastOutput()) << scene->lastError();

    // With the preview there, the same tap imports and uses the free import.
    scene->NextStep();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ImportQuantiseTest, OnlyTheNewestRequestIsApplied) {
    RunToAdjust(Photo("p.png", 120, 120, Gradient));
    // The 4-colour run starts after about 40 ms and sleeps for 500, so it is still unfinished when
    // 8 colours are asked for at 200 ms.
    ImportScene::pngquantPath = Script("slow-pngquant", "sleep 0.5\nexec pngquant \"$@\"");
    SetColours(4);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200)) {
        engine->Step();  // past the 40 ms: the 4-colour run is on the worker
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ImportScene::pngquantPath = "pngquant";
    SetColours(8);
    Settle();
    ASSERT_TRUE(scene->lastOutput());
    EXPECT_EQ(scene->lastOutput()->colours, 8);
    EXPECT_EQ(scene->lastColors, 8);
    EXPECT_EQ(scene->countLabel->text(), "8");
    // Nothing late overwrites it.
    for (int i = 0; i < 60; ++i) {
        // Sixty turns of at least 10 ms outlast the script's 500 ms sleep, so a late 4-colour
        // answer would have shown up by the end.
        engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(scene->lastOutput()->colours, 8);
    auto out = glint::LoadImageFile((dir / "custom_out.png").string());
    ASSERT_TRUE(out.ok);
    EXPECT_LE(DistinctColours(out.image), 8u);
}

TEST_F(ImportQuantiseTest, TheTimeLimitEndsARunWithAMessageAndKeepsThePreview) {
    user->importFreeCount = 1;
    user->coins = 0;
    ImportScene::quantizeTimeoutMs = 300;
    // This script ignores its arguments and writes no output, and its 20 seconds are far beyond
    // the 300 ms limit.
    ImportScene::pngquantPath = Script("hung-pngquant", "sleep 20");
    RunToAdjust(Photo("p.png", 120, 120, Gradient));
    EXPECT_FALSE(messages.empty());
    EXPECT_FALSE(scene->lastOutput());
    ASSERT_TRUE(scene->outImage->sprite()) << "a failed first preview shows the photo, not a blank";
    EXPECT_EQ(scene->outImage->sprite()->texture(), scene->texture);
    scene->NextStep();
    ExpectNothingSpent();

    // After a good preview a failed change keeps it.
    ImportScene::quantizeTimeoutMs = 60000;
    ImportScene::pngquantPath = "pngquant";
    SetColours(10);
    Settle();
    ASSERT_TRUE(scene->lastOutput());
    auto good = scene->outImage->sprite();
    ImportScene::quantizeTimeoutMs = 300;
    ImportScene::pngquantPath = Script("hung-pngquant", "sleep 20");
    SetColours(20);
    Settle();
    // Comparing the sprite itself shows that the preview was not rebuilt. The label returns to 10,
    // the count of the kept picture, although 20 was asked for.
    EXPECT_EQ(scene->outImage->sprite(), good);
    EXPECT_EQ(scene->countLabel->text(), "10");
}

TEST_F(ImportQuantiseTest, AnOutputOfAnotherSizeIsRefused) {
    struct Case {
        const char* what;
        int w, h;
    };
    const Case cases[] = {{"1x1", 1, 1}, {"8x8", 8, 8}, {"turned", 60, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ExpectNothingSpent compares with exactly these two values, so each case sets them again.
        user->importFreeCount = 1;
        user->coins = 0;
        messages.clear();
        std::string fixed = Photo(std::string("fixed-") + c.what + ".png", c.w, c.h, Gradient);
        // The script copies a ready picture to its second argument and ends with success. The file
        // is a valid PNG, so its size is the one thing left to refuse it for.
        ImportScene::pngquantPath = Script("fixed-pngquant", "cp '" + fixed + "' \"$2\"");
        RunToAdjust(Photo("wide.png", 100, 60, Gradient));
        EXPECT_FALSE(scene->lastOutput());
        EXPECT_FALSE(messages.empty());
        scene->NextStep();
        ExpectNothingSpent();
        // Goes back to the pick panel, where the next case's RunToAdjust has to begin.
        scene->Reset();
    }
}

TEST_F(ImportQuantiseTest, APickedFileThatIsNoPhotoIsToldAndNeverBlocks) {
    std::string empty = (dir / "empty.png").string();
    std::ofstream(empty).close();
    std::string text = (dir / "notes.png").string();
    std::ofstream(text) << "not a picture";
    std::string folder = (dir / "folder.png").string();
    fs::create_directories(folder);
    std::string fifo = (dir / "pipe.png").string();
    // Opening a pipe for reading waits until someone writes to it, and here nobody does, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {empty, text, folder, fifo, (dir / "missing.png").string()}) {
        SCOPED_TRACE(path);
        messages.clear();
        Pick(path);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(scene->panelIndex, 0);
        EXPECT_FALSE(scene->originalTexture);
        // A busy flag left set would make the page ignore the next pick.
        EXPECT_FALSE(ImportServices::Busy());
    }
    // An ordinary photo still reaches the crop panel after all the refusals.
    Pick(Photo("p.png", 50, 50, Gradient));
    EXPECT_EQ(scene->panelIndex, 1);
}

}  // namespace
}  // namespace glintwork::testing
