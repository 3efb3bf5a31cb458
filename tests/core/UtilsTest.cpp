/*
 * Exercises the static helpers of Utils, the Group component and the CurrencyCodeMapper lookups by
 * comparing results with fixed expectations. The pure functions run in plain tests, many over a
 * table of cases whose input is printed on failure. Scene helpers run on the CoreTest fixture,
 * which supplies the engine to step and the host that stands for the device. Some helpers read
 * process-wide hooks, such as the memory source and the processor info path, so a test that
 * replaces those two puts them back before it ends.
 */
#include "Fakes.h"

#include "core/AndroidCpuInfo.h"
#include "core/CurrencyCodeMapper.h"
#include "core/Group.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>

namespace glintwork::testing {
namespace {

using glint::Color;
using glint::GameObject;
using glint::LogCapture;
using glint::Vector3;

// Remap does not clamp: 20 on 0..10 lies two range widths up, so it lands at 100 + 2 * 100 = 300,
// and -5 lands at 50, below the target range.
TEST(NumbersTest, RemapAndEasing) {
    EXPECT_FLOAT_EQ(Utils::Remap(5.f, 0.f, 10.f, 100.f, 200.f), 150.f);
    EXPECT_FLOAT_EQ(Utils::Remap(20.f, 0.f, 10.f, 100.f, 200.f), 300.f);
    EXPECT_DOUBLE_EQ(Utils::Remap(-5.0, 0.0, 10.0, 100.0, 200.0), 50.0);
    // Remap1f takes its input on 0..1, so 0.25 between 4 and 8 gives 4 + 0.25 * 4 = 5.
    EXPECT_FLOAT_EQ(Utils::Remap1f(0.25f, 4.f, 8.f), 5.f);
    // The curve overshoots: halfway through it is already past 1, and it must still come back to
    // exactly 1 at the end.
    EXPECT_NEAR(Utils::BackOut(0.5f), 1.0877f, 1e-4);
    EXPECT_FLOAT_EQ(Utils::BackOut(0.f), 0.f);
    EXPECT_FLOAT_EQ(Utils::BackOut(1.f), 1.f);
    // The lower bound is inside the range and the upper one outside, as with array indices.
    EXPECT_TRUE(Utils::inRange(0, 0, 3));
    EXPECT_FALSE(Utils::inRange(3, 0, 3));
    EXPECT_EQ(Utils::CoerceAtMost(7, 5), 5);
    EXPECT_EQ(Utils::CoerceAtLeast(-2, 0), 0);
    // The tolerance lies between 0.0009 and 0.0011, so values this close count as equal.
    EXPECT_TRUE(Utils::IsEqualTo(1.f, 1.0009f));
    EXPECT_FALSE(Utils::IsEqualTo(1.f, 1.0011f));
}

// ToInt returns its second argument when the text is no whole number or does not fit 32 bits. The
// value decides, not the spelling: 2.5e1 is 25 and 400e-2 is 4, while 4.5 falls back. Parentheses
// or a trailing minus negate, and commas between digits are dropped. 2147483648 is one above the
// largest int and must fall back rather than wrap. The currency sign case is split into two
// literals because a hex escape would otherwise swallow the digit 5.
TEST(TextTest, ToIntAcceptsEveryNotationOfAWholeNumber) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {" 42 ", 42},
        {"4.0", 4},
        {"4.5", -1},
        {"abc", -1},
        {"", -1},
        {"-17", -17},
        {"+8", 8},
        {"1,234", 1234},
        {"1e3", 1000},
        {"2.5e1", 25},
        {"(12)", -12},
        {"12-", -12},
        {"2147483647", INT32_MAX},
        {"2147483648", -1},
        {"-2147483648", INT32_MIN},
        {"1.", 1},
        {".0", 0},
        {",5", -1},
        {"0x10", -1},
        {"1 2", -1},
        {"400e-2", 4},
        {"\xC2\xA4"
         "5",
         5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToInt(c.text, -1), c.expected) << '"' << c.text << '"';
}

// With no fallback argument, unreadable text gives 0, so a caller cannot tell it from a real zero.
TEST(TextTest, ToFloatFallsBackToZero) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {{"1.5", 1.5f}, {" -2.25 ", -2.25f}, {"1,000.5", 1000.5f}, {"3e-2", 0.03f}, {"x", 0.f}, {"", 0.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Utils::ToFloat(c.text), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(Utils::ToFloat("Infinity")));
    // NaN compares unequal even to itself, so it cannot go into the table above.
    EXPECT_TRUE(std::isnan(Utils::ToFloat("NaN")));
}

TEST(TextTest, PlaceholdersAndProperties) {
    // Both placeholders are replaced, and the prefix goes inside the colour tag. With an empty
    // colour the tag is left out altogether.
    EXPECT_EQ(Utils::ReplaceWithNumber("Get {0} now {0}", 5, "#FFD700", "+"),
              "Get <color=#FFD700>+5</color> now <color=#FFD700>+5</color>");
    EXPECT_EQ(Utils::ReplaceWithNumber("Get {0}", 5, "", "+"), "Get +5");
    EXPECT_EQ(Utils::ReplaceWithNumber("none", 5, "", "+"), "none");

    // A value ends at the second equals sign, so b=two=2 keeps only "two". A repeated key
    // overwrites the earlier value, which is why three lines leave two entries.
    auto d = Utils::PropertyStringToDict("a=1\nb=two=2\na=3");
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d["a"], "3");
    EXPECT_EQ(d["b"], "two");
    // A line without an equals sign fails the whole parse instead of being skipped.
    EXPECT_THROW(Utils::PropertyStringToDict("a=1\nbroken"), FormatException);

