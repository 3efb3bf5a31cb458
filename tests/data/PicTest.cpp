/*
 * Checks Pic in two settings. The PicDerived tests build loose rows through Plain and look at what
 * is computed from their fields: predicates, prices, addresses and block puzzle bytes. The
 * PicStored tests mostly insert rows through the fixture's Dao, where a field can be written only
 * inside a transaction, and compare stamps against the fake wall clock. Those tests call OpenScene
 * before Store, because the Dao pointer is null until then; the file path test needs just the data
 * folder.
 */
#include "DataTestSupport.h"

#include "data/Pic.h"

#include <functional>
#include <stdexcept>

namespace glintwork::testing {
namespace {

// Builds a picture that belongs to no database, so the setter may write its fields directly; once
// inserted, the same writes throw outside a transaction.
std::shared_ptr<Pic> Plain(std::function<void(Pic&)> set) {
    auto p = std::make_shared<Pic>();
    set(*p);
    return p;
}

TEST(PicDerived, PredicatesAndPrices) {
    struct Case {
        const char* what;
        std::function<void(Pic&)> set;
        std::function<bool(const Pic&)> check;
    };
    // Each row sets just the fields it is about and leaves the rest at their defaults, so a check
    // also relies on those defaults. The text is printed when the check fails.
    std::vector<Case> cases = {
        {"chapter 3 gives 2", [](Pic& p) { p.Category = std::string("chapter_drawpuzzle3"); },
         [](const Pic& p) { return p.IsLevel() && p.GetChapter() == 2; }},
        {"chapter 12 is read whole", [](Pic& p) { p.Category = std::string("chapter_drawpuzzle12"); },
         [](const Pic& p) { return p.GetChapter() == 11; }},
        {"not a level: chapter 0", [](Pic& p) { p.Category = std::string("daily"); },
         [](const Pic& p) { return !p.IsLevel() && p.GetChapter() == 0; }},
        {"album picture's theme", [](Pic& p) { p.Category = std::string("theme_flower"); },
         [](const Pic& p) { return p.IsThemePic() && p.GetTheme() == "flower" && !p.IsThemeAlbum(); }},
        {"other theme is na", [](Pic& p) { p.Category = std::string("daily"); },
         [](const Pic& p) { return p.GetTheme() == "na"; }},
        {"null category", [](Pic&) {},
         [](const Pic& p) { return p.GetTheme() == "na" && !p.IsCustom() && !p.IsLevel() && !p.IsThemeAlbum(); }},
        {"old album row", [](Pic& p) { p.Category = std::string("theme"); },
         [](const Pic& p) { return p.IsThemeAlbum() && !p.IsThemePic(); }},
        {"new album row", [](Pic& p) { p.IsTheme = true; }, [](const Pic& p) { return p.IsThemeAlbum(); }},
        {"wallpaper 0 is none", [](Pic& p) { p.GalleryBg = 0; },
         [](const Pic& p) { return !p.IsGalleryBgWallpaper() && !p.IsGalleryBgColor(); }},
        {"wallpaper 9", [](Pic& p) { p.GalleryBg = 9; },
         [](const Pic& p) { return p.IsGalleryBgWallpaper() && !p.IsGalleryBgColor(); }},
        {"10 is a colour", [](Pic& p) { p.GalleryBg = 10; },
         [](const Pic& p) { return !p.IsGalleryBgWallpaper() && p.IsGalleryBgColor(); }},
        {"block puzzle at 0 has no snapshot", [](Pic& p) { p.IsTetris = true; },
         [](const Pic& p) { return !p.HasSnapshot(); }},
        {"block puzzle at 0.3 has one",
         [](Pic& p) {
             p.IsTetris = true;
             // Progress above 0 is enough for a block puzzle: no snapshot path is set in this row,
             // unlike the ordinary pictures below.
             p.Progress = 0.3f;
         },
         [](const Pic& p) { return p.HasSnapshot(); }},
        {"empty snapshot path", [](Pic& p) { p.SnapshotPath = std::string(); },
         [](const Pic& p) { return !p.HasSnapshot(); }},
        {"snapshot path", [](Pic& p) { p.SnapshotPath = std::string("/x.png"); },
         [](const Pic& p) { return p.HasSnapshot(); }},
        {"flag 2 is a video picture", [](Pic& p) { p.AccessFlag = 2; },
         [](const Pic& p) { return p.IsWatchAd() && !p.IsFree(); }},
        {"flag 3 is bought", [](Pic& p) { p.AccessFlag = 3; },
         [](const Pic& p) { return !p.IsWatchAd() && !p.IsFree(); }},
        {"tutorial",
         [](Pic& p) {
             p.Name = std::string("tutorial2");
             p.Category = std::string("ex");
         },
         [](const Pic& p) { return p.IsTutorial(); }},
        {"tutorial name outside ex",
         [](Pic& p) {
             // The name is the same as in the row before, so the category alone decides that this
             // is no tutorial.
             p.Name = std::string("tutorial2");
             p.Category = std::string("daily");
         },
         [](const Pic& p) { return !p.IsTutorial(); }},
        {"failed block puzzle has ended", [](Pic& p) { p.RewardCount = 1; },
         [](const Pic& p) { return p.IsTetrisEnd(); }},
        {"album prices by width", [](Pic& p) { p.Category = std::string("theme_a"); },
         [](const Pic& p) {
             // Asks the price of a fresh picture in the same category for each width. The widths
             // sit on both sides of the two limits: 100 costs 300, 99 and 51 cost 250, 50 costs
             // 200.
             auto price = [&](int w) {
                 auto q = Plain([&](Pic& x) {
                     x.Category = p.Category();
                     x.Width = w;
                 });
                 return q->Price();
             };
             return price(100) == 300 && price(99) == 250 && price(51) == 250 && price(50) == 200;
         }},
        {"other pictures cost 300", [](Pic& p) { p.Width = 20; }, [](const Pic& p) { return p.Price() == 300; }},
    };
    for (const auto& c : cases) {
        auto p = Plain(c.set);
        EXPECT_TRUE(c.check(*p)) << c.what;
    }
}

TEST(PicDerived, KeysAndAddresses) {
    auto pic = Plain([](Pic& p) { p.ImageUri = std::string("Assets/ImageAssets/theme/flower/old/p3.png"); });
    // Two parts of the address change: the folder old becomes preview, and the extension .png
    // becomes .bytes.
    EXPECT_EQ(pic->PreviewImageUri(), "Assets/ImageAssets/theme/flower/preview/p3.bytes");
    auto given = Plain([](Pic& p) {
        p.ImageUri = std::string("Assets/ImageAssets/daily/a.png");
        p.PreviewUri = std::string("Assets/ImageAssets/previews/a.bytes");
    });
    // A PreviewUri on the row wins over the address that would be derived from ImageUri.
    EXPECT_EQ(given->PreviewImageUri(), "Assets/ImageAssets/previews/a.bytes");
    EXPECT_TRUE(given->HasPreview());

    auto dog = Plain([](Pic& p) { p.ImageUri = std::string("Assets/ImageAssets/theme/dog/a.png"); });
    // Here the folder is missing from the address, so old is put in just before the file name.
    EXPECT_EQ(dog->OldImageUri(), "Assets/ImageAssets/theme/dog/old/a.png");

    auto bg = Plain([](Pic& p) { p.ImageUri = std::string("Assets/x/zhuti_mao2_bg_small.png"); });
    // The ending _bg_small is swapped for _01; the address without that ending, below, comes back
    // unchanged.
    EXPECT_EQ(bg->ThemeImageUri(), "Assets/x/zhuti_mao2_01.png");
    auto plainUri = Plain([](Pic& p) { p.ImageUri = std::string("Assets/x/cat.png"); });
    EXPECT_EQ(plainUri->ThemeImageUri(), "Assets/x/cat.png");

    struct KeyCase {
        const char* name;
        const char* title;
    };
    // The number after the underscore loses its leading zero, so zhuti_07 gives 7. The names xiezi
    // and dog have fixed numbers, 1 and 10, and a name that fits neither form ends up with 0.
    for (const auto& c : std::vector<KeyCase>{{"zhuti_07", "theme_title7"},
                                              {"zhuti_139", "theme_title139"},
                                              {"xiezi", "theme_title1"},
                                              {"dog", "theme_title10"},
                                              {"sunset", "theme_title0"}}) {
        auto p = Plain([&](Pic& x) { x.Name = std::string(c.name); });
        EXPECT_EQ(p->TranslateTitle(), c.title) << c.name;
    }
    auto content = Plain([](Pic& x) { x.Name = std::string("zhuti_07"); });
    EXPECT_EQ(content->TranslateContent(), "theme_content7");

    auto oldPhotoAlbumPic = Plain([](Pic& x) { x.Category = std::string("theme_mao2"); });
    // Neither of these two pictures has a PreviewUri, so the answer comes from the category alone.
    EXPECT_TRUE(oldPhotoAlbumPic->HasPreview());
    auto otherAlbumPic = Plain([](Pic& x) { x.Category = std::string("theme_xiezi"); });
    EXPECT_FALSE(otherAlbumPic->HasPreview());
}

TEST(PicDerived, TetrisPiecesRoundTripAndLayout) {
    // Three shapes with different patterns: a full first row, scattered cells that would show
    // swapped rows and columns, and an empty shape that must survive the round trip as a piece of
    // its own.
    Pic::TetrisShape bar(5, 5, false), corner(5, 5, false), empty(5, 5, false);
    for (int c = 0; c < 5; ++c)
        bar(0, c) = true;
    corner(1, 2) = corner(4, 4) = corner(3, 0) = true;
    std::vector<Pic::TetrisShape> shapes{bar, corner, empty};

    glint::Bytes bytes = Pic::EncodeTetrisPieces(shapes);
    // One byte per cell, row by row, 25 bytes per piece: 3 * 25 = 75. Cell [1, 2] of the second
    // piece therefore lies at 25 + 1 * 5 + 2 = 32.
    ASSERT_EQ(bytes.size(), 75u);
    EXPECT_EQ(bytes[25 + 7], 1);   // cell [1, 2] of the second piece
    EXPECT_EQ(bytes[25 + 24], 1);  // cell [4, 4]
    EXPECT_EQ(bytes[25 + 15], 1);  // cell [3, 0]
    EXPECT_EQ(Pic::DecodeTetrisPieces(bytes), shapes);

    EXPECT_TRUE(Pic::EncodeTetrisPieces({}).empty());
    // One byte short of a piece, so nothing is decoded.
    EXPECT_TRUE(Pic::DecodeTetrisPieces(glint::Bytes(24, 1)).empty());
    // 49 bytes are one whole piece and 24 left over; the incomplete rest is dropped.
    glint::Bytes ragged(bytes.begin(), bytes.begin() + 49);
    auto one = Pic::DecodeTetrisPieces(ragged);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], bar);
    // Only the byte 1 sets a cell.
    glint::Bytes odd(25, 2);
    // The first byte is 1 and the other 24 stay 2, so exactly one cell may come out set.
    odd[0] = 1;
    auto decoded = Pic::DecodeTetrisPieces(odd);
    EXPECT_EQ(Utils::Count(decoded[0], true), 1);
}

