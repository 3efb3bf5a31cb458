/*
 * Checks the Dao against a real database: its queries, its transactions, opening and reopening,
 * the category tables, the tutorial picture and the level rows. Most query checks rest on Seed,
 * whose rows carry times and Random values chosen so that a missing filter or a wrong sort key
 * changes the list of names. A test opens the scene first, because that provides dao, then seeds
 * or writes, and calls Restart where stored state has to be read back. The static Dao helpers are
 * tested without a scene.
 */
#include "DataTestSupport.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <fstream>
#include <functional>

namespace glintwork::testing {
namespace {

using Names = std::vector<std::string>;

Names NamesOf(const glint::Results<Pic>& r) {
    Names out;
    for (const auto& p : r)
        out.push_back(p->NameText());
    return out;
}
Names NamesOf(const std::vector<std::shared_ptr<Pic>>& r) {
    Names out;
    for (const auto& p : r)
        out.push_back(p->NameText());
    return out;
}
// A null row becomes an empty list, so a query that finds nothing can be compared with {} like the
// list queries.
Names NamesOf(const std::shared_ptr<Pic>& p) {
    return p ? Names{p->NameText()} : Names{};
}

class DaoTest : public DataTest {
protected:
    // Only builds the row; Seed stores them all together at its end. Rows are visible unless the
    // setter says otherwise, and the order of the Add calls is the insertion order that decides
    // ties.
    void Add(const char* name, std::function<void(Pic&)> set) {
        auto p = std::make_shared<Pic>();
        p->Name = std::string(name);
        p->Visible = true;
        set(*p);
        built.push_back(p);
    }
    // A small catalogue with one row of each kind that the queries tell apart.
    void Seed() {
        // These are not real images. Having IndexBytes set is enough to make a row a work, as d1
        // shows in the test of views.
        const glint::Bytes state{1, 2}, done{1};
        // d1 and d2 share CreatedAt 300, so the daily query shows the tie, while their Random
        // values 10 and 50 put them far apart in the "all" query.
        Add("d1", [](Pic& p) {
            p.Category = std::string("daily");
            p.CreatedAt = 300;
            p.Random = 10;
        });
        Add("d2", [](Pic& p) {
            p.Category = std::string("daily");
            p.CreatedAt = 300;
            p.Random = 50;
        });
        Add("d3", [](Pic& p) {
            p.Category = std::string("daily");
            p.Visible = false;
            p.CreatedAt = 100;
            p.Random = 40;
        });
        // alb was created before alb2 (500 against 600) but has the later UpdatedAt and the higher
        // Random. The "update" query has to return alb2 first, which only sorting by CreatedAt
        // does.
        Add("alb", [](Pic& p) {
            p.Category = std::string("people");
            p.IsTheme = true;
            p.CreatedAt = 500;
            p.UpdatedAt = 900;
            p.Random = 30;
        });
        Add("alb2", [](Pic& p) {
            p.Category = std::string("nature");
            p.IsTheme = true;
            p.AccessFlag = Dao::PIC_FLAG_COIN;
            p.CreatedAt = 600;
            p.UpdatedAt = 600;
            p.Random = 20;
        });
        // The category is "theme_" plus the album's name, which links this picture to alb. Its
        // Random of 60, like the 70 to 99 of other rows that "all" must leave out, lies above d2's
        // 50, so a missing filter would put it at the top.
        Add("ap1", [](Pic& p) {
            p.Category = std::string("theme_alb");
            p.CreatedAt = 500;
            p.Random = 60;
        });
        Add("large1", [](Pic& p) {
            p.Category = std::string("large");
            p.Random = 70;
        });
        // Has no IndexBytes and still belongs to my works, on account of its category.
        Add("cust", [](Pic& p) {
            p.Category = std::string("custom");
            p.UpdatedAt = 800;
            p.Random = 80;
        });
        Add("tutorial2", [&](Pic& p) {
            p.Category = std::string("ex");
            p.IndexBytes = state;
            p.Progress = 0.93f;
            p.CreatedAt = p.UpdatedAt = 700;
        });
        // Started, unfinished and with the latest UpdatedAt of the seed, so it would lead both my
        // works and the work to continue if block puzzles were not kept out.
        Add("tet1", [&](Pic& p) {
            p.Category = std::string("category_tetris");
            p.IsTetris = true;
            p.CreatedAt = 200;
            p.Random = 90;
            p.IndexBytes = state;
            p.Progress = 0.4f;
            p.UpdatedAt = 1500;
        });
        Add("tet2", [](Pic& p) {
            p.Category = std::string("category_tetris");
            p.IsTetris = true;
            p.CreatedAt = 250;
            p.Random = 91;
        });
        Add("st1", [](Pic& p) {
            p.Category = std::string("daily");
            p.IsStitch = true;
            p.CreatedAt = 150;
            p.Random = 95;
        });
        Add("ph1", [](Pic& p) {
            p.Category = std::string("daily");
            p.IsPhoto = true;
            p.CreatedAt = 400;
            p.Random = 5;
        });
        Add("old", [](Pic& p) {
            p.Category = std::string("theme");
            p.Random = 99;
            p.CreatedAt = 10;
        });
        // ch1a and ch1c share Random 2 and stay in insertion order after ch1b, whose Random is
        // unset. ch1a is complete without IndexBytes, so it is a finished work but not one of my
        // works.
        Add("ch1a", [](Pic& p) {
            p.Category = std::string("chapter_drawpuzzle1");
            p.Random = 2;
            p.IsComplete = true;
        });
        Add("ch1b", [](Pic& p) { p.Category = std::string("chapter_drawpuzzle1"); });
        Add("ch1c", [](Pic& p) {
            p.Category = std::string("chapter_drawpuzzle1");
            p.Random = 2;
        });
        Add("new1", [](Pic& p) {
            p.Category = std::string("animal");
            p.IsNew = true;
            p.CreatedAt = 1000;
            p.Random = 3;
        });
        Add("new2", [](Pic& p) {
            p.Category = std::string("animal");
            p.IsNew = true;
            p.CreatedAt = 1100;
            p.Random = 4;
        });
        Add("w1", [&](Pic& p) {
            p.Category = std::string("animal");
            p.IndexBytes = state;
            p.Progress = 0.5f;
            p.UpdatedAt = 1000;
            p.CreatedAt = 20;
            p.Random = 6;
        });
        Add("w2", [&](Pic& p) {
            p.Category = std::string("animal");
            p.IndexBytes = done;
            p.Progress = 1.f;
            p.IsComplete = true;
            p.UpdatedAt = 1200;
            p.CreatedAt = 30;
            p.Random = 7;
        });
        // Finished like w2 but shown in the gallery: it stays in my works and drops out of
        // GetCompleteWorks.
        Add("gal", [&](Pic& p) {
            p.Category = std::string("animal");
            p.IndexBytes = done;
            p.Progress = 1.f;
            p.IsComplete = true;
            p.ShowAtGallery = true;
            p.UpdatedAt = 1300;
            p.CreatedAt = 40;
            p.Random = 8;
        });
        Add("pool1", [](Pic& p) {
            p.Category = std::string("animal");
            p.Visible = false;
            p.Random = 15;
            p.CreatedAt = 60;
        });
        Add("pool2", [](Pic& p) {
            p.Category = std::string("animal");
            p.Visible = false;
            p.Random = 25;
            p.CreatedAt = 70;
        });
        // Separates two queries over invisible rows. By Random it comes right after d3 (35 after
        // 40), and GetNextNews(2) returns it there, while the bonus pool skips it as an album
        // picture.
        Add("ptheme", [](Pic& p) {
            p.Category = std::string("theme_x");
            p.Visible = false;
            p.Random = 35;
            p.CreatedAt = 80;
        });
        dao->Insert(built);
    }
    // Seed appends to this list and inserts it whole, so it is meant to run once per test. The
    // list also keeps the row objects alive until it is cleared.
    std::vector<std::shared_ptr<Pic>> built;
};

TEST_F(DaoTest, EveryQueryWithItsFilterAndOrder) {
    OpenScene();
    Seed();
    Dao& d = *dao;
    auto ap1 = d.FindByName("ap1");
    ASSERT_TRUE(ap1);
    struct Case {
        const char* query;
        std::function<Names()> run;
        Names expected;
    };
    // A limit of 0 does not mean the same everywhere: FindInvisibleByCategory and GetTetris return
    // all rows for it, GetNextNews returns none.
    std::vector<Case> cases = {
        {"update: visible album rows, newest first",
         [&] { return NamesOf(d.FindAllByCategory("update", false)); },
         {"alb2", "alb"}},
        {"all: by Random, ties in insertion order",
         [&] { return NamesOf(d.FindAllByCategory("all", false)); },
         {"d2", "alb", "alb2", "d1", "gal", "w2", "w1", "new2", "new1", "ch1a", "ch1c", "tutorial2", "ch1b"}},
        {"a category keeps cross-stitch rows",
         [&] { return NamesOf(d.FindAllByCategory("daily", false)); },
         {"d1", "d2", "st1"}},
        {"the photo catalogue", [&] { return NamesOf(d.FindAllByCategory("daily", true)); }, {"ph1"}},
        {"album row of an album picture", [&] { return NamesOf(d.FindTheme(*ap1)); }, {"alb"}},
        {"no album row for a daily", [&] { return NamesOf(d.FindTheme(*d.FindByName("d1"))); }, {}},
        {"bonus pool", [&] { return NamesOf(d.FindAsBonus()); }, {"d3", "pool2", "pool1"}},
        {"invisible, all", [&] { return NamesOf(d.FindInvisibleByCategory("animal", 0)); }, {"pool2", "pool1"}},
        {"invisible, first 1", [&] { return NamesOf(d.FindInvisibleByCategory("animal", 1)); }, {"pool2"}},
        {"my works", [&] { return NamesOf(d.GetMyWorks()); }, {"gal", "w2", "w1", "cust", "tutorial2"}},
        {"my albums", [&] { return NamesOf(d.GetMyThemes()); }, {"alb"}},
        {"block puzzles, all", [&] { return NamesOf(d.GetTetris(0)); }, {"tet2", "tet1"}},
        {"block puzzles, first 1", [&] { return NamesOf(d.GetTetris(1)); }, {"tet2"}},
        {"block puzzle by name", [&] { return NamesOf(d.GetTetrisByName("tet1")); }, {"tet1"}},
        {"not a block puzzle", [&] { return NamesOf(d.GetTetrisByName("d1")); }, {}},
        {"draw-puzzle levels by difficulty",
         [&] { return NamesOf(d.GetLevels("chapter_drawpuzzle1")); },
         {"ch1b", "ch1a", "ch1c"}},
        {"finished works outside the gallery", [&] { return NamesOf(d.GetCompleteWorks()); }, {"w2", "ch1a"}},
        {"news", [&] { return NamesOf(d.GetNews()); }, {"new2", "new1"}},
        {"next news, none for 0", [&] { return NamesOf(d.GetNextNews(0)); }, {}},
        {"next news, first 2", [&] { return NamesOf(d.GetNextNews(2)); }, {"d3", "ptheme"}},
        {"by name", [&] { return NamesOf(d.FindByName("d2")); }, {"d2"}},
        {"missing name", [&] { return NamesOf(d.FindByName("nope")); }, {}},
        {"tutorial", [&] { return NamesOf(d.FindTutorial()); }, {"tutorial2"}},
        {"work to continue", [&] { return NamesOf(d.FindWorkToContinue()); }, {"w1"}},
        {"no stitch tutorial", [&] { return NamesOf(d.FindTutorialStitch(true)); }, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.query;
    EXPECT_EQ(d.GetLevelClearCount("chapter_drawpuzzle1"), 1);
    EXPECT_EQ(d.GetLevelClearCount("chapter_drawpuzzle2"), 0);
    EXPECT_EQ(d.GetGalleryCount(), 1);
}

TEST_F(DaoTest, ViewsReflectLaterWritesAndListsDoNot) {
    OpenScene();
    Seed();
    // GetMyWorks gives a live view that runs against the current rows, GetNews a plain list fixed
    // at the time of the call.
    auto works = dao->GetMyWorks();
    auto news = dao->GetNews();
    ASSERT_EQ(works.Count(), 5u);
    auto d1 = dao->FindByName("d1");
    // Setting IndexBytes turns d1 into a work. The lambda leaves UpdatedAt alone; Update stamps
    // it, which moves d1 ahead of gal with its 1300.
    d1->Update([&] {
        d1->IndexBytes = glint::Bytes{7};
        d1->IsNew = true;
        d1->CreatedAt = 5000;
    });
    EXPECT_EQ(works.Count(), 6u);
    EXPECT_EQ(works[0]->NameText(), "d1");  // UpdatedAt is now
    EXPECT_EQ(news.size(), 2u);
    EXPECT_EQ(NamesOf(dao->GetNews()), (Names{"d1", "new2", "new1"}));
}

TEST_F(DaoTest, WriteRollsBackEverythingOnThrowAndTheCatalogueSurvivesARestart) {
    OpenScene();
    Seed();
    auto w1 = dao->FindByName("w1");
    // Changes an existing row and adds a new one before throwing, so both kinds of change have to
    // be undone. The exception itself still reaches the caller.
    EXPECT_THROW(dao->Write([&] {
        w1->Progress = 0.9f;
        dao->database->Add(std::make_shared<Pic>());
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_FLOAT_EQ(w1->Progress(), 0.5f);
    // The row objects are given up before the restart, so the values checked below come from the
    // reopened file.
    w1.reset();
    built.clear();

    Restart();
    EXPECT_EQ(dao->database->openedFileVersion(), Dao::SCHEMA_VERSION);
    // Seed stores 25 rows; a 26th would be the one added in the failed write.
    EXPECT_EQ(db().All<Pic>().Count(), 25u);
    EXPECT_FLOAT_EQ(dao->FindByName("w1")->Progress(), 0.5f);
    EXPECT_EQ(NamesOf(dao->FindWorkToContinue()), (Names{"w1"}));
}

TEST_F(DaoTest, AQueryWithoutADatabaseFailsClearly) {
    // An ordinary file stands where the data folder should be, so no database can be created below
    // that path.
    std::ofstream(dir / "not-a-folder") << "x";
    AppPaths::SetDataFolder((dir / "not-a-folder").string());
    glint::LogCapture log;
    OpenScene(false);
    EXPECT_FALSE(dao->database);
    EXPECT_TRUE(log.Contains("catalogue database could not be opened"));
    EXPECT_THROW(dao->FindByName("x"), glint::DatabaseError);
    EXPECT_THROW(dao->Write([] {}), glint::DatabaseError);
    // Unlike the direct calls above, EnsureInitDb does not throw: it returns a faulted task, and
    // the error comes out when Result is read.
    auto failed = dao->EnsureInitDb();
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), glint::DatabaseError);

    // With a usable folder the same Dao opens its database on the next EnsureInitDb, without a new
    // scene.
    AppPaths::SetDataFolder(dir.string());
    auto opened = dao->EnsureInitDb();
    ASSERT_TRUE(opened.IsCompleted());
    EXPECT_TRUE(opened.Result());
    EXPECT_TRUE(dao->database);
}

TEST_F(DaoTest, InitInstallsTheNewTablesFromThePreference) {
    OpenScene(false);
    EXPECT_EQ(dao->GetCategories(false).size(), 12u);
    EXPECT_EQ(dao->GetCategoriesTranslateName(false)[4], "pic_fasion");
    EXPECT_EQ(dao->GetCategoriesTranslateName(true)[6], "pic_nature");

    dao->Init(false);  // nothing stored: the constructed tables stay, nothing written
    EXPECT_FALSE(dao->IsUseNewAssets());
    EXPECT_FALSE(prefs->HasKey("isUseNewAssets"));
    EXPECT_EQ(dao->GetCategories(false)[0], "recommend");

    dao->Init(true);
    EXPECT_TRUE(dao->IsUseNewAssets());
    // A second Preferences object reads the file, so a value set in memory without a save would
    // not pass.
    EXPECT_EQ(glint::Preferences(PrefsPath()).GetInt("isUseNewAssets"), 1);  // saved

    Restart();
    // The argument is false again; this time the stored 1 alone makes Init install the new tables.
    dao->Init(false);
    EXPECT_TRUE(dao->IsUseNewAssets());
    EXPECT_EQ(dao->GetCategories(false),
              (Names{"daily", "update", "animal", "people", "nature", "fun", "fashion", "food", "festival"}));
    // Names and translate names are matched by index: position 4 is "nature" in the new table, and
    // its translate name is pic_flower.
    EXPECT_EQ(dao->GetCategoriesTranslateName(false)[4], "pic_flower");
    EXPECT_EQ(dao->GetCategoriesTranslateName(true)[6], "pic_nature");
    EXPECT_EQ(dao->GetCategoriesTranslateName(true)[0], "free");
    EXPECT_NE(dao->RandomCategory(), "all");
}

TEST_F(DaoTest, CoinRewardTableFollowsThePreference) {
    // Has to be set before the scene opens, since no further call on the Dao comes between that
    // and the checks.
    prefs->SetInt("usePreviousCoinReward", 1);
    OpenScene(false);
    EXPECT_TRUE(dao->usePreviousCoinReward);
    EXPECT_FALSE(dao->useNewRewardCoins());
}

TEST_F(DaoTest, TutorialPictureIsUnopenedWithItsStateImages) {
    auto pic = Dao::CreateTutorialPic(false);
    EXPECT_EQ(pic->NameText(), "tutorial2");
    EXPECT_EQ(pic->ImageUriText(), "Assets/ImageAssets/ex/caomei.png");
    EXPECT_EQ(Dao::CreateTutorialPic(true)->ImageUriText(), "Assets/ImageAssets/levels/caomei.png");
    EXPECT_FLOAT_EQ(pic->Progress(), 0.93f);
    EXPECT_EQ(pic->CreatedAt(), T0);
    EXPECT_EQ(pic->CreatedAt(), pic->UpdatedAt());
    EXPECT_EQ(pic->Random(), 0);
    EXPECT_TRUE(pic->IsTutorial());
    EXPECT_EQ(*pic->SnapshotPath(), (dir / "tutorial2.png").string());

    glint::PngImage state, errors;
    // Both state images are stored as PNG data and decoded to one byte per cell, so a cell's value
    // can be compared directly.
    ASSERT_TRUE(glint::PngCodec::Decode(pic->IndexBytes()->data(), pic->IndexBytes()->size(), state, nullptr,
                                        glint::TextureFormat::Alpha8));
    ASSERT_TRUE(glint::PngCodec::Decode(pic->ErrorSnapshot()->data(), pic->ErrorSnapshot()->size(), errors, nullptr,
                                        glint::TextureFormat::Alpha8));
    ASSERT_EQ(state.width, 40);
    ASSERT_EQ(state.height, 40);
    // Cells lie row after row: x 20, y 17 in a 40 wide image is index 20 + 17 * 40 = 700.
    auto at = [](const glint::PngImage& img, int x, int y) { return img.pixels[x + y * img.width]; };
    int open = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (at(state, x, y) == 0) {
                ++open;
                EXPECT_TRUE(x >= 16 && x <= 23 && y >= 14 && y <= 27) << x << "," << y;
            }
    // The box checked above has 8 * 14 = 112 cells, of which 109 are open. Of all 1600 cells 1491
    // are then filled, about 0.93, which agrees with the Progress of the picture.
    EXPECT_EQ(open, 109);
    EXPECT_EQ(at(state, 20, 22), 255);
    EXPECT_EQ(at(state, 16, 14), 0);
    EXPECT_EQ(at(errors, 20, 17), 1);
    int wrong = 0;
    // Adds up the values instead of counting cells; with a mark of 1 for each wrong cell the sum
    // is their number.
    for (uint8_t v : errors.pixels)
        wrong += v;
    EXPECT_EQ(wrong, 3);
}

TEST_F(DaoTest, LevelRowsAreMadeOnFirstUseOnePerImage) {
    // Replaces the count of image files, so the test needs no assets. The hook is static and stays
    // in force over Restart until it is set again.
    Dao::levelImageCount = [] { return 3; };
    OpenScene(false);
    auto levels = dao->GetLevels();
    ASSERT_EQ(levels.Count(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i]->Index(), i);
        EXPECT_EQ(levels[i]->Progress(), 1);
        EXPECT_FALSE(levels[i]->Complete());
        EXPECT_FALSE(levels[i]->SnapshotData().has_value());
        EXPECT_EQ(levels[i]->DiamondIndexDict.Count(), 0u);
    }
    auto second = dao->FindLevel(1);
    dao->Write([&] {
        second->Complete = true;
        // The key is the colour in hexadecimal: 255, 136, 0 gives FF8800, the text used to read
        // the entry back after the restart.
        second->DiamondIndexDict.Set(Level::ColorKey(255, 136, 0), 2);
    });
    // Levels are numbered from 0, so with three images 2 is the last valid index.
    EXPECT_THROW(dao->FindLevel(3), std::out_of_range);
    second.reset();
    levels = {};

    // A later build with one more image gets one more row; the others keep their state.
    Dao::levelImageCount = [] { return 4; };
    Restart();
    EXPECT_EQ(dao->GetLevels().Count(), 4u);
    auto kept = dao->FindLevel(1);
    EXPECT_TRUE(kept->Complete());
    EXPECT_EQ(kept->DiamondIndexDict.GetOr("FF8800", -1), 2);
    EXPECT_EQ(dao->FindLevel(3)->Progress(), 1);
}

TEST_F(DaoTest, LevelsComeByIndexWhateverTheirStorageOrder) {
    Dao::levelImageCount = [] { return 3; };
    OpenScene(false);
    // Stores rows 2 and 0 and leaves 1 out. GetLevels has to add exactly the missing index: going
    // by the number of rows alone, it would add a second row 2. The result must also be sorted,
    // since the rows were not stored by index.
    for (int index : {2, 0}) {
        auto level = std::make_shared<Level>();
        level->Index = index;
        level->Progress = 1;
        dao->Insert(level);
    }
    auto levels = dao->GetLevels();
    ASSERT_EQ(levels.Count(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(levels[i]->Index(), i);
}

TEST_F(DaoTest, LevelImagesAreCountedInTheAssetsFolder) {
    // Without the hook the Dao counts the image files itself.
    Dao::levelImageCount = nullptr;
    auto assets = dir / "assets";
    fs::create_directories(assets / "ImageAssets" / "Levels");
    // The files Level_001.png and Level_002.png are empty: being there is enough, as counting does
    // not decode them.
    for (int i = 1; i <= 2; ++i)
        std::ofstream(assets / "ImageAssets" / "Levels" / ("Level_00" + std::to_string(i) + ".png"));
    // The assets folder is a global setting, so the old path is kept and put back at the end.
    std::string before = AppPaths::AssetsFolder();
    AppPaths::SetAssetsFolder(assets.string());
    OpenScene(false);
    EXPECT_EQ(dao->GetLevels().Count(), 2u);
    AppPaths::SetAssetsFolder(before);
}

TEST_F(DaoTest, ClearNeedsTheDevelopmentSwitch) {
    OpenScene(false);
    Seed();
    // Gives Clear something to delete besides the rows. With the switch off neither may be
    // touched.
    prefs->SetInt("coins", 5);
    dao->Clear();
    EXPECT_EQ(db().All<Pic>().Count(), 25u);
    EXPECT_TRUE(prefs->HasKey("coins"));

    DevSwitch::enabled = true;
    glint::LogCapture log;
    dao->Clear();
    EXPECT_EQ(db().All<Pic>().Count(), 0u);
    // All preferences go, also those that have nothing to do with the catalogue, such as coins.
    EXPECT_EQ(prefs->size(), 0u);
    EXPECT_TRUE(log.Contains("Cleared"));
}

TEST_F(DaoTest, SampleLogsEachCommittedChange) {
    OpenScene(false);
    glint::LogCapture log;
    // Has to come before the writes, as it logs the commits that follow it.
    dao->Sample();
    auto a = std::make_shared<Pic>(), b = std::make_shared<Pic>();
    // Both rows go in with one Insert and so in one commit; the logged number is the count of
    // changed rows, 2 here and 1 for the update below.
    dao->Insert(std::vector<std::shared_ptr<Pic>>{a, b});
    EXPECT_TRUE(log.Contains("change 2"));
    a->Update([&] { a->Progress = 0.5f; });
    EXPECT_TRUE(log.Contains("change 1"));
}

TEST_F(DaoTest, OldAlbumTables) {
    auto named = [](const char* name, const char* category) {
        auto p = std::make_shared<Pic>();
        p->Name = std::string(name);
        p->Category = std::string(category);
        return p;
    };
    // The index comes from the picture's name, with -1 for a name that is not in the table. The
    // preview check goes by the category instead: both pictures below are named "a", and only the
    // part after "theme_" differs.
    EXPECT_EQ(Dao::OldThemeIndex(*named("xiezi", "theme")), 0);
    EXPECT_EQ(Dao::OldThemeIndex(*named("dog", "theme")), 9);
    EXPECT_EQ(Dao::OldThemeIndex(*named("cat", "theme")), -1);
    EXPECT_TRUE(Dao::IsOldThemeHasPreview(*named("a", "theme_flower")));
    EXPECT_FALSE(Dao::IsOldThemeHasPreview(*named("a", "theme_xiezi")));
}

}  // namespace
}  // namespace glintwork::testing
