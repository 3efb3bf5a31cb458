// The generated island assets against what the catalogue and the builder read from them: the
// configuration's entries, the models' parts, the animator layers and the images.
#include "economy/IslandCatalogue.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/platform/Animation.h"
#include "engine/render/Model.h"
#include "engine/render/Png.h"
#include "engine/storage/Json.h"
#include "engine/storage/Localization.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace glintwork::testing {

namespace {

using glint::JsonValue;
namespace Json = glint::Json;

// Images are numbered from zero, so bg_0 to bg_5 must decode and 5 is the highest bgIdx an entry
// may hold.
constexpr int BACKGROUND_COUNT = 6;

std::string AssetPath(const std::string& rel) {
    return std::string(GLINT_ASSETS_DIR) + "/" + rel;
}

// A missing file is recorded as a failure and read as empty text, so the caller goes on. EXPECT is
// used because gtest's ASSERT macros return without a value and cannot stand in a function that
// returns one.
std::string ReadAsset(const std::string& rel) {
    auto text = glint::ReadTextFile(AssetPath(rel));
    EXPECT_TRUE(text.has_value()) << rel;
    return text.value_or("");
}

// A fixed day instead of the clock, so that each Load gets the same date whenever the tests run.
// The LL suffix makes the product 64 bits wide; days times 86,400,000 ms does not fit in 32.
DateTime MidYear() {
    return DateTime::FromUnixMillis(DateTime::DaysFromCivil(2026, 6, 1) * 86400000LL, 0);
}

// Load answers with an error text, empty on success. The catalogue is returned even after an
// error, so tests that index its entries by number assert the entry count first.
IslandCatalogue LoadOurs() {
    IslandCatalogue cat;
    EXPECT_EQ(cat.Load(ReadAsset("config/islands.json"), MidYear()), "");
    return cat;
}

// A model through the engine's loader, with every node's path below the root ("" the root,
// "Model/Windmill/Blades").
struct LoadedModel {
    std::shared_ptr<const glint::ModelTemplate> tpl;
    // The reverse of paths, from a path to its index in nodes(). When two nodes share a path, the
    // first one keeps the entry.
    std::map<std::string, int> byPath;
    // Runs parallel to nodes(): paths[k] belongs to node k.
    std::vector<std::string> paths;

