/*
 * Keeps one painted background for the board, made on first use and shared through gBackdrop.
 * Paint and Clear change the stored colour and wallpaper, Apply carries them to the page's
 * background colours and the quad, and Fit sizes the quad to the board camera. While something is
 * painted, OnLateFrame refits the wallpaper, and clears the painting once the game page's
 * background layer is gone or inactive.
 */
#include "shell/DecoBackdrop.h"

#include "core/ui/HouseStyle.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

namespace {

DecoBackdrop* gBackdrop = nullptr;

// How far along the camera's view the wallpaper hangs: behind everything, short of the far plane.
constexpr float FAR_SHARE = 0.9f;

glint::Camera* BoardCamera() {
    Game* g = Game::instance;
    return g && g->cam ? g->cam : glint::Camera::main();
}

glint::GameObject* BackgroundLayer() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->bgImage)
        return nullptr;
    glint::Transform* parent = ui->bgImage->gameObject()->transform().parent();
    return parent ? parent->gameObject() : nullptr;
}

glint::Color ToColor(uint32_t rgb) {
    return style::Hex(rgb);
}

}  // namespace

// The quad is a child, so hiding the wallpaper leaves the component's own object active and
// OnLateFrame running. Without the unlit material colours still work, since Apply then keeps the
// quad off.
DecoBackdrop* DecoBackdrop::Ensure() {
    if (gBackdrop)
        return gBackdrop;
    glint::GameObject* root = glint::GameObject::Create("DecoBackdrop");
    gBackdrop = root->AddComponent<DecoBackdrop>();
    glint::GameObject* quad = glint::GameObject::Create("Wallpaper", root);
    quad->AddComponent<glint::MeshFilter>()->sharedMesh = glint::CreateDoubleSidedQuad("DecoBackdropQuad");
    auto* renderer = quad->AddComponent<glint::MeshRenderer>();
    gBackdrop->material_ = glint::Material::Create("unlit");
    if (gBackdrop->material_)
        renderer->SetSharedMaterial(gBackdrop->material_);
    else
        glint::Log::Warning("decoration: no unlit shader, wallpapers cannot be drawn");
    quad->SetActive(false);
    gBackdrop->quad_ = quad;
    return gBackdrop;
}

void DecoBackdrop::Paint(uint32_t rgb, std::shared_ptr<glint::Texture2D> wallpaper) {
    DecoBackdrop* b = Ensure();
    b->painted_ = true;
    b->color_ = rgb;
    b->wallpaper_ = std::move(wallpaper);
    b->Apply();
}

// Does not create a backdrop just to clear it. color_ keeps its old value, but PaintedColor
// answers white while painted_ is false.
void DecoBackdrop::Clear() {
    if (!gBackdrop || !gBackdrop->painted_)
        return;
    gBackdrop->painted_ = false;
    gBackdrop->wallpaper_.reset();
    gBackdrop->Apply();
}

uint32_t DecoBackdrop::PaintedColor() {
    return gBackdrop && gBackdrop->painted_ ? gBackdrop->color_ : 0xFFFFFF;
}

std::shared_ptr<glint::Texture2D> DecoBackdrop::PaintedWallpaper() {
    return gBackdrop && gBackdrop->painted_ ? gBackdrop->wallpaper_ : nullptr;
}

bool DecoBackdrop::Painted() {
    return gBackdrop && gBackdrop->painted_;
}

void DecoBackdrop::Apply() {
    const bool wall = painted_ && wallpaper_ && material_;
    if (UIManager* ui = UIManager::instance) {
        // The same colour twice gives a flat background in place of the two house colours.
        if (painted_)
            ui->SetBgColor({ToColor(color_), ToColor(color_)});
        else
            ui->SetBgColor({style::PAGE_TOP, style::PAGE_BOTTOM});
    }
    if (glint::GameObject* q = quad_.Get()) {
        if (wall)
            material_->SetTexture("MainTex", wallpaper_);
        q->SetActive(wall);
    }
    if (wall)
        Fit();
}

void DecoBackdrop::Fit() {
    glint::GameObject* q = quad_.Get();
    glint::Camera* cam = BoardCamera();
    if (!q || !cam || !wallpaper_ || wallpaper_->height() <= 0)
        return;
    // Facing the camera at its rotation, so the wallpaper stands upright on the screen, and
    // covering the view at the wallpaper's own aspect (its edges cut, never stretched).
    const float d = cam->farClipPlane * FAR_SHARE;
    // An orthographic camera gives half the view height directly; for a perspective one it depends
    // on the distance: a far plane of 100 and a 60 degree view make d 90 and halfH about 52.
    const float halfH = cam->orthographic ? cam->orthographicSize : d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float viewH = 2.f * halfH, viewW = viewH * std::max(0.01f, cam->aspect());
    const float wallAspect = float(wallpaper_->width()) / float(wallpaper_->height());
    // The larger height covers both directions, with 2% to spare. A view 10 high and 5 wide with a
    // wallpaper of aspect 0.4 needs 12.5, so h is 12.75 and the width 5.1; at aspect 1 the view
    // height of 10 decides and the sides are cut.
    const float h = std::max(viewH, viewW / wallAspect) * 1.02f;
    glint::Transform& t = q->transform();
    t.SetRotation(cam->transform().rotation());
    t.SetPosition(cam->transform().position() + cam->transform().forward() * d);
    t.localScale = {h * wallAspect, h, 1.f};
}

void DecoBackdrop::OnLateFrame() {
    if (!painted_)
        return;
    // The game page left its done display: the board's next picture starts on the house background.
    glint::GameObject* layer = BackgroundLayer();
    if (!layer || !layer->activeInHierarchy()) {
        Clear();
        return;
    }
    // Repeated each frame because the camera's position, zoom or aspect may have changed since the
    // last one.
    if (wallpaper_)
        Fit();
}

void DecoBackdrop::OnDestroyed() {
    // Lets the next Paint build a new backdrop instead of using a destroyed one.
    if (gBackdrop == this)
        gBackdrop = nullptr;
}

}  // namespace glintwork
