#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/GestureDetector.h"

#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/render/Physics.h"
#include "engine/storage/Audio.h"

#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Vector3;

namespace {

// A vertical field of view narrow enough that the gems keep their shape at the edges.
constexpr float CAMERA_FOV = 30.f;
constexpr float PORTRAIT_ASPECT = 540.f / 960.f;

// Height above the board at which its 10 units fill the portrait screen's width (the board's
// initial scale is 1 on a 9:16 screen).
float CameraHeight() {
    const float halfTan = std::tan(CAMERA_FOV * 0.5f * 3.14159265f / 180.f);
    return 10.f / (2.f * halfTan * PORTRAIT_ASPECT);
}

// A box one unit on a side, centred on the origin: the base block, scaled to a slab.
std::shared_ptr<glint::Mesh> SlabMesh() {
    auto mesh = std::make_shared<glint::Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<glint::Color32> c;
    std::vector<uint32_t> tri;
    auto face = [&](Vector3 normal, Vector3 u, Vector3 w, glint::Color32 colour) {
        const auto base = static_cast<uint32_t>(v.size());
        const Vector3 centre = normal * 0.5f;
        for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            v.push_back(centre + u * (0.5f * a) + w * (0.5f * b));
            n.push_back(normal);
            c.push_back(colour);
        }
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
            tri.push_back(base + i);
    };
    // The sides a shade darker than the top so the slab reads as thick.
    const glint::Color32 top(250, 248, 252, 0), side(214, 208, 224, 0);
    face({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, top);
    face({0, -1, 0}, {0, 0, 1}, {1, 0, 0}, side);
    face({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, side);
    face({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, side);
    face({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, side);
    face({0, 0, -1}, {1, 0, 0}, {0, 1, 0}, side);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors32(std::move(c));
    mesh->SetTriangles(std::move(tri));
    mesh->name = "slab";
    return mesh;
}

glint::AudioSource* Audio(GameObject* parent, const char* name, bool loop) {
    auto* source = GameObject::Create(name, parent)->AddComponent<glint::AudioSource>();
    source->loop = loop;
    return source;
}

}  // namespace

Game* BuildGameWorld(GameObject* parent) {
    GameObject* world = GameObject::Create("GameWorld", parent);

    // The camera looks straight down with the picture upright; "Origin" keeps its rest pose,
    // copied back onto it whenever a picture opens.
    auto* cam = GameObject::Create("Main Camera", world)->AddComponent<glint::Camera>();
    cam->gameObject()->tag = "MainCamera";
    cam->orthographic = false;
    cam->fieldOfView = CAMERA_FOV;
    cam->nearClipPlane = 1.f;
    cam->farClipPlane = 500.f;
    cam->backgroundColor = {0.93f, 0.92f, 0.96f, 1};
    cam->transform().localPosition = {0, CameraHeight(), 0};
    cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
    GameObject* origin = GameObject::Create("Origin", cam->gameObject());
    origin->transform().localPosition = cam->transform().localPosition;
    origin->transform().localRotation = cam->transform().localRotation;
    origin->transform().localScale = cam->transform().localScale;
    // The share video's camera rides on the main one and sees what it sees (the HUD is drawn
    // over the screen, never by a camera); it renders only when a recording asks for a frame.
    auto* shareCam = GameObject::Create("ShareVideoCamera", cam->gameObject())->AddComponent<glint::Camera>();
    shareCam->orthographic = cam->orthographic;
    shareCam->fieldOfView = cam->fieldOfView;
    shareCam->nearClipPlane = cam->nearClipPlane;
    shareCam->farClipPlane = cam->farClipPlane;
    shareCam->backgroundColor = cam->backgroundColor;
    shareCam->cullingMask = cam->cullingMask;
    shareCam->SetEnabled(false);

    // The board root: zoom, pan and tilt move it; the board mesh, the diamonds, the merged meshes
    // and the pen live in its space.
    GameObject* boardRoot = GameObject::Create("BoardTransform", world);
    glint::MeshRenderer* boardRenderer = DiamondBoard::CreateBoardMesh(boardRoot);
    // What the rays of taps, drags and pinches hit: the board's plane, without bounds, since the
    // play loop checks every cell against the picture itself.
    boardRoot->AddComponent<glint::PlaneCollider>();
    GameObject* container = GameObject::Create("Container", boardRoot);
    GameObject* combined = GameObject::Create("CombineMeshes", boardRoot);
    GameObject* penHolder = GameObject::Create("PenHolder", boardRoot);
    GameObject* pen = Gems::CreatePen(penHolder, 1.f);
    // The gem on the pen's tip, beside the pen so their sizes do not multiply.
    GameObject* penDiamond = GameObject::Create("PenDiamond", penHolder);
    {
        auto gem = Gems::Normal();
        penDiamond->AddComponent<glint::MeshFilter>()->sharedMesh = gem.mesh;
        penDiamond->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(gem.material);
    }
    penHolder->SetActive(false);

    GameObject* cube = GameObject::Create("Cube", boardRoot);
    cube->AddComponent<glint::MeshFilter>()->sharedMesh = SlabMesh();
    cube->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(Gems::Normal().material);
    cube->SetActive(false);
    GameObject* cubes = GameObject::Create("Cubes", world);
    cubes->AddComponent<glint::MeshFilter>();
    cubes->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(Gems::Normal().material);
    cubes->SetActive(false);

    // The flat picture with its state, scaled like the board; shown by share captures.
    GameObject* snapshot = GameObject::Create("Snapshot", world);
    snapshot->AddComponent<glint::MeshFilter>()->sharedMesh = DiamondBoard::BoardPlaneMesh();
    auto* snapshotRenderer = snapshot->AddComponent<glint::MeshRenderer>();
    snapshotRenderer->SetSharedMaterial(DiamondBoard::LoadBoardMaterial());
    snapshot->SetActive(false);

    GameObject* audio = GameObject::Create("Audio", world);

    // The controller last, inactive until every reference is set, so its creation sees them.
    GameObject* gameObject = GameObject::Create("Game", world, false);
    gameObject->AddComponent<GestureDetector>();
    auto* game = gameObject->AddComponent<Game>();
    game->gestureDetector = gameObject->GetComponent<GestureDetector>();
    game->boardRenderer = boardRenderer;
    game->boardMaterial =
        boardRenderer->sharedMaterial() ? boardRenderer->sharedMaterial() : DiamondBoard::LoadBoardMaterial();
    game->container = &container->transform();
    game->combineMeshesContainer = &combined->transform();
    game->pen = &pen->transform();
    game->penDiamond = &penDiamond->transform();
    game->cube = &cube->transform();
    game->cubes = &cubes->transform();
    game->snapshotRenderer = snapshotRenderer;
    game->cam = cam;
    game->camOriginTransform = &origin->transform();
    game->shareVideoCamera = shareCam;
    game->audioPaintDown = Audio(audio, "PaintDown", false);
    game->audioWrong = Audio(audio, "Wrong", false);
    game->audioSuccess = Audio(audio, "Success", false);
    game->audioComplete = Audio(audio, "Complete", false);
    game->audioBgm = Audio(audio, "Bgm", true);
    game->audioEraser = Audio(audio, "Eraser", false);
    game->audioUseProp = Audio(audio, "UseProp", false);
    gameObject->SetActive(true);
    return game;
}

}  // namespace glintwork
