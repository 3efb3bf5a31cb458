/*
 * Walks the engine's root objects depth-first into ordered JSON, then turns the finished document
 * into indented text for the disk. The tree is built in memory before the write begins, so the
 * file gets one whole picture of the scene or the caller gets an error.
 */
#include "engine/ui/TreeDump.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace glint {

namespace {

nlohmann::ordered_json DumpObject(const GameObject& g) {
    nlohmann::ordered_json o;
    o["name"] = g.name();
    o["active"] = g.activeSelf();
    o["activeInHierarchy"] = g.activeInHierarchy();
    if (const Text* t = g.GetComponent<Text>())
        o["text"] = t->text();
    // A named material says which look a picture shows (grey, or its saved progress).
    if (const Graphic* gr = g.GetComponent<Graphic>(); gr && gr->material && !gr->material->name.empty())
        o["material"] = gr->material->name;
    auto children = nlohmann::ordered_json::array();
    // Inactive children stay in the dump, told apart by the two flags; a destroyed child is
    // dropped with its whole subtree.
    for (const auto& c : g.children())
        if (c && !c->destroyed())
            children.push_back(DumpObject(*c));
    // A leaf has no "children" key, so a reader must take a missing key as an empty list.
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}

}  // namespace

nlohmann::ordered_json DumpObjectTree(const Engine& engine) {
    auto objects = nlohmann::ordered_json::array();
    for (const auto& r : engine.roots())
        if (r && !r->destroyed())
            objects.push_back(DumpObject(*r));
    nlohmann::ordered_json out;
    out["objects"] = std::move(objects);
    return out;
}

bool WriteObjectTree(const Engine& engine, const std::string& path, std::string* error) {
    // Invalid UTF-8 in a label must not abort the dump.
    std::string text = DumpObjectTree(engine).dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (WriteFileAtomic(path, text + "\n"))
        return true;
    if (error)
        *error = "cannot write " + path;
    return false;
}

}  // namespace glint
