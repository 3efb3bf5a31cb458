/*
 * Checks how the picture catalogue is seeded, upgraded step by step and repaired, by comparing
 * stored rows with counts worked out from the shipped JSON texts or with small texts put into the
 * dao's fields. A test usually sets preferences, calls Start, replaces texts on dao, executes an
 * operation through Run or Failure, and then queries the rows. RestartApp separates two runs that
 * must see the same stored data, which is how the tests show that repeated work adds nothing.
 * Fault cases set a hook at a named mark and must clear it before the restart that completes the
 * catalogue. Times are checked as offsets from T0, because the offsets carry the listing order.
 */
#include "CatalogueTestSupport.h"

#include "engine/render/Png.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace glintwork::testing {
namespace {

using glint::Field;

// Gives the prefix condition the plain Filter type, so it can be counted alone or joined with &&
// to a field comparison, as ExpectReached does.
glint::Filter BeginsWithFilter(const char* field, const char* prefix) {
    return Field(field).BeginsWith(prefix);
}

// Rows the classic first run makes from the shipped texts.
size_t ClassicRows(const Shipped& s) {
    // Adds up the seeding's sources one by one. With the small text in ClassicEdge this gives 3
    // daily + 1 tutorial, then albums of 6, 7 and 1 pictures as 7 + 8 + 2, so 21 rows before the
    // tetris pictures.
    size_t n = s.config2["pixels"]["daily"].size() + 1;  // + the tutorial picture
    for (const auto& [key, list] : s.config2["pixels"].items()) {
        // "daily" is already in the starting value, and "sequence" lists album names rather than
        // albums, so neither may enter the album count.
        if (key == "daily" || key == "sequence")
            continue;
        // An album takes one row for itself and one for each of its pictures.
        for (const auto& album : list)
            n += 1 + album["pics"].size();
    }
    // The two theme patches belong to the first run as well, so their albums and pictures count
    // although config2 does not mention them.
    n += Shipped::Albums(s.pixelTheme, "pixels") + Shipped::AlbumPictures(s.pixelTheme, "pixels");
    n += Shipped::Albums(s.pixelTheme2, "pixels") + Shipped::AlbumPictures(s.pixelTheme2, "pixels");
    return n + s.TetrisCount();
}

// Expected rows of the draw puzzle style: the pictures of every difficulty list in every chapter.
// No tutorial is added, unlike in ClassicRows, because this style stores none.
size_t DrawPuzzleRows(const Shipped& s) {
    size_t n = 0;
    for (const auto& chapter : s.levelConfig["levels"])
        for (const auto& [k, list] : chapter.items())
            n += list.size();
    return n;
}

// ---------------------------------------------------------------- first run

TEST_F(CatalogueTest, FirstRunSeedsEveryCategoryFromTheShippedTexts) {
    Start();
    ASSERT_TRUE(Run(dao->InitDb("")));
    Shipped s;
    const Json& pixels = s.config2["pixels"];

    // Two rules are counted from the text here: visibility follows the value of "internal", while
    // the advert flag follows the mere presence of "ad", whatever its value.
    size_t visible = 0, ad = 0;
    for (const auto& d : pixels["daily"]) {
        visible += d["internal"].get<bool>();
        ad += d.contains("ad");
    }
    EXPECT_EQ(CountCategory("daily"), pixels["daily"].size());
    EXPECT_EQ(Count(Field("Category") == "daily" && Field("Visible") == true), visible);
    EXPECT_EQ(Count(Field("Category") == "daily" && Field("AccessFlag") == 1), ad);

    // Counts the rows that must own an order key. It starts with the daily pictures and grows by
    // each config2 album and its pictures; the tutorial is left out on purpose.
    size_t configRows = pixels["daily"].size();
    for (const auto& [key, list] : pixels.items()) {
        if (key == "daily" || key == "sequence")
            continue;
        size_t albums = list.size();
        // A patch can add albums to a category config2 already has, so the expected number is the
        // sum over three texts. The key is tested with contains first, since a const lookup must
        // not be given an absent key.
        for (const Json* patch : {&s.pixelTheme, &s.pixelTheme2})
            if ((*patch)["pixels"].contains(key))
                albums += (*patch)["pixels"][key].size();
        EXPECT_EQ(Count(Field("Category") == key && Field("IsTheme") == true), albums) << key;
        for (const auto& album : list) {
            std::string name = album["name"].get<std::string>();
            // Pictures are tied to their album only by the category "theme_" plus the album's
            // name; the album row itself keeps the outer category, such as "fun".
            EXPECT_EQ(CountCategory("theme_" + name), album["pics"].size()) << name;
            auto row = dao->FindByName(name);
            // Stops the test here if the album is missing, because the next lines read through the
            // pointer.
            ASSERT_TRUE(row);
            EXPECT_EQ(row->TotalCount(), static_cast<int>(album["pics"].size()));
            EXPECT_EQ(row->Visible(), album["internal"].get<bool>()) << name;
            configRows += 1 + album["pics"].size();
        }
    }
    // For the patch albums only the number of pictures is compared, as their times and prices have
    // a test of their own further down.
    for (const Json* patch : {&s.pixelTheme, &s.pixelTheme2})
        for (const auto& [key, list] : (*patch)["pixels"].items())
            for (const auto& album : list)
                EXPECT_EQ(CountCategory("theme_" + album["name"].get<std::string>()), album["pics"].size());
    EXPECT_EQ(Count(Field("IsTetris") == true), s.TetrisCount());
    // The total catches rows that no category check above looked at, and the duplicate check rules
    // out that one extra row hides one missing row.
    EXPECT_EQ(AllPics().size(), ClassicRows(s));
    EXPECT_TRUE(Duplicates().empty());

    // Every row of config2 has its own order key in 1..6000; the tutorial and the patches take none.
    std::set<int> keys;
    // Each row with a key is counted and its key also goes into a set. If two rows shared a key,
    // the set would be smaller than the count, so equal sizes prove the keys distinct.
    size_t keyed = 0;
    for (const auto& p : AllPics())
        if (p->Random() != 0) {
            ++keyed;
            keys.insert(p->Random());
            EXPECT_LE(p->Random(), 6000);
        }
    EXPECT_EQ(keyed, configRows);
    EXPECT_EQ(keys.size(), keyed);

    auto tutorial = dao->FindTutorial();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->CreatedAt(), tutorial->UpdatedAt());
    EXPECT_EQ(tutorial->Random(), 0);

    // Level 10 is the top of the patch ladder. The first run has to store it, or the next start
    // would apply every patch to a catalogue that already contains them.
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), 10);
    EXPECT_EQ(prefs->GetString("preVersion"), "4.0.0");
    EXPECT_EQ(prefs->GetInt("isUseNewAssets", 0), 1);
    EXPECT_TRUE(dao->IsUseNewAssets());

    // The next start applies no patch.
    RestartApp();
    EXPECT_FALSE(Run(dao->CheckPatch()));
    EXPECT_EQ(AllPics().size(), ClassicRows(s));
}

