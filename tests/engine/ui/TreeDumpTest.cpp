/*
 * Builds small object trees, dumps them to JSON and checks the result, once in memory through
 * DumpObjectTree and once through a file written by WriteObjectTree. The nesting of the JSON
 * follows the parent and child links that the tests make.
 */
#include "UiTestUtil.h"
#include "engine/core/FileUtil.h"
#include "engine/ui/Text.h"
#include "engine/ui/TreeDump.h"

#include <unistd.h>
#include <filesystem>

using namespace glint;
using namespace glint::test;

namespace {

class TreeDumpTest : public UiFixture {};

TEST_F(TreeDumpTest, ListsEveryObjectWithItsFlagsAndLabelsInChildOrder) {
    GameObject* page = CreateUIObject("Page", canvasObject);
    CreateUIObject("Title", page)->AddComponent<Text>()->SetText("Hello \xE2\x80\xA6");
    GameObject* hidden = CreateUIObject("Hidden", page);
    CreateUIObject("Inner", hidden);
    hidden->SetActive(false);
    GameObject* gone = CreateUIObject("Gone", page);
    // Destroyed at once, so the dump has to find two children under Page and not three.
    GameObject::DestroyImmediate(gone);

    auto tree = DumpObjectTree(engine);
    ASSERT_EQ(tree["objects"].size(), 1u);
    const auto& canvasNode = tree["objects"][0];
    EXPECT_EQ(canvasNode["name"], "Canvas");
    const auto& pageNode = canvasNode["children"][0];
    // This must end the test on failure: operator[] on a const json array does not check its
    // index, and children[1] is read below.
    ASSERT_EQ(pageNode["children"].size(), 2u);
    const auto& title = pageNode["children"][0];
    EXPECT_EQ(title["text"], "Hello \xE2\x80\xA6");
    EXPECT_EQ(title["activeInHierarchy"], true);
    const auto& hiddenNode = pageNode["children"][1];
    EXPECT_EQ(hiddenNode["name"], "Hidden");
    EXPECT_EQ(hiddenNode["active"], false);
    EXPECT_FALSE(hiddenNode.contains("text"));
    // Shown under an inactive parent: on, but not on screen.
    EXPECT_EQ(hiddenNode["children"][0]["active"], true);
    EXPECT_EQ(hiddenNode["children"][0]["activeInHierarchy"], false);
}

TEST_F(TreeDumpTest, WritesReadableJsonAndReportsAnUnwritablePath) {
    // By default nlohmann::json throws when it dumps a string that is not valid UTF-8, so the
    // writer has to cope with the lone 0xFF byte. Parsing the file again shows that the output is
    // still JSON.
    CreateUIObject("Label", canvasObject)->AddComponent<Text>()->SetText(std::string("bad \xFF byte"));
    auto dir = std::filesystem::temp_directory_path() / ("glint-tree-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "tree.json").string();
    ASSERT_TRUE(WriteObjectTree(engine, path));
    auto text = ReadTextFile(path);
    ASSERT_TRUE(text);
    auto back = nlohmann::json::parse(*text);
    EXPECT_EQ(back["objects"][0]["children"][0]["name"], "Label");

    std::string error;
    // The folders in between do not exist; the writer has to return false and name the path in its
    // message.
    EXPECT_FALSE(WriteObjectTree(engine, (dir / "no" / "such" / "tree.json").string(), &error));
    EXPECT_NE(error.find("tree.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
