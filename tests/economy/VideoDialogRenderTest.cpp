/*
 * Draws the sign-in, unlock and watch-instead dialogs at two phone sizes and measures their
 * layout. Each test puts user, picture or SDK state in place, shows a dialog, steps half a second,
 * then runs ExpectTidy on its card and writes a picture with Shoot. The checks work on the
 * rectangles of the live UI objects, not on pixels, so the pictures are for people to look at. The
 * dialogs read their state when shown, so that state has to be set before Show.
 */
#include "VideoDialogTestSupport.h"

#include "core/AssetLoadManager.h"
#include "core/sdk/RemoteControl.h"
#include "data/Pic.h"
#include "economy/ModalRidAd.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// The sign-in and unlock dialogs drawn in software at phone sizes, in English. Set
// GLINT_SCREENSHOT_DIR to keep the pictures.
class VideoDialogRenderTest : public VideoDialogTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The base set-up comes first because it builds the dialogs. The two frames at the end let the
    // language and the new screen size take effect before a test measures anything.
    void SetUp() override {
        VideoDialogTest::SetUp();
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        // Stops the set-up here if the file can't be read, since the next line dereferences the
        // result.
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        auto [w, h] = GetParam();
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }
    // Cache and sources are reached through static calls and would outlast the test. The cache is
    // emptied first, while the sources that filled it are still in place.
    void TearDown() override {
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        VideoDialogTest::TearDown();
    }
    void Shoot(const std::string& name) {
        const char* keep = std::getenv("GLINT_SCREENSHOT_DIR");
        // Only the height goes into the name, for example sign_day4_960.png. That tells the sizes
        // apart as long as no two share a height.
        std::string path = (keep ? fs::path(keep) : dir) / (name + "_" + std::to_string(GetParam().second) + ".png");
        EXPECT_TRUE(glint::WriteUiScreenshot(ui->BuildDrawList(), path, {255, 248, 241, 255}));
    }
    // Half a unit of slack on every side absorbs rounding in the layout: with an outer right edge
    // at 540, an inner one at 540.5 still passes.
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    // Rectangles that touch, or share up to half a unit, don't count as overlapping. If a ends at
    // x = 100, b may start at 99.5 but not at 99.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
               b.y < a.y + a.height - 0.5f;
    }
    static Rect WorldRect(GameObject* g) { return glint::RectTransform::Of(g)->WorldRect(); }

    // Every shown label fits its box on one line, is at least 28 and lies inside the card and
    // on screen; the shown buttons and the given blocks do not overlap.
    void ExpectTidy(GameObject* card, const std::vector<GameObject*>& blocks) {
        const Rect cardRect = WorldRect(card);
        const Rect screen{0, 0, static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)};
        EXPECT_TRUE(Inside(cardRect, screen)) << "the card is on screen";
        for (glint::Text* t : card->GetComponentsInChildren<glint::Text>()) {
            // An empty label draws nothing, so its size and place don't matter.
            if (t->text().empty())
                continue;
            SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
            EXPECT_LE(t->preferredWidth(), t->rectTransform()->rect().width + 1.f) << "clipped";
            EXPECT_EQ(t->lineCount(), 1);
            EXPECT_TRUE(Inside(t->rectTransform()->WorldRect(), cardRect));
            EXPECT_GE(t->fontSize(), 28);
        }
        // Null and inactive blocks are left out, so a caller can list every block of a dialog
        // whatever state it is in. The names are kept for the failure messages.
        std::vector<std::pair<std::string, Rect>> shown;
        for (GameObject* g : blocks)
            if (g && g->activeInHierarchy())
                shown.emplace_back(g->name(), WorldRect(g));
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Inside(shown[i].second, cardRect)) << shown[i].first;
            // Starting at i + 1 compares each pair once and never a block with itself.
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE(Overlap(shown[i].second, shown[k].second)) << shown[i].first << " / " << shown[k].first;
        }
    }
    // Lists all three buttons whichever of them the calendar shows; ExpectTidy drops the inactive
    // ones.
    std::vector<GameObject*> SignBlocks() const {
        std::vector<GameObject*> out;
        for (auto& t : sign->days)
            out.push_back(t->gameObject());
        for (auto* b : {sign->claim.Get(), sign->doubleClaim.Get(), sign->claimed.Get()})
            out.push_back(b->gameObject());
        out.push_back(sign->window->gameObject()->Find("Card/Close"));
        out.push_back(sign->window->gameObject()->Find("Card/Title"));
        return out;
    }
};