// In this style Random holds the difficulty instead of a shuffled order key, and the category
// carries the chapter number.
TEST_F(CatalogueTest, DrawPuzzleStyleSeedsTheChaptersByDifficultyOnly) {
    Start(/*drawPuzzleStyle=*/true);
    ASSERT_TRUE(Run(dao->InitDb("")));
    Shipped s;
    const Json& levels = s.levelConfig["levels"];
    for (size_t c = 0; c < levels.size(); ++c) {
        // Categories and folders count chapters from 1 while GetChapter counts from 0: c = 0 gives
        // "chapter_drawpuzzle1", the folder "p1" and chapter 0.
        std::string category = "chapter_drawpuzzle" + std::to_string(c + 1);
        size_t n = 0;
        for (const auto& [k, list] : levels[c].items())
            n += list.size();
        auto chapter = dao->GetLevels(category);
        // Stops on a wrong count, because chapter[0] is read below.
        ASSERT_EQ(chapter.Count(), n) << category;
        // Carries the previous row's difficulty through the loop, so each row is compared with its
        // neighbour and the order may rise or stay level but never fall. After the loop it holds
        // the hardest difficulty of the chapter.
        int last = 0;
        for (const auto& p : chapter) {
            EXPECT_GE(p->Random(), last);
            last = p->Random();
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test that does not scan the rest of the path.
            EXPECT_EQ(p->ImageUriText().rfind("Assets/ImageAssets/drawpuzzle/res/p" + std::to_string(c + 1) + "/", 0),
                      0u);
            EXPECT_EQ(p->GetChapter(), static_cast<int>(c));
        }
        // The chapter has to open with the first entry of "lv1", so the text's own order must
        // survive within a difficulty.
        EXPECT_EQ(chapter[0]->NameText(), levels[c]["lv1"][0]["name"].get<std::string>());
        EXPECT_EQ(last, 4);
    }
    EXPECT_EQ(AllPics().size(), DrawPuzzleRows(s));
    EXPECT_FALSE(dao->FindTutorial());
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), 10);
}

// Both styles share one database. Each seeding must recognise its own rows and leave the other
// style's rows alone, so the total settles at the sum of both counts.
TEST_F(CatalogueTest, TheStyleSwitchSeedsTheOtherStyleBesideTheOldRowsAndNoStyleTwice) {
    Shipped s;
    Start();
    ASSERT_TRUE(Run(dao->InitDb("")));
    RestartApp(/*drawPuzzleStyle=*/true);  // "dbInited" was reset by the switch
    ASSERT_TRUE(Run(dao->InitDb("")));
    EXPECT_EQ(AllPics().size(), ClassicRows(s) + DrawPuzzleRows(s));
    // A killed start after seeding seeds again: nothing is added twice.
    RestartApp(true);
    ASSERT_TRUE(Run(dao->InitDb("")));
    // Going back to the classic style runs its seeding over rows it stored in the first start,
    // which must add nothing.
    RestartApp(false);
    ASSERT_TRUE(Run(dao->InitDb("")));
    EXPECT_EQ(AllPics().size(), ClassicRows(s) + DrawPuzzleRows(s));
    EXPECT_TRUE(Duplicates().empty());
}

// A step of the first run fails (or the app is killed in it): nothing of it is stored, and the
// next start completes the catalogue without a duplicate.
struct SeedFault {
    // Name of the point at which FailAt injects the failure.
    const char* mark;
    // Selects the rows that the failed step would have stored. It is a function, so the filter is
    // built only when the test body calls it.
    std::function<glint::Filter()> rowsOfTheStep;
};
class SeedFailure : public CatalogueTest, public ::testing::WithParamInterface<SeedFault> {};

// Steps that finished before the fault may keep their rows, so only the failed step has to be
// empty, while the total just has to be below the full catalogue.
TEST_P(SeedFailure, LeavesNoPartialRowsAndTheNextStartCompletes) {
    Shipped s;
    Start();
    FailAt(GetParam().mark);
    EXPECT_NE(Failure(dao->InitDb("")).find("injected failure"), std::string::npos);
    // The missing level shows that the first run did not count itself as finished.
    EXPECT_FALSE(prefs->HasKey("patchLevel"));
    EXPECT_EQ(Count(GetParam().rowsOfTheStep()), 0u);
    EXPECT_LT(AllPics().size(), ClassicRows(s));

    // The hook is static and not part of the dao, so it is cleared by hand; otherwise the second
    // seeding could stop at the same mark.
    CatalogueMark::beforeCommit = nullptr;
    RestartApp();
    ASSERT_TRUE(Run(dao->InitDb("")));
    EXPECT_EQ(AllPics().size(), ClassicRows(s));
    EXPECT_TRUE(Duplicates().empty());
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), 10);
}

// The filter may name rows other than the marked one. A failure at zhuti_104 is checked through
// zhuti_101, and one at zhuti_139 through the pictures of zhuti_136, so albums handled earlier in
// the same step must be rolled back too. The empty filter for "seed:classic" matches all rows and
// asks for an empty catalogue.
INSTANTIATE_TEST_SUITE_P(Steps, SeedFailure,
                         ::testing::Values(SeedFault{"seed:classic", [] { return glint::Filter(); }},
                                           SeedFault{"album:zhuti_104", [] { return Field("Name") == "zhuti_101"; }},
                                           SeedFault{"patch:tetris", [] { return Field("IsTetris") == true; }},
                                           SeedFault{"album:zhuti_139",
                                                     [] { return Field("Category") == "theme_zhuti_136"; }}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "album:zhuti_104" becomes "album_zhuti_104".
                             std::string n = info.param.mark;
                             std::replace_if(
                                 n.begin(), n.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return n;
                         });

// The parameter is the value of user->isSpecificThemeFree, which decides whether cheap albums are
// given away.
struct ClassicEdge : CatalogueTest, ::testing::WithParamInterface<bool> {};

// Uses a hand-made catalogue in which each entry shows one rule: a price just at the limit or
// above it, a hidden album, a cover that is not the first picture, and a picture kept in the
// shared large folder.
TEST_P(ClassicEdge, PricesTimesAndFoldersOfTheNewCatalogue) {
    const bool cheapAlbumsFree = GetParam();
    Start();
    user->isSpecificThemeFree = cheapAlbumsFree;
    // Builds the inside of a "pics" array. pics("a", 2, 100) yields entries a_0 and a_1 of width
    // 100, with a comma before every entry but the first. The doubled braces are fmt's way to
    // write one literal brace.
    auto pics = [](const char* prefix, int n, int width) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + fmt::format(R"({{"name": "{}_{}", "width": {}, "height": 8}})", prefix, i, width);
        return out;
    };
    // This text passes through fmt too, so JSON braces are doubled and the three single pairs take
    // the picture lists in the order of the arguments.
    dao->config2 = fmt::format(R"({{"pixels": {{
        "daily": [{{"name": "d0", "width": 8, "height": 8, "internal": true}},
                  {{"name": "d1", "width": 8, "height": 8, "internal": false, "ad": false}},
                  {{"name": "d2", "width": 8, "height": 8, "internal": true}}],
        "sequence": ["zhuti_902"],
        "fun": [{{"name": "zhuti_901", "cover": "zhuti_901_1", "internal": true, "pics": [{}]}},
                {{"name": "zhuti_902", "cover": "zhuti_902_0", "internal": false, "pics": [{}]}},
                {{"name": "zhuti_903", "cover": "big_q", "internal": true, "pics": [{}]}}]}},
        "photos": {{"daily": [], "sequence": []}}}})",
                               pics("zhuti_901", 6, 100), pics("zhuti_902", 7, 100),
                               R"({"name": "big_q", "width": 60, "height": 8})");
    // Empty patches keep shipped albums out, so the named rows below can only come from config2.
    dao->patchPixelTheme = dao->patchPixelTheme2 = R"({"pixels": {}})";
    // One line without a line break at its end, since a final empty line is refused as a bad
    // entry.
    dao->tetrisConfig = "t,8";
    ASSERT_TRUE(Run(dao->InitDb("")));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dao->FindByName("d" + std::to_string(i))->CreatedAt(), T0 - 100 * i);
    // Presence of the key sets the flag. A maintainer who reads the value instead would change
    // which daily pictures ask for an advert.
    EXPECT_EQ(dao->FindByName("d1")->AccessFlag(), Dao::PIC_FLAG_AD);  // "ad": false still counts
    EXPECT_FALSE(dao->FindByName("d1")->Visible());

    auto six = dao->FindByName("zhuti_901");  // 6 × 300 = 1800
    // A picture of width 100 costs 300, so six of them reach 1800, which is still cheap enough to
    // be free. A free album also loses its price and has its progress set to 1.
    EXPECT_EQ(six->AccessFlag(), cheapAlbumsFree ? 0 : 3);
    EXPECT_EQ(six->AlbumPrice(), cheapAlbumsFree ? 0 : 1800);
    EXPECT_EQ(six->Progress(), cheapAlbumsFree ? 1.f : 0.f);
    // The album row shows its cover, here the second picture, and not simply the first one in the
    // list.
    EXPECT_EQ(six->ImageUriText(), "Assets/ImageAssets/theme/zhuti_901/zhuti_901_1.png");
    // The album's time varies inside a window of 99999 before T0, so only the bounds can be
    // checked, and the pictures are measured against the album's own time.
    EXPECT_GE(six->CreatedAt(), T0 - 99999);
    EXPECT_LE(six->CreatedAt(), T0);
    for (int j = 0; j < 6; ++j) {
        auto p = dao->FindByName("zhuti_901_" + std::to_string(j));
        // Each picture is one unit older than the one before it, which keeps the text's order when
        // rows are sorted by time.
        EXPECT_EQ(p->CreatedAt(), six->CreatedAt() - j);
        EXPECT_EQ(p->AccessFlag(), cheapAlbumsFree ? 0 : 3);
        EXPECT_EQ(p->CategoryText(), "theme_zhuti_901");
    }
    auto seven = dao->FindByName("zhuti_902");  // 2100: always paid
    EXPECT_EQ(seven->AccessFlag(), 3);
    EXPECT_EQ(seven->AlbumPrice(), 2100);
    EXPECT_FALSE(seven->Visible());
    // "internal": false hides only the album row; its pictures stay visible.
    EXPECT_TRUE(dao->FindByName("zhuti_902_3")->Visible());
    // A picture named with "big_" is read from the shared large folder even when it belongs to an
    // album.
    EXPECT_EQ(dao->FindByName("big_q")->ImageUriText(), "Assets/ImageAssets/large_/big_q.png");
    // The album row takes its size from the cover, which is 60 wide here.
    EXPECT_EQ(dao->FindByName("zhuti_903")->Width(), 60);
}

