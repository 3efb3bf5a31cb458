/*
 * Shows placed diamonds as scene objects, one per cell, and folds them into large merged meshes
 * once enough have gathered. An object's name carries its palette index, wrong flag and cell, so
 * removal and merging read the board back from the names in the container. Cells run opposite to
 * picture pixels on both axes, hence the many w - 1 - x conversions. Merging goes from
 * CheckCombine through CombineDoneMeshes to Merge, which also marks the cells in a texture for the
 * far quad. Merged meshes and far quad apply the same size test each late frame, so one look
 * replaces the other as the camera zooms. PreparePicture has to choose the template mesh before
 * anything is shown or merged.
 */
#include "modes/diamond/DiamondObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondNeighbours.h"
#include "modes/diamond/IDiamondBoard.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Color;
using glint::Color32;
using glint::GameObject;
using glint::Matrix4x4;
using glint::Rect;
using glint::Transform;
using glint::Vector2Int;
using glint::Vector3;

namespace {

// Compares squared distance, so colours match within about 0.00001. One 8-bit step is about 0.004,
// so two colours that differ by a single step in one channel stay distinct.
bool Near(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Puts red in the lowest byte and alpha in the highest. Alpha is part of the key, so the wrong and
// the normal look of one colour get separate entries in colouredMeshes.
uint32_t Pack(Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// Takes red, green and blue from c and alpha from the caller, whatever alpha c had. Callers here
// pass 0 or 255 as a flag for the shader.
Color32 Opaque(Color c, uint8_t alpha) {
    Color32 k = Color32::From(c);
    k.a = alpha;
    return k;
}

// Screen pixels across one cell of the board under t (whose local space is the board's).
float CellPixels(const Transform& t, float cellSize) {
    glint::Camera* cam = glint::Camera::main();
    // Without a main camera a cell counts as huge, so SeenFromAfar is false and the full meshes
    // stay visible.
    if (!cam)
        return 1e9f;
    Vector3 a = cam->WorldToScreenPoint(t.TransformPoint(Vector3(0.f)));
    Vector3 b = cam->WorldToScreenPoint(t.TransformPoint(Vector3(cellSize, 0.f, 0.f)));
    Vector3 c = cam->WorldToScreenPoint(t.TransformPoint(Vector3(0.f, 0.f, cellSize)));
    // The longer of the two projected cell edges decides. On a tilted board one edge is
    // foreshortened, and taking the shorter one would switch to the far look while the cells still
    // appear large.
    return std::max(glm::length(glm::vec2(b - a)), glm::length(glm::vec2(c - a)));
}

// A threshold of 0 turns the far look off before the camera is asked. With the default of 12,
// cells 11 pixels wide count as far and cells 12 pixels wide do not.
bool SeenFromAfar(const Transform& t, float cellSize) {
    return DiamondObject::farCellPixels > 0 && CellPixels(t, cellSize) < DiamondObject::farCellPixels;
}

// A merged mesh hides while its cells are small on screen; the far quad draws them then.
class MergedGemLod : public glint::Component {
public:
    // Must equal the cellSize of the far quad, since both components run the same test separately.
    // Different values would leave a zoom range where both looks or neither are drawn.
    float cellSize = 1.f;  // board-local width of a cell
    void OnLateFrame() override {
        if (auto* r = GetComponent<glint::MeshRenderer>())
            r->SetEnabled(!SeenFromAfar(transform(), cellSize));
    }
};

// The far look of the merged diamonds: one quad over the board whose shader draws a small cut
// for every cell of its colour texture with alpha 255. Lives under the first merged mesh, so it
// goes with the merged meshes when their container is emptied.
class FarGems : public glint::Component {
public:
    std::shared_ptr<glint::Texture2D> colours;
    float cellSize = 1.f;
    // Set when the CPU pixels are newer than the uploaded texture.
    bool dirty = false;

    void Mark(int px, int py, Color32 c) {
        // Colours arrive from Merge with alpha 0, the value the diamond meshes use. Here alpha 255
        // is what makes the cell visible, so it is overwritten.
        c.a = 255;
        colours->SetPixel32(px, py, c);
        dirty = true;
    }
    void OnLateFrame() override {
        auto* r = GetComponent<glint::MeshRenderer>();
        if (!r)
            return;
        const bool far = SeenFromAfar(transform(), cellSize);
        // The upload waits until the quad is about to be seen. A merge of thousands of cells then
        // costs one upload, and none while the camera stays close.
        if (far && dirty) {
            colours->Apply(false);
            dirty = false;
        }
        r->SetEnabled(far);
    }

    static FarGems* Create(GameObject* host, int w, int h, std::shared_ptr<glint::Material> material) {
        GameObject* go = GameObject::Create("FarDiamonds", host);
        // Just above the board mesh (0.012), under the diamonds' facets.
        go->transform().localPosition = Vector3(0.f, 0.02f, 0.f);
        auto* far = go->AddComponent<FarGems>();
        // The board is 10 units wide in its own space whatever its cell count, so 50 columns give
        // cells of 0.2.
        far->cellSize = 10.f / static_cast<float>(w);
        far->colours = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        // One texel stands for one cell. Blending between texels would mix neighbouring colours
        // and give alpha values between filled and empty.
        far->colours->SetFilterMode(glint::FilterMode::Point);
        far->colours->SetWrapMode(glint::TextureWrapMode::Clamp);
        far->colours->Fill({0, 0, 0, 0});
        // The board's rectangle, pixel (0, 0) towards +x +z.
        const float hx = 5.f, hz = 5.f * static_cast<float>(h) / static_cast<float>(w);
        auto quad = std::make_shared<glint::Mesh>();
        quad->name = "far diamonds";
        // The corners run from +x +z round to +x -z and the UVs follow them, so texel (0, 0) lies
        // at the highest cell x and y. That is the same mirroring as w - 1 - x and h - 1 - y
        // elsewhere. A board of 50 by 100 cells gives hx = 5 and hz = 10.
        quad->SetVertices({{hx, 0, hz}, {-hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, -hz}});
        quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        quad->SetTriangles({0, 2, 1, 0, 3, 2});
        quad->RecalculateNormals();
        go->AddComponent<glint::MeshFilter>()->sharedMesh = quad;
        auto* r = go->AddComponent<glint::MeshRenderer>();
        // The material is copied because the colour texture belongs to this board. Setting it on
        // the template's material would change every other user of that material.
        auto own = std::make_shared<glint::Material>(*material);
        own->SetTexture("ColorTex", far->colours);
        r->SetSharedMaterial(own);
        // Hidden until the first OnLateFrame has compared the cell size, by which time the marks
        // can be uploaded too.
        r->SetEnabled(false);
        return far;
    }
};

}  // namespace

DiamondObject::DiamondObject(IDiamondGame* game_, IDiamondBoard* diamondBoard_,
                             std::shared_ptr<glint::MaterialPropertyBlock> mpb_,
                             std::array<DiamondTemplate, 2> diamondTemplates_, SparkTemplate sparkTemplate_,
                             Transform* penTransform)
    : DiamondLayerCore(game_, diamondBoard_, std::move(diamondTemplates_), std::move(sparkTemplate_), penTransform),
      mpb(std::move(mpb_)) {}

DiamondObject::~DiamondObject() = default;

void DiamondObject::PreparePicture() {
    // Template 1 serves low-end devices and memory pressure, template 0 all others. The choice is
    // kept in chosen_, so mesh and material come from the same template until the next picture.
    chosen_ = isLowEndDevice || DiamondNeighbours::IsLowMemory() ? 1 : 0;
    diaMesh_ = diamondTemplates[static_cast<size_t>(chosen_)].mesh;
    // The cached meshes are coloured copies of the earlier template mesh and would be handed out
    // again if they stayed.
    colouredMeshes.clear();
    combineMeshPerCount_ = CombineMeshPerCount(diaMesh_ ? diaMesh_->vertexCount() : 0);
    glint::Log::InfoF("combineMeshPerCount: {}", combineMeshPerCount_);
}

void DiamondObject::DisposeLayer() {
    colouredMeshes.clear();
}

// Builds the object of one diamond and returns its position in the container's space. That
// position, together with the name set here, is what CombineDoneMeshes later uses to bake the
// diamond into a merged mesh.
Vector3 DiamondObject::ShowDiamond(const Placement& p) {
    const int w = boardSize_.x;
    Transform* board = game->BoardTransform();
    Transform* container = game->Container();
    const Vector3 local = CellCentre(p.x, p.y);
    GameObject* go = GameObject::Create(DiamondName::Make(PaletteIndex(p.colour), p.isWrong, p.x, p.y),
                                        container ? container->gameObject() : nullptr);
    const float s = DiamondScales::Diamond(w);
    if (board) {
        go->transform().SetPosition(board->TransformPoint(local));
        Vector3 e = board->eulerAngles();
        go->transform().SetRotation(glint::QuaternionFromEuler({-e.x, 180.f - e.y, -e.z}));
    } else {
        go->transform().localPosition = local;
        go->transform().localRotation = glint::QuaternionFromEuler({0, 180, 0});
    }
    go->transform().localScale = Vector3(s);
    const auto& tmpl = diamondTemplates[static_cast<size_t>(chosen_)];
    // Vertex alpha is 255 for a wrong diamond on a fill-anywhere board and 0 for every other,
    // which keeps the two apart in the shared mesh cache.
    go->AddComponent<glint::MeshFilter>()->sharedMesh =
        ColouredMesh(Opaque(p.colour, p.isWrong && canFillAnywhere ? 255 : 0));
    auto* renderer = go->AddComponent<glint::MeshRenderer>();
    renderer->SetSharedMaterial(tmpl.material);
    GpuInstance(renderer);

    // Diamonds shown before initialisation ends appear at full size at once. Later ones start at a
    // tenth of it and grow with a slight overshoot.
    if (inited_) {
        go->transform().localScale = Vector3(s * 0.1f);
        if (glint::Engine::Current())
            glint::Tweens::Scale(&go->transform(), s, GROW_SECONDS)->SetEase(glint::Ease::OutBack).SetTarget(go);
    }
    // Under the diamond, so it goes with it.
    if (p.sparkle)
        CreateSparkle(go, 5.f / s, false)->transform().localPosition = Vector3(0, 0.07f, 0);
    return go->transform().localPosition;
}

// Returns the first palette entry that matches, or -1 for a colour outside the palette. The -1
// goes into the diamond's name and tells UnPlant and CombineDoneMeshes to read the colour from the
// mesh instead.
int DiamondObject::PaletteIndex(const Color& c) const {
    const auto& palette = game->AllColorsImmutable();
    for (size_t i = 0; i < palette.size(); ++i)
        if (Near(palette[i], c))
            return static_cast<int>(i);
    return -1;
}

// Copies the template mesh the first time a colour is asked for and paints all its vertices; later
// diamonds of that colour share the copy. Changing a returned mesh would therefore recolour all of
// them. Without a template mesh the result is null.
std::shared_ptr<glint::Mesh> DiamondObject::ColouredMesh(Color32 colour) {
    auto& m = colouredMeshes[Pack(colour)];
    if (!m && diaMesh_) {
        m = std::make_shared<glint::Mesh>(*diaMesh_);
        m->SetColors32(std::vector<Color32>(static_cast<size_t>(m->vertexCount()), colour));
    }
    return m;
}

void DiamondObject::GpuInstance(glint::MeshRenderer* renderer) const {
    if (renderer && mpb)
        renderer->SetPropertyBlock(*mpb);
}

// Finds the diamond by the cell in its name, removes it, clears the board pixel and reports the
// new count. The cell is freed in hitSet first, even if no object turns up. Merged diamonds have
// no object of their own, which is why fill-anywhere merging is limited to areas that can no
// longer change.
void DiamondObject::UnPlant(int x, int y) {
    const int w = boardSize_.x, h = boardSize_.y;
    hitSet.erase(HitKey(x, y));
    Transform* container = game->Container();
    if (!container || w <= 0)
        return;
    GameObject* found = nullptr;
    std::optional<DiamondName> name;
    for (const auto& child : container->gameObject()->children()) {
        // A destroyed object can still be listed among the children. Without this test a diamond
        // removed just before, in the same cell, could be found again and counted twice.
        if (child->destroyPending() || child->destroyed())
            continue;
        name = DiamondName::Parse(child->name());
        if (name && name->dx == x && name->dy == y) {
            found = child.get();
            break;
        }
    }
    if (!found)
        return;
    // The palette colour of the name, else the diamond's own (a colour outside the palette).
    Color colour = Color::Clear();
    const auto& palette = game->AllColorsImmutable();
    if (name->palette >= 0 && name->palette < static_cast<int>(palette.size()))
        colour = palette[static_cast<size_t>(name->palette)];
    else if (auto* f = found->GetComponent<glint::MeshFilter>();
             f && f->sharedMesh && !f->sharedMesh->colors32().empty())
        colour = f->sharedMesh->colors32()[0].ToColor();
    // The colour has been read by now, since the fallback above needs the object's mesh.
    GameObject::Destroy(found);
    // From cell to picture pixel: on a board 50 wide, cell x 0 is pixel 49. Cells outside the
    // board leave the pixels alone.
    const int px = w - 1 - x, py = h - 1 - y;
    if (diamondBoard && px >= 0 && py >= 0 && px < w && py < h) {
        diamondBoard->SetState(px, py, Color::Clear(), currentTexture->GetPixel(px, py));
        diamondBoard->ApplyChange();
    }
    game->OnDiamondCountChanged(colour, {x, y}, -1, name->wrong == 1, true);
}

void DiamondObject::ClearErrorArea(Rect area) {
    // The fractions of the rectangle are cut off, and it has to equal an area's cell rectangle
    // exactly to match.
    CellRect r{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
               static_cast<int>(area.height)};
    // errorAreas holds indices into allRects_. Erasing invalidates the iterator, so the loop has
    // to stop right after it.
    for (auto it = errorAreas.begin(); it != errorAreas.end(); ++it)
        if (allRects_[static_cast<size_t>(*it)] == r) {
            errorAreas.erase(it);
            break;
        }
    if (diamondBoard)
        diamondBoard->ClearCoverErrorMask(area);
}

// Lists the container's direct children without those already destroyed, which may stay listed for
// a while and would be merged or counted a second time. Names are not checked here, so foreign
// objects are included.
std::vector<GameObject*> DiamondObject::LiveDiamonds() const {
    std::vector<GameObject*> out;
    Transform* container = game->Container();
    if (!container)
        return out;
    for (const auto& child : container->gameObject()->children())
        if (!child->destroyPending() && !child->destroyed())
            out.push_back(child.get());
    return out;
}

void DiamondObject::CheckCombine() {
    if (ShouldMerge(static_cast<int>(LiveDiamonds().size()), combineMeshPerCount_))
        CombineDoneMeshes();
}

// Keeps the diamonds of areas that are completely filled and have no errors, and drops any whose
// name says wrong. The others may still be taken away by UnPlant, which needs their separate
// objects.
std::vector<GameObject*> DiamondObject::FilterMergeable(const std::vector<GameObject*>& list) const {
    const int w = boardSize_.x, h = boardSize_.y;
    std::unordered_set<int64_t> accepted;
    for (int c = 0; c < areas_.columnCount(); ++c)
        for (int b = 0; b < areas_.bandCount(); ++b) {
            if (game->GetErrorCount({c, b}) != 0 || !IsAreaAllFill({c, b}))
                continue;
            CellRect r = areas_.Rect(c, b);
            // Areas at the edge can reach past the board, so the rectangle is clipped. Its pixels
            // are turned into cells because the names hold cells.
            for (int px = r.x; px < std::min(r.x + r.width, w); ++px)
                for (int py = r.y; py < std::min(r.y + r.height, h); ++py)
                    accepted.insert(HitKey(w - 1 - px, h - 1 - py));
        }
    std::vector<GameObject*> out;
    if (accepted.empty())
        return out;
    for (GameObject* g : list) {
        auto name = DiamondName::Parse(g->name());
        if (name && name->wrong == 0 && accepted.count(HitKey(name->dx, name->dy)))
            out.push_back(g);
    }
    return out;
}

void DiamondObject::CombineDoneMeshes() {
    if (!diaMesh_ || boardSize_.x <= 0)
        return;
    auto list = LiveDiamonds();
    if (!isComplete && canFillAnywhere)
        list = FilterMergeable(list);
    // Area by area, so each merged mesh covers a compact part of the board and the camera can
    // leave out the ones off screen when zoomed in.
    auto areaOf = [this](GameObject* g) {
        auto name = DiamondName::Parse(g->name());
        return name ? AreaIndexOf(boardSize_.x - 1 - name->dx, boardSize_.y - 1 - name->dy) : -1;
    };
    // The area is worked out once per object, as a comparison inside the sort would parse the same
    // names over and over. Foreign objects get -1, come first and are skipped below.
    std::vector<std::pair<int, GameObject*>> keyed;
    keyed.reserve(list.size());
    for (GameObject* g : list)
        keyed.push_back({areaOf(g), g});
    // Stable, so diamonds within an area keep the container's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        list[i] = keyed[i].second;
    const auto& palette = game->AllColorsImmutable();
    const float s = DiamondScales::Diamond(boardSize_.x);
    const glint::Quaternion rotation = glint::QuaternionFromEuler({0, 180, 0});
    std::vector<Matrix4x4> matrices;
    std::vector<Color32> colours;
    std::vector<Vector2Int> cells;
    for (GameObject* g : list) {
        auto name = DiamondName::Parse(g->name());
        if (!name)
            continue;  // not one of ours
        Color32 colour;
        if (name->palette >= 0 && name->palette < static_cast<int>(palette.size())) {
            colour = Opaque(palette[static_cast<size_t>(name->palette)], 0);
        } else {
            auto* f = g->GetComponent<glint::MeshFilter>();
            colour = f && f->sharedMesh && !f->sharedMesh->colors32().empty() ? f->sharedMesh->colors32()[0]
                                                                              : Color32(255, 255, 255, 0);
            // The wrong flag in alpha is dropped: a merged diamond looks like a normal one.
            colour.a = 0;
        }
        // Scale and rotation are set afresh instead of read from the object, because a diamond
        // still growing would be frozen at part of its size. The position is taken over as it
        // stands, so it is right only while both containers share the same local space.
        matrices.push_back(glm::translate(Matrix4x4(1.f), g->transform().localPosition) * glm::mat4_cast(rotation) *
                           glm::scale(Matrix4x4(1.f), Vector3(s)));
        colours.push_back(colour);
        cells.push_back({boardSize_.x - 1 - name->dx, boardSize_.y - 1 - name->dy});
        GameObject::Destroy(g);
        // Merge empties the three lists, so the next batch starts from nothing. With a limit of
        // 1000, 2500 diamonds give meshes of 1000, 1000 and 500, the last one made after the loop.
        if (static_cast<int>(matrices.size()) >= combineMeshPerCount_)
            Merge(matrices, colours, cells);
    }
    if (!matrices.empty())
        Merge(matrices, colours, cells);
}

namespace {

// The instances of one template mesh as one mesh, each vertex in its instance's colour.
std::shared_ptr<glint::Mesh> Combine(const glint::Mesh& source, const std::vector<Matrix4x4>& matrices,
                                     const std::vector<Color32>& colours) {
    const auto& sv = source.vertices();
    const auto& sn = source.normals();
    const auto srcTris = source.triangles();
    const size_t nv = sv.size();
    std::vector<Vector3> v, n;
    std::vector<Color32> c;
    std::vector<uint32_t> t;
    v.reserve(nv * matrices.size());
    n.reserve(v.capacity());
    c.reserve(v.capacity());
    t.reserve(srcTris.size() * matrices.size());
    for (size_t i = 0; i < matrices.size(); ++i) {
        const Matrix4x4& m = matrices[i];
        const glm::mat3 r = glm::mat3(m);
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (size_t k = 0; k < nv; ++k) {
            v.push_back(Vector3(m * glm::vec4(sv[k], 1.f)));
            // The matrix includes the scale, so the normal has to be brought back to length 1.
            // Using the matrix directly on normals is right only for rotation with uniform scale,
            // as built by the callers. A source without a normal per vertex gets normals pointing
            // up.
            n.push_back(sn.size() == nv ? glm::normalize(r * sn[k]) : Vector3(0, 1, 0));
            c.push_back(colours[i]);
        }
        for (uint32_t idx : srcTris)
            t.push_back(base + idx);
    }
    auto mesh = std::make_shared<glint::Mesh>();
    mesh->name = "merged " + source.name;
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors32(std::move(c));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

}  // namespace

// Turns one batch into one object. The three lists run in parallel, one entry per diamond, and
// come back empty for the caller to refill. The template mesh must exist, which both callers check
// before they collect anything.
void DiamondObject::Merge(std::vector<Matrix4x4>& matrices, std::vector<Color32>& colours,
                          std::vector<Vector2Int>& cells) {
    Transform* parent = game->CombineMeshesContainer();
    const auto& tmpl = diamondTemplates[static_cast<size_t>(chosen_)];
    GameObject* go = GameObject::Create("CombinedDiamonds", parent ? parent->gameObject() : nullptr);
    // The identity rotation, w first: the turn of 180 degrees is already in the matrices.
    go->transform().localRotation = glint::Quaternion(1, 0, 0, 0);
    go->AddComponent<glint::MeshFilter>()->sharedMesh = Combine(*diaMesh_, matrices, colours);
    auto* renderer = go->AddComponent<glint::MeshRenderer>();
    renderer->SetSharedMaterial(tmpl.material);
    GpuInstance(renderer);
    // A template without a far material keeps its meshes visible at every zoom.
    if (tmpl.farMaterial) {
        const float cellSize = 10.f / static_cast<float>(boardSize_.x);
        go->AddComponent<MergedGemLod>()->cellSize = cellSize;
        auto* far = farGems.Get() ? static_cast<FarGems*>(farGems.Get()) : nullptr;
        // One far quad serves all merged meshes of the board. It is made with the first batch, and
        // again when the earlier one has gone together with its parent.
        if (!far) {
            far = FarGems::Create(go, boardSize_.x, boardSize_.y, tmpl.farMaterial);
            farGems = far;
        }
        for (size_t i = 0; i < cells.size(); ++i)
            far->Mark(cells[i].x, cells[i].y, colours[i]);
    }
    matrices.clear();
    colours.clear();
    cells.clear();
}

// Counts position, normal and colour per vertex, 28 bytes with three-float vectors, and 4 bytes
// per index. The far quad sits one level deeper, so the loop passes over its mesh and only its
// texture is added.
size_t DiamondObject::mergedMeshBytes() const {
    auto bytes = [](const std::shared_ptr<glint::Mesh>& m) {
        return m ? static_cast<size_t>(m->vertexCount()) * (sizeof(Vector3) * 2 + sizeof(Color32)) +
                       static_cast<size_t>(m->indexCount()) * sizeof(uint32_t)
                 : 0;
    };
    size_t total = 0;
    Transform* parent = game->CombineMeshesContainer();
    if (!parent)
        return 0;
    for (const auto& child : parent->gameObject()->children()) {
        if (auto* f = child->GetComponent<glint::MeshFilter>())
            total += bytes(f->sharedMesh);
    }
    if (auto* far = static_cast<FarGems*>(farGems.Get()))
        total += far->colours->GetRawTextureData().size();
    return total;
}

// Builds the finished picture from the game's pixels, whether or not a cell has been filled.
// Placed diamonds and earlier merged meshes are neither read nor removed.
void DiamondObject::CreateCompleteMesh() {
    const int w = boardSize_.x, h = boardSize_.y;
    if (!diaMesh_ || w <= 0)
        return;
    // Cell width divided by the board's initial scale: 50 columns at scale 2 give 0.1.
    const float sp = (10.f / static_cast<float>(w)) / boardInitScale_;
    const glint::Quaternion rotation = glint::QuaternionFromEuler({0, 180, 0});
    const Matrix4x4 rs = glm::mat4_cast(rotation) * glm::scale(Matrix4x4(1.f), Vector3(sp * DIAMOND_SCALE_FACTOR));
    const auto& palette = game->AllColorsImmutable();
    std::vector<Matrix4x4> matrices;
    std::vector<Color32> colours;
    std::vector<Vector2Int> cells;
    for (int px = 0; px < w; ++px)
        for (int py = 0; py < h; ++py) {
            // A pixel outside the palette takes the first palette colour. White is left for an
            // empty palette.
            int p = std::max(PaletteIndex(game->GetPixel(px, py)), 0);
            const int dx = w - 1 - px, dy = h - 1 - py;
            // The half step puts the point in the middle of the cell: with 50 columns, cell 0 lies
            // at -24.5 and cell 49 at +24.5 times sp.
            Vector3 local(sp * (static_cast<float>(dx) - static_cast<float>(w) / 2 + 0.5f), 0.01f,
                          sp * (static_cast<float>(dy) - static_cast<float>(h) / 2 + 0.5f));
            Vector3 at = diamondBoard ? diamondBoard->TransformPoint(local) : local;
            matrices.push_back(glm::translate(Matrix4x4(1.f), at) * rs);
            colours.push_back(p < static_cast<int>(palette.size()) ? Opaque(palette[static_cast<size_t>(p)], 0)
                                                                   : Color32(255, 255, 255, 0));
            cells.push_back({px, py});
            if (static_cast<int>(matrices.size()) >= combineMeshPerCount_)
                Merge(matrices, colours, cells);
        }
    if (!matrices.empty())
        Merge(matrices, colours, cells);
}

}  // namespace glintwork
