/*
 * Drives the dialog that unlocks a picture for a watched video, with a recording page shell, a
 * fake texture loader and a video that answers when told to. A test inserts a locked picture,
 * opens the offer through the shell's neighbour, and watches the ad, which closes the window but
 * leaves the picture pending. The video's payment then frees the picture, opens its game unless it
 * is an album, runs the caller's action and clears the pending picture. That pending picture is
 * what decides whether a late or repeated payment still has an effect.
 */
#include "VideoDialogTestSupport.h"

#include "core/AssetLoadManager.h"
#include "data/Pic.h"
#include "shell/CellMaterials.h"
#include "shell/CellNeighbours.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"

namespace glintwork::testing {
namespace {

// The page shell as the unlock dialog sees it: which pictures it was asked to open.
struct FakePages : ICellPages {
    // Only game openings are recorded. The other requests do nothing, so an album that opens no
    // game leaves this list empty.
    std::vector<std::string> games;
    void ShowGame(const std::shared_ptr<Pic>& p) override { games.push_back(p->NameText()); }
    void ShowTheme(const std::shared_ptr<Pic>&) override {}
    void BuyThemePic(const std::shared_ptr<Pic>&) override {}
    void ShowUnlock(const std::shared_ptr<Pic>&) override {}
    bool HomeIsPhotoTab() const override { return false; }
    std::shared_ptr<glint::Sprite> GetPreviewSprite(const std::string&) const override { return nullptr; }
};

class ModalUnlockTest : public VideoDialogTest {
protected:
    // Replaces the loader and the pages after the base fixture has built the dialog. The tasks are
    // returned already finished, so no test waits for a file.
    void SetUp() override {
        VideoDialogTest::SetUp();
        AssetLoadManager::Sources s;
        s.fromAddress = [this](const std::string& address) {
            loads.push_back(address);
            // An address containing "missing" stands for a failed load and yields a null texture.
            // Anything else gets a small texture that carries its address as its name.
            if (address.find("missing") != std::string::npos)
                return glint::Task<AssetLoadManager::TexturePtr>::FromResult(nullptr);
            auto t = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
            t->name = address;
            return glint::Task<AssetLoadManager::TexturePtr>::FromResult(t);
        };
        // Both kinds of source share the recorder, so the list of loads is complete whichever way
        // a thumbnail is fetched.
        s.fromUri = s.fromAddress;
        s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
        AssetLoadManager::SetSources(std::move(s));
        pages = std::make_shared<FakePages>();
        CellNeighbours::pages.Set(std::static_pointer_cast<ICellPages>(pages));
        // The thumbnail's own material, which ordinary pictures keep.
        ordinary = std::make_shared<glint::Material>(*CellMaterials::Shared().grayRoundMaterial);
        // A copy of the shared material, so it is an object of its own. The tests compare material
        // pointers, and handing back the shared one would not pass as the picture's own.
        unlock->image->material = ordinary;
    }
    // The sources capture this fixture, so the defaults must be back before it goes. The cache is
    // cleared first, while the fake release function is still installed.
    void TearDown() override {
        CellNeighbours::pages.Reset();
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        VideoDialogTest::TearDown();
    }

    // Inserts a picture that can be unlocked by an ad and returns what the lookup by name finds,
    // so names must be unique within a test. The optional function runs before the insert and can
    // override any of the defaults.
    std::shared_ptr<Pic> Locked(const std::string& name, const std::string& uri,
                                const std::function<void(Pic&)>& set = {}) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = std::string("ex");
        p->ImageUri = uri;
        p->Width = 20;
        p->Height = 20;
        p->Visible = true;
        p->AccessFlag = Dao::PIC_FLAG_AD;
        p->CreatedAt = T0 - 1000;
        p->UpdatedAt = T0 - 1000;
        if (set)
            set(*p);
        dao->Insert(p);
        return dao->FindByName(name);
    }
    void Open(const std::shared_ptr<Pic>& p, std::function<void()> done = nullptr) {
        ShellNeighbours::Unlock().Show(p, std::move(done));
        Step(0.3f);
    }
    // Compares the key and not the shown text, so the check does not depend on the language.
    std::string TitleKey() const { return unlock->title->key(); }