INSTANTIATE_TEST_SUITE_P(CheapAlbums, ClassicEdge, ::testing::Bool());

// The cover "nope" matches none of the album's pictures. The error has to name the album, and the
// run has to leave neither rows nor a level, so a later start can seed from nothing.
TEST_F(CatalogueTest, AnAlbumWithoutItsCoverFailsTheSeedingWithNothingStored) {
    Start();
    dao->config2 =
        R"({"pixels": {"fun": [{"name": "zhuti_9", "cover": "nope", "internal": true,
            "pics": [{"name": "zhuti_9_a", "width": 8, "height": 8}]}]}})";
    EXPECT_NE(Failure(dao->InitDb("")).find("zhuti_9"), std::string::npos);
    EXPECT_TRUE(AllPics().empty());
    EXPECT_FALSE(prefs->HasKey("patchLevel"));
}

// ---------------------------------------------------------------- the patch ladder

struct LadderCase {
    // The patchLevel found in the preferences. Steps above it still have to run.
    int level;
    // Stored as isUseNewAssets; it decides whether the photo albums are added, and the ladder must
    // leave it unchanged.
    bool newAssets;
};

// Shared by the ladder tests with and without a fault. Prepare builds the state of an older
// install, the test runs CheckPatch, and ExpectReached works out from the starting level which
// rows must now exist.
class LadderBase : public CatalogueTest {
protected:
    // What an older app left at that level: the large pictures from level 1, the old album rows
    // (without their pictures) 0..6 at level 3 and all ten from level 4.
    void OlderCatalogue(int level) {
        Shipped s;
        db().Write([&] {
            if (level >= 1)
                for (const auto& e : s.patch["add"]["large"]) {
                    auto p = std::make_shared<Pic>();
                    p->Name = e["name"].get<std::string>();
                    p->Category = std::string("large");
                    p->Width = e["width"].get<int>();
                    p->Height = e["height"].get<int>();
                    db().Add(p);
                }
            int albums = level >= 4 ? 10 : level == 3 ? 7 : 0;
            // Albums are taken in the order of oldThemes, because the ladder continues by
            // position: at level 3 the positions 0 to 6 exist and the step has to add 7, 8 and 9.
            for (int i = 0; i < albums; ++i) {
                auto p = std::make_shared<Pic>();
                p->Name = Dao::oldThemes[i];
                p->Category = std::string("theme");
                db().Add(p);
            }
        });
    }

    // The preferences are saved before Start so that the app starts with them. Version 4.0.0 keeps
    // the version repairs out of the way, leaving only the ladder to change rows.
    void Prepare(int level, bool newAssets) {
        prefs->SetInt("isUseNewAssets", newAssets ? 1 : 0);
        prefs->SetInt("patchLevel", level);
        prefs->SetString("preVersion", "4.0.0");
        prefs->Save();
        Start();
        OlderCatalogue(level);
    }

    // The rows each step adds, for a ladder that started at level.
    void ExpectReached(int level, bool newAssets) {
        Shipped s;
        auto large = s.LargeNames();
        // The photo step does not copy large pictures, it moves some into another category and
        // marks them as photos. Looking them up by name finds them in either place.
        size_t largeRows = 0, moved = 0;
        for (const auto& p : AllPics())
            if (large.count(p->NameText())) {
                ++largeRows;
                if (p->CategoryText() != "large") {
                    ++moved;
                    EXPECT_TRUE(p->IsPhoto()) << p->NameText();
                }
            }
        // Equal numbers mean that no large picture was lost in the move or added a second time.
        EXPECT_EQ(largeRows, large.size());
        // Moved pictures appear exactly when the photo step ran, that is from level 4 or lower.
        EXPECT_EQ(moved > 0, level <= 4);
        // Ten for every start: all added up to level 2, seven old plus three new at level 3, and
        // all present from level 4.
        EXPECT_EQ(CountCategory("theme"), 10u);

        size_t oldPics = 0;
        for (const auto& name : Dao::oldThemes)
            oldPics += CountCategory("theme_" + name);
        // OlderCatalogue leaves album rows without pictures, so the pictures found here come from
        // the ladder alone: all albums up to level 2, only those from position 7 at level 3, and
        // none later.
        EXPECT_EQ(oldPics, level <= 2 ? s.OldAlbumPictures(0) : level == 3 ? s.OldAlbumPictures(7) : 0u);

        EXPECT_EQ(Count(BeginsWithFilter("Name", "photo_")), level <= 4 ? s.NewPhotoPictures() : 0u);
        // The photo albums need both an early enough level and the new assets; with the old assets
        // the ladder still climbs to 10 but skips these rows.
        const bool photoAlbums = level <= 5 && newAssets;
        EXPECT_EQ(Count(Field("IsTheme") == true && Field("IsPhoto") == true),
                  photoAlbums ? Shipped::Albums(s.patch2, "photos") : 0u);
        // The longer prefix separates these pictures from those of the old albums, whose
        // categories look like "theme_dog".
        EXPECT_EQ(Count(Field("IsPhoto") == true && BeginsWithFilter("Category", "theme_zhuti_")),
                  photoAlbums ? Shipped::AlbumPictures(s.patch2, "photos") : 0u);
        // The two pixel patches sit on different steps. A start at level 8 gets both, one at level
        // 9 only the second, and one at level 10 neither.
        size_t pixelAlbums = (level <= 8 ? Shipped::Albums(s.pixelTheme, "pixels") : 0) +
                             (level <= 9 ? Shipped::Albums(s.pixelTheme2, "pixels") : 0);
        // The old album rows are not counted here, since they are known by the category "theme"
        // and do not set IsTheme.
        EXPECT_EQ(Count(Field("IsTheme") == true && Field("IsPhoto") == false), pixelAlbums);
        EXPECT_EQ(Count(Field("IsTetris") == true), level <= 9 ? s.TetrisCount() : 0u);
        EXPECT_TRUE(Duplicates().empty());
    }
};