    // The children of a node, in file order.
    std::vector<int> Children(int parent) const {
        std::vector<int> out;
        // Nodes lie in one flat list and name their parent by index. The positions in the result
        // matter: marker numbers and build sequences count along them.
        for (size_t k = 0; k < tpl->nodes().size(); ++k)
            if (tpl->nodes()[k].parent == parent)
                out.push_back(static_cast<int>(k));
        return out;
    }
    const glint::ModelTemplate::Node& At(int k) const { return tpl->nodes()[k]; }
};

// On a parse error the failure is recorded and the model comes back with a null tpl and no paths.
// Callers must check tpl before using At or Children; ExpectControllerFits reads byPath alone and
// can take such a model.
LoadedModel LoadModel(int i) {
    const std::string file = fmt::format("Islands/island_{}.json", i);
    LoadedModel m;
    try {
        m.tpl = glint::ModelTemplate::Parse(ReadAsset(file), file);
    } catch (const glint::ModelError& e) {
        ADD_FAILURE() << e.what();
        return m;
    }
    const auto& nodes = m.tpl->nodes();
    for (size_t k = 0; k < nodes.size(); ++k) {
        const int parent = nodes[k].parent;
        // A parent must come before its children in nodes(), because its path is read from the
        // entries already pushed. Children of the root get no leading slash: root "", then
        // "Model", then "Model/Windmill", the form that curve paths use.
        std::string path = parent < 0 ? "" : (parent == 0 ? nodes[k].name : m.paths[parent] + "/" + nodes[k].name);
        // The map takes its copy first; the next line moves the string away.
        m.byPath.emplace(path, static_cast<int>(k));
        m.paths.push_back(std::move(path));
    }
    return m;
}

// Front faces are counter-clockwise as the engine shows them (its frame is left-handed): with
// the file's points a, b, c, the outward normal is -(b - a) x (c - a). A face wound against its
// normal is culled from the side it should show; the count of such faces is reported per mesh.
void ExpectFacesAgreeWithNormals(const JsonValue& node, const std::string& where) {
    // A node without a mesh is no failure: the check passes over it and still goes down to its
    // children.
    if (const JsonValue* mesh = Json::Find(node, "mesh")) {
        const JsonValue& pos = Json::Get(*mesh, "positions");
        const JsonValue& nrm = Json::Get(*mesh, "normals");
        const JsonValue& tris = Json::Get(*mesh, "triangles");
        // Positions and normals are flat arrays of three numbers per vertex, so vertex 2 is read
        // from elements 6, 7 and 8. The triangles array holds such vertex numbers, three to a
        // face.
        auto at = [](const JsonValue& arr, int64_t i) {
            return glint::Vector3(arr[3 * i].get<float>(), arr[3 * i + 1].get<float>(), arr[3 * i + 2].get<float>());
        };
        size_t against = 0;
        // Adding 2 to t, instead of taking 2 from the unsigned size, keeps an empty array from
        // wrapping round, and an incomplete triple at the end is not read.
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const int64_t i = tris[t].get<int64_t>(), j = tris[t + 1].get<int64_t>(), k = tris[t + 2].get<int64_t>();
            const glint::Vector3 a = at(pos, i), face = glm::cross(at(pos, j) - a, at(pos, k) - a);
            // Faces with almost no area are skipped, as their direction is only rounding noise.
            // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1): a normal of
            // (0,0,-1) gives -1 and agrees, while (0,0,1) gives 1 and is counted. The normal of
            // the face's first corner stands for the whole face.
            if (glm::length(face) > 1e-7f && glm::dot(face, at(nrm, i)) > 0)
                ++against;
        }
        EXPECT_EQ(against, 0u) << where << ": faces wound against their normals";
    }
    if (const JsonValue* kids = Json::Find(node, "children"))
        for (const JsonValue& k : *kids)
            ExpectFacesAgreeWithNormals(k, where + "/" + Json::GetString(k, "name"));
}

// Takes a copy because it sorts. With n = 3, {2, 0, 1} sorts to {0, 1, 2} and passes, while {0, 0,
// 2} fails, as a part would be built twice and another not at all.
bool IsPermutation(std::vector<int> v, size_t n) {
    if (v.size() != n)
        return false;
    std::sort(v.begin(), v.end());
    std::vector<int> want(n);
    std::iota(want.begin(), want.end(), 0);
    return v == want;
}

// Parses every layer of a controller; each curve's path must reach a node of the model.
size_t ExpectControllerFits(const std::string& rel, const LoadedModel& model) {
    const JsonValue doc = Json::Parse(ReadAsset(rel), rel);
    const JsonValue& layers = Json::Get(doc, "layers");
    for (size_t k = 0; k < layers.size(); ++k) {
        // FromJson takes text, so the layer is written back out of the parsed document. Each layer
        // is a complete clip of its own.
        const auto parsed = glint::AnimationClip::FromJson(Json::Write(layers[k]));
        EXPECT_TRUE(parsed.ok) << rel << " layer " << k << ": " << parsed.error;
        // Without this check a layer with no curves would pass, since the loop below would have
        // nothing to test.
        EXPECT_FALSE(parsed.clip.curves.empty()) << rel << " layer " << k;
        for (const auto& curve : parsed.clip.curves)
            EXPECT_TRUE(model.byPath.count(curve.path)) << rel << " layer " << k << ": " << curve.path;
    }
    // Callers compare this count with the entries of animateIdx, which say how many layers are on.
    return layers.size();
}

