/*
 * Feeds the catalogue text readers with the shipped configuration files and with small
 * hand-written texts, and decodes the shipped pictures. The shipped texts have to parse and agree
 * with each other and with the Dao's table of old albums; the small ones pin down order, trimming,
 * type rules and error messages. The tests use no fixture, because they need no scene or database,
 * just the files under GLINT_ASSETS_DIR.
 */
#include "CatalogueTestSupport.h"

#include "engine/render/Png.h"

#include <functional>
#include <unordered_set>

namespace glintwork::testing {
namespace {

using namespace catalogue;

TEST(CatalogueTexts, EveryShippedTextParsesThroughItsReader) {
    Config2 c2 = ReadConfig2(ShippedText("config2.json"));
    ASSERT_TRUE(c2.pixels.present);
    ASSERT_TRUE(c2.photos.present);  // the daily release reads both
    EXPECT_TRUE(c2.photos.sequence.empty());
    ASSERT_FALSE(c2.pixels.sections.empty());
    // Sections keep the key order of the text, so front() is the first key written under pixels.
    EXPECT_EQ(c2.pixels.sections.front().key, "daily");
    EXPECT_FALSE(c2.pixels.sequence.empty());
    for (const auto& s : c2.pixels.sections)
        for (const auto& a : s.albums) {
            // The cover has to be the name of one of the album's own pictures. An album with an
            // empty picture list fails too, since nothing sets the flag.
            bool coverFound = false;
            for (const auto& p : a.pics)
                coverFound |= p.name == a.cover;
            EXPECT_TRUE(coverFound) << a.NameText();
        }
    EXPECT_TRUE(ReadCountryCodes(ShippedText("countryConfig.json")).empty());

    auto chapters = ReadLevelConfig(ShippedText("levelConfig.json"));
    ASSERT_EQ(chapters.size(), 2u);
    for (const auto& c : chapters)
        for (const auto& list : c.levels)
            EXPECT_FALSE(list.empty());

    EXPECT_FALSE(ReadPatch(ShippedText("patch.json")).empty());
    auto themes = ReadPatchTheme(ShippedText("patchTheme.json"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : themes)
        keys.push_back(k);
    // The comparison covers order as well as content, because Dao::OldThemeIndex hands out
    // positions in oldThemes.
    EXPECT_EQ(keys, std::vector<std::string>(Dao::oldThemes.begin(), Dao::oldThemes.end()));

    auto large = ReadPatch(ShippedText("patch.json"));
    // Every photo entry has its size, also those that take over a large picture: the old-app
    // seeding reads the text with no large pictures stored.
    for (const auto& [category, entries] : ReadPhotoConfig(ShippedText("photoConfig.json")))
        for (const auto& e : entries) {
            // Width and height are optional in the reader's result, so this has to stop the test
            // before they are dereferenced below.
            ASSERT_TRUE(e.width && e.height) << e.NameText();
            for (const auto& l : large) {
                if (l.name == e.NameText()) {
                    EXPECT_TRUE(l.width == *e.width && l.height == *e.height) << e.NameText();
                }
            }
        }

    for (auto [file, member] : {std::pair{"patch2.json", "photos"}, std::pair{"patchPixelTheme.json", "pixels"},
                                std::pair{"patchPixelTheme2.json", "pixels"}}) {
        auto albums = ReadAlbumCatalogue(ShippedText(file), file, member);
        EXPECT_FALSE(albums.empty()) << file;
        for (const auto& [k, list] : albums)
            for (const auto& a : list)
                EXPECT_TRUE(a.name && a.cover) << file;
    }
    auto tetris = ReadTetrisConfig(ShippedText("tetrisConfig.txt"));
    ASSERT_FALSE(tetris.empty());
    for (const auto& t : tetris)
        EXPECT_TRUE(!t.name.empty() && t.size > 0) << t.name;

    EXPECT_FALSE(ReadOldConfig(ShippedText("config.json")).empty());
    auto stitch = ReadStitchConfig(ShippedText("stitchConfig.json"));
    ASSERT_EQ(stitch.size(), 1u);
    EXPECT_EQ(stitch[0].first, "stitch");
}

TEST(CatalogueTexts, ReadersRefuseWhatDoesNotFit) {
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* error;  // nullptr: reads fine
    };
    // Wraps the entry as the first one of pixels.daily, which is why the expected paths read
    // pixels.daily[0]. The entry is captured by value because the returned reader runs later, in
    // the loop over the cases.
    auto daily = [](const std::string& entry) {
        return [entry] { ReadConfig2(R"({"pixels": {"daily": [)" + entry + "]}}"); };
    };
    auto tetris = [](std::string text) { return [text] { ReadTetrisConfig(text); }; };
    std::vector<Case> cases = {
        {"a daily entry", daily(R"({"name": "a", "width": 4, "height": 5, "internal": true})"), nullptr},
        {"a size with a decimal point", daily(R"({"name": "a", "width": 4.0, "height": 5, "internal": true})"),
         "config2: pixels.daily[0].width: a whole number"},
        {"a flag that is not a boolean", daily(R"({"name": "a", "width": 4, "height": 5, "internal": 1})"),
         "pixels.daily[0].internal: true or false"},
        {"internal is required", daily(R"({"name": "a", "width": 4, "height": 5})"), "internal: missing"},
        {"no pixels", [] { ReadConfig2(R"({"photos": {}})"); }, "config2: pixels: missing"},
        {"not JSON", [] { ReadConfig2("{"); }, "config2: not JSON"},
        {"a cover that is not a text is absent",
         [] {
             auto a = ReadAlbumCatalogue(
                 R"({"pixels": {"fun": [{"name": "z", "cover": 3, "internal": true, "pics": []}]}})", "t", "pixels");
             if (a[0].second[0].cover)
                 throw std::runtime_error("cover kept");
         },
         nullptr},
        {"country list must be an object", [] { ReadCountryCodes("[]"); }, "an object is required"},
        {"a chapter needs all five lists",
         [] { ReadLevelConfig(R"({"levels": [{"lv1": [], "lv2": [], "lv3": [], "lv4": []}]})"); },
         "levelConfig: levels[0].lv5: missing"},
        {"patch needs add.large", [] { ReadPatch(R"({"add": {}})"); }, "patch: add.large: missing"},
        {"firstDay must be a boolean",
         [] { ReadPatch(R"({"add": {"large": [{"name": "a", "width": 1, "height": 1, "firstDay": "yes"}]}})"); },
         "firstDay: true or false"},
        {"extraTime must be whole",
         [] { ReadPatch(R"({"add": {"large": [{"name": "a", "width": 1, "height": 1, "extraTime": 1.5}]}})"); },
         "extraTime: a whole number"},
        {"a photo without a size reads", [] { ReadPhotoConfig(R"({"animal": [{"name": "big_a", "flag": false}]})"); },
         nullptr},
        {"two tetris lines", tetris("a,10\nb , 12"), nullptr},
        {"a line break after the last line", tetris("a,10\n"), "tetrisConfig: line 2: empty line"},
        {"an empty line", tetris("a,10\n\nb,3"), "line 2: empty line"},
        {"a line without a comma", tetris("a10"), "line 1: \"name,size\""},
        {"a size that is not whole", tetris("a,1.5"), "line 1: the size is not a whole number"},
        {"no size", tetris("a, "), "the size is not a whole number"},
    };
    for (const auto& c : cases) {
        // Stays empty when the reader returns normally. A case that expects an error then fails,
        // because its text is not found in an empty string.
        std::string got;
        try {
            c.read();
        } catch (const CatalogueTextError& e) {
            got = e.what();
        } catch (const std::exception& e) {
            // The cover case throws its own runtime_error when the cover is kept; it arrives here
            // and fails the case, which expects an empty text.
            got = std::string("other error: ") + e.what();
        }
        // The expected text is searched for inside the message, so a case can give just the part
        // that matters to it.
        if (c.error)
            EXPECT_NE(got.find(c.error), std::string::npos) << c.what << ": " << got;
        else
            EXPECT_EQ(got, "") << c.what;
    }
}

TEST(CatalogueTexts, TetrisLinesKeepTheirTrimmedNamesAndSizes) {
    // Spaces around both fields go, and so does the carriage return of a Windows line end: "b ,
    // 12" followed by \r\n gives the name "b" and the size 12.
    auto lines = ReadTetrisConfig("a,10\nb , 12\r\n c ,7");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].name, "a");
    EXPECT_EQ(lines[0].size, 10);
    EXPECT_EQ(lines[1].name, "b");
    EXPECT_EQ(lines[1].size, 12);
    EXPECT_EQ(lines[2].name, "c");
    EXPECT_EQ(lines[2].size, 7);
}