class Ladder : public LadderBase, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(Ladder, FromTheStoredLevelEveryLaterStepRunsOnceUpToTen) {
    const auto [level, newAssets] = GetParam();
    Prepare(level, newAssets);
    // The result tells whether any step ran. A level above the top, such as 12, runs none and must
    // not be lowered to 10.
    EXPECT_EQ(Run(dao->CheckPatch()), level < 10);
    EXPECT_EQ(dao->IsUseNewAssets(), newAssets);
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), std::max(level, 10));
    ExpectReached(level, newAssets);

    // Taken after the first climb, so the restart is compared with what was really stored.
    const size_t rows = AllPics().size();
    RestartApp();
    EXPECT_FALSE(Run(dao->CheckPatch()));
    EXPECT_EQ(AllPics().size(), rows);
}

// Thirteen levels with both asset settings give 26 cases. The values -1 and 12 lie outside the
// ladder and cover a start below the first step and one past the last.
std::vector<LadderCase> LadderCases() {
    std::vector<LadderCase> out;
    for (int level : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        for (bool newAssets : {true, false})
            out.push_back({level, newAssets});
    return out;
}

// A minus sign is not allowed in a test name, so level -1 with new assets becomes "minus1_new".
INSTANTIATE_TEST_SUITE_P(Levels, Ladder, ::testing::ValuesIn(LadderCases()), [](const auto& info) {
    return (info.param.level < 0 ? "minus" + std::to_string(-info.param.level) : std::to_string(info.param.level)) +
           (info.param.newAssets ? "_new" : "_old");
});

class LadderFailure : public LadderBase, public ::testing::WithParamInterface<SeedFault> {
protected:
    const SeedFault& Fault() const { return GetParam(); }
};

// Starts at level 0 with new assets, the combination in which every step has rows to add, so any
// mark in the list is reached.
TEST_P(LadderFailure, KeepsTheStoredLevelAndTheRestartAddsEachStepOnce) {
    Prepare(0, true);
    FailAt(Fault().mark);
    EXPECT_NE(Failure(dao->CheckPatch()).find("injected failure"), std::string::npos);
    // The fallback -5 tells a stored 0 from a lost key, which a fallback of 0 would hide.
    EXPECT_EQ(prefs->GetInt("patchLevel", -5), 0);
    EXPECT_EQ(Count(Fault().rowsOfTheStep()), 0u);

    CatalogueMark::beforeCommit = nullptr;
    RestartApp();
    EXPECT_TRUE(Run(dao->CheckPatch()));
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), 10);
    // Steps before the fault may already have stored rows although the level is still 0. The
    // second climb goes through them again and must recognise those rows, or the counts would come
    // out too high.
    ExpectReached(0, true);
}

// As with the seeding faults, the filter covers the whole step. The dog album is the last of the
// ten old ones, so a failure there must also take back the nine album rows before it.
INSTANTIATE_TEST_SUITE_P(
    Steps, LadderFailure,
    ::testing::Values(SeedFault{"patch:large", [] { return BeginsWithFilter("Name", "big_"); }},
                      SeedFault{"oldAlbum:dog", [] { return Field("Category") == "theme"; }},
                      SeedFault{"patch:photos", [] { return BeginsWithFilter("Name", "photo_"); }},
                      SeedFault{"album:zhuti_202", [] { return Field("IsTheme") == true && Field("IsPhoto") == true; }},
                      SeedFault{"album:zhuti_104", [] { return Field("Name") == "zhuti_101"; }},
                      SeedFault{"patch:tetris", [] { return Field("IsTetris") == true; }},
                      SeedFault{"album:zhuti_139", [] { return Field("Category") == "theme_zhuti_136"; }}),
    [](const auto& info) {
        std::string n = info.param.mark;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    });

// ---------------------------------------------------------------- the version fixes

struct FixedStyles : IOwnedStylesValue {
    // The amount that the cases with a refund expect to find added to the coins.
    int GetOwnDiamondsValue() override { return 550; }
};

struct VersionCase {
    // Version stored before the start; it chooses which repairs run.
    const char* preVersion;
    bool newAssets;
    // Coins the repair must add, 0 for none.
    int refund;
    // Expected in the dao's field and in the preference of the same name, so that it lasts beyond
    // this start.
    bool previousCoinReward;
    // Whether albums whose visible pictures cost at most 1800 become free.
    bool albumsFreed;
    // Whether the dog pictures are switched to the redrawn artwork.
    bool redrawn;
    // Version in the preferences afterwards. It stays as it was when no repair applies.
    const char* preVersionAfter;
};

class VersionFix : public CatalogueTest, public ::testing::WithParamInterface<VersionCase> {
protected:
    // Stores one visible picture that costs coins. The callback runs after the defaults and before
    // the row is added, so it can override any of them. The returned object is read again after
    // CheckPatch and has to show the repaired values.
    std::shared_ptr<Pic> Add(const std::string& name, const std::string& category, int width,
                             std::function<void(Pic&)> more = {}) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = category;
        p->Width = width;
        p->Height = 1;
        p->Visible = true;
        p->AccessFlag = Dao::PIC_FLAG_COIN;
        if (more)
            more(*p);
        db().Write([&] { db().Add(p); });
        return p;
    }
    // Stores an album row and one picture per width. The price 9999 fits no sum of the pictures,
    // so an untouched album is easy to tell from a repaired one.
    void Album(const std::string& name, std::vector<int> widths, bool visible = true) {
        Add(name, "animal", 40, [](Pic& p) {
            p.IsTheme = true;
            p.AlbumPrice = 9999;
        });
        for (size_t i = 0; i < widths.size(); ++i)
            Add(name + "_" + std::to_string(i), "theme_" + name, widths[i], [&](Pic& p) { p.Visible = visible; });
    }
};