// The most layers that a step in the list turns on. The empty case is split off because
// max_element would then return the end iterator, which must not be dereferenced.
int MaxEntry(const std::vector<int>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

TEST(IslandAssetsTest, OurTwentyEntriesLoadAndMatchTheirModels) {
    const IslandCatalogue cat = LoadOurs();
    const auto& configs = cat.islandConfigs();
    // Fatal, because the loop indexes up to CONFIG_COUNT and a shorter list would be read past its
    // end.
    ASSERT_EQ(configs.size(), static_cast<size_t>(IslandCatalogue::CONFIG_COUNT));
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i) {
        SCOPED_TRACE(fmt::format("island {}", i));
        const IslandConfig& c = configs[i];
        const LoadedModel m = LoadModel(i);
        ASSERT_TRUE(m.tpl);
        EXPECT_EQ(m.At(0).name, fmt::format("Island{}", i));
        ASSERT_TRUE(m.byPath.count("Base"));
        // Must stop the test when it fails: the at("Model") below would otherwise throw.
        ASSERT_TRUE(m.byPath.count("Model"));
        const std::vector<int> parts = m.Children(m.byPath.at("Model"));
        ASSERT_TRUE(c.animateIdx.has_value());
        // One entry per build step, and each entry is a number of layers, not a layer's index.
        // Step 0 must hold 2: the idle layer and the first part's layer.
        const size_t n = c.animateIdx->size();
        EXPECT_EQ(parts.size(), n);
        for (size_t p = 0; p < parts.size(); ++p) {
            const std::string& part = m.paths[parts[p]];
            // Markers count from 1 while parts count from 0, so the first child of Model carries
            // startpoint-1 and endpoint-1.
            EXPECT_TRUE(m.byPath.count(fmt::format("{}/startpoint-{}", part, p + 1))) << part;
            EXPECT_TRUE(m.byPath.count(fmt::format("{}/endpoint-{}", part, p + 1))) << part;
        }

        // The model is read a second time as plain JSON because the winding check works on the
        // file's own mesh arrays, not on the parsed template.
        const JsonValue doc = Json::Parse(ReadAsset(fmt::format("Islands/island_{}.json", i)), "island model");
        ExpectFacesAgreeWithNormals(Json::Get(doc, "root"), fmt::format("Island{}", i));

        // Layer 0 is the idle and part i's layer follows it: a reopened island shows the
        // layers a just-built one had.
        for (size_t p = 0; p < n; ++p)
            EXPECT_EQ((*c.animateIdx)[p], static_cast<int>(p) + 2);
        EXPECT_FALSE(c.diamonds.empty());
        // These price lists are optional. An absent one is accepted, but one that is present must
        // hold prices.
        for (const auto* d : {&c.diamonds2, &c.diamonds3}) {
            if (*d) {
                EXPECT_FALSE((*d)->empty());
            }
        }
        // A sequence names parts by their position below Model, so it must hold each position
        // exactly once for the island to end up complete.
        for (const auto* seq : {&c.sequence, &c.sequence2, &c.sequence3}) {
            if (*seq) {
                EXPECT_TRUE(IsPermutation(**seq, n));
            }
        }
        EXPECT_EQ(c.translateName.value_or(""), fmt::format("island_name_{}", i));
        EXPECT_GE(c.bgIdx, 0);
        EXPECT_LT(c.bgIdx, BACKGROUND_COUNT);
        EXPECT_GE(c.reward, 2);
        EXPECT_LE(c.reward, 5);
        // The colour is optional, but when given it must be a pair, and both colours must be fully
        // opaque.
        if (c.bgColor) {
            EXPECT_EQ(c.bgColor->size(), 2u);
            for (const glint::Color& col : *c.bgColor)
                EXPECT_EQ(col.a, 1.f) << "a colour that does not parse";
        }
    }
    // The two islands that show one larger building, for the reflection.
    EXPECT_EQ(configs[2].animateIdx->size(), 1u);
    EXPECT_EQ(configs[11].animateIdx->size(), 1u);
}

