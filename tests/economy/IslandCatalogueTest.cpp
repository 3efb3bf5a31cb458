/*
 * Checks how the catalogue turns its JSON text into answers by position. A position is looked up
 * in an order of configuration indices, which depends on the player's cohort and on the holiday
 * islands, and the entry found there gives costs, parts, sequence, name and colours. The tests use
 * a five-entry fixture file for reading and cohort values, and a generated set of numbered entries
 * wherever it matters which configuration answered. Load comes first and also chooses the holiday
 * from the date it is given; changes to the order follow it.
 */
#include "economy/IslandCatalogue.h"

#include "engine/core/FileUtil.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace glintwork::testing {

namespace {

constexpr int64_t DAY_MS = 86400000;

// A local reading y-mo-d h:mi:s.ms at offsetMinutes east of UTC.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int offsetMinutes = 60) {
    // The 64-bit factors keep the sum from overflowing, as a day count times 86400000 doesn't fit
    // in 32 bits. An offset of 60 then takes one hour off, so local midnight is 23:00 UTC of the
    // day before, while -300 adds five hours.
    const int64_t local = DateTime::DaysFromCivil(y, mo, d) * DAY_MS + ((h * 60LL + mi) * 60 + s) * 1000 + ms;
    return DateTime::FromUnixMillis(local - offsetMinutes * 60000LL, offsetMinutes);
}

std::string Fixture() {
    auto text = glint::ReadTextFile(std::string(GLINT_TEST_DATA_DIR) + "/islands_small.json");
    // A non-fatal check, because a fatal one can't be used in a function that returns a value. A
    // missing file is reported here and the caller gets an empty text.
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// Twenty entries whose every answer names its configuration index i: costs i*100 + step,
// i % 4 + 1 parts, reward i, bgIdx i, shadow i % 2, colours on even entries.
std::string Numbered() {
    std::string out = "[";
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i) {
        // Index 6 has 6 % 4 + 1 = 3 parts, so its layers are 2, 3, 4 and its costs 600, 601, 602.
        // The layer list also serves as the sequence.
        std::string anim, costs;
        for (int p = 0; p <= i % 4; ++p) {
            anim += fmt::format("{}{}", p ? "," : "", p + 2);
            costs += fmt::format("{}{}", p ? "," : "", i * 100 + p);
        }
        // The colours have no leading "#" here, although ParseHtmlColor refuses such text, so Load
        // has to accept the bare digits that an entry holds.
        out += fmt::format(
            R"({}{{"animateIdx":[{}],"diamonds":[{}],"sequence":[{}],"translateName":"name_{}","bgIdx":{},"shadow":{},"reward":{}{}}})",
            i ? "," : "", anim, costs, anim, i, i, i % 2, i, i % 2 == 0 ? R"(,"bgColor":["102030","405060"])" : "");
    }
    return out + "]";
}

// The default day is in June, outside the winter event, so tests that don't care about the date
// get the autumn island as the holiday.
IslandCatalogue LoadNumbered(const DateTime& now = Local(2026, 6, 1)) {
    IslandCatalogue cat;
    EXPECT_EQ(cat.Load(Numbered(), now), "");
    return cat;
}

}  // namespace