// Each case has the same rows and level 10, so no ladder step runs and any change comes from the
// version repairs.
TEST_P(VersionFix, RepairsByTheVersionThatMadeTheCatalogue) {
    const VersionCase& c = GetParam();
    prefs->SetInt("isUseNewAssets", c.newAssets ? 1 : 0);
    prefs->SetInt("patchLevel", 10);
    prefs->SetString("preVersion", c.preVersion);
    prefs->Save();
    Start();
    // Kept in a variable because the same object has to be set again after the restart.
    auto styles = std::make_shared<FixedStyles>();
    CatalogueServices::ownedStyles.Set(styles);
    Album("zhuti_a", {100, 100, 100, 100, 100, 100});              // 1800
    // Two pictures at 300 and five of width 60 at 250 make 1850, just above the limit of 1800, so
    // this album has to stay paid in every case.
    Album("zhuti_b", {100, 100, 60, 60, 60, 60, 60});              // 1850
    // Seven pictures of this width would cost 2100, but only visible pictures count towards the
    // price. The sum is then 0 and the album row is freed with the cheap ones.
    Album("zhuti_c", {100, 100, 100, 100, 100, 100, 100}, false);  // nothing visible
    // Its snapshot marks a picture the player has begun. It must keep the artwork it was begun
    // with, so its path moves into the "old" folder.
    auto started = Add("zhuti_dog_01", "theme_dog", 1, [](Pic& p) {
        p.IsPhoto = true;
        p.ImageUri = std::string("Assets/ImageAssets/theme/zhuti_10/zhuti_dog_01.png");
        p.SnapshotPath = std::string("/data/zhuti_dog_01.png");
    });
    // Not begun, so it simply takes the new size from the shipped text.
    auto fresh = Add("zhuti_dog_02", "theme_dog", 1, [](Pic& p) { p.IsPhoto = true; });
    // This name is not in the shipped text, so there is no size to take and the row must stay as
    // it is.
    auto unknown = Add("zhuti_dog_99", "theme_dog", 1, [](Pic& p) { p.IsPhoto = true; });
    const int coins = user->coins;

    // False means that no ladder step ran. The repairs happen all the same and are not reported by
    // this result.
    EXPECT_FALSE(Run(dao->CheckPatch()));
    EXPECT_EQ(user->coins, coins + c.refund);
    EXPECT_EQ(dao->usePreviousCoinReward, c.previousCoinReward);
    EXPECT_EQ(prefs->GetInt("usePreviousCoinReward", 0), c.previousCoinReward ? 1 : 0);
    EXPECT_EQ(prefs->GetString("preVersion"), c.preVersionAfter);

    auto a = dao->FindByName("zhuti_a");
    EXPECT_EQ(a->AccessFlag(), c.albumsFreed ? 0 : 3);
    EXPECT_EQ(a->AlbumPrice(), c.albumsFreed ? 0 : 9999);
    EXPECT_EQ(dao->FindByName("zhuti_a_5")->AccessFlag(), c.albumsFreed ? 0 : 3);
    EXPECT_EQ(dao->FindByName("zhuti_b")->AccessFlag(), 3);
    EXPECT_EQ(dao->FindByName("zhuti_c")->AccessFlag(), c.albumsFreed ? 0 : 3);
    EXPECT_EQ(dao->FindByName("zhuti_c_0")->AccessFlag(), 3);  // invisible pictures stay

    // The expected size is read from the shipped text, so the test follows it when the artwork
    // changes; 1 is the size given to the rows above.
    int dogWidth = 1, dogHeight = 1;
    const Json patchTheme = ShippedJson("patchTheme.json");
    for (const auto& e : patchTheme["add"]["dog"])
        if (e["name"] == "zhuti_dog_02") {
            dogWidth = e["width"].get<int>();
            dogHeight = e["height"].get<int>();
        }
    const std::string oldArt = "Assets/ImageAssets/theme/zhuti_10/old/zhuti_dog_01.png";
    // Compares two truth values, so the case fails both when the path should have moved and did
    // not, and when it moved without need.
    EXPECT_EQ(started->ImageUriText() == oldArt, c.redrawn) << started->ImageUriText();
    EXPECT_EQ(fresh->Width(), c.redrawn ? dogWidth : 1);
    EXPECT_EQ(fresh->Height(), c.redrawn ? dogHeight : 1);
    EXPECT_EQ(unknown->Width(), 1);

    // The repair is saved with the new version: a later start repeats none of it.
    RestartApp();
    CatalogueServices::ownedStyles.Set(styles);
    const int after = user->coins;
    EXPECT_EQ(after, coins + c.refund);
    Run(dao->CheckPatch());
    // The total must not grow in any case: where the version became 4.0.0 nothing is repeated, and
    // the one case that keeps its version has a refund of 0.
    EXPECT_EQ(user->coins, after + (std::string(c.preVersionAfter) == "4.0.0" ? 0 : c.refund));
    if (c.redrawn) {
        prefs->SetString("preVersion", "2.5.0");  // even asked again, the artwork moves once
        Run(dao->CheckPatch());
        // Looked up again by name, because the earlier pointer was obtained before the restart.
        EXPECT_EQ(dao->FindByName("zhuti_dog_01")->ImageUriText(), oldArt);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionFix,
                         ::testing::Values(VersionCase{"2.4.9", false, 550, true, false, false, "4.0.0"},
                                           VersionCase{"2.4.9", true, 0, false, false, false, "4.0.0"},
                                           VersionCase{"2.5", false, 0, false, false, false, "4.0.0"},
                                           VersionCase{"2.5.0", false, 550, false, false, true, "4.0.0"},
                                           VersionCase{"3.0.0", true, 0, false, true, false, "4.0.0"},
                                           VersionCase{"3.8.1", false, 0, false, true, false, "4.0.0"},
                                           VersionCase{"3.8.1.7", true, 0, false, true, false, "4.0.0"},
                                           VersionCase{"3.8.2", true, 0, false, false, false, "3.8.2"}),
                         [](const auto& info) {
                             // Dots become underscores, so "2.5.0" with old assets is named
                             // "v2_5_0_old" and stays distinct from "v2_5_old".
                             std::string n =
                                 std::string("v") + info.param.preVersion + (info.param.newAssets ? "_new" : "_old");
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// Starting at level 9 leaves one step to run. Its level is stored before the version is parsed, so
// the failure does not make that step run again, and the unreadable version remains in place.
TEST_F(CatalogueTest, AnUnreadableVersionFailsTheFixesAfterTheLevelIsStored) {
    prefs->SetInt("isUseNewAssets", 1);
    prefs->SetInt("patchLevel", 9);
    prefs->SetString("preVersion", "x.1");
    prefs->Save();
    Start();
    EXPECT_NE(Failure(dao->CheckPatch()), "");
    EXPECT_EQ(prefs->GetInt("patchLevel", 0), 10);
    EXPECT_EQ(prefs->GetString("preVersion"), "x.1");
}

// ---------------------------------------------------------------- the patch steps

TEST_F(CatalogueTest, LargePicturesTakeTheirTimeFromExtraTimeOrFirstDay) {
    prefs->SetInt("isUseNewAssets", 1);
    Start();
    dao->patch = R"({"add": {"large": [
        {"name": "big_x", "width": 5, "height": 6, "firstDay": true, "extraTime": 0},
        {"name": "big_y", "width": 5, "height": 6, "firstDay": false, "extraTime": 5000},
        {"name": "big_z", "width": 5, "height": 6}]}})";
    // xiezi is the first old album, so the fault lies in the second step. The large pictures
    // checked below survive it, which also shows that each step is stored by itself.
    FailAt("oldAlbum:xiezi");  // stop the ladder after its first step
    EXPECT_NE(Failure(dao->CheckPatch()), "");
    struct Want {
        const char* name;
        int64_t time;
        bool visible;
    };
    // An extraTime other than 0 is added as it is, giving T0 + 5000. Without one, firstDay adds 1
    // and makes the picture visible, and with neither the time is T0 and the picture is hidden.
    for (const Want& w : {Want{"big_x", T0 + 1, true}, Want{"big_y", T0 + 5000, false}, Want{"big_z", T0, false}}) {
        auto p = dao->FindByName(w.name);
        ASSERT_TRUE(p) << w.name;
        EXPECT_EQ(p->CreatedAt(), w.time) << w.name;
        EXPECT_EQ(p->UpdatedAt(), w.time) << w.name;
        EXPECT_EQ(p->Visible(), w.visible) << w.name;
        EXPECT_EQ(p->AccessFlag(), Dao::PIC_FLAG_COIN);
        EXPECT_EQ(p->ImageUriText(), std::string("Assets/ImageAssets/large_/") + w.name + ".png");
        EXPECT_LT(p->Random(), 10000);
    }
}

