/*
 * Checks phrase tables per language and the labels that show them. Each fixture test starts with
 * an English and a Japanese table loaded from CSV; lookups go to the current language first and
 * then to English. LocalizedText listens to the Localization, so a change of language rewrites its
 * Text and swaps the font.
 */
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {

std::string Fixture(const std::string& name) {
    auto text = ReadTextFile(std::string(GLINT_TEST_DATA_DIR) + "/lang/" + name);
    // A missing fixture is reported here without ending the test; the empty text returned then
    // goes on to LoadCsv.
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        loc.LoadCsv("English", Fixture("en.csv"), "en.csv");
        loc.AddLanguage("Japanese", "ja");
        loc.AddCulture("Japanese", "ja-JP");
        EXPECT_EQ(loc.LoadCsv("Japanese", Fixture("ja.csv"), "ja.csv"), 4u);
    }
    Localization loc;
};

TEST_F(LocalizationTest, LookupFallbackAndMissingKeys) {
    EXPECT_EQ(loc.Get("hello"), "Hello");
    ASSERT_TRUE(loc.SetCurrentLanguage("ja"));
    EXPECT_EQ(loc.currentLanguage(), "Japanese");
    EXPECT_EQ(loc.currentCode(), "ja");
    EXPECT_EQ(loc.Get("hello"), "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf");
    EXPECT_EQ(loc.Get("quoted"), "a \"quoted\", two-line\nphrase");
    EXPECT_EQ(loc.Format("plus_minutes", {"5"}), "+5 \xe5\x88\x86");
    // Missing or empty in Japanese: the English phrase.
    EXPECT_EQ(loc.Get("only_english"), "Only in English");
    EXPECT_EQ(loc.Get("empty"), "empty");

    // Capturing starts just before the first lookup of this key, because only that lookup warns.
    // The second returns the key as well but stays quiet, so a label asking again and again does
    // not flood the log.
    LogCapture log;
    EXPECT_EQ(loc.Get("no_such_key"), "no_such_key");
    EXPECT_EQ(loc.Get("no_such_key"), "no_such_key");
    size_t warnings = 0;
    for (auto& l : log.lines)
        if (l.level == LogLevel::Warning && l.text.find("no_such_key") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
    // Get answers with the key itself; TryGet is the way to learn that there is no phrase.
    EXPECT_FALSE(loc.TryGet("no_such_key"));

    EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
    EXPECT_EQ(loc.currentLanguage(), "Japanese");
}

TEST_F(LocalizationTest, CulturesAndCodes) {
    // Only the code "pt" is registered, so pt-BR below has to be matched by its language part,
    // whereas ja-JP was added as a culture. An underscore works like a hyphen, and an unknown
    // culture gives an empty name.
    loc.AddLanguage("Portuguese", "pt");
    EXPECT_EQ(loc.LanguageForCulture("ja-JP"), "Japanese");
    EXPECT_EQ(loc.LanguageForCulture("pt-BR"), "Portuguese");
    EXPECT_EQ(loc.LanguageForCulture("en_GB"), "English");
    EXPECT_EQ(loc.LanguageForCulture("sv-SE"), "");
    EXPECT_TRUE(loc.HasLanguage("pt"));
    // {1} and {0} take "b" and "a". {2} has no argument and {x} is no number, so both stay as
    // written.
    EXPECT_EQ(Localization::FormatText("{1}-{0}-{2}-{x}", {"a", "b"}), "b-a-{2}-{x}");
}

TEST_F(LocalizationTest, MalformedTablesAreRefusedWithoutChanges) {
    const std::pair<const char*, const char*> cases[] = {
        {"Key,Japanese\nhello,\"open quote\n", "never closed"},
        {"Key,Japanese\nhello,\"closed\"trailing\n", "after a closing quote"},
        {"Key,Type,Other\nhello,Text,x\n", "no column for the language Japanese"},
        {"", "no header row"},
    };
    for (auto& [csv, message] : cases) {
        SCOPED_TRACE(csv);
        try {
            loc.LoadCsv("Japanese", csv, "bad.csv");
            ADD_FAILURE() << "accepted";
        } catch (const LocalizationError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // After four refused loads the phrase from SetUp must still be there. Get returns it with its
    // {0} unfilled; Format is what puts arguments in.
    loc.SetCurrentLanguage("Japanese");
    EXPECT_EQ(loc.Get("plus_minutes"), "+{0} \xe5\x88\x86");
}

TEST_F(LocalizationTest, LabelsFollowTheLanguageAndItsFont) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    const std::string japaneseFont = std::string(GLINT_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    loc.SetFont("Japanese", japaneseFont);

    auto* go = GameObject::Create("label");
    auto* text = go->AddComponent<Text>();
    // Remembered before the label can touch the text. English has no font set, so going back to
    // English must restore this very font.
    auto ownFont = text->font();
    auto* label = go->AddComponent<LocalizedText>();
    std::vector<std::string> applied;
    label->onApply = [&](const std::string& s) { applied.push_back(s); };
    // The label keeps a pointer to loc, so loc must outlive it. The object is destroyed further
    // down while loc is still alive, and a listener left registered would be called on the dead
    // label by the next change of language.
    label->SetLocalization(&loc);
    label->SetKey("plus_minutes", {"3"});
    EXPECT_EQ(text->text(), "+3 minutes");

    loc.SetCurrentLanguage("Japanese");
    EXPECT_EQ(text->text(), "+3 \xe5\x88\x86");
    ASSERT_TRUE(text->font());
    EXPECT_EQ(text->font()->path(), japaneseFont);

    // A disabled label does not follow, and catches up when enabled again.
    label->SetEnabled(false);
    loc.SetCurrentLanguage("English");
    EXPECT_EQ(text->text(), "+3 \xe5\x88\x86");
    // Enabling applies the current language at once; no frame is stepped in this test.
    label->SetEnabled(true);
    EXPECT_EQ(text->text(), "+3 minutes");
    EXPECT_EQ(text->font(), ownFont);
    EXPECT_EQ(applied.back(), "+3 minutes");

    GameObject::DestroyImmediate(go);
    loc.SetCurrentLanguage("Japanese");  // no listener left behind
    engine.DestroyAll();
}

}  // namespace