    // The first match wins, the comparison minds case, and -1 means not found.
    EXPECT_EQ(Utils::IndexOf({"a", "b", "b"}, "b"), 1);
    EXPECT_EQ(Utils::IndexOf({"a"}, "A"), -1);
    EXPECT_EQ(Utils::TranslateName(5), "mission_buy");
    EXPECT_EQ(Utils::TranslateName(9), "unlock_gallery_placement");
    // An id without a name gives an empty string, not an exception.
    EXPECT_EQ(Utils::TranslateName(42), "");

    auto ints = Utils::ParseJsonArray<std::vector<int>>("[1,2,3]");
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    EXPECT_ANY_THROW(Utils::ParseJsonArray<std::vector<int>>("[1,"));
}

// The type held decides, not the content: the string "1" is no number, and neither is a bool,
// although C++ counts bool as an arithmetic type. An empty any is answered with false instead of
// throwing.
TEST(TextTest, IsNumberKnowsTheNumericKinds) {
    EXPECT_TRUE(Utils::IsNumber(std::any(int8_t(1))));
    EXPECT_TRUE(Utils::IsNumber(std::any(uint64_t(1))));
    EXPECT_TRUE(Utils::IsNumber(std::any(2.5f)));
    EXPECT_TRUE(Utils::IsNumber(std::any(2.5)));
    EXPECT_FALSE(Utils::IsNumber(std::any()));
    EXPECT_FALSE(Utils::IsNumber(std::any(std::string("1"))));
    EXPECT_FALSE(Utils::IsNumber(std::any(true)));
    EXPECT_TRUE(Utils::IsNumber(nlohmann::ordered_json(3)));
    EXPECT_FALSE(Utils::IsNumber(nlohmann::ordered_json("3")));
}

TEST(ColourTest, LuminanceAndRectify) {
    EXPECT_FLOAT_EQ(Utils::GetColorLuminance(Color::White()), 1.f);
    EXPECT_FLOAT_EQ(Utils::GetColorLuminance(Color::Black()), 0.f);
    // Luminance is computed in linear light: an sRGB value of 0.5 becomes about 0.214, where a
    // plain average would give 0.5.
    EXPECT_NEAR(Utils::GetColorLuminance(Color(0.5f, 0.5f, 0.5f)), 0.214f, 1e-3);
    // A nearly transparent colour is replaced by opaque white. Alpha 0.05 is under the limit,
    // while 0.1 is kept unchanged.
    EXPECT_EQ(Utils::RectifyColor(Color(0.2f, 0.3f, 0.4f, 0.05f)), Color::White());
    EXPECT_EQ(Utils::RectifyColor(Color(0.2f, 0.3f, 0.4f, 0.1f)), Color(0.2f, 0.3f, 0.4f, 0.1f));
}