TEST_F(CatalogueTest, InitThemesFromAPositionAddsOnlyTheLaterAlbumsAndEachAlbumOnce) {
    Start();
    dao->patchTheme = R"({"add": {
        "xiezi": [{"name": "x1", "width": 10, "height": 11}],
        "flower": [{"name": "f1", "width": 44, "height": 40}],
        "cat": [{"name": "c1", "width": 1, "height": 1}],
        "dog": [{"name": "d1", "width": 20, "height": 21}]}})";
    // Position 7 is counted from 0, so the albums at 7, 8 and 9 are added and the seven before
    // them are left out.
    ASSERT_TRUE(Run(dao->InitThemes(7)));
    auto rows = db().All<Pic>().Where(Field("Category") == "theme").ToList();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Position, order key and time run together: the first row is position 7 with key 7 and
        // time T0 + 7. Folder names count from 1, so its files lie in zhuti_08.
        EXPECT_EQ(rows[i]->NameText(), Dao::oldThemes[7 + i]);
        EXPECT_EQ(rows[i]->Random(), 7 + i);
        EXPECT_EQ(rows[i]->CreatedAt(), T0 + 7 + i);
        EXPECT_TRUE(rows[i]->IsPhoto());
        // Album rows have a fixed width of 400, whatever the size of their pictures.
        EXPECT_EQ(rows[i]->Width(), 400);
    }
    EXPECT_EQ(rows[0]->ImageUriText(), "Assets/ImageAssets/theme/zhuti_08/zhuti_flower_bg_small.png");
    EXPECT_EQ(dao->FindByName("f1")->ImageUriText(), "Assets/ImageAssets/theme/zhuti_08/f1.png");
    EXPECT_EQ(dao->FindByName("d1")->CategoryText(), "theme_dog");
    EXPECT_FALSE(dao->FindByName("x1"));
    EXPECT_FALSE(dao->FindByName("c1"));

    // Running again from the start fills in the seven earlier albums and has to pass over the
    // three already there, which gives 10 rows and not 13.
    ASSERT_TRUE(Run(dao->InitThemes(0)));
    EXPECT_EQ(CountCategory("theme"), 10u);
    EXPECT_EQ(dao->FindByName("x1")->ImageUriText(), "Assets/ImageAssets/theme/zhuti_01/x1.png");
    EXPECT_FALSE(dao->FindByName("x1")->IsPhoto());
    EXPECT_FALSE(dao->FindByName("c1"));  // not an old album
    EXPECT_TRUE(Duplicates().empty());
}

TEST_F(CatalogueTest, InitPhotosTakesOverLargePicturesAndFailsWhole) {
    Start();
    db().Write([&] {
        // The values 77, 5 and 10 are unlike any the step would choose, so it shows later which
        // fields were kept.
        auto large = std::make_shared<Pic>();
        large->Name = std::string("big_a");
        large->Category = std::string("large");
        large->Visible = true;
        large->AccessFlag = 3;
        large->Random = 77;
        large->CreatedAt = 5;
        large->UpdatedAt = 5;
        large->Width = 10;
        db().Add(large);
        auto album = std::make_shared<Pic>();
        album->Name = std::string("flower");
        album->Category = std::string("theme");
        db().Add(album);
    });
    // A new picture without a size: the step stores nothing, not even the photo marks.
    dao->photoConfig = R"({"animal": [{"name": "big_a"}, {"name": "p0"}]})";
    // big_a stands before the faulty p0 in the text, so its move has already been handled when the
    // error comes and has to be undone as well.
    EXPECT_NE(Failure(dao->InitPhotos(true)).find("p0"), std::string::npos);
    EXPECT_FALSE(dao->FindByName("flower")->IsPhoto());
    EXPECT_EQ(dao->FindByName("big_a")->CategoryText(), "large");

    dao->photoConfig = R"({"animal": [{"name": "big_a", "firstDay": false}],
        "flower": [{"name": "p1", "width": 8, "height": 9, "flag": false, "extraTime": 5000},
                   {"name": "p2", "width": 8, "height": 9, "firstDay": true}]})";
    ASSERT_TRUE(Run(dao->InitPhotos(true)));
    auto a = dao->FindByName("big_a");
    EXPECT_EQ(a->CategoryText(), "animal");
    EXPECT_TRUE(a->IsPhoto());
    EXPECT_TRUE(a->Visible());  // firstDay false does not hide it
    EXPECT_EQ(a->AccessFlag(), 3);
    EXPECT_EQ(a->Random(), 77);
    EXPECT_EQ(a->CreatedAt(), 5);
    // Taking over a picture changes its category, photo mark and update time only; the creation
    // time, order key, price flag and size remain.
    EXPECT_EQ(a->UpdatedAt(), T0);
    EXPECT_EQ(a->Width(), 10);
    auto p1 = dao->FindByName("p1");
    EXPECT_EQ(p1->AccessFlag(), Dao::PIC_FLAG_AD);  // "flag" counts by its presence
    EXPECT_EQ(p1->CreatedAt(), T0 + 5000);
    // Without "firstDay" a new picture starts hidden, whereas the picture taken over above keeps
    // its own visibility.
    EXPECT_FALSE(p1->Visible());
    EXPECT_EQ(p1->ImageUriText(), "Assets/ImageAssets/large_/p1.png");
    EXPECT_GE(p1->Random(), 1);
    EXPECT_LE(p1->Random(), 1000);
    auto p2 = dao->FindByName("p2");
    EXPECT_EQ(p2->CreatedAt(), T0 + 1);
    EXPECT_TRUE(p2->Visible() && p2->IsPhoto());
    EXPECT_TRUE(dao->FindByName("flower")->IsPhoto());

    // The pictures are in their new categories by now, and the second run still has to find them
    // by name instead of adding them again.
    ASSERT_TRUE(Run(dao->InitPhotos(true)));
    EXPECT_TRUE(Duplicates().empty());
}

