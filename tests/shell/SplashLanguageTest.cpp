/*
 * Follows the language choice from the device's language and country to the phrase table and font
 * in use. The choice and the addresses are plain functions and are checked directly.
 * LanguageSetupTest then runs SetupLanguage on small tables in a scratch folder, with its own
 * Localization, so the shared one keeps its state. The last test asks the font fallback chain for
 * one character of each script.
 */
#include "shell/SplashLanguage.h"
#include "shell/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace glintwork {
namespace {

namespace fs = std::filesystem;

TEST(SplashLanguageTest, TheSystemLanguageAndCountryPickTheGamesLanguage) {
    struct Case {
        const char* language;
        const char* country;
        LanguageChoice expected;
    };
    // "in" has two meanings in this table: as a language it is the old code for Indonesian, as a
    // country it is India. The mixed cases of "KO", "hk" and "in" check that upper and lower case
    // are treated alike. Chinese is split by country: TW and HK give the traditional table, whose
    // code is "zh2".
    const Case cases[] = {
        {"pt", "BR", {"Portuguese", "pt"}},
        {"nl", "NL", {"English", "en"}},
        // A language the system cannot name, in India.
        {"", "IN", {"Hindi", "hi"}},
        {"ta", "in", {"Hindi", "hi"}},
        // A named language stays what it is, wherever the device is.
        {"nl", "IN", {"English", "en"}},
        {"", "US", {"English", "en"}},
        {"en", "IN", {"English", "en"}},
        {"zh", "CN", {"Chinese", "zh"}},
        {"zh", "TW", {"ChineseTraditional", "zh2"}},
        {"zh", "hk", {"ChineseTraditional", "zh2"}},
        {"ja", "JP", {"Japanese", "ja"}},
        {"KO", "KR", {"Korean", "ko"}},
        {"in", "ID", {"Indonesian", "id"}},
        {"ar", "EG", {"Arabic", "ar"}},
        {"vi", "VN", {"Vietnamese", "vi"}},
        {"hi", "IN", {"Hindi", "hi"}},
    };
    for (const auto& c : cases) {
        // Names the failing pair, for example "pt_BR", or "_IN" when the language is empty.
        SCOPED_TRACE(std::string(c.language) + "_" + c.country);
        EXPECT_EQ(ChooseLanguage(c.language, c.country), c.expected);
    }
}

TEST(SplashLanguageTest, TheAddressesAreThoseOfTheGameAndMapOntoTheAssetsFolder) {
    EXPECT_EQ(PhraseTableAddress("pt"), "Assets/Config/Lang/pt.csv");
    EXPECT_EQ(FontAssetAddress("pt"), "Assets/Config/Lang/TmpAssets/pt.asset");
    // The address says "Config" and the folder on disk "config". On a case-sensitive file system
    // the unmapped address would find nothing, so this part is rewritten while other folders, as
    // in the next line, keep their spelling.
    EXPECT_EQ(AssetFolderAddress("Assets/Config/Lang/pt.csv"), "Assets/config/Lang/pt.csv");
    EXPECT_EQ(AssetFolderAddress("Assets/ImageAssets/x.png"), "Assets/ImageAssets/x.png");
}

// Phrase tables in a scratch assets folder, loaded by the engine's loader on a fake clock.
class LanguageSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        root = fs::temp_directory_path() / ("glint-lang-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left files behind under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "config/Lang/TmpAssets");
        Write("config/Lang/en.csv", "key,English\nplay,Play\nonly_english,Only in English\n");
        // Lacks "only_english" on purpose, so a test can see which table answers for that key.
        Write("config/Lang/pt.csv", "key,Portuguese\nplay,Jogar\n");
        // A real TrueType file under the .asset name: the loader has to go by the content, not by
        // the extension.
        fs::copy_file(fs::path(GLINT_ASSETS_DIR) / "fonts/DejaVuSans.ttf", root / "config/Lang/TmpAssets/pt.asset");
        assets = std::make_unique<glint::AssetLoader>(root.string());
    }
    void TearDown() override {
        // The loader reads from the scratch folder, so it goes before the folder does. The
        // error_code form of remove_all keeps a failed removal from throwing.
        assets.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // Runs SetupLanguage to its end and returns its result. The engine is stepped because the fake
    // clock moves only that way; the limit is in real time, so a load that hangs fails after ten
    // seconds.
    bool Setup(LanguageChoice choice) {
        auto task = SetupLanguage(*assets, loc, std::move(choice));
        // The loader reads on worker threads: give them real time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    glint::Engine engine;
    fs::path root;
    std::unique_ptr<glint::AssetLoader> assets;
    glint::Localization loc;
};

TEST_F(LanguageSetupTest, PortugueseLoadsItsTableAndFontOverEnglish) {
    EXPECT_TRUE(Setup({"Portuguese", "pt"}));
    EXPECT_EQ(loc.currentLanguage(), "Portuguese");
    EXPECT_EQ(loc.currentCode(), "pt");
    EXPECT_EQ(loc.LanguageForCulture("pt"), "Portuguese");
    EXPECT_EQ(loc.Get("play"), "Jogar");
    // The Portuguese table has no such key, so the text comes from the English one beneath it.
    EXPECT_EQ(loc.Get("only_english"), "Only in English");
    EXPECT_EQ(fs::path(loc.currentFont()).filename(), "pt.asset");
}

TEST_F(LanguageSetupTest, EnglishLoadsNoOtherTable) {
    EXPECT_TRUE(Setup(ChooseLanguage("nl", "NL")));
    EXPECT_EQ(loc.currentLanguage(), "English");
    EXPECT_EQ(loc.Get("play"), "Play");
    // The Portuguese table lies in the same folder, yet it is not loaded unless it is chosen.
    EXPECT_EQ(loc.Languages(), std::vector<std::string>{"English"});
}

TEST_F(LanguageSetupTest, AMissingOrBrokenTableKeepsEnglish) {
    // The quote before Jouer is never closed, which makes this table broken. The Japanese one is
    // missing altogether, as no ja.csv is written.
    Write("config/Lang/fr.csv", "key,French\nplay,\"Jouer\n");
    for (LanguageChoice choice : {LanguageChoice{"Japanese", "ja"}, LanguageChoice{"French", "fr"}}) {
        SCOPED_TRACE(choice.name);
        // Falling back to English still counts as success.
        EXPECT_TRUE(Setup(choice));
        EXPECT_EQ(loc.currentLanguage(), "English");
        EXPECT_EQ(loc.Get("play"), "Play");
        EXPECT_FALSE(loc.HasLanguage(choice.name));
    }
}

TEST_F(LanguageSetupTest, AMissingOrUnreadableFontKeepsTheDefaultFont) {
    Write("config/Lang/de.csv", "key,German\nplay,Spielen\n");
    // Replaces the good font that SetUp copied. German has a table but no font file at all, so the
    // loop covers both ways to fail.
    Write("config/Lang/TmpAssets/pt.asset", "not a font");
    for (LanguageChoice choice : {LanguageChoice{"German", "de"}, LanguageChoice{"Portuguese", "pt"}}) {
        SCOPED_TRACE(choice.name);
        EXPECT_TRUE(Setup(choice));
        EXPECT_EQ(loc.currentLanguage(), choice.name);
        EXPECT_EQ(loc.currentFont(), "");
    }
    // Portuguese was the last choice in the loop: its table is in use although its font was
    // refused.
    EXPECT_EQ(loc.Get("play"), "Jogar");
}

// The splash's own texts are in the English table that ships.
TEST_F(LanguageSetupTest, TheShippedEnglishTableHoldsTheSplashsPhrases) {
    // Swaps the scratch folder's loader for one on the real assets.
    assets = std::make_unique<glint::AssetLoader>(GLINT_ASSETS_DIR);
    EXPECT_TRUE(Setup({"English", "en"}));
    EXPECT_TRUE(loc.TryGet(SplashScene::CATALOGUE_ERROR_KEY).has_value());
}

// Every script a phrase table of the game may hold is drawn by some face of the chain.
TEST(SplashLanguageFontTest, TheFallbackChainCoversEveryLanguagesScript) {
    auto primary = glint::FontLibrary::Default();
    ASSERT_NE(primary, nullptr);
    const std::pair<const char*, uint32_t> samples[] = {
        {"Japanese kana", 0x3042}, {"Chinese", 0x6F22}, {"Traditional Chinese", 0x9AD4},
        {"Korean", 0xD55C},        {"Thai", 0x0E01},    {"Arabic", 0x0628},
        {"Hindi", 0x0915},         {"Russian", 0x0416}, {"Vietnamese", 0x1EAF},
        {"Turkish", 0x011F},
    };
    for (const auto& [script, cp] : samples) {
        SCOPED_TRACE(script);
        glint::Font* f = glint::FontLibrary::FontFor(primary.get(), cp);
        ASSERT_NE(f, nullptr);
        // Getting a font back is not enough; it must hold the glyph itself. On failure the path
        // names the face that was picked.
        EXPECT_TRUE(f->HasGlyph(cp)) << f->path();
    }
}

}  // namespace
}  // namespace glintwork