TEST(IslandAssetsTest, FirstIslandsOfTheDefaultOrderAreCheap) {
    const IslandCatalogue cat = LoadOurs();
    // ReIdx turns a place in the order into a configuration index. Fixing places 0 and 1 to
    // configurations 8 and 4 first makes sure that the prices below are those of the intended
    // islands.
    ASSERT_EQ(cat.ReIdx(0), 8);
    ASSERT_EQ(cat.ReIdx(1), 4);
    // GetDiamonds takes the place in the order and then the step, so this is the price of the
    // first part of the second island.
    EXPECT_LE(cat.GetDiamonds(1, 0), 600);
    int first = 0;
    // Adds up the price of every part of the first island; the whole island must cost from 2000 to
    // 3000.
    for (int step = 0; step < cat.GetParts(0); ++step)
        first += cat.GetDiamonds(0, step);
    EXPECT_GE(first, 2000);
    EXPECT_LE(first, 3000);
}

TEST(IslandAssetsTest, EveryControllerParsesAndReachesItsModel) {
    const IslandCatalogue cat = LoadOurs();
    const auto& configs = cat.islandConfigs();
    ASSERT_EQ(configs.size(), static_cast<size_t>(IslandCatalogue::CONFIG_COUNT));
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i) {
        SCOPED_TRACE(fmt::format("island {}", i));
        const size_t layers = ExpectControllerFits(fmt::format("Islands/anim/island_{}.json", i), LoadModel(i));
        // A layer for the idle and one per part: the builder turns on layers up to the entry.
        EXPECT_EQ(layers, configs[i].animateIdx->size() + 1);
    }
    // The old controllers replace configuration 0's (every cohort) and 4's (cohorts 0-1, 2, 3),
    // and each must hold the layers its cohort's animateIdx turns on.
    const LoadedModel model0 = LoadModel(0), model4 = LoadModel(4);
    const IslandConfig &c0 = configs[0], &c4 = configs[4];
    // Fatal, as the optional lists are dereferenced below.
    ASSERT_TRUE(c0.animateIdx2 && c0.animateIdx3 && c4.animateIdx2 && c4.animateIdx3);
    // One file serves all three lists of configuration 0, so the highest entry of each list has to
    // equal its layer count.
    const size_t old0 = ExpectControllerFits("Islands/anim/old_0.json", model0);
    for (const auto* idx : {&*c0.animateIdx, &*c0.animateIdx2, &*c0.animateIdx3})
        EXPECT_EQ(static_cast<int>(old0), MaxEntry(*idx));
    // The file numbers do not follow the list numbers: old_1 goes with animateIdx2, old_2 with
    // animateIdx and old_3 with animateIdx3. Equality is wanted both ways: with fewer layers a
    // step would ask for one that is not there, with more some layer would never be turned on.
    EXPECT_EQ(static_cast<int>(ExpectControllerFits("Islands/anim/old_1.json", model4)), MaxEntry(*c4.animateIdx2));
    EXPECT_EQ(static_cast<int>(ExpectControllerFits("Islands/anim/old_2.json", model4)), MaxEntry(*c4.animateIdx));
    EXPECT_EQ(static_cast<int>(ExpectControllerFits("Islands/anim/old_3.json", model4)), MaxEntry(*c4.animateIdx3));
}

// The part names each layer of a controller moves ("Model/Hut/Smoke" moves "Hut").
std::vector<std::set<std::string>> PartsByLayer(const std::string& rel) {
    const JsonValue doc = Json::Parse(ReadAsset(rel), rel);
    std::vector<std::set<std::string>> out;
    for (const JsonValue& layer : Json::Get(doc, "layers")) {
        std::set<std::string> parts;
        for (const JsonValue& curve : Json::Get(layer, "curves")) {
            const std::string path = Json::GetString(curve, "path");
            // Curves outside Model are passed over. In "Model/Hut/Smoke" the next slash is at 9,
            // so 9 - 6 = 3 characters give "Hut". For "Model/Hut" no slash is found, the count
            // becomes huge and substr stops at the end of the string.
            if (path.rfind("Model/", 0) == 0)
                parts.insert(path.substr(6, path.find('/', 6) - 6));
        }
        // A layer that moves no part still adds its empty set, so that out[k] stays the set of
        // layer k.
        out.push_back(std::move(parts));
    }
    return out;
}