TEST_F(CatalogueTest, PixelAlbumsArePricedAndTimedAboveEveryAlbum) {
    Start();
    // Here the switch is the dao's own field, not the user's as in the first run.
    dao->isSpecificThemeFree = true;
    // Writes a pixel patch from tuples of name, number of pictures and visibility. Each picture is
    // 100 wide and so costs 300, and the cover is the first picture.
    auto text = [](std::vector<std::tuple<std::string, int, bool>> albums) {
        std::string list;
        for (const auto& [name, count, internal] : albums) {
            std::string pics;
            for (int i = 0; i < count; ++i)
                pics += (i ? "," : "") + fmt::format(R"({{"name": "{}_{}", "width": 100, "height": 7}})", name, i);
            list += (list.empty() ? "" : ",") +
                    fmt::format(R"({{"name": "{}", "cover": "{}_0", "internal": {}, "pics": [{}]}})", name, name,
                                internal, pics);
        }
        return R"({"pixels": {"fun": [)" + list + "]}}";
    };
    ASSERT_TRUE(Run(dao->PatchPixelThemes(text({{"six", 6, true}, {"seven", 7, true}, {"zhuti_139", 7, true}}))));
    auto six = dao->FindByName("six");
    // The first patch on an empty catalogue is placed 10000 above T0, which puts it ahead of the
    // first run's albums at or below T0.
    EXPECT_EQ(six->CreatedAt(), T0 + 10000);
    EXPECT_TRUE(six->IsNew());
    EXPECT_EQ(six->AccessFlag(), 0);
    EXPECT_EQ(six->Progress(), 1.f);
    EXPECT_EQ(dao->FindByName("six_5")->CreatedAt(), T0 + 10000 - 5);
    EXPECT_EQ(dao->FindByName("six_5")->AccessFlag(), 0);
    auto seven = dao->FindByName("seven");
    EXPECT_EQ(seven->AccessFlag(), 3);
    EXPECT_EQ(seven->AlbumPrice(), 2100);
    EXPECT_EQ(seven->Progress(), 0.f);
    EXPECT_EQ(seven->CategoryText(), "fun");
    EXPECT_EQ(seven->ImageUriText(), "Assets/ImageAssets/theme/seven/seven_0.png");
    // It has seven pictures like "seven" and would cost 2100, yet it is free: this name is an
    // exception to the price limit.
    EXPECT_EQ(dao->FindByName("zhuti_139")->AccessFlag(), 0);

    // A second run lists above the first; an invisible album row is not the newest.
    ASSERT_TRUE(Run(dao->PatchPixelThemes(text({{"later", 1, false}}))));
    // The newest visible album is at T0 + 10000, and a new run goes 100 above it.
    EXPECT_EQ(dao->FindByName("later")->CreatedAt(), T0 + 10100);
    ASSERT_TRUE(Run(dao->PatchPixelThemes(text({{"last", 1, true}}))));
    // "later" is hidden and does not count as the newest, so this run starts from T0 + 10000 again
    // and does not reach T0 + 10200.
    EXPECT_EQ(dao->FindByName("last")->CreatedAt(), T0 + 10100);

    // An album already there is not added again; a cover that matches nothing fails the run.
    ASSERT_TRUE(Run(dao->PatchPixelThemes(text({{"six", 6, true}}))));
    EXPECT_EQ(CountCategory("theme_six"), 6u);
    std::string bad = R"({"pixels": {"fun": [{"name": "b", "cover": 5, "internal": true,
        "pics": [{"name": "b_0", "width": 5, "height": 5}]}]}})";
    // The cover is a number and cannot equal a picture's name. The error has to come before the
    // album's pictures are stored.
    EXPECT_NE(Failure(dao->PatchPixelThemes(bad)).find("cover"), std::string::npos);
    EXPECT_FALSE(dao->FindByName("b_0"));
}

TEST_F(CatalogueTest, PhotoAlbumsCarryPreviewsAndArePricedWithoutTheFreeSwitch) {
    Start();
    dao->patch2 = R"({"photos": {"flower": [{"name": "zhuti_9", "cover": "zhuti_9_b", "internal": true,
        "pics": [{"name": "zhuti_9_a", "width": 64, "height": 64}, {"name": "zhuti_9_b", "width": 30, "height": 31}]}]}})";
    ASSERT_TRUE(Run(dao->PatchThemes()));
    auto row = dao->FindByName("zhuti_9");
    EXPECT_TRUE(row->IsTheme() && row->IsPhoto());
    EXPECT_FALSE(row->IsNew());
    // The price is summed over both pictures, while the width of 30 comes from the cover, which is
    // the second one.
    EXPECT_EQ(row->AlbumPrice(), 450);
    EXPECT_EQ(row->Width(), 30);
    EXPECT_GE(row->CreatedAt(), T0 - 99999);
    EXPECT_LE(row->CreatedAt(), T0);
    auto a = dao->FindByName("zhuti_9_a");
    EXPECT_EQ(a->PreviewUri(), std::optional<std::string>("Assets/ImageAssets/previews/zhuti_9_a.bytes"));
    // The first picture shares the album's time and the second is one below it, the same spacing
    // as in the pixel albums.
    EXPECT_EQ(a->CreatedAt(), row->CreatedAt());
    EXPECT_EQ(dao->FindByName("zhuti_9_b")->CreatedAt(), row->CreatedAt() - 1);
}