TEST(CatalogueTexts, KeyOrderOfTheTextIsKept) {
    // The keys are deliberately not in alphabetical order: a reader that collected them in a
    // sorted map would return animal, fun, zoo.
    auto albums = ReadAlbumCatalogue(R"({"pixels": {"zoo": [], "animal": [], "fun": []}})", "t", "pixels");
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(albums[0].first, "zoo");
    EXPECT_EQ(albums[1].first, "animal");
    EXPECT_EQ(albums[2].first, "fun");
}

TEST(CatalogueTexts, MigrationSettingsSplitNumbersFromTexts) {
    auto m = ReadMigrationSettings(R"({"migrate_path": "/x/list.txt", "coins": 1200, "name": "ann", "on": true})");
    EXPECT_EQ(m.migratePath, "/x/list.txt");
    ASSERT_EQ(m.ints.size(), 1u);
    EXPECT_EQ(m.ints[0], (std::pair<std::string, int>{"coins", 1200}));
    // The path counts as a text as well as filling migratePath, so name and on follow at indexes 1
    // and 2. The boolean is kept as the text "true".
    ASSERT_EQ(m.texts.size(), 3u);
    EXPECT_EQ(m.texts[1], (std::pair<std::string, std::string>{"name", "ann"}));
    EXPECT_EQ(m.texts[2], (std::pair<std::string, std::string>{"on", "true"}));
    // An empty text is accepted and means no settings, unlike the broken JSON that ReadConfig2
    // refuses.
    EXPECT_TRUE(ReadMigrationSettings("").migratePath.empty());
}