// For the default order and every install cohort: once step i is built, the layers that
// animateIdx turns on move exactly the parts built so far (in the build order the cohort uses),
// with each island's controller or the old one that replaces it.
TEST(IslandAssetsTest, LayersOnMoveExactlyTheBuiltParts) {
    // The value -1 stands for the default order: SetOldOrder is then not called and no old
    // controller is used.
    for (int cohort = -1; cohort <= 3; ++cohort) {
        // Loaded anew in each round, because SetOldOrder changes the catalogue and one cohort's
        // order must not reach the next.
        IslandCatalogue cat = LoadOurs();
        if (cohort >= 0)
            cat.SetOldOrder(cohort);
        for (int pos = 0; pos < cat.islandCount(); ++pos) {
            const int idx = cat.ReIdx(pos);
            SCOPED_TRACE(fmt::format("cohort {}, island {}", cohort, idx));
            std::string controller = fmt::format("Islands/anim/island_{}.json", idx);
            if (cohort >= 0 && idx == 0)
                controller = "Islands/anim/old_0.json";
            // Cohorts 0 and 1 share old_1; cohorts 2 and 3 use the file with their own number.
            if (cohort >= 0 && idx == 4)
                controller = fmt::format("Islands/anim/old_{}.json", cohort < 2 ? 1 : cohort);
            const auto layers = PartsByLayer(controller);
            const LoadedModel m = LoadModel(idx);
            ASSERT_TRUE(m.tpl);
            const std::vector<int> children = m.Children(m.byPath.at("Model"));
            const int parts = cat.GetParts(pos);
            // Fatal, because the steps below index the children and both lists must be of the same
            // length.
            ASSERT_EQ(static_cast<int>(children.size()), parts);
            // A null sequence means that parts are built in file order. With {2, 0, 1}, step 0
            // builds the third child of Model.
            const std::vector<int>* seq = cat.GetSequence(pos);
            const std::vector<int>& on = cat.GetAnimateIdx(pos);
            // Grows from step to step, while the moving set is collected afresh in each one.
            std::set<std::string> built;
            for (int step = 0; step < parts; ++step) {
                built.insert(m.At(children[seq ? (*seq)[step] : step]).name);
                std::set<std::string> moving;
                ASSERT_LE(on[step], static_cast<int>(layers.size()));
                // The entry is a count, so 2 turns on layers 0 and 1. The idle layer is therefore
                // on from the first step and may move only the part built first.
                for (int k = 0; k < on[step]; ++k)
                    moving.insert(layers[k].begin(), layers[k].end());
                // The sets must be equal: an unbuilt part that moves fails just as a built part
                // that stands still does.
                EXPECT_EQ(moving, built) << "after step " << step;
            }
        }
    }
}

struct IslandMotionTest : ::testing::Test {
    glint::Engine engine;
    // Clears away objects that a failed ASSERT leaves behind, since the test then returns before
    // its own DestroyImmediate.
    void TearDown() override { engine.DestroyAll(); }
};

// With every layer fully on, as on a finished island, each animated node really moves: the
// engine finds it below the island and the clip's keys change its value.
TEST_F(IslandMotionTest, EveryLayerMovesTheNodesItNames) {
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i) {
        SCOPED_TRACE(fmt::format("island {}", i));
        const LoadedModel m = LoadModel(i);
        ASSERT_TRUE(m.tpl);
        glint::GameObject* island = m.tpl->Instantiate(nullptr, nullptr);
        auto* anim = island->AddComponent<glint::Animation>();
        const JsonValue doc = Json::Parse(ReadAsset(fmt::format("Islands/anim/island_{}.json", i)), "controller");
        // One animated value and what it was before the animation ran. The target pointer is good
        // only until the island is destroyed at the end of the round.
        struct Watch {
            glint::GameObject* target;
            const glint::AnimatedProperty* property;
            float rest;
            std::string what;
        };
        std::vector<Watch> watches;
        const JsonValue& layers = Json::Get(doc, "layers");
        for (size_t k = 0; k < layers.size(); ++k) {
            auto parsed = glint::AnimationClip::FromJson(Json::Write(layers[k]));
            ASSERT_TRUE(parsed.ok) << parsed.error;
            for (const auto& curve : parsed.clip.curves) {
                glint::GameObject* target = island->Find(curve.path);
                const glint::AnimatedProperty* property = glint::FindAnimatedProperty(curve.property);
                ASSERT_NE(target, nullptr) << curve.path;
                ASSERT_NE(property, nullptr) << curve.property;
                // The resting value has to be read here, before Advance applies any clip.
                watches.push_back({target, property, property->get(*target), curve.path + " " + curve.property});
            }
            // Copied out first, because the clip is moved into the component on the next line and
            // SetLayerClip still needs its name.
            const std::string name = parsed.clip.name;
            anim->AddClip(std::move(parsed.clip));
            anim->SetLayerClip(static_cast<int>(k), name);
            anim->SetLayerWeight(static_cast<int>(k), 1);
        }
        // A single step of 0.3 s serves all layers, so a curve that is back at its resting value
        // at just that time would count as still.
        anim->Advance(0.3f);
        for (const Watch& w : watches)
            EXPECT_GT(std::abs(w.property->get(*w.target) - w.rest), 1e-3f) << w.what << " stays still";
        glint::GameObject::DestroyImmediate(island);
    }
}

