// The gallery sheet, its cells and its two dialogs, without a window.
#include "ShellTestSupport.h"

#include "core/AssetLoadManager.h"
#include "data/UserAgent.h"
#include "shell/GalleryBottomSheet.h"
#include "shell/GalleryCellImage.h"
#include "shell/GalleryDialogs.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glintwork {
namespace {

using testing::ShellTest;

// Notes which section the shop was asked to open; ShowFromScene is left out of the record.
struct RecordingShop : IShopEntry {
    std::vector<std::string> sections;
    void ShowFromScene(BaseScene*) override {}
    void Show(const std::string& section) override { sections.push_back(section); }
};

// Builds the gallery sheet and its two dialogs on the shell's scene, with a recording shop and
// thumbnails made in memory, so no test needs a window or image files. Tests call the handlers
// directly, step time forward, and then read the widgets, the user's counters and the stored
// pictures.
class GalleryTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A table of one key, so the toast's text is known here and does not depend on the shipped
        // translations.
        glint::Localization::Main().LoadCsv("English", "key,English\nbuy_success,Seat bought!\n");
        glint::Localization::Main().SetCurrentLanguage("English");
        BuildShell();
        shop = std::make_shared<RecordingShop>();
        ShellNeighbours::shop.Set(std::static_pointer_cast<IShopEntry>(shop));
        sheet = BuildGalleryBottomSheet(scene);
        seatDialog = BuildModalBuyGalleySeat(scene);
        removeDialog = BuildModalRemoveFromGallery(scene);
        // Both flags are static and keep their values from test to test, so each test starts as if
        // the long press hint had never been shown.
        GalleryCellImage::hasCheckShowLongPressAnim = false;
        GalleryCellImage::hasShowLongPressAnim = false;
        // Every thumbnail is a small white square.
        AssetLoadManager::Sources sources;
        // The lambda captures nothing, so its coroutine cannot be left pointing at a closure that
        // is gone once SetUp returns.
        auto square = [](const std::string&) -> glint::Task<AssetLoadManager::TexturePtr> {
            co_return glint::Texture2D::Create(4, 4, glint::TextureFormat::RGBA32, false);
        };
        sources.fromAddress = square;
        sources.fromUri = square;
        sources.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
        AssetLoadManager::SetSources(std::move(sources));
    }
    void TearDown() override {
        // The cache is emptied while the test's sources are still in place, so the default sources
        // never meet textures they did not load.
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        ShellTest::TearDown();
    }
    // Makes a completed picture. One in the gallery gets frame 2 and background 3, so a test can
    // see them go back to 0 when it is removed.
    std::shared_ptr<Pic> Finished(const std::string& name, bool inGallery) {
        return AddPic(name, [&](Pic& p) {
            p.IsComplete = true;
            p.Progress = 1.f;
            p.IndexBytes = glint::Bytes{1};
            p.ShowAtGallery = inGallery;
            p.GalleryFrame = inGallery ? 2 : 0;
            p.GalleryBg = inGallery ? 3 : 0;
        });
    }
    // Null when the row has no cell at that index, so tests assert on the result before using it.
    GalleryCellImage* RowCell(int index) {
        glint::GameObject* g = sheet->galleryList->GetCell(index);
        return g ? g->GetComponent<GalleryCellImage>() : nullptr;
    }
    std::shared_ptr<RecordingShop> shop;
    GalleryBottomSheet* sheet = nullptr;
    ModalBuyGalleySeat* seatDialog = nullptr;
    ModalRemoveFromGallery* removeDialog = nullptr;
};