TEST_P(VideoDialogRenderTest, TheSignInCalendarIsLegibleWhenOpenAndWhenClaimed) {
    // The open state: three days signed, the last one 24 hours (86,400,000 ms) before T0. The
    // claimed state below has seven days, the last one an hour before T0.
    user->signDays = 3;
    user->lastSignTime = T0 - 86400000LL;
    sign->Show();
    Step(0.5f);
    GameObject* card = sign->window->gameObject()->Find("Card");
    ExpectTidy(card, SignBlocks());
    Shoot("sign_day4");

    // Closing and stepping half a second lets the second Show start from a closed window rather
    // than from the first calendar.
    sign->window->TurnOff();
    Step(0.5f);
    user->signDays = 7;
    user->lastSignTime = T0 - 3600000LL;
    sign->Show();
    Step(0.5f);
    ExpectTidy(card, SignBlocks());
    Shoot("sign_week_claimed");
}

TEST_P(VideoDialogRenderTest, TheUnlockOfferIsLegible) {
    AssetLoadManager::Sources s;
    // Makes a 16 by 16 checkerboard instead of loading a file. Row plus column decides the colour:
    // i = 1 is row 0, column 1, an odd sum, so orange; i = 17 is row 1, column 1, an even sum, so
    // blue.
    s.fromAddress = [](const std::string& address) {
        auto t = glint::Texture2D::Create(16, 16, glint::TextureFormat::RGBA32, false);
        t->name = address;
        std::vector<glint::Color32> px(256);
        for (int i = 0; i < 256; ++i)
            px[i] = ((i / 16 + i % 16) % 2) ? glint::Color32{255, 170, 60, 255} : glint::Color32{120, 200, 255, 255};
        t->SetPixels32(px);
        t->Apply();
        // The task is already complete when returned, so the picture needs no real loading time.
        return glint::Task<AssetLoadManager::TexturePtr>::FromResult(t);
    };
    // Both routes give the same picture, so the test doesn't depend on which one the dialog takes.
    s.fromUri = s.fromAddress;
    s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
    AssetLoadManager::SetSources(std::move(s));
    auto p = std::make_shared<Pic>();
    p->Name = std::string("cat");
    p->ImageUri = std::string("pix/cat.png");
    p->AccessFlag = Dao::PIC_FLAG_AD;
    dao->Insert(p);
    ShellNeighbours::Unlock().Show(dao->FindByName("cat"), nullptr);
    Step(0.5f);
    // Without an open window the measurements below would say nothing about the offer.
    ASSERT_TRUE(unlock->window->on());
    GameObject* card = unlock->window->gameObject()->Find("Card");
    ExpectTidy(card, {card->Find("Title"), card->Find("ImageFrame"), card->Find("Body"), card->Find("Watch"),
                      card->Find("Close")});
    Shoot("unlock_pic");
}

TEST_P(VideoDialogRenderTest, TheWatchInsteadOffersAreLegible) {
    // The widest texts: the most minutes the offer grows to.
    auto* rc = services->AddComponent<RemoteControl>();
    rc->dialog_removeAd_time = 10;
    ModalRidAd* older = BuildModalRidAd(canvasObject);
    ModalRidAd2* newer = BuildModalRidAd2(canvasObject);
    engine->Run(1);
    struct Shot {
        const char* name;
        bool video;
    };
    // hasVideo is set before each Show, as the two shots differ only in that. It stays false after
    // the loop, so the newer dialog is drawn without a video available.
    for (const Shot& shot : {Shot{"rid_ad_countdown", true}, Shot{"rid_ad_no_video", false}}) {
        SCOPED_TRACE(shot.name);
        sdk->hasVideo = shot.video;
        older->Show(nullptr);
        Step(0.5f);
        GameObject* card = older->leanWindow->gameObject()->Find("Card");
        ExpectTidy(card, {card->Find("Title"), card->Find("Art"), card->Find("Minutes"), card->Find("Coins"),
                          card->Find("Watch"), card->Find("Close")});
        Shoot(shot.name);
        // The same dialog object serves both shots, so it is disposed, turned off and given half a
        // second before it is shown again.
        older->Dispose();
        older->leanWindow->TurnOff();
        Step(0.5f);
    }
    newer->Show(nullptr);
    Step(0.5f);
    GameObject* card = newer->leanWindow->gameObject()->Find("Card");
    ExpectTidy(card, {card->Find("Title"), card->Find("Art"), card->Find("Minutes"), card->Find("Watch"),
                      card->Find("Close")});
    Shoot("rid_ad2");
    SdkNeighbours::ResetAll();
}

// Test names need a unique suffix per size, and here, as in the picture names, it is the height:
// h960 and h1200.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, VideoDialogRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