TEST(IslandAssetsTest, EveryIslandTextIsInTheTable) {
    glint::Localization loc;
    // The row count tells a table that was not read from one that merely lacks some keys.
    const size_t rows = loc.LoadCsv("English", ReadAsset("config/Lang/en.csv"));
    ASSERT_GT(rows, 0u);
    std::vector<std::string> keys{"islands_16",     "islands_20",          "coming_soon",  "long_press_accelerate",
                                  "diamond_runout", "island_holiday_hint", "island_share", "island_gallery",
                                  "island_build"};
    const IslandCatalogue cat = LoadOurs();
    for (const IslandConfig& c : cat.islandConfigs())
        keys.push_back(c.translateName.value_or(""));
    for (const std::string& key : keys) {
        const auto text = loc.TryGet(key);
        EXPECT_TRUE(text && !text->empty()) << key;
    }
    // The hint is a format string; a text without the placeholder would have no place for its
    // value.
    EXPECT_NE(loc.Get("island_holiday_hint").find("{0}"), std::string::npos);
}

TEST(IslandAssetsTest, ImagesDecodeAtTheirSizes) {
    struct Case {
        std::string file;
        int width, height;
        bool transparentCorner;
    };
    std::vector<Case> cases;
    // The backgrounds go through the same PNG decoder as the other images, whatever their file
    // ending.
    for (int k = 0; k < BACKGROUND_COUNT; ++k)
        cases.push_back({fmt::format("Islands/bg/bg_{}.bytes", k), 894, 1024, false});
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i)
        cases.push_back({fmt::format("Islands/thumb/island_{}.png", i), 256, 256, true});
    for (int k = 0; k < 4; ++k)
        cases.push_back({fmt::format("Islands/gem_{}.png", k), 64, 64, true});
    cases.push_back({"Islands/shadow.png", 256, 128, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = glint::ReadBinaryFile(AssetPath(c.file));
        ASSERT_TRUE(bytes.has_value());
        glint::PngImage img;
        std::string err;
        // Asking for RGBA32 gives four bytes per pixel, on which the alpha offsets below depend.
        ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, &err, glint::TextureFormat::RGBA32))
            << err;
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        const uint8_t cornerAlpha = img.pixels[3];
        // Row times width plus column gives the pixel, times 4 its first byte, plus 3 its alpha.
        // For the 256 by 128 shadow that is (64 * 256 + 128) * 4 + 3 = 66051. The decoded size is
        // used, so an image of the wrong size is still read within its bounds.
        const uint8_t middleAlpha =
            img.pixels[(static_cast<size_t>(img.height / 2) * img.width + img.width / 2) * 4 + 3];
        // Cut-out images must be fully clear in the first pixel, and backgrounds fully opaque
        // there.
        EXPECT_EQ(cornerAlpha, c.transparentCorner ? 0 : 255);
        EXPECT_GT(middleAlpha, 0) << "nothing drawn in the middle";
    }
}

}  // namespace glintwork::testing