    std::shared_ptr<FakePages> pages;
    std::shared_ptr<glint::Material> ordinary;
    std::vector<std::string> loads;
};

// What one kind of picture must lead to. For an album the thumbnail differs from the stored
// address: the ending "_bg_small.png" becomes "_01.png", while the other kinds load their own
// address.
struct KindCase {
    const char* name;
    std::string uri;
    std::function<void(Pic&)> set;
    std::string thumbnail;  // the address loaded
    std::string placement, titleKey;
    // Own is the material that the thumbnail had before the dialog first opened, None is a null
    // material, and Album is the dialog's special one.
    enum { Own, None, Album } material;
    bool opensGame;
};

TEST_F(ModalUnlockTest, EachKindHasItsPlacementTitleMaterialAndOpening) {
    ASSERT_NE(ModalUnlock::AlbumMaterial(), nullptr) << "the cell shader did not load";
    const KindCase cases[] = {
        {"a locked picture", "pix/cat.png", {}, "pix/cat.png", "unlock_pic", "unlock", KindCase::Own, true},
        {"a cross-stitch picture", "stitch/rose.png", [](Pic& p) { p.IsStitch = true; }, "stitch/rose.png",
         "unlock_pic_stitch", "unlock", KindCase::None, true},
        {"an album", "album/zhuti_mao_bg_small.png", [](Pic& p) { p.IsTheme = true; }, "album/zhuti_mao_01.png",
         "unlock_theme", "unlock_theme", KindCase::Album, false},
        // After the album, an ordinary picture gets its own material back.
        {"a locked picture again", "pix/dog.png", {}, "pix/dog.png", "unlock_pic", "unlock", KindCase::Own, true},
    };
    // The cases share one dialog, so each material also has to replace the one before it. The
    // counter gives the pictures the names p1 to p4.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Locked("p" + std::to_string(++n), c.uri, c.set);
        pages->games.clear();
        video.placements.clear();
        int done = 0;
        Open(p, [&] { ++done; });
        ASSERT_TRUE(unlock->window->on());
        EXPECT_EQ(loads.back(), c.thumbnail);
        ASSERT_NE(unlock->image->sprite(), nullptr);
        EXPECT_EQ(unlock->placementId, c.placement);
        EXPECT_EQ(TitleKey(), c.titleKey);
        const auto expected = c.material == KindCase::Own    ? ordinary
                              : c.material == KindCase::None ? nullptr
                                                             : ModalUnlock::AlbumMaterial();
        EXPECT_EQ(unlock->image->material, expected);

        unlock->OnWatchAd();
        EXPECT_FALSE(unlock->window->on());
        EXPECT_EQ(video.placements, std::vector<std::string>{c.placement});
        // Closing the window to watch the ad must not unlock anything yet; only the payment below
        // does.
        EXPECT_FALSE(p->IsFree()) << "nothing before the video pays";
        video.Pay();
        EXPECT_TRUE(p->IsFree());
        EXPECT_EQ(pages->games, c.opensGame ? std::vector<std::string>{p->NameText()} : std::vector<std::string>{});
        EXPECT_EQ(done, 1);
        EXPECT_EQ(unlock->pic, nullptr);
        // The first payment cleared the pending picture, so this one finds nothing to act on: the
        // action stays at one run and the game is not opened again.
        video.Pay();  // a bridge answering twice
        EXPECT_EQ(done, 1);
        EXPECT_EQ(pages->games.size(), c.opensGame ? 1u : 0u);
        Step(0.3f);
    }
}

TEST_F(ModalUnlockTest, TheWatchButtonFollowsTheVideosAvailability) {
    for (bool hasVideo : {true, false}) {
        SCOPED_TRACE(hasVideo);
        sdk->hasVideo = hasVideo;
        // Two names, because both rounds insert into the same database and the picture is looked
        // up by name.
        Open(Locked(hasVideo ? "a" : "b", "pix/a.png"));
        EXPECT_EQ(unlock->button->interactable(), hasVideo);
        unlock->window->TurnOff();
        Step(0.3f);
    }
}

// A skipped video unlocks nothing; the player then reopens the offer and closes it: the video
// that pays late finds nothing to unlock.
TEST_F(ModalUnlockTest, ASkipOrARewardAfterAPlainCloseUnlocksNothing) {
    auto p = Locked("p", "pix/p.png");
    int done = 0;
    Open(p, [&] { ++done; });
    unlock->OnWatchAd();
    video.Skip();
    EXPECT_FALSE(p->IsFree());
    // A skip leaves the picture pending, unlike a payment. The dialog has no sign that the video
    // is over for good.
    EXPECT_EQ(unlock->pic, p) << "kept until the next offer";

    Open(p, [&] { ++done; });
    ASSERT_TRUE(unlock->window->on());
    // Closing the window directly drops the pending picture, whereas closing it through the ad
    // button keeps it. Without this a late payment would unlock something the player had turned
    // down.
    unlock->window->TurnOff();  // the player's close
    EXPECT_EQ(unlock->pic, nullptr);
    video.Pay();  // the first video, late
    EXPECT_FALSE(p->IsFree());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(pages->games.empty());
}

TEST_F(ModalUnlockTest, AMissingThumbnailStillOpensTheOffer) {
    auto p = Locked("p", "pix/missing.png");
    Open(p);
    ASSERT_TRUE(unlock->window->on());
    // The image is switched off when no texture arrives, but the offer itself still works through
    // to the unlock.
    EXPECT_FALSE(unlock->image->enabled());
    unlock->OnWatchAd();
    video.Pay();
    EXPECT_TRUE(p->IsFree());
}

}  // namespace
}  // namespace glintwork::testing