TEST(GridTest, CountFillAndShuffle) {
    Array2D<bool> g(2, 3, false);
    g(0, 1) = true;
    g(1, 2) = true;
    EXPECT_EQ(Utils::Count(g, true), 2);
    auto copy = Utils::Copy(g);
    EXPECT_TRUE(Utils::Equal(copy, g));
    // Filling the copy must leave the source alone; the last comparison would still find them
    // equal if both shared their cells.
    Utils::Fill(copy, true);
    EXPECT_EQ(Utils::Count(copy, true), 6);
    EXPECT_FALSE(Utils::Equal(copy, g));

    LogCapture log;
    Array2D<bool> square(2, 2, false);
    square(1, 0) = true;
    Utils::PrintArray(square);
    EXPECT_TRUE(log.Contains(" 0 0\n 1 0\n"));
    // It reads as many columns as there are rows.
    Array2D<bool> tall(3, 2, false);
    EXPECT_THROW(Utils::PrintArray(tall), std::runtime_error);

    // Empty and one-element lists have nothing to swap and must pass through unharmed.
    std::vector<int> none;
    Utils::Shuffle(none);
    std::vector<int> one{7};
    Utils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> base(20);
    std::iota(base.begin(), base.end(), 0);
    std::set<std::vector<int>> orders;
    // Sorting each result back to 0..19 proves that no element was lost or doubled. The set then
    // holds the distinct orders; with 20 elements, five equal random shuffles are practically
    // impossible.
    for (int i = 0; i < 5; ++i) {
        auto v = base;
        Utils::Shuffle(v);
        auto sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, base);
        orders.insert(v);
    }
    EXPECT_GT(orders.size(), 1u);  // not one fixed order
}

class SceneUtilsTest : public CoreTest {};

// SetActive walks the list in order with a running answer that starts as the requested state. A
// condition on an object may turn that answer false, and the objects after it inherit the false.
// Here a goes on, b refuses, and so b, c and d stay off.
TEST_F(SceneUtilsTest, GroupConditionVetoesTheRestOfTheList) {
    // Answers its request and-ed with answer, and remembers what it was asked.
    struct Veto : glint::Component, GroupItemCondition {
        bool answer = false;
        std::vector<bool> asked;
        bool Accept(bool requested) override {
            asked.push_back(requested);
            return requested && answer;
        }
    };
    auto* groupObject = GameObject::Create("group");
    auto* group = groupObject->AddComponent<Group>();
    GameObject* a = GameObject::Create("a", nullptr, false);
    GameObject* b = GameObject::Create("b", nullptr, false);
    GameObject* c = GameObject::Create("c", nullptr, false);
    GameObject* d = GameObject::Create("d", nullptr, false);
    GameObject* gone = GameObject::Create("gone");
    auto* veto = b->AddComponent<Veto>();
    auto* later = d->AddComponent<Veto>();
    // This condition would agree, so d can only be off because of the answer given at b.
    later->answer = true;
    group->objects = {a, nullptr, gone, b, c, d};
    // Destroyed after it was listed, so the group holds an entry whose object is gone, next to the
    // plain null one.
    GameObject::DestroyImmediate(gone);

    group->SetActive(true);
    // IsActive reports what was requested of the group, not whether its objects are on: three of
    // the four are off here.
    EXPECT_TRUE(group->IsActive());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(veto->asked, std::vector<bool>{true});
    EXPECT_EQ(later->asked, std::vector<bool>{false}) << "a later condition is asked the earlier answer";

    // Nothing refuses now, so the whole list goes on. The asked lists are not cleared between
    // calls, hence false followed by true.
    veto->answer = true;
    group->SetActive(true);
    EXPECT_TRUE(b->activeSelf() && c->activeSelf() && d->activeSelf());
    EXPECT_EQ(later->asked, (std::vector<bool>{false, true}));
    group->SetActive(false);
    EXPECT_FALSE(group->IsActive());
    EXPECT_FALSE(a->activeSelf() || b->activeSelf() || c->activeSelf() || d->activeSelf());

    auto vetoes = group->GetComponents<Veto>();
    ASSERT_EQ(vetoes.size(), 4u);  // a, b, c, d: the empty and destroyed entries are skipped
    // A living object without the component still takes a slot, filled with null. Indices
    // therefore follow the living objects, not the raw list, where b is at 3.
    EXPECT_EQ(vetoes[0], nullptr);
    EXPECT_EQ(vetoes[1], veto);
    EXPECT_EQ(vetoes[2], nullptr);
    EXPECT_EQ(vetoes[3], later);
}