class PicStored : public DataTest {
protected:
    // Needs OpenScene first. The setter runs before Insert, while the fields can still be written
    // without a transaction.
    std::shared_ptr<Pic> Store(std::function<void(Pic&)> set) {
        auto p = Plain(set);
        dao->Insert(p);
        return p;
    }
};

TEST_F(PicStored, UpdateStampsInTheSameTransactionAndRollsBackOnThrow) {
    OpenScene();
    auto pic = Store([&](Pic& p) {
        p.Name = std::string("cat");
        p.CreatedAt = now;
        p.UpdatedAt = now;
    });
    EXPECT_THROW(pic->Progress = 0.5f, glint::DatabaseError);  // stored: only inside a transaction

    now += 5000;
    // Update runs the lambda and stamps UpdatedAt from the wall clock itself; the lambda sets no
    // time.
    pic->Update([&] { pic->Progress = 0.25f; });
    EXPECT_EQ(pic->UpdatedAt(), T0 + 5000);
    EXPECT_FLOAT_EQ(pic->Progress(), 0.25f);

    now += 5000;
    // The exception must reach the caller, and all the writes must be undone. The clock already
    // stands at T0 + 10000, so a stamp still at T0 + 5000 shows that it is rolled back together
    // with the lambda's fields.
    EXPECT_THROW(pic->Update([&] {
        pic->Progress = 0.75f;
        pic->IndexBytes = glint::Bytes{1};
        throw std::runtime_error("save failed");
    }),
                 std::runtime_error);
    EXPECT_FLOAT_EQ(pic->Progress(), 0.25f);
    EXPECT_EQ(pic->UpdatedAt(), T0 + 5000);
    EXPECT_FALSE(pic->IndexBytes().has_value());
    // Lets go of this handle before Restart destroys the Dao it was stored through, so the row
    // below is really looked up again.
    pic.reset();

    Restart();
    auto again = dao->FindByName("cat");
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->Progress(), 0.25f);
    EXPECT_EQ(again->UpdatedAt(), T0 + 5000);
    EXPECT_FALSE(again->IndexBytes().has_value());
}