// Every picture the build ships decodes, and none has more than 256 colours.
TEST(CatalogueTexts, EveryShippedPictureDecodesWithAtMost256Colours) {
    size_t pictures = 0, previews = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GLINT_ASSETS_DIR) / "ImageAssets")) {
        if (!entry.is_regular_file())
            continue;
        auto ext = entry.path().extension();
        if (ext != ".png" && ext != ".bytes")
            continue;
        auto bytes = glint::ReadBinaryFile(entry.path().string());
        ASSERT_TRUE(bytes) << entry.path();
        glint::PngImage img;
        std::string err;
        ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, &err, glint::TextureFormat::RGBA32))
            << entry.path() << ": " << err;
        if (ext == ".bytes") {  // previews are full colour
            ++previews;
            continue;
        }
        ++pictures;
        std::unordered_set<uint32_t> colours;
        // Packs the four bytes of a pixel into one number with red lowest, so 255, 136, 0, 255
        // becomes 0xFF0088FF. Alpha is part of the key: the same colour at two opacities counts as
        // two.
        for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
            colours.insert(uint32_t(img.pixels[i]) | uint32_t(img.pixels[i + 1]) << 8 |
                           uint32_t(img.pixels[i + 2]) << 16 | uint32_t(img.pixels[i + 3]) << 24);
        EXPECT_LE(colours.size(), 256u) << entry.path();
    }
    // Without these floors, a folder with no pictures would pass, since the loop would have
    // nothing to check.
    EXPECT_GT(pictures, 500u);
    EXPECT_GT(previews, 0u);
}

}  // namespace
}  // namespace glintwork::testing