TEST_F(CatalogueTest, TetrisLinesBecomeSquarePicturesAndABadTextAddsNone) {
    Start();
    dao->tetrisConfig = "a,10\nb , 12\n";
    // The break after the second entry opens an empty third line, which is refused. The two good
    // lines before it must not be stored either.
    EXPECT_NE(Failure(dao->PatchTetris()).find("line 3"), std::string::npos);
    EXPECT_EQ(Count(Field("IsTetris") == true), 0u);
    dao->tetrisConfig = "a,10\nb , 12";
    // Spaces around the comma are trimmed, so "b " is found as "b". The single number serves as
    // width and height, and each line is one unit older than the line above.
    ASSERT_TRUE(Run(dao->PatchTetris()));
    auto a = dao->GetTetrisByName("a"), b = dao->GetTetrisByName("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Width(), 10);
    EXPECT_EQ(a->Height(), 10);
    EXPECT_EQ(a->CreatedAt(), T0);
    EXPECT_EQ(b->Width(), 12);
    EXPECT_EQ(b->CreatedAt(), T0 - 1);
    EXPECT_EQ(b->CategoryText(), "category_tetris");
    EXPECT_EQ(b->ImageUriText(), "Assets/ImageAssets/tetris/b.png");
    EXPECT_TRUE(b->Visible());
}

// ---------------------------------------------------------------- every image a row names

TEST_F(CatalogueTest, EveryRowOfEveryPathNamesAShippedImageOfItsSize) {
    prefs->SetInt("patchLevel", 0);
    Start();
    ASSERT_TRUE(Run(dao->InitDb("")));
    // Setting the level back makes the whole ladder run over the seeded catalogue. The remaining
    // seedings then share the same database, so the loop below meets rows from each path.
    prefs->SetInt("patchLevel", 0);
    ASSERT_TRUE(Run(dao->CheckPatch()));
    ASSERT_TRUE(Run(dao->InitDbDrawPuzzle()));
    ASSERT_TRUE(Run(dao->InitDbLevels()));
    ASSERT_TRUE(Run(dao->InitStitch()));
    ASSERT_TRUE(Run(dao->InitDbOld("")));
    auto pics = AllPics();
    // Guards the loop: with few or no rows the checks inside would pass without proving much.
    EXPECT_GT(pics.size(), 800u);
    for (const auto& p : pics) {
        std::string file = AppPaths::AssetFile(p->ImageUriText());
        auto bytes = glint::ReadBinaryFile(file);
        ASSERT_TRUE(bytes) << p->ImageUriText();
        glint::PngInfo info;
        // Only the size is needed, so the header information is read and the picture is not
        // decoded.
        ASSERT_TRUE(glint::PngCodec::ReadInfo(bytes->data(), bytes->size(), info)) << file;
        if (!p->IsThemeAlbum() || p->IsTheme()) {  // old album rows show a 128-cell cover at 400
            EXPECT_TRUE(info.width == p->Width() && info.height == p->Height()) << p->ImageUriText();
        }
        if (p->HasPreview()) {
            EXPECT_TRUE(glint::FileExists(AppPaths::AssetFile(p->PreviewImageUri()))) << p->PreviewImageUri();
        }
    }
    // Compared with an empty list instead of tested for emptiness, so that a failure prints the
    // repeated names.
    EXPECT_EQ(Duplicates(), std::vector<std::string>{});
}

// ---------------------------------------------------------------- paths nothing reaches

TEST_F(CatalogueTest, InitDbNeverTakesTheOldPath) {
    // Even with the preference on the old assets, InitDb has to take the new path and store 1.
    // "recommend" and "theme" are categories of the old seeding, so both must be empty.
    prefs->SetInt("isUseNewAssets", 0);
    Start();
    ASSERT_TRUE(Run(dao->InitDb("")));
    EXPECT_EQ(CountCategory("recommend"), 0u);
    EXPECT_EQ(CountCategory("theme"), 0u);
    EXPECT_EQ(prefs->GetInt("isUseNewAssets", 0), 1);
}

TEST_F(CatalogueTest, TheStitchTutorialIsFoundOnlyWhereTheStitchSeedingMadeIt) {
    Start();
    const uint64_t version = db().changeVersion();
    EXPECT_FALSE(dao->FindTutorialStitch(true));
    // An unchanged version proves that the failed search wrote nothing, not even an empty
    // transaction's worth of rows.
    EXPECT_EQ(db().changeVersion(), version);

    float progress = 0;
    auto png = Dao::TutorialStitchBytes(progress);
    // The picture has 56 × 56 = 3136 cells, of which 113 are still open, so the progress is about
    // 0.964.
    EXPECT_FLOAT_EQ(progress, 1.f - 113.f / 3136.f);
    glint::PngImage img;
    ASSERT_TRUE(glint::PngCodec::Decode(png.data(), png.size(), img, nullptr, glint::TextureFormat::Alpha8));
    ASSERT_EQ(img.width, 56);
    EXPECT_EQ(std::count(img.pixels.begin(), img.pixels.end(), 0), 113);
    // Pixels lie row by row, so the index is column + row × 56; this one is column 26 of row 26,
    // inside the open disc.
    EXPECT_EQ(img.pixels[26 + 26 * 56], 0);
    EXPECT_EQ(img.pixels[8 + 39 * 56], 255);  // outside the disc's narrow edge rows

    user->showStitchTutorialImmediately = false;
    ASSERT_TRUE(Run(dao->InitStitch()));
    const Json stitch = ShippedJson("stitchConfig.json");
    // One row more than the text lists, which is the tutorial.
    EXPECT_EQ(Count(Field("IsStitch") == true), stitch["stitch"].size() + 1);
    for (const auto& e : stitch["stitch"]) {
        auto p = dao->FindByName(e["name"].get<std::string>());
        EXPECT_EQ(p->PreviewUri().has_value(), !e.contains("noPreview"));
        EXPECT_EQ(p->AccessFlag(), e.contains("ad") ? 1 : 0);
    }
    // Moves the clock, so the check can tell times set by the search from times set at seeding.
    now = T0 + 777;
    auto tutorial = dao->FindTutorialStitch(true);
    ASSERT_TRUE(tutorial && tutorial->IndexBytes());
    EXPECT_EQ(tutorial->CreatedAt(), T0 + 777);
    EXPECT_EQ(tutorial->UpdatedAt(), T0 + 777);
    EXPECT_FLOAT_EQ(tutorial->Progress(), 1.f - 113.f / 3136.f);
}

TEST_F(CatalogueTest, OldLevelChaptersAreFreeWhenNarrowAndCarryThePackTutorial) {
    Start();
    ASSERT_TRUE(Run(dao->InitDbLevels()));
    auto chapter = db().All<Pic>().Where(Field("Category") == "chapter1").ToList();
    ASSERT_FALSE(chapter.empty());
    for (size_t i = 0; i < chapter.size(); ++i) {
        EXPECT_EQ(chapter[i]->Random(), static_cast<int>(i));
        // The limit lies between 12 and 13: a level 12 wide is free, one 13 wide costs coins.
        EXPECT_EQ(chapter[i]->AccessFlag(), chapter[i]->Width() < 13 ? 0 : 3);
    }
    EXPECT_EQ(dao->FindTutorial()->ImageUriText(), "Assets/ImageAssets/levels/caomei.png");
    ASSERT_TRUE(Run(dao->InitDbLevels()));
    EXPECT_TRUE(Duplicates().empty());
}

TEST_F(CatalogueTest, TheOldAppMigrationCopiesProgressAndSettings) {
    Start();
    fs::path list = dir / "migrate.txt";
    // Three kinds of line: a picture whose size matches the catalogue, one whose size does not,
    // and a custom picture that the catalogue does not know.
    glint::WriteFileAtomic(list.string(),
                           "free_recommend_sunny;recommend;39;40;0;1;1;AQ==\n"
                           "ad_recommend_cat;recommend;1;1;0;0;0.5;AQI=\n"
                           "guid-1;custom;10;10;0;0;0.2;AQ==\n");
    Json settings = {{"migrate_path", list.string()}, {"coins", 1234}};
    ASSERT_TRUE(Run(dao->InitDbOld(settings.dump())));

    auto sunny = dao->FindByName("free_recommend_sunny");
    ASSERT_TRUE(sunny);
    EXPECT_TRUE(sunny->IsComplete());
    EXPECT_EQ(sunny->IndexBytes(), std::optional<glint::Bytes>(glint::Bytes{1}));
    // The update time ends up one above the creation time, which sets the migrated picture apart
    // from an untouched one.
    EXPECT_EQ(sunny->UpdatedAt(), sunny->CreatedAt() + 1);
    EXPECT_TRUE(sunny->Visible());
    auto cat = dao->FindByName("ad_recommend_cat");  // its size differs: not copied
    EXPECT_FALSE(cat->IndexBytes());
    EXPECT_EQ(cat->AccessFlag(), Dao::PIC_FLAG_AD);
    EXPECT_FALSE(dao->FindByName("guid-1"));  // no files folder off the device
    // The coins have to reach both the stored preference and the user object already in memory.
    EXPECT_EQ(prefs->GetInt("coins", 0), 1234);
    EXPECT_EQ(user->coins, 1234);
    EXPECT_EQ(CountCategory("theme"), 10u);

    for (const auto& p : AllPics()) {
        const std::string& n = p->NameText();
        // Rows that received migrated data are left out, so this checks only the flag that the
        // name prefix gives at seeding.
        if (n.rfind("free_", 0) == 0 && !p->IndexBytes()) {
            EXPECT_EQ(p->AccessFlag(), 0) << n;
        } else if (n.rfind("dingyue_", 0) == 0) {
            EXPECT_EQ(p->AccessFlag(), 2) << n;
        }
    }
    const size_t rows = AllPics().size();
    // Run again without settings, the old seeding must find all its rows present.
    ASSERT_TRUE(Run(dao->InitDbOld("")));
    EXPECT_EQ(AllPics().size(), rows);

    try {
        // Three fields are too few, and the message has to report that number together with the
        // line. The next statement is reached only if nothing was thrown.
        Dao::MigrateData::FromLine("a;b;1");
        ADD_FAILURE() << "a short line was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "migrate error length:3 s:a;b;1");
    }
}

}  // namespace
}  // namespace glintwork::testing