TEST(IslandCatalogueTest, FixtureEntriesReadAsWritten) {
    IslandCatalogue cat;
    ASSERT_EQ(cat.Load(Fixture(), Local(2026, 6, 1)), "");
    const auto& c = cat.islandConfigs();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].animateIdx, (std::vector<int>{2, 3, 4}));
    // Kept beside the plain sequence and not in its place; the cohort test below gets this list
    // for cohort 2 and the plain one for players without a cohort.
    EXPECT_EQ(c[0].sequence2, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(c[0].reward, 3);
    EXPECT_FALSE(c[1].sequence.has_value());
    EXPECT_TRUE(c[1].isSingle());
    EXPECT_EQ(c[1].shadow, 1);
    // A null name is none, not the text "null".
    EXPECT_FALSE(c[2].translateName.has_value());
    ASSERT_TRUE(c[2].bgColor.has_value());
    // Six digits leave the colour opaque; in the next one the last two of eight digits are its
    // alpha, 0x80.
    EXPECT_EQ((*c[2].bgColor)[0], glint::Color(1.f, 0xCC / 255.f, 0.f, 1.f));
    EXPECT_EQ((*c[2].bgColor)[1], glint::Color(0x1A / 255.f, 0x2B / 255.f, 0x3C / 255.f, 0x80 / 255.f));
    // A string that is no colour gives transparent black for that entry only.
    ASSERT_TRUE(c[4].bgColor.has_value());
    // The bad string doesn't stop the entry or shift its neighbour: the second colour still reads
    // as green.
    EXPECT_EQ((*c[4].bgColor)[0], glint::Color::Clear());
    EXPECT_EQ((*c[4].bgColor)[1], glint::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(c[4].diamonds3, (std::vector<int>{10, 20, 30}));
}

TEST(IslandCatalogueTest, HtmlColourForms) {
    struct Case {
        const char* text;
        std::optional<glint::Color> color;
    };
    // In the short forms each digit is doubled, so the 8 in "#0F08" becomes 0x88. Only 3, 4, 6 or
    // 8 hexadecimal digits after the "#" are a colour, which is why five and ten fail.
    const Case cases[] = {
        {"#FF0000", glint::Color(1, 0, 0, 1)},
        {"#00ff0080", glint::Color(0, 1, 0, 0x80 / 255.f)},
        {"#F00", glint::Color(1, 0, 0, 1)},
        {"#0F08", glint::Color(0, 1, 0, 0x88 / 255.f)},
        {"#", std::nullopt},
        {"FF0000", std::nullopt},
        {"#FF000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF0000FF00", std::nullopt},
    };
    // No colour is an empty optional and not black, so a refused text can't pass for a valid
    // colour.
    for (const Case& c : cases)
        EXPECT_EQ(ParseHtmlColor(c.text), c.color) << c.text;
}

// Each faulty entry stands between two good ones. One entry left afterwards shows both that the
// first was kept and that reading didn't go on to the third.
TEST(IslandCatalogueTest, FaultyEntryStopsReadingKeepsEarlierEntries) {
    const std::string good = R"({"animateIdx":[2],"diamonds":[5],"translateName":"a","bgIdx":0,"shadow":0,"reward":1})";
    struct Case {
        const char* what;
        std::string bad;
    };
    // Types are strict: 1.0 is refused for a whole number, and the name's key must be there even
    // though its value may be null. The entry with the bad colour has no animateIdx, which may be
    // left out.
    const Case cases[] = {
        {"missing diamonds", R"({"animateIdx":[2],"translateName":"a","bgIdx":0,"shadow":0,"reward":1})"},
        {"missing name key", R"({"animateIdx":[2],"diamonds":[5],"bgIdx":0,"shadow":0,"reward":1})"},
        {"missing reward", R"({"animateIdx":[2],"diamonds":[5],"translateName":"a","bgIdx":0,"shadow":0})"},
        {"fractional cost",
         R"({"animateIdx":[2],"diamonds":[5.5],"translateName":"a","bgIdx":0,"shadow":0,"reward":1})"},
        {"fractional shadow",
         R"({"animateIdx":[2],"diamonds":[5],"translateName":"a","bgIdx":0,"shadow":1.0,"reward":1})"},
        {"string index", R"({"animateIdx":[2],"diamonds":[5],"translateName":"a","bgIdx":"0","shadow":0,"reward":1})"},
        {"cost not a list", R"({"animateIdx":[2],"diamonds":5,"translateName":"a","bgIdx":0,"shadow":0,"reward":1})"},
        {"colour not a string",
         R"({"diamonds":[5],"bgColor":[255],"translateName":"a","bgIdx":0,"shadow":0,"reward":1})"},
        {"entry not an object", "7"},
    };
    for (const Case& c : cases) {
        IslandCatalogue cat;
        const std::string error = cat.Load("[" + good + "," + c.bad + "," + good + "]", Local(2026, 12, 20));
        // The error counts entries from 0, so the second is "island 1".
        EXPECT_NE(error.find("island 1"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(cat.islandConfigs().size(), 1u) << c.what;
        // The holiday is still chosen, so a pending holiday names a real island.
        EXPECT_EQ(cat.currentHolidayIdx, IslandCatalogue::XMAS_IDX) << c.what;
    }
    IslandCatalogue broken;
    // Text that isn't valid JSON leaves no entries at all, and the getters must then answer 0
    // instead of reading from an empty list.
    EXPECT_NE(broken.Load("[{", Local(2026, 6, 1)), "");
    EXPECT_TRUE(broken.islandConfigs().empty());
    EXPECT_EQ(broken.currentHolidayIdx, IslandCatalogue::HALLOWEEN_IDX);
    EXPECT_EQ(broken.GetParts(0), 0);
    EXPECT_EQ(broken.GetDiamonds(0, 0), 0);
}

TEST(IslandCatalogueTest, NumbersNarrowToThirtyTwoBits) {
    IslandCatalogue cat;
    ASSERT_EQ(cat.Load(R"([{"diamonds":[4294967396],"translateName":"a","bgIdx":0,"shadow":0,"reward":-4294967295}])",
                       Local(2026, 6, 1)),
              "");
    // Only the low 32 bits are kept: 4294967396 - 4294967296 = 100, and -4294967295 + 4294967296 =
    // 1. The entry loads without an error.
    EXPECT_EQ(cat.islandConfigs()[0].diamonds[0], 100);
    EXPECT_EQ(cat.islandConfigs()[0].reward, 1);
}

TEST(IslandCatalogueTest, CohortOrders) {
    // The value at each position is a configuration index. Only 18 of the 20 configurations stand
    // in the order; a holiday island joins it through separate calls.
    EXPECT_EQ(IslandCatalogue::DefaultOrder(),
              (std::vector<int>{8, 4, 10, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 16, 17, 18}));
    struct Case {
        const char* version;
        std::optional<int> cohort;
        std::vector<int> order;
        bool first5;
    };
    const std::vector<int> def = IslandCatalogue::DefaultOrder();
    // Cohorts 0 and 1 begin with configurations 0 to 4 and differ only in where 3 and 4 stand.
    // Cohort 2 swaps 8 and 10 of the default order; cohort 3 starts with 4 and moves 10 back to
    // just before 16. A version that is unknown or incomplete has no cohort and keeps the default.
    const Case cases[] = {
        {"4.7.0", 0, {3, 0, 4, 1, 2, 8, 10, 12, 5, 6, 9, 11, 13, 14, 7, 16, 17, 18}, true},
        {"5.0.0", 1, {4, 0, 3, 1, 2, 8, 10, 12, 5, 6, 9, 11, 13, 14, 7, 16, 17, 18}, true},
        {"5.1.0", 2, {10, 4, 8, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 16, 17, 18}, false},
        {"5.2.0", 3, {4, 8, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 10, 16, 17, 18}, false},
        {"5.2.1", 3, {4, 8, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 10, 16, 17, 18}, false},
        {"5.2.2", std::nullopt, def, false},
        {"4.7", std::nullopt, def, false},
        {"", std::nullopt, def, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IslandCatalogue::CohortOf(c.version), c.cohort) << c.version;
        // A new catalogue for each case, since SetOldOrder changes the order in place and the next
        // case must begin from the default.
        IslandCatalogue cat = LoadNumbered();
        if (c.cohort)
            cat.SetOldOrder(*c.cohort);
        EXPECT_EQ(cat.reIndex(), c.order) << c.version;
        EXPECT_EQ(cat.isFirst5Island, c.first5) << c.version;
    }
}

TEST(IslandCatalogueTest, CohortCostsSequencesAndLayers) {
    // Fixture positions: default order puts configuration 0 at 4; cohort 2 too; cohort 3 puts
    // configuration 4 at 0; cohort 0 puts configuration 0 at 1.
    struct Case {
        std::optional<int> cohort;
        int position;
        std::vector<int> costs;  // steps 0..4
        std::optional<std::vector<int>> sequence;
        std::vector<int> animateIdx;
    };
    // Three parts have three costs, so steps 3 and 4 repeat the last one. The oldest cohorts
    // instead pay 800 + 200 * step, which goes on rising past the number of parts: step 4 gives
    // 1600.
    const Case cases[] = {
        {std::nullopt, 4, {100, 200, 300, 300, 300}, std::vector<int>{2, 0, 1}, {2, 3, 4}},
        {2, 4, {110, 210, 310, 310, 310}, std::vector<int>{1, 2, 0}, {2, 3, 4}},
        {3, 0, {10, 20, 30, 30, 30}, std::vector<int>{0, 2, 1}, {2, 3, 4}},
        // The oldest cohorts pay by step on the first five positions, whatever the entry says,
        // and build every island in child order.
        {0, 1, {800, 1000, 1200, 1400, 1600}, std::nullopt, {2, 4, 5}},
        {1, 4, {800, 1000, 1200, 1400, 1600}, std::nullopt, {2, 3}},
    };
    for (const Case& c : cases) {
        IslandCatalogue cat;
        ASSERT_EQ(cat.Load(Fixture(), Local(2026, 6, 1)), "");
        if (c.cohort)
            cat.SetOldOrder(*c.cohort);
        const std::string label = fmt::format("cohort {} position {}", c.cohort.value_or(-1), c.position);
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ(cat.GetDiamonds(c.position, step), c.costs[static_cast<size_t>(step)])
                << label << " step " << step;
        // A null pointer means that the parts are built in child order. The list is copied into an
        // optional so that "none" can be compared with the expected value.
        const std::vector<int>* seq = cat.GetSequence(c.position);
        EXPECT_EQ(seq ? std::optional<std::vector<int>>(*seq) : std::nullopt, c.sequence) << label;
        EXPECT_EQ(cat.GetAnimateIdx(c.position), c.animateIdx) << label;
        // The number of parts is the length of the layer list, so a cohort with its own layers can
        // have a different number of parts.
        EXPECT_EQ(cat.GetParts(c.position), static_cast<int>(c.animateIdx.size())) << label;
    }
}

TEST(IslandCatalogueTest, FirstFiveCostsStopAtPositionFive) {
    IslandCatalogue cat = LoadNumbered();
    cat.SetOldOrder(0);
    // Still the cost by step: 800 + 2 * 200 = 1200.
    EXPECT_EQ(cat.GetDiamonds(4, 2), 1200);
    // Positions 5 and 6 are configurations 8 (one part) and 10 (three): their own costs.
    EXPECT_EQ(cat.GetDiamonds(5, 2), 800);
    EXPECT_EQ(cat.GetDiamonds(6, 1), 1001);
    // The entry does hold a sequence, but the cohort's rule of child order applies beyond the
    // first five positions too.
    EXPECT_EQ(cat.GetSequence(6), nullptr);
}

TEST(IslandCatalogueTest, AnswersInsideAndPastTheEnd) {
    IslandCatalogue cat = LoadNumbered();
    ASSERT_EQ(cat.islandCount(), 18);
    // Position 13 is configuration 2; 17 (the last) is 18.
    EXPECT_EQ(cat.ReIdx(13), 2);
    EXPECT_EQ(cat.GetTranslateName(13), "name_2");
    EXPECT_EQ(cat.GetParts(13), 3);
    EXPECT_EQ(cat.GetDiamonds(13, 1), 201);
    EXPECT_EQ(cat.GetReward(13), 2);
    EXPECT_EQ(cat.GetShadow(13), 0);
    EXPECT_EQ(cat.GetBgIdx(13), 2);
    EXPECT_TRUE(cat.HasBgColor(13));
    const auto own = cat.GetBgColor(13);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ((*own)[0], glint::Color(0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f));
    EXPECT_FALSE(cat.HasBgColor(14));
    EXPECT_FALSE(cat.GetBgColor(14).has_value());

    // Copied into a vector because GetBgColor returns an optional vector, which can't be compared
    // with a fixed array.
    const std::vector<glint::Color> mystery(IslandCatalogue::MYSTERY_BG_COLOR.begin(),
                                            IslandCatalogue::MYSTERY_BG_COLOR.end());
    // Numbers past the end fall back to the last configuration for parts, cost and reward, so 1800
    // is 18 * 100 + 0. Name and colours don't, since those positions show the page for an island
    // still to come.
    for (int pos : {18, 19, 1000}) {
        EXPECT_EQ(cat.ReIdx(pos), 18) << pos;
        EXPECT_EQ(cat.GetParts(pos), cat.GetParts(17)) << pos;
        EXPECT_EQ(cat.GetDiamonds(pos, 0), 1800) << pos;
        EXPECT_EQ(cat.GetReward(pos), 18) << pos;
        EXPECT_EQ(cat.GetTranslateName(pos), "coming_soon") << pos;
        EXPECT_EQ(cat.GetBgColor(pos), mystery) << pos;
        // Configuration 18 has colours of its own; past the end they are not used.
        EXPECT_FALSE(cat.HasBgColor(pos)) << pos;
    }
    EXPECT_TRUE(cat.HasBgColor(17));
    // A negative position gets the same colours as one past the end and doesn't index the order.
    EXPECT_EQ(cat.GetBgColor(-1), mystery);
    EXPECT_FALSE(cat.HasBgColor(-1));
    EXPECT_EQ(mystery[0], glint::Color(0xBB / 255.f, 0xDC / 255.f, 0xE9 / 255.f));
    EXPECT_EQ(mystery[1], glint::Color(0x96 / 255.f, 0xBA / 255.f, 0xC8 / 255.f));
}

TEST(IslandCatalogueTest, PartsOfAConfigurationPastTheTextAreZero) {
    IslandCatalogue cat;
    ASSERT_EQ(cat.Load(Fixture(), Local(2026, 6, 1)), "");
    // Position 0 is configuration 8, which the five-entry text does not have.
    EXPECT_EQ(cat.GetParts(0), 0);
    EXPECT_EQ(cat.GetDiamonds(0, 0), 0);
    EXPECT_TRUE(cat.GetAnimateIdx(0).empty());
    EXPECT_EQ(cat.GetTranslateName(0), "");
}

TEST(IslandCatalogueTest, HolidayIslandsJoinAndLeaveTheOrder) {
    IslandCatalogue cat = LoadNumbered(Local(2026, 10, 30));
    ASSERT_EQ(cat.currentHolidayIdx, IslandCatalogue::HALLOWEEN_IDX);

    // Absent from the order: still inserted at the front.
    IslandCatalogue absent = LoadNumbered();
    // The catalogue was loaded for June, with autumn as its holiday, and winter is still inserted:
    // the call goes by the index it is given, not by the date. Every main island moves up by one.
    absent.AddCompleteHolidayIslands(IslandCatalogue::XMAS_IDX);
    EXPECT_EQ(absent.islandCount(), 19);
    EXPECT_EQ(absent.ReIdx(0), IslandCatalogue::XMAS_IDX);
    EXPECT_EQ(absent.ReIdx(1), 8);

    // Pending at the end, then completed while the player is on main position 5: the increment
    // the builder makes keeps the same main island and its costs.
    cat.AddPendingHoliday();
    ASSERT_EQ(cat.islandCount(), 19);
    EXPECT_EQ(cat.ReIdx(18), IslandCatalogue::HALLOWEEN_IDX);
    const int current = 5;
    const int mainBefore = cat.ReIdx(current);
    const int costBefore = cat.GetDiamonds(current, 1);
    // The holiday island moves from the end to the front, so the count stays at 19. Position 5 was
    // configuration 5, with 501 for step 1, and both are now found at position 6; a caller that
    // didn't add one would land on the island before.
    cat.SetHolidayComplete();
    EXPECT_EQ(cat.islandCount(), 19);
    EXPECT_EQ(cat.ReIdx(0), IslandCatalogue::HALLOWEEN_IDX);
    EXPECT_EQ(cat.ReIdx(current + 1), mainBefore);
    EXPECT_EQ(cat.GetDiamonds(current + 1, 1), costBefore);
    // Past the end stays past the end: no main island is skipped or repeated.
    EXPECT_EQ(cat.ReIdx(18), 18);
    EXPECT_EQ(cat.GetTranslateName(19), "coming_soon");

    // A later start with both complete: autumn moved first, then winter, so winter leads.
    IslandCatalogue both = LoadNumbered();
    // Each call puts its island at the front, so the one added last leads and the order of the two
    // calls decides the result.
    both.AddCompleteHolidayIslands(IslandCatalogue::HALLOWEEN_IDX);
    both.AddCompleteHolidayIslands(IslandCatalogue::XMAS_IDX);
    EXPECT_EQ(both.ReIdx(0), IslandCatalogue::XMAS_IDX);
    EXPECT_EQ(both.ReIdx(1), IslandCatalogue::HALLOWEEN_IDX);
    EXPECT_EQ(both.ReIdx(2), 8);
    EXPECT_EQ(both.islandCount(), 20);
}

TEST(IslandCatalogueTest, WinterIsChosenFromDecemberFirst) {
    struct Case {
        const char* what;
        DateTime now;
        bool xmas;
    };
    // Midnight itself is not yet winter; the comparison is strict and one millisecond later it
    // holds. The local reading counts, not UTC, so both offsets change at their own midnight.
    // Without a running event, winter ends with December.
    const Case cases[] = {
        {"30 Nov late", Local(2026, 11, 30, 23, 59, 59, 999), false},
        {"1 Dec 00:00:00 exactly", Local(2026, 12, 1), false},
        {"1 Dec the next instant", Local(2026, 12, 1, 0, 0, 0, 1), true},
        {"1 Dec, west of UTC", Local(2026, 12, 1, 0, 0, 0, 1, -300), true},
        {"1 Dec exactly, west of UTC", Local(2026, 12, 1, 0, 0, 0, 0, -300), false},
        {"31 Dec late", Local(2026, 12, 31, 23, 59, 59, 999), true},
        {"1 Jan", Local(2027, 1, 1), false},
        {"2 Jan", Local(2027, 1, 2, 12), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IslandCatalogue::CheckXMas(c.now), c.xmas) << c.what;
        IslandCatalogue cat;
        // The text has no entries, yet the holiday is still chosen, because that depends only on
        // the time passed in.
        cat.Load("[]", c.now);
        EXPECT_EQ(cat.checkXMas, c.xmas) << c.what;
        EXPECT_EQ(cat.currentHolidayIdx, c.xmas ? IslandCatalogue::XMAS_IDX : IslandCatalogue::HALLOWEEN_IDX) << c.what;
    }
}

TEST(IslandCatalogueTest, WinterEventBegunInDecemberRunsIntoJanuary) {
    const DateTime start = Local(2026, 12, 30, 20);
    // The event lasts ten days from its start, so this one ends on 9 January at 20:00 local time.
    const int64_t end = start.utcMillis + 10 * DAY_MS;
    struct Case {
        const char* what;
        DateTime now;
        bool xmas;
    };
    // More than one second must be left: at 2000 ms before the end winter still holds, at 1000 ms
    // it is over.
    const Case cases[] = {
        {"3 Jan", Local(2027, 1, 3, 9), true},
        {"2 s before the end", DateTime::FromUnixMillis(end - 2000, 60), true},
        {"1 s before the end", DateTime::FromUnixMillis(end - 1000, 60), false},
        {"after the end", Local(2027, 1, 10, 12), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IslandCatalogue::CheckXMas(c.now, start.utcMillis, c.now.utcMillis), c.xmas) << c.what;
    // Last year's winter start does not hold a new year's January.
    const DateTime old = Local(2025, 12, 20);
    // Ten days from that start were already over before its own year ended, so the start can't
    // carry winter into any January.
    EXPECT_FALSE(IslandCatalogue::CheckXMas(Local(2027, 1, 3), old.utcMillis, Local(2027, 1, 3).utcMillis));
}

}  // namespace glintwork::testing
