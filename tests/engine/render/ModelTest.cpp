/*
 * Checks how JSON text becomes a ModelTemplate and how the template becomes live GameObjects.
 * Parse turns the text into nodes and meshes and creates no objects; Instantiate then builds the
 * tree under a given parent, or as a root when the parent is null, using the shader passed in. The
 * string helpers build inputs of an exact size, so each limit is tested from both sides: at the
 * maximum in one test and one past it among the malformed cases. The fixture holds an Engine for
 * each test and empties it afterwards.
 */
#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

using namespace glint;

namespace {

// Seven nodes and two meshes of 3 and 4 vertices, so the node count and the vertex count both come
// to 7. Base has no colours, which covers the optional member. Hut alone is rotated and scaled,
// and its children sit at different offsets so that each part of its transform shows in a world
// position.
const char* ISLAND = R"({"model":1,"root":{"name":"Island3","children":[
  {"name":"Base","mesh":{"positions":[0,0,0, 0,1,0, 1,0,0],"normals":[0,0,-1, 0,0,-1, 0,0,-1],"triangles":[0,1,2]}},
  {"name":"Model","position":[0,0.5,0],"children":[
    {"name":"Hut","position":[1,0,0],"rotation":[0,90,0],"scale":[2,2,2],
     "mesh":{"positions":[0,0,0, 0,1,0, 1,1,0, 1,0,0],"normals":[0,0,-1, 0,0,-1, 0,0,-1, 0,0,-1],
             "colors":[1,0,0,1, 0,1,0,1, 0,0,1,0.5, 1,1,1,1],"triangles":[0,1,2, 0,2,3]},
     "children":[{"name":"startpoint-1"},{"name":"endpoint-1","position":[0,1,0]},{"name":"Door","position":[0,0,1]}]}]}]}})";

struct ModelFixture : ::testing::Test {
    Engine engine;
    // Runs before the engine member is destroyed, so DestroyAll still has a live engine to work
    // on.
    void TearDown() override { engine.DestroyAll(); }
};

// A root "Island" holding a mesh node whose mesh members are given.
std::string WithMesh(const std::string& mesh) {
    // The mesh text goes in as it is, so a malformed mesh reaches Parse unchanged. The tail closes
    // Hut, the children array, the root and the document, in that order.
    return R"({"model":1,"root":{"name":"Island","children":[{"name":"Hut","mesh":)" + mesh + "}]}}";
}

// Joins copies with commas between them and none after the last, since JSON allows no trailing
// comma: three copies of 0 give 0,0,0. The text can be any JSON value; Wide passes whole node
// objects.
std::string Numbers(size_t count, const char* each) {
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += (i ? "," : "") + std::string(each);
    return s;
}

// A mesh of n vertices, all at the origin, with one triangle.
std::string MeshOf(size_t n) {
    // Doubled braces are literal braces to fmt; the single pairs are filled in. With n = 2,
    // positions and normals get six zeros each. n must be at least 1, or index 0 would be out of
    // range.
    return fmt::format(R"({{"positions":[{}],"normals":[{}],"triangles":[0,0,0]}})", Numbers(3 * n, "0"),
                       Numbers(3 * n, "0"));
}

// A chain of nodes depth deep.
std::string Chain(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name":"n","children":[)";
    // The loop opens a children array in every node, the deepest included, so the last one is cut
    // off again. For depth 2 the inner node keeps only its name, one brace closes it and one "]}"
    // closes the outer node. depth must be at least 1: with 0 there is nothing to cut and the
    // unsigned subtraction wraps.
    s.resize(s.size() - std::string(R"(,"children":[)").size());
    s += "}";
    for (int i = 1; i < depth; ++i)
        s += "]}";
    return R"({"model":1,"root":)" + s + "}";
}

// A root with n children (n + 1 nodes).
std::string Wide(size_t n) {
    // The root counts as a node too, so n = MAX_NODES - 1 lands exactly on the limit and n =
    // MAX_NODES is one over.
    return R"({"model":1,"root":{"name":"r","children":[)" + Numbers(n, R"({"name":"c"})") + "]}}";
}

}  // namespace