// A seat costs 200 coins. With 199 nothing is taken and the shop opens at its top section; with
// exactly 200 the coins drop to 0 and the seats rise from 3 to 4. The dialog closes both times.
TEST_F(GalleryTest, SeatIsBoughtWithTwoHundredCoinsElseTheShopOpens) {
    struct Case {
        int coins;
        int wantCoins, wantSeats;
        size_t shopVisits;
    } cases[] = {{199, 199, 3, 1}, {200, 0, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        // The shop is shared by both cases, so its record is cleared to count only this one's
        // visits.
        shop->sections.clear();
        user->coins = c.coins;
        user->gallerySeat = 3;
        seatDialog->Show();
        seatDialog->Buy();
        EXPECT_EQ(user->coins, c.wantCoins);
        EXPECT_EQ(user->gallerySeat, c.wantSeats);
        EXPECT_EQ(shop->sections.size(), c.shopVisits);
        if (c.shopVisits) {
            EXPECT_EQ(shop->sections[0], "top");
        } else {
            EXPECT_EQ(ShellToast::CurrentText(), "Seat bought!");
        }
        EXPECT_FALSE(seatDialog->window->on());
    }
    // The seat is stored with the coins.
    EXPECT_EQ(glint::Preferences::Current().GetInt("gallerySeat", 0), 4);
}

TEST_F(GalleryTest, RowShowsTheGalleryThenTheFreeSeatsAndASeatTapOffersOne) {
    Finished("hung", true);
    Finished("done", false);
    user->gallerySeat = 2;
    sheet->Show();
    StepSeconds(0.3f);
    // One hung picture and two free seats make three cells. The finished picture that is not hung
    // belongs to the picker's list instead.
    ASSERT_EQ(sheet->galleryRow.GetItemCount(), 3);
    ASSERT_EQ(sheet->pics.size(), 1u);
    EXPECT_EQ(sheet->pics[0]->NameText(), "done");
    GalleryCellImage* seat = RowCell(1);
    ASSERT_TRUE(seat);
    EXPECT_TRUE(seat->IsEmptySeat());
    EXPECT_FALSE(seat->buyItem->activeSelf());
    seat->OnClick();
    EXPECT_TRUE(seatDialog->window->on());

    // No seat left: one cell offers to buy one.
    user->gallerySeat = 0;
    // With no free seat the row is the hung picture plus one buying cell, two in all.
    sheet->ReloadGallery();
    StepSeconds(0.1f);
    ASSERT_EQ(sheet->galleryRow.GetItemCount(), 2);
    ASSERT_TRUE(RowCell(1));
    EXPECT_TRUE(RowCell(1)->buyItem->activeSelf());
}

// The press times lie on either side of the long press delay: 0.3 seconds is too short and 0.6 is
// enough.
TEST_F(GalleryTest, LongPressSkipsOneTapAndIsRememberedForGood) {
    auto pic = Finished("hung", true);
    user->gallerySeat = 1;
    sheet->Show();
    StepSeconds(0.3f);
    GalleryCellImage* cell = RowCell(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->pic);
    EXPECT_TRUE(cell->longPressAnim->activeSelf());

    // Let go too early: no long press, the tap opens the picture.
    cell->OnDown();
    StepSeconds(0.3f);
    cell->CancelPending();
    // Waits past the point where the press would have counted, 0.8 seconds in all, to show that
    // the cancelled wait does not fire late.
    StepSeconds(0.5f);
    EXPECT_FALSE(cell->skipClickActionOnce);
    EXPECT_FALSE(removeDialog->window->on());

    cell->OnDown();
    StepSeconds(0.6f);
    EXPECT_TRUE(cell->skipClickActionOnce);
    EXPECT_TRUE(removeDialog->window->on());
    EXPECT_EQ(removeDialog->pic, pic);
    EXPECT_FALSE(cell->longPressAnim->activeSelf());
    // The hint's end is also written to the preferences, so it holds beyond this cell and this
    // run.
    EXPECT_EQ(glint::Preferences::Current().GetInt(GalleryCellImage::KEY_LONG_PRESS, 0), 1);

    mode->opened.clear();
    // Letting go after a long press also arrives as a click. The first one is swallowed and clears
    // the mark, so the second opens the picture.
    cell->OnClick();
    EXPECT_TRUE(mode->opened.empty());
    cell->OnClick();
    EXPECT_EQ(mode->opened, std::vector<std::string>{"hung"});
}

TEST_F(GalleryTest, RemovingGivesTheSeatBackAndDeletesTheSnapshot) {
    auto pic = Finished("hung", true);
    const std::string file = pic->GallerySnapshot();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The content need not be a real image, since only the file's existence is checked. Its folder
    // has to be made first or the write would fail.
    ASSERT_TRUE(glint::WriteFileAtomic(file, "png"));
    user->gallerySeat = 0;
    removeDialog->Show(pic);
    removeDialog->Confirm();
    StepSeconds(0.3f);
    // Removal hands the seat back, from 0 to 1, so the picture's place can be filled again.
    EXPECT_EQ(user->gallerySeat, 1);
    auto stored = dao->FindByName("hung");
    EXPECT_FALSE(stored->ShowAtGallery());
    EXPECT_EQ(stored->GalleryFrame(), 0);
    EXPECT_EQ(stored->GalleryBg(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The dialog lets go of the picture once it has been removed.
    EXPECT_FALSE(removeDialog->pic);
}

TEST_F(GalleryTest, PickerOpensOnlyAChosenWork) {
    Finished("older", false);
    // Sets the two pictures apart in time, because the picker lists the newest first and the index
    // used below depends on that order.
    now += 1000;
    Finished("newer", false);
    std::vector<std::string> opened;
    // Takes the place of opening a game, so the test sees which picture was handed over.
    sheet->openGame = [&](const std::shared_ptr<Pic>& p) { opened.push_back(p->NameText()); };

    sheet->Show();
    StepSeconds(0.3f);
    EXPECT_FALSE(sheet->doneButton->interactable());
    EXPECT_FALSE(sheet->emptyIndicator->activeSelf());
    // Done with nothing chosen still closes the sheet but opens no picture, even though its button
    // is disabled.
    sheet->Done();
    StepSeconds(0.3f);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(sheet->gameObject()->activeSelf());

    sheet->Show();
    StepSeconds(0.3f);
    // Cell 0 is the newer picture, so cell 1 is the older one; picking the second also rules out a
    // Done that just takes the first.
    glint::GameObject* second = sheet->recyclableScrollRect->GetCell(1);
    ASSERT_TRUE(second);
    second->GetComponent<glint::Toggle>()->SetIsOn(true);
    EXPECT_TRUE(sheet->doneButton->interactable());
    sheet->Done();
    EXPECT_EQ(opened, std::vector<std::string>{"older"});
}

// The indicator stays off as soon as there is one finished work to pick, as the test above checks.
TEST_F(GalleryTest, EmptyPickerSaysSo) {
    sheet->Show();
    StepSeconds(0.3f);
    EXPECT_TRUE(sheet->emptyIndicator->activeSelf());
}

}  // namespace
}  // namespace glintwork