// Direct children are matched first, then the search goes down into one child only. Model sits
// under the second child, so it stays hidden until first is destroyed and second takes its place.
TEST_F(SceneUtilsTest, FindRecursiveLooksOneLevelUnderTheFirstParentOnly) {
    GameObject* root = GameObject::Create("root");
    GameObject* first = GameObject::Create("first", root);
    GameObject::Create("leaf", first);
    GameObject* second = GameObject::Create("second", root);
    GameObject* model = GameObject::Create("Model", second);
    EXPECT_EQ(Utils::FindRecursive(root->transform(), "second"), &second->transform());
    EXPECT_EQ(Utils::FindRecursive(root->transform(), "leaf"), &first->children()[0]->transform());
    EXPECT_EQ(Utils::FindRecursive(root->transform(), "Model"), nullptr);
    GameObject::DestroyImmediate(first);
    EXPECT_EQ(Utils::FindRecursive(root->transform(), "Model"), &model->transform());
    EXPECT_EQ(Utils::FindRecursive(model->transform(), "x"), nullptr);

    auto kids = Utils::GetAllChildren(root->transform());
    // Only direct children are listed: second is there, while Model below it is not.
    ASSERT_EQ(kids.size(), 1u);
    Utils::DestroyChildren(root->transform());
    // The children are counted after a step, which leaves room for a removal that is not
    // immediate.
    engine.Step();
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(SceneUtilsTest, ScaleAroundKeepsThePivotInPlace) {
    auto* g = GameObject::Create("g");
    g->transform().localPosition = Vector3(4, 2, 0);
    g->transform().localScale = Vector3(2, 2, 0);
    // The distance to the pivot grows with the ratio of new to old scale. On x it is 4 / 2, so 2 +
    // (4 - 2) * 2 = 6; on y it is 1 / 2, so 2 becomes 1. On z the old scale is 0 and has no ratio.
    Utils::ScaleAround(g, Vector3(2, 0, 5), Vector3(4, 1, 3));
    EXPECT_EQ(g->transform().localPosition, Vector3(6, 1, 0));  // z scale was 0: position kept
    EXPECT_EQ(g->transform().localScale, Vector3(4, 1, 3));
    // The relative form multiplies the current scale instead of replacing it: half of (4, 1, 3),
    // with the position halved towards the origin.
    Utils::ScaleAroundRelative(g, Vector3(0), Vector3(0.5f));
    EXPECT_EQ(g->transform().localPosition, Vector3(3, 0.5f, 0));
    EXPECT_EQ(g->transform().localScale, Vector3(2, 0.5f, 1.5f));
    // The point is one unit right of the pivot; a quarter turn about z puts it one unit above, at
    // (1, 1).
    Vector3 p = Utils::RotatePointAroundPivot(Vector3(2, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 90));
    EXPECT_NEAR(p.x, 1.f, 1e-5);
    EXPECT_NEAR(p.y, 1.f, 1e-5);
    auto* other = GameObject::Create("o");
    Utils::CopyTo(g->transform(), other->transform());
    EXPECT_EQ(other->transform().localPosition, g->transform().localPosition);
    // Whichever call runs first adds the component, and the other must find that same one.
    EXPECT_EQ(Utils::GetOrAddComponent<Group>(other), Utils::GetOrAddComponent<Group>(other));
}

// Memory is asked first: 2048 MB is low-end whatever the processor. With 3072 MB the processor
// file decides, and a file that cannot be read counts as not low-end. A system size of -1 means
// unknown and hands over to the host's figure, where 2048.4 still passes as 2048 and 2048.6 does
// not.
TEST_F(SceneUtilsTest, LowEndDeviceByMemoryThenProcessor) {
    auto dir = TempDir("lowend");
    std::filesystem::create_directories(dir);
    std::string a53 = (dir / "a53").string(), a76 = (dir / "a76").string();
    glint::WriteFileAtomic(a53, std::string("CPU implementer : 0x41\nCPU part : 0xd03\n"));
    glint::WriteFileAtomic(a76, std::string("CPU implementer : 0x41\nCPU part : 0xd0b\n"));
    struct Case {
        int systemMb;
        double bridgeMb;
        std::string cpu;
        bool expected;
    } cases[] = {
        {2048, 0, a76, true},      {3072, 0, a53, true},    {3072, 0, a76, false},
        {3072, 0, "/none", false}, {-1, 2048.4, a76, true}, {-1, 2048.6, a76, false},
    };
    for (const auto& c : cases) {
        Utils::systemMemorySize = [&] { return c.systemMb; };
        host->ram = c.bridgeMb;
        AndroidCpuInfo::cpuInfoPath = c.cpu;
        EXPECT_EQ(Utils::IsLowEndDevice(), c.expected) << c.systemMb << " " << c.bridgeMb << " " << c.cpu;
    }
    // The hook refers to loop variables that are gone by now, so leaving it set would break
    // whichever test asks next.
    Utils::systemMemorySize = nullptr;
    AndroidCpuInfo::cpuInfoPath = "/proc/cpuinfo";
    std::filesystem::remove_all(dir);
}

TEST_F(SceneUtilsTest, RunSafelySwallowsAndToastsLogOffTheDevice) {
    LogCapture log;
    // The exception must not leave RunSafely; its message ends up in a warning.
    Utils::RunSafely([] { throw std::runtime_error("bad cell"); });
    EXPECT_TRUE(log.Contains("RunSafely Exception:bad cell", glint::LogLevel::Warning));
    Utils::ShowToastMessage("hello");
    EXPECT_EQ(host->toasts, std::vector<std::string>{"hello"});
    // From here a toast goes to the log, as there is no device to show it.
    DeviceSwitch::onDevice = false;
    Utils::ShowToastMessage("offline");
    EXPECT_TRUE(log.Contains("toast offline"));
}

TEST(CurrencyTest, SymbolsFromTheRegionData) {
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("USD"), "$");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("EUR"), "€");
    // Only the presence of a yen symbol is checked, not which form of the sign the region data
    // holds.
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("JPY").empty(), false);
    // An unknown code throws rather than giving an empty symbol.
    EXPECT_THROW(CurrencyCodeMapper::GetSymbol("XYZ"), std::out_of_range);
    EXPECT_GT(CurrencyCodeMapper::SymbolsByCode().size(), 100u);
}

// GetSymbol2 takes out digits and ordinary spaces and nothing else, so the decimal separator
// survives: "$4.99" becomes "$." and "1,99 €" becomes ",€". Text without digits comes back as it
// was.
TEST(CurrencyTest, PriceTextLosesItsDigitsAndSpaces) {
    struct Case {
        const char* price;
        const char* expected;
    } cases[] = {
        {"$4.99", "$."},
        {"1,99 €", ",€"},
        {"1,99\xC2\xA0€", ",\xC2\xA0€"},  // a no-break space inside stays
        {" US$ 12.00 ", "US$."},
        {"Free", "Free"},
        {"R$ 5", "R$"},
        {"\xD9\xA1\xD9\xA2 ر.س", "ر.س"},  // Arabic-Indic digits are digits too
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyCodeMapper::GetSymbol2(c.price), c.expected) << c.price;
    // A local type with just this member is enough, so the overload accepts a product by its shape
    // and not by a fixed class.
    struct Product {
        std::string localizedPriceString;
    };
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol(Product{"€2"}), "€");
}

}  // namespace
}  // namespace glintwork::testing