TEST_F(ModelFixture, ParsesNamesHierarchyTransformsAndMeshes) {
    auto tpl = ModelTemplate::Parse(ISLAND, "island_3.json");
    EXPECT_EQ(tpl->NodeCount(), 7u);
    EXPECT_EQ(tpl->VertexCount(), 7u);

    GameObject* holder = GameObject::Create("Holder");
    holder->transform().localPosition = {10, 0, 0};
    auto shader = Shader::FromSource("model_test", "", "");
    GameObject* root = tpl->Instantiate(holder, shader);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), holder);
    EXPECT_EQ(root->name(), "Island3");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->GetChild(0)->name(), "Base");
    EXPECT_EQ(root->GetChild(1)->name(), "Model");
    GameObject* hut = root->Find("Model/Hut");
    ASSERT_NE(hut, nullptr);
    ASSERT_EQ(hut->childCount(), 3);
    EXPECT_EQ(hut->GetChild(0)->name(), "startpoint-1");

    // World points through position, rotation (90 degrees about y turns +z into +x) and scale.
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
    // The origin of Hut is holder (10, 0, 0) + Model (0, 0.5, 0) + Hut (1, 0, 0) = (11, 0.5, 0).
    // Scale applies before rotation: Door's (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and
    // ends at x = 13.
    EXPECT_PRED2(near, root->Find("Model/Hut/startpoint-1")->transform().position(), Vector3(11, 0.5f, 0));
    EXPECT_PRED2(near, root->Find("Model/Hut/endpoint-1")->transform().position(), Vector3(11, 2.5f, 0));
    EXPECT_PRED2(near, root->Find("Model/Hut/Door")->transform().position(), Vector3(13, 0.5f, 0));

    // Mesh nodes only have a filter and a renderer.
    EXPECT_EQ(root->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(root->Find("Model")->GetComponent<MeshRenderer>(), nullptr);
    auto* base = root->Find("Base")->GetComponent<MeshFilter>();
    auto* hutMesh = hut->GetComponent<MeshFilter>();
    ASSERT_TRUE(base && hutMesh);
    EXPECT_EQ(base->sharedMesh->vertexCount(), 3);
    EXPECT_TRUE(base->sharedMesh->colors32().empty());  // white when drawn
    ASSERT_EQ(hutMesh->sharedMesh->vertexCount(), 4);
    EXPECT_EQ(hutMesh->sharedMesh->vertices()[2], Vector3(1, 1, 0));
    EXPECT_EQ(hutMesh->sharedMesh->normals()[3], Vector3(0, 0, -1));
    EXPECT_EQ(hutMesh->sharedMesh->colors32()[0], Color32(255, 0, 0, 255));
    // Colours are rounded, not cut off: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(hutMesh->sharedMesh->colors32()[2], Color32(0, 0, 255, 128));
    // Counter-clockwise in the file, clockwise (the engine's front) in the mesh.
    EXPECT_EQ(hutMesh->sharedMesh->GetTriangles(0), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
}

TEST_F(ModelFixture, InstancesShareMeshesButOwnMaterials) {
    auto tpl = ModelTemplate::Parse(ISLAND);
    auto shader = Shader::FromSource("model_test", "", "");
    GameObject* a = tpl->Instantiate(nullptr, shader);
    GameObject* b = tpl->Instantiate(nullptr, shader);
    EXPECT_EQ(a->parent(), nullptr);
    auto* hutA = a->Find("Model/Hut")->GetComponent<MeshRenderer>();
    auto* hutB = b->Find("Model/Hut")->GetComponent<MeshRenderer>();
    auto* baseA = a->Find("Base")->GetComponent<MeshRenderer>();
    // Compares the pointers, so equal copies of the mesh would not pass.
    EXPECT_EQ(a->Find("Model/Hut")->GetComponent<MeshFilter>()->sharedMesh,
              b->Find("Model/Hut")->GetComponent<MeshFilter>()->sharedMesh);
    ASSERT_TRUE(hutA->sharedMaterial() && hutB->sharedMaterial() && baseA->sharedMaterial());
    EXPECT_EQ(hutA->sharedMaterial()->shader(), shader);
    // The property is set on one renderer's material and must not appear on the same node of the
    // other instance, nor on another node of the same instance. Each renderer therefore needs a
    // material of its own.
    hutA->sharedMaterial()->SetFloat("_percent", 0.25f);
    EXPECT_FALSE(hutB->sharedMaterial()->HasProperty("_percent"));
    EXPECT_FALSE(baseA->sharedMaterial()->HasProperty("_percent"));
}

TEST_F(ModelFixture, LimitsAreInclusive) {
    EXPECT_EQ(ModelTemplate::Parse(WithMesh(MeshOf(ModelTemplate::MAX_VERTICES_PER_MESH)))->VertexCount(),
              ModelTemplate::MAX_VERTICES_PER_MESH);
    EXPECT_EQ(ModelTemplate::Parse(Wide(ModelTemplate::MAX_NODES - 1))->NodeCount(), ModelTemplate::MAX_NODES);
    // The root is at depth 1, so a chain of MAX_DEPTH nodes is still allowed.
    EXPECT_EQ(ModelTemplate::Parse(Chain(ModelTemplate::MAX_DEPTH))->NodeCount(), size_t(ModelTemplate::MAX_DEPTH));
    // Null members are absent ones.
    auto tpl = ModelTemplate::Parse(
        R"({"model":1,"root":{"name":"r","position":null,"mesh":null,"children":null,"extra":{"x":1}}})");
    // The unknown "extra" member is ignored and adds no node.
    EXPECT_EQ(tpl->NodeCount(), 1u);
    EXPECT_EQ(tpl->nodes()[0].scale, Vector3(1));
}

TEST_F(ModelFixture, MalformedInputIsAModelErrorAndBuildsNothing) {
    struct Case {
        std::string json;
        std::string message;  // part of the error
    };
    // Builds a mesh from the inside of each array, so a case can break one array and keep the
    // others valid. extra follows the last array directly and must bring its own leading comma.
    auto mesh = [](const char* positions, const char* normals, const char* triangles, const char* extra = "") {
        return WithMesh(fmt::format(R"({{"positions":[{}],"normals":[{}],"triangles":[{}]{}}})", positions, normals,
                                    triangles, extra));
    };
    const char* p3 = "0,0,0, 0,1,0, 1,0,0";
    const char* n3 = "0,0,-1, 0,0,-1, 0,0,-1";
    const Case cases[] = {
        {R"({"model":1,"root":)", "f.json"},  // bad JSON, named by the file
        {"[1,2]", "not a JSON object"},
        {R"({"root":{"name":"r"}})", "\"model\" is not 1"},
        {R"({"model":2,"root":{"name":"r"}})", "\"model\" is not 1"},
        {R"({"model":"1","root":{"name":"r"}})", "\"model\" is not 1"},
        {R"({"model":1})", "no \"root\""},
        {R"({"model":1,"root":3})", "not an object"},
        {R"({"model":1,"root":{"children":[]}})", "no \"name\""},
        {R"({"model":1,"root":{"name":7}})", "no \"name\""},
        {R"({"model":1,"root":{"name":"r","children":[{"name":"a","children":[{}]}]}})", "r/a: a node has no"},
        {R"({"model":1,"root":{"name":"r","children":{"name":"a"}}})", "\"children\" is not an array"},
        {R"({"model":1,"root":{"name":"r","children":[5]}})", "a node is not an object"},
        {R"({"model":1,"root":{"name":"r","position":[1,2]}})", "\"position\" is not an array of 3"},
        {R"({"model":1,"root":{"name":"r","rotation":[0,"90",0]}})", "rotation[1] is not a number"},
        {R"({"model":1,"root":{"name":"r","scale":[1,1e300,1]}})", "scale[1] is out of range"},
        {R"({"model":1,"root":{"name":"r","scale":1}})", "\"scale\" is not an array"},
        {WithMesh("[]"), "Island/Hut: \"mesh\" is not an object"},
        {WithMesh(R"({"normals":[],"triangles":[]})"), "no \"positions\""},
        {WithMesh(R"({"positions":[0,0,0],"triangles":[0,0,0]})"), "no \"normals\""},
        {WithMesh(R"({"positions":[0,0,0],"normals":[0,0,1]})"), "no \"triangles\""},
        {WithMesh(R"({"positions":"0,0,0","normals":[0,0,1],"triangles":[0,0,0]})"), "\"positions\" is not an array"},
        {mesh("0,0,0, 0,1", n3, "0,1,2"), "not 3 per vertex"},
        {mesh("", "", "0,0,0"), "no vertices"},
        {mesh(p3, "0,0,1", "0,1,2"), "3 normal numbers for 3 vertices"},
        {mesh(p3, n3, "0,1,2", R"(,"colors":[1,1,1,1])"), "4 colour numbers for 3 vertices"},
        {mesh(p3, n3, "0,1,2", R"(,"colors":[1,1,1,1, 1,1.5,1,1, 1,1,1,1])"), "colors[5] = 1.5 is outside 0..1"},
        {mesh(p3, n3, "0,1,2", R"(,"colors":[1,1,1,1, 1,1,1,1, 1,1,1,-0.1])"), "colors[11]"},
        {mesh(p3, n3, "0,1,2", R"(,"colors":{})"), "\"colors\" is not an array"},
        {mesh(p3, "0,0,x", "0,1,2"), "f.json"},  // not JSON at all
        {mesh(p3, "0,0,1, 0,0,1, 0,0,true", "0,1,2"), "normals[8] is not a number"},
        {mesh("0,0,0, 0,1,0, 1,0,\"0\"", n3, "0,1,2"), "positions[8] is not a number"},
        {mesh(p3, n3, "0,1"), "not 3 per triangle"},
        {mesh(p3, n3, ""), "no triangles"},
        {mesh(p3, n3, "0,1,3"), "triangles[2] = 3 is out of range (3 vertices)"},
        {mesh(p3, n3, "0,-1,2"), "triangles[1] = -1 is out of range"},
        {mesh(p3, n3, "0,1.0,2"), "triangles[1] is not a whole number"},
        {mesh(p3, n3, "0,1,99999999999999999999"), "f.json"},  // beyond 64 bits
        {WithMesh(MeshOf(ModelTemplate::MAX_VERTICES_PER_MESH + 1)), "65537 vertices, more than 65536"},
        {Wide(ModelTemplate::MAX_NODES), "more than 20000 nodes"},
        {Chain(ModelTemplate::MAX_DEPTH + 1), "deeper than 64"},
    };
    for (const Case& c : cases) {
        // Shortened because the cases beyond the limits run to many thousands of characters.
        SCOPED_TRACE(c.json.substr(0, 160));
        try {
            ModelTemplate::Parse(c.json, "f.json");
            // Reached only when Parse accepts the text. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "parsed";
        } catch (const ModelError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The file name must be in every message, whether the JSON itself or the model in it
            // is at fault.
            EXPECT_NE(std::string(e.what()).find("f.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(engine.roots().empty());
}