TEST_F(PicStored, UnlockCases) {
    OpenScene();
    auto free = Store([&](Pic& p) {
        p.Name = std::string("free");
        p.Category = std::string("animal");
        p.CreatedAt = p.UpdatedAt = T0 - 1000;
    });
    now += 10;
    // Without an access flag or a bonus there is nothing to unlock: the clock is 1010 ms past the
    // old stamp, yet the stamp and the visibility stay as they were.
    free->Unlock(false);
    EXPECT_FALSE(free->Visible());
    EXPECT_EQ(free->UpdatedAt(), T0 - 1000);

    // The catalogue mode decides where a bonus picture lands: daily after this call, recommend in
    // the next test, which leaves the mode alone.
    dao->Init(true);  // the new catalogue
    free->Unlock(true);
    EXPECT_TRUE(free->IsBonus());
    EXPECT_TRUE(free->Visible());
    EXPECT_EQ(free->CategoryText(), "daily");
    EXPECT_EQ(free->UpdatedAt(), now);
    // A bonus moves the creation time along with the update time, so the two are equal again.
    EXPECT_EQ(free->CreatedAt(), free->UpdatedAt());

    auto albumPic = Store([&](Pic& p) {
        p.Category = std::string("theme_flower");
        p.AccessFlag = Dao::PIC_FLAG_COIN;
        p.Random = 4711;
    });
    albumPic->Unlock(false);
    EXPECT_EQ(albumPic->AccessFlag(), 0);
    // Unlocking an album picture replaces its Random, 4711 here, with 3; the album row further
    // down keeps its 9.
    EXPECT_EQ(albumPic->Random(), 3);
    EXPECT_FALSE(albumPic->IsBonus());

    auto album = Store([&](Pic& p) {
        p.Name = std::string("flower");
        p.IsTheme = true;
        p.AccessFlag = Dao::PIC_FLAG_COIN;
        p.AlbumPrice = 2400;
        p.Random = 9;
    });
    album->Unlock(false);
    // For an album row, unlocking means full progress and a price of 0, besides becoming visible.
    EXPECT_FLOAT_EQ(album->Progress(), 1.f);
    EXPECT_EQ(album->AlbumPrice(), 0);
    EXPECT_EQ(album->Random(), 9);
    EXPECT_TRUE(album->Visible());
}

TEST_F(PicStored, BonusOnTheOldCatalogueGoesToRecommendAndTouchIfNewOpensOnce) {
    OpenScene();
    auto pic = Store([&](Pic& p) {
        p.AccessFlag = Dao::PIC_FLAG_AD;
        p.CreatedAt = p.UpdatedAt = T0;
    });
    pic->Unlock(true);
    EXPECT_EQ(pic->CategoryText(), "recommend");

    // Equal creation and update times mark a picture as not yet opened. The first touch moves
    // UpdatedAt from T0 - 50 to T0, the two differ from then on, and the touch 100 ms later
    // changes nothing.
    auto unopened = Store([&](Pic& p) { p.CreatedAt = p.UpdatedAt = T0 - 50; });
    unopened->TouchIfNew();
    EXPECT_EQ(unopened->UpdatedAt(), T0);
    now += 100;
    unopened->TouchIfNew();
    EXPECT_EQ(unopened->UpdatedAt(), T0);
}

TEST_F(PicStored, ThemeCategoryComesFromTheAlbumRow) {
    OpenScene();
    Store([](Pic& p) {
        p.Name = std::string("flower");
        p.Category = std::string("nature");
        p.IsTheme = true;
    });
    // The part after theme_ is looked up as the name of an album row, and that row's category is
    // returned. With no such row the result is na; a picture outside the albums returns its own
    // category.
    auto albumPic = Store([](Pic& p) { p.Category = std::string("theme_flower"); });
    auto orphan = Store([](Pic& p) { p.Category = std::string("theme_gone"); });
    auto daily = Store([](Pic& p) { p.Category = std::string("daily"); });
    EXPECT_EQ(albumPic->GetThemeCategory(), "nature");
    EXPECT_EQ(orphan->GetThemeCategory(), "na");
    EXPECT_EQ(daily->GetThemeCategory(), "daily");
}

// No scene is opened: the paths depend only on the name and the data folder. The folder starts
// empty, so the directories checked below were made by asking for the path.
TEST_F(PicStored, FilesStayInsideTheDataFolder) {
    auto named = [](const char* n) { return Plain([&](Pic& p) { p.Name = std::string(n); }); };
    EXPECT_EQ(named("cat")->Snapshot(), (dir / "cat.png").string());
    EXPECT_EQ(named("cat")->GallerySnapshot(), (dir / "gallery" / "cat.png").string());
    EXPECT_TRUE(fs::is_directory(dir / "gallery"));
    EXPECT_EQ(named("0b2f")->ImageUri2(), (dir / "custom" / "0b2f.png").string());
    EXPECT_TRUE(fs::is_directory(dir / "custom"));
    // A name with a slash, a backslash or two dots, or an empty one, gives an empty path, so a
    // caller must be ready for that result.
    for (const char* bad : {"../prefs", "a/b", "..", "", "x\\y"}) {
        EXPECT_EQ(named(bad)->Snapshot(), "") << bad;
        EXPECT_EQ(named(bad)->GallerySnapshot(), "") << bad;
    }
    EXPECT_EQ(Plain([](Pic&) {})->Snapshot(), "");  // no name at all
}

}  // namespace
}  // namespace glintwork::testing
