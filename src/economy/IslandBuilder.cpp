/*
 * Runs the island view: it loads an island model, lets the player fill its parts with diamonds,
 * and pages through the islands as a gallery. Setup loads the progress and must precede Init,
 * which starts the coroutine Open to load, place and grow the island. While the view is active,
 * OnFrame passes touches to rules_, and ApplyStep turns the results into fills, gems and sounds. A
 * finished island goes through SetNextState and MoveToNext, and Dispose tears the view down before
 * the next opening. isBusy keeps openings and closings apart; BuildIslandBuilder creates and wires
 * the scene objects.
 */
#include "economy/IslandBuilder.h"

#include "economy/HolidayRules.h"
#include "economy/IslandGalleryRules.h"
#include "economy/IslandHolidayEntrance.h"
#include "economy/IslandResourceManager.h"
#include "economy/IslandView.h"
#include "economy/ModalObtain.h"

#include "core/Facade.h"
#include "core/Group.h"
#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/Behaviours.h"
#include "data/UserAgent.h"
#include "data/import/ImportServices.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/GameScene.h"
#include "shell/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/platform/Animation.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Audio.h"
#include "engine/storage/Json.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::Vector3;

namespace {

// Zero while no engine is current, so time-driven code stands still instead of dereferencing null.
float Dt() {
    auto* e = glint::Engine::Current();
    return e ? e->time().deltaTime : 0.f;
}

float Now() {
    auto* e = glint::Engine::Current();
    return e ? e->time().time : 0.f;
}

// Looked up on each call instead of being cached, so callers see null until the scene manager and
// its page exist and have to test for it.
GameScene* Page() {
    return SceneManager::instance ? SceneManager::instance->gameScene : nullptr;
}

// Tolerates null and destroyed objects, which lets callers pass the result of a lookup straight
// in.
void SetActive(GameObject* g, bool on) {
    if (g && !g->destroyed())
        g->SetActive(on);
}

// For a GameObject* argument the overload above wins as the non-template match, so the inner call
// ends there and does not recurse.
template <class C>
void SetActive(C* c, bool on) {
    if (c)
        SetActive(c->gameObject(), on);
}

// Several labels sit in a holder object that is shown, hidden or moved as a whole; this finds that
// holder from the label. The result is null for a missing component and for an object at the root.
GameObject* ParentOf(const glint::Component* c) {
    if (!c)
        return nullptr;
    glint::Transform* p = c->gameObject()->transform().parent();
    return p ? p->gameObject() : nullptr;
}

// A label without a LocalizedText component shows the key itself as its text.
void SetKey(glint::Text* label, const std::string& key) {
    if (!label)
        return;
    if (auto* loc = label->gameObject()->GetComponent<glint::LocalizedText>())
        loc->SetKey(key);
    else
        label->SetText(key);
}

void SetText(glint::Text* label, const std::string& text) {
    if (label)
        label->SetText(text);
}

void SetFill(glint::Image* image, float fill) {
    if (image)
        image->SetFillAmount(fill);
}

// Does nothing for a label that carries no LocalizedText, since the outline is set through that
// component.
void Outline(glint::Text* label) {
    if (label)
        if (auto* loc = label->gameObject()->GetComponent<glint::LocalizedText>())
            Utils::SetOutlineWidthSafely(loc, IslandBuilder::OUTLINE_WIDTH);
}

// Every material of every mesh renderer below t (the island's parts have no skinned renderer).
std::vector<std::shared_ptr<glint::Material>> MaterialsBelow(const glint::Transform& t) {
    // Empty material slots are dropped, so callers may dereference each entry. A material shared
    // by two renderers is listed twice, which does no harm to callers that write the same value to
    // both.
    std::vector<std::shared_ptr<glint::Material>> out;
    for (auto* mr : t.gameObject()->GetComponentsInChildren<glint::MeshRenderer>(true))
        for (const auto& m : mr->sharedMaterials())
            if (m)
                out.push_back(m);
    return out;
}

// A part without a fill of its own draws built.
float Percent(const glint::Material& m) {
    return m.HasProperty("_percent") ? m.GetFloat("_percent") : 1.f;
}

// Looks at direct children and returns the first match. rfind with position 0 can match only at
// the start of the name, so the prefix "start" finds "startpoint-3" but not "restart".
glint::Transform* ChildStartingWith(const glint::Transform& t, std::string_view prefix) {
    for (const auto& ch : t.gameObject()->children())
        if (ch->name().rfind(prefix, 0) == 0)
            return &ch->transform();
    return nullptr;
}

// Made on the first call and then shared by the quads built here, so a change to this mesh would
// show on each of them. The static pointer keeps it alive when an island is torn down.
std::shared_ptr<glint::Mesh> QuadMesh() {
    static std::shared_ptr<glint::Mesh> quad = glint::CreateDoubleSidedQuad("IslandQuad");
    return quad;
}

// The renderer is added even when the material is null, so the caller can still set one later.
GameObject* Quad(const char* name, GameObject* parent, std::shared_ptr<glint::Material> material) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<glint::MeshFilter>()->sharedMesh = QuadMesh();
    auto* mr = g->AddComponent<glint::MeshRenderer>();
    if (material)
        mr->SetSharedMaterial(std::move(material));
    return g;
}

// The animator of an island: { "layers": [CLIP, ...] }, layer 0 the idle base.
void LoadLayers(glint::Animation* anim, std::string_view text) {
    // Parsing can throw on a malformed document, so the caller has to catch; Open does, and
    // carries on with a still island. The layers are left at weight 0, and BuildParts and
    // SetLayersOn raise them as parts are built.
    const glint::JsonValue doc = glint::Json::Parse(text, "island animator");
    const glint::JsonValue& layers = glint::Json::AsArray(glint::Json::Get(doc, "layers"), "layers");
    for (size_t k = 0; k < layers.size(); ++k) {
        auto parsed = glint::AnimationClip::FromJson(glint::Json::Write(layers[k]));
        // A broken clip leaves a gap instead of shifting its followers: with layer 1 unreadable,
        // layer 2 is still registered as 2. BuildParts relies on this when it switches on layer i
        // + 1 for step i.
        if (!parsed.ok) {
            Log::WarningF("island: animator layer {} skipped: {}", k, parsed.error);
            continue;
        }
        // AddClip and SetLayerClip are tied together by the name, so a nameless clip needs one;
        // the third entry becomes "layer2".
        if (parsed.clip.name.empty())
            parsed.clip.name = "layer" + std::to_string(k);
        // Copied before the clip is moved away, because the name is still needed for SetLayerClip.
        const std::string name = parsed.clip.name;
        anim->AddClip(std::move(parsed.clip));
        anim->SetLayerClip(static_cast<int>(k), name);
        anim->SetLayerWeight(static_cast<int>(k), 0.f);
    }
}

}  // namespace

// ---------------------------------------------------------------- the component

void IslandBuilder::OnCreated() {
    // Registers this builder in the static instance, the facade slot and two neighbour slots.
    // OnDestroyed clears the same four, so a registration added here needs its counterpart there.
    instance = this;
    Facade::slots.islandBuilder.Set(this);
    ShellNeighbours::island.Set(this);
    GameNeighbours::island.Set(this);
    // Both hooks go through the static instance and capture nothing, so without a builder the
    // question answers false and the setter has no effect.
    ImportServices::isBusy = [] { return instance && instance->isBusy; };
    ImportServices::setBusy = [](bool busy) {
        if (instance)
            instance->isBusy = busy;
    };
    // These lambdas capture this, and BuildIslandBuilder hands the panel the address of
    // panelActions, so the panel may use them only while the builder lives.
    panelActions.close = [this] { OnCloseClick(); };
    panelActions.previous = [this] { OnBackwardClick(); };
    panelActions.next = [this] { OnForwardClick(); };
    panelActions.buildButtonDown = [this] { OnBuildButtonDown(); };
    // Sharing from the island view is the diamond mode's share of an image, which captures the
    // island; no target app: the system's share sheet.
    panelActions.share = [] {
        if (Game* g = Game::instance)
            g->Share("", true);
    };
    // The view starts dark and hidden; Open switches the container and light on, and Dispose
    // switches them off again.
    if (islandContainer)
        islandContainer->SetActive(false);
    if (islandLight)
        islandLight->SetEnabled(false);
}

// The shared flag goes down first. Open's coroutine and the tween and dialog callbacks hold their
// own copy of the pointer and test it before they touch a member, because this object may be gone
// by then.
void IslandBuilder::OnDestroyed() {
    *alive_ = false;
    if (bgTexture_) {
        bgTexture_->Destroy();
        bgTexture_.reset();
    }
    // Each registration is cleared only if it still points here, so a newer builder that has taken
    // over keeps its place.
    if (instance == this) {
        instance = nullptr;
        ImportServices::isBusy = nullptr;
        ImportServices::setBusy = nullptr;
    }
    if (Facade::slots.islandBuilder.Get() == this)
        Facade::slots.islandBuilder.Reset();
    if (ShellNeighbours::island.Get() == this)
        ShellNeighbours::island.Reset();
    if (GameNeighbours::island.Get() == this)
        GameNeighbours::island.Reset();
}

// The facade's catalogue takes precedence over the static one. Both can be missing, so callers
// have to handle null.
IslandResourceManager* IslandBuilder::Resources() const {
    if (IslandResourceManager* r = Facade::islandResourceManager())
        return r;
    return IslandResourceManager::instance.Get();
}

// Uses the loader set on the catalogue, if there is one, and the main loader otherwise, so a
// replaced loader reaches the loads made by the builder as well.
glint::AssetLoader& IslandBuilder::Loader() const {
    IslandResourceManager* res = Resources();
    return res && res->loader ? *res->loader : glint::AssetLoader::Main();
}

IslandHolidayEntrance* IslandBuilder::Entrance() const {
    return IslandHolidayEntrance::Find();
}

// One price per part, in step order. Without a catalogue the list is empty, which UpdateProgress
// treats as nothing left to pay.
std::vector<int> IslandBuilder::Costs(int position) const {
    std::vector<int> costs;
    if (IslandResourceManager* res = Resources()) {
        const int n = res->GetParts(position);
        for (int s = 0; s < n; ++s)
            costs.push_back(res->GetDiamonds(position, s));
    }
    return costs;
}

// ---------------------------------------------------------------- derived values

int IslandBuilder::islandCount() const {
    // Includes the holiday island once Setup has appended it; use mainIslandCount for the main
    // islands alone.
    IslandResourceManager* res = Resources();
    return res ? res->islandCount() : 0;
}

int IslandBuilder::mainIslandCount() const {
    // A pending holiday island takes the last place in the catalogue and is not a main island.
    // With 20 main islands and a pending holiday, islandCount gives 21 and this gives 20.
    return isHolidayPending ? islandCount() - 1 : islandCount();
}

int IslandBuilder::lastMainPosition() const {
    // Once the main islands are built, progress points at the slot of the holiday island, so the
    // result steps back by one. With holidayIslandIdx 20, progress 20 gives 19, while progress 7
    // stays 7.
    const int idx = currentIslandIdx();
    return isHolidayPending && idx >= holidayIslandIdx ? idx - 1 : idx;
}

int IslandBuilder::currentAccCount() const {
    // While a view is open its own count goes before the stored one. With no view open, isHoliday
    // picks which of the two stored counts is read, and without rules the answer is 0.
    if (rules_ && rules_->isOpen())
        return rules_->currentAccCount();
    if (!rules_)
        return 0;
    return isHoliday ? rules_->progress().holidayIslandDiamondAccCount
                     : rules_->progress().currentIslandDiamondAccCount;
}

// The island being built in the current mode, which can differ from the one last browsed in
// showIslandIdx.
int IslandBuilder::activeIslandIdx() const {
    return isHoliday ? holidayIslandIdx : currentIslandIdx();
}

bool IslandBuilder::IsAllComplete() const {
    return IslandBuildRules::IsAllComplete(currentIslandIdx(), islandCount(), lastStep, parts);
}

bool IslandBuilder::IsActive() const {
    return islandContainer && islandContainer->activeInHierarchy();
}

// Reads the stored count, so a holiday island counts as played from its first spent diamond,
// whatever view is open now.
bool IslandBuilder::IsHolidayPlayed() const {
    return rules_ && rules_->progress().holidayIslandDiamondAccCount > 0;
}

// Without a catalogue the holiday is looked up with false for the Christmas check, so a key still
// comes back.
std::string IslandBuilder::holidayAccCountPrefKey() const {
    IslandResourceManager* res = Resources();
    return HolidayRules::Current(res && res->checkXMas()).accCountKey;
}

std::string IslandBuilder::holidayTranslationName() const {
    IslandResourceManager* res = Resources();
    return HolidayRules::Current(res && res->checkXMas()).nameKey;
}

// ---------------------------------------------------------------- launch

void IslandBuilder::SetOldOrder(int order) {
    if (IslandResourceManager* res = Resources())
        res->SetOldOrder(order);
}

// Has to run before Init, which refuses to open without rules_. The holiday island is appended
// before the main progress is evaluated, because that changes the island count and can turn an
// index past the end into a valid one.
void IslandBuilder::Setup() {
    IslandResourceManager* res = Resources();
    if (!res) {
        Log::Error("island: no island catalogue in the scene; the builder stays closed");
        return;
    }
    // The store takes its two holiday keys from the current holiday, so the count and the
    // completion mark are read from the keys of that holiday.
    const HolidayRules::Holiday& h = HolidayRules::Current(res->checkXMas());
    store_ = std::make_unique<PrefsIslandProgressStore>(h.accCountKey, h.completeKey);
    // The rules are built on the store, so the store has to exist first.
    rules_ = std::make_unique<IslandBuildRules>(*store_);
    rules_->Load();

    if (IslandHolidayEntrance* entrance = Entrance()) {
        // The entrance drives the builder through these three callbacks, so it needs no knowledge
        // of how a view is opened or torn down.
        entrance->enterHoliday = [this] { InitHoliday(); };
        entrance->backToMain = [this] { BackToMain(); };
        entrance->isHolidayPlayed = [this] { return IsHolidayPlayed(); };
        // A holiday joins in only if it is not finished yet and the entrance reports one. It is
        // appended behind the main islands, so its index is the new count minus one: 20 islands
        // become 21 and the holiday gets index 20.
        if (!rules_->progress().holidayComplete && entrance->CheckHoliday()) {
            isHolidayPending = true;
            res->AddPendingHoliday();
            holidayIslandIdx = res->islandCount() - 1;
            holidayIslandParts = res->GetParts(holidayIslandIdx);
            holidayLastStep =
                IslandBuildRules::LastStep(Costs(holidayIslandIdx), rules_->progress().holidayIslandDiamondAccCount);
        }
    }

    // Worked out from the diamonds already spent and the part costs, so the step reached follows
    // from the stored count.
    const int idx = currentIslandIdx();
    parts = res->GetParts(idx);
    lastStep = IslandBuildRules::LastStep(Costs(idx), rules_->progress().currentIslandDiamondAccCount);
    // Progress past the end has no island of its own; lastStep equal to parts makes it count as
    // full.
    if (idx >= res->islandCount())
        lastStep = parts;

    // Comes after parts and lastStep are set, since IsAllComplete reads both of them.
    UpdateProgress();
    // A camera assigned beforehand is kept; the main camera is the fallback.
    if (!cam)
        cam = glint::Camera::main();
    // ShowIslands stretches the sheet to the screen height and needs this value to put it back.
    if (homeMenu.bottomSheet)
        bottomSheetInitHeight = homeMenu.bottomSheet->sizeDelta().y;
    UpdateHomeIslandMenu();
    SetActive(homeMenu.holder, true);
    RectifyGalleryMenu();
    // A finished island whose dialog never took its props over (a kill, a close before it came).
    owedRewardDue_ = rules_->progress().owedReward > 0;
}

// Turns the game page into the island page: banner, board group and bottom bar go away and the
// background's holder comes up before the opening starts.
void IslandBuilder::QuickStart() {
    if (UIManager* ui = UIManager::instance) {
        ui->UpdateBanner(false);
        if (ui->gameGroup)
            ui->gameGroup->SetActive(false);
        SetActive(ParentOf(ui->bgImage), true);
        SetActive(ui->bottomBarBg, false);
    }
    if (GameScene* page = Page())
        page->gameObject()->SetActive(true);
    // Index -1 stands for the island under construction; Open resolves it from the progress.
    Init(-1, false, false, false, false);
}

// The flag is stored as well as applied, because PlayAudio also tests it before it starts a
// source.
void IslandBuilder::SetSoundMuted(bool muted) {
    soundMuted_ = muted;
    if (buildAudio)
        buildAudio->SetMute(muted);
    if (completeAudio)
        completeAudio->SetMute(muted);
}

bool IslandBuilder::HolidayBack() {
    IslandHolidayEntrance* entrance = Entrance();
    return entrance && entrance->Back();
}

// ---------------------------------------------------------------- opening

void IslandBuilder::Init(int index, bool gallery, bool fromTutorial, bool holiday, bool directEnterHoliday) {
    // The gate in front of Open. A refused request is dropped and not queued, so a caller that
    // wants a new island while one is up has to call Dispose first, which also clears isBusy. The
    // running coroutine is kept in openTask_.
    if (!rules_) {
        Log::Warning("island: opening asked for before the builder was set up");
        return;
    }
    if (isBusy) {
        Log::Info("island: an opening or closing runs; this opening is refused");
        return;
    }
    openTask_ = Open(index, gallery, fromTutorial, holiday, directEnterHoliday);
}

// Takes down whatever Open had put up, then the loading screen it raised, and goes home so the
// player is not left on an empty page. It touches members, so the caller has to know that the
// builder is still alive.
void IslandBuilder::FailOpening(const std::string& why) {
    Log::ErrorF("island: the island could not be opened: {}", why);
    Dispose();
    if (SceneManager* sm = SceneManager::instance) {
        sm->HideLoading();
        sm->ShowHome();
    }
    isBusy = false;
}

// A coroutine: after each wait the copied alive flag is tested before a member is touched. The
// waits all lie in the loading block, so from the container check onwards the view is put together
// without interruption.
glint::Task<void> IslandBuilder::Open(int index, bool gallery, bool fromTutorial, bool holiday,
                                      bool directEnterHoliday) {
    IslandResourceManager* res = Resources();
    if (!res) {
        Log::Error("island: no island catalogue; nothing to open");
        co_return;
    }
    // Stays set until the growth tween completes, or until Dispose or FailOpening clears it.
    isBusy = true;
    if (SceneManager* sm = SceneManager::instance)
        sm->ShowLoading(-1);
    // Every main island built: the holiday island is the one to build.
    bool skipShortcut = false;
    // Works because the holiday island lies directly behind the last main one: with 20 main
    // islands, progress 20 equals holidayIslandIdx. The gallery is left out, as it shows the index
    // it was asked for.
    if (!gallery && currentIslandIdx() == holidayIslandIdx) {
        holiday = true;
        // Keeps the entrance check further down from entering the same holiday a second time.
        skipShortcut = true;
    }
    isHoliday = holiday;
    isGallery = gallery;
    shouldTrackBuild = fromTutorial;
    // The effect is made below the container, so Dispose removes it along with the island, also
    // after a failed load.
    if (islandContainer && envEffectTemplate)
        envEffectTemplate(islandContainer);
    // The position shown.
    const int count = res->islandCount();
    int position = 0;
    bool allBuilt = false;
    // A holiday opening leaves showIslandIdx alone, so BackToMain still knows which main island to
    // return to.
    if (holiday) {
        position = count - 1;
    } else {
        // A negative index means the current island. If progress has run past the end, the last
        // island is shown as finished: index -1 with progress 20 of 20 gives position 19 and
        // allBuilt true.
        position = index < 0 ? currentIslandIdx() : index;
        if (position >= count) {
            position = count - 1;
            allBuilt = true;
        }
        showIslandIdx = position;
    }
    // A copy of the shared pointer, kept in the coroutine's frame, so it can still be read after
    // the builder is destroyed.
    auto alive = alive_;

    // The model and the background. A failure cleans up and goes home.
    std::shared_ptr<glint::Sprite> bg;
    std::shared_ptr<glint::TextAsset> animText;
    try {
        auto text = co_await res->LoadIsland(position);
        if (!*alive)
            co_return;
        // Thrown so that a missing model takes the same way out as a failed load, through the
        // catch below.
        if (!text)
            throw std::runtime_error("the island model is missing");
        // Kept as a member because AddReflection instantiates the same model a second time.
        model_ = glint::ModelTemplate::Parse(text->text(), text->name());
        const std::string controller = res->GetAnimateController(position);
        if (!controller.empty()) {
            // The animator is optional: a failed read is logged and the opening goes on, whereas a
            // failed model or background ends it.
            try {
                animText = co_await Loader().LoadText(controller);
            } catch (const std::exception& e) {
                Log::WarningF("island: the animator {} could not be read ({}); the island stays still", controller,
                              e.what());
            }
            if (!*alive)
                co_return;
        }
        bg = co_await res->LoadBackground(position);
        if (!*alive)
            co_return;
        // Loaded once and kept for later islands. After a failure the pointer stays null, so the
        // next opening tries again.
        if (!shadowTexture_ && !res->shadowTemplate.empty()) {
            try {
                shadowTexture_ = co_await Loader().LoadTexture(res->shadowTemplate);
            } catch (const std::exception& e) {
                Log::WarningF("island: shadow {} not loaded: {}", res->shadowTemplate, e.what());
            }
            if (!*alive)
                co_return;
        }
        // Also loaded once. A gem that fails is left out, so the list can be shorter than the
        // address list, and FlyGem picks by its actual size.
        if (gemSprites_.empty())
            for (const std::string& address : res->gemTextures) {
                std::shared_ptr<glint::Texture2D> gem;
                try {
                    gem = co_await Loader().LoadTexture(address);
                } catch (const std::exception& e) {
                    Log::WarningF("island: gem {} not loaded: {}", address, e.what());
                }
                if (!*alive)
                    co_return;
                if (gem)
                    gemSprites_.push_back(gem);
            }
    } catch (const std::exception& e) {
        // The exception may arrive after the builder has been destroyed, and FailOpening needs a
        // living object.
        if (*alive)
            FailOpening(e.what());
        co_return;
    }
    if (!islandContainer) {
        FailOpening("the scene has no island container");
        co_return;
    }

    // The island under the container, its shadow, the background.
    wholeIsland = model_->Instantiate(islandContainer, glint::IslandPartShader());
    const bool simpleBg = res->HasBgColor(position);
    const int partCount = res->GetParts(position);
    // Islands of a single part get no shadow; those are the ones given a reflection after the
    // growth, where that is supported.
    if (partCount > 1)
        if (GameObject* shadow = Quad("Shadow", wholeIsland, glint::Material::Create("unlit_transparent"))) {
            // Flat on the water under the base.
            shadow->transform().localPosition = {0.f, -0.55f, 0.3f};
            shadow->transform().localRotation = glint::QuaternionFromEuler({90.f, 0.f, 0.f});
            shadow->transform().localScale = {6.f, 4.5f, 1.f};
            // The catalogue value picks only the tint, white for non-zero and black for zero; the
            // opacity is SHADOW_ALPHA in both cases.
            const float c = res->GetShadow(position) != 0 ? 1.f : 0.f;
            if (auto* mr = shadow->GetComponent<glint::MeshRenderer>(); mr && mr->sharedMaterial()) {
                mr->sharedMaterial()->SetMainColor({c, c, c, SHADOW_ALPHA});
                if (shadowTexture_)
                    mr->sharedMaterial()->SetMainTexture(shadowTexture_);
            }
            shadowSprite_ = shadow;
        }
    UIManager* ui = UIManager::instance;
    if (simpleBg && ui)
        if (auto colors = res->GetBgColor(position))
            ui->SetBgColor(*colors);
    // The old background is released unless the new sprite uses the very same texture, which would
    // otherwise be destroyed just before it is shown.
    if (bgTexture_ && (!bg || bg->texture() != bgTexture_))
        bgTexture_->Destroy();
    // From here the builder is responsible for the texture, and Dispose or OnDestroyed destroys
    // it.
    bgTexture_ = bg ? bg->texture() : nullptr;
    if (ui && ui->bgImage)
        ui->bgImage->SetSprite(bg);
    // With 0 the colours set above show instead of the picture.
    SetShowBg(simpleBg ? 0.f : 1.f);
    // Needs bgTexture_ in place, because the quad takes its aspect from it.
    PlaceBackdrop();

    // Moves the camera to the island's viewpoint; Dispose copies the home pose back.
    if (cam && islandTransform)
        Utils::CopyTo(*islandTransform, cam->transform());
    islandContainer->SetActive(true);
    // The picture's top band (back, reward bar, home) has nothing to do with the island.
    SetActive(HudTopBand(), false);
    if (GameScene* page = Page())
        SetKey(page->islandTitle, res->GetTranslateName(position));
    // Reset first, so an island without an animator does not keep a pointer to the component of
    // the one before.
    animator = nullptr;
    if (animText) {
        animator = wholeIsland->AddComponent<glint::Animation>();
        animator->playAutomatically = false;
        try {
            LoadLayers(animator, animText->text());
        } catch (const std::exception& e) {
            Log::WarningF("island: the animator of island {} is unreadable: {}", position, e.what());
        }
    }
    // The node whose children are the parts. If the model has none, BuildParts and PartOf return
    // early and the island is shown without fills.
    models = Utils::FindRecursive(wholeIsland->transform(), "Model");

    // The parts: built, under construction or not yet built.
    const bool buildView = !gallery || position == currentIslandIdx() ||
                           (holiday && (IsHolidayPlayed() || currentIslandIdx() >= holidayIslandIdx));
    // The gallery opens the island under construction in the rules too, so that its partial fill
    // can be seen. Other gallery islands are drawn complete or as ghosts and leave the rules
    // closed.
    if (buildView) {
        IslandBuildView view;
        view.costs = Costs(position);
        view.reward = res->GetReward(position);
        view.holiday = holiday;
        view.hasNext = currentIslandIdx() + 1 < count;
        view.allBuilt = allBuilt || (!holiday && currentIslandIdx() >= count);
        view.fromTutorial = fromTutorial;
        rules_->Open(view);
    }
    // Comes after rules_->Open, since a build view asks the rules for the number of parts and
    // their fills.
    BuildParts(position, buildView);

    // The two lights are swapped here and swapped back in Dispose, so the board and the island are
    // not lit by both.
    if (islandLight)
        islandLight->SetEnabled(true);
    if (originLight)
        originLight->SetEnabled(false);

    GameScene* page = Page();
    // The two modes use separate controls: the gallery shows the menu holder and hides the title
    // holder and the island group, and building does the reverse for the title and the group.
    if (gallery) {
        // A build view closed before leaves its controls on; the gallery (and its snapshot) has none.
        if (page && page->islandGroup)
            page->islandGroup->SetActive(false);
        SetActive(PanelPart(IslandPanelNames::TITLE_HOLDER), false);
        SetActive(MenuHolder(), true);
        if (page)
            SetKey(page->islandMenuTitle, holiday ? holidayTranslationName() : res->GetTranslateName(position));
        // A holiday island asks for the controls with hideAll set. The other branch covers the
        // last island once its parts are built.
        if (holiday)
            UpdateGalleryControl(position, true);
        else if (position == count - 1 && rules_->isOpen() && rules_->lastStep() >= rules_->parts())
            UpdateGalleryControl(position, false);
    } else if (page) {
        if (page->islandGroup)
            page->islandGroup->SetActive(true);
        SetActive(PanelPart(IslandPanelNames::TITLE_HOLDER), true);
        SetText(page->islandDiaText, std::to_string(rules_->startDiamondCount()));
        completeRewards = res->GetReward(position);
        SetText(page->giftCount, "x" + std::to_string(completeRewards));
        if (holiday) {
            SetActive(PanelPart(IslandPanelNames::COUNTDOWN_HOLDER), true);
            if (IslandHolidayEntrance* entrance = Entrance())
                SetText(page->islandCountdown, entrance->GetRemindText());
        }
    }
    // Comes after the rules are open, so the value shown is that of this view and not only the
    // stored main progress.
    UpdateProgress();

    // The holiday shortcut: after a finished picture the running holiday island comes first.
    bool enterHoliday = false;
    // Arrow paging sets skipCheckHoliday, so browsing is not diverted to the holiday. CheckActive
    // stands first in the condition and so runs even when directEnterHoliday is false.
    if (!skipCheckHoliday && !skipShortcut && !holiday && !fromTutorial)
        if (IslandHolidayEntrance* entrance = Entrance())
            enterHoliday = entrance->CheckActive() && directEnterHoliday;

    // From here on OnFrame and OnLateFrame work on the island, so its parts and materials have to
    // be complete.
    active = true;
    // Valid for a single opening; the arrows set it again for each page.
    skipCheckHoliday = false;
    if (SceneManager* sm = SceneManager::instance)
        sm->HideLoading();
    // Starts the rocking at the beginning of its wave.
    elapsed = 0.f;
    wholeIsland->transform().localScale = Vector3(0.f);
    // A checked reference, because Dispose may destroy the island while it is still growing.
    glint::Ref<GameObject> islandRef(wholeIsland);
    const bool build = !gallery;
    const bool single = partCount <= 1;
    auto grow = glint::Tweens::Scale(&wholeIsland->transform(), 1.f, OPEN_SECONDS);
    grow->SetEase(glint::Ease::Smooth);
    // If the island has been destroyed meanwhile, nothing is done here, and isBusy has already
    // been cleared by Dispose.
    grow->OnComplete([this, alive, islandRef, build, single] {
        if (!*alive || !islandRef)
            return;
        // The rules are armed at the end of the growth and not when the view opens, and only for
        // building; a gallery view stays unarmed.
        if (build)
            rules_->Arm();
        if (single && isSupportReflection)
            AddReflection();
        // A build view on which nothing has been spent yet opens the diamond gift at once.
        if (build && currentAccCount() == 0)
            if (GameScene* p = Page())
                p->OnDiamondGiftClick();
        // Ends the busy period begun at the top of Open; closing and paging are refused until now.
        isBusy = false;
    });

    if (page)
        Outline(page->islandTitle);
    isExitHoliday = false;
    // Done last, because entering the holiday tears this view down through InitHoliday and opens
    // another in its place.
    if (enterHoliday)
        if (IslandHolidayEntrance* entrance = Entrance())
            entrance->OnClick();
}

// Draws the island in one of three ways: a build view gives each step its own fill, an island not
// reached yet becomes a ghost, and a finished one keeps the materials as loaded and gets its
// animation layers. In a build view partChild_ and materials are indexed by step, not by model
// child.
void IslandBuilder::BuildParts(int position, bool buildView) {
    // Cleared before the early return, so nothing refers to the parts of an earlier island.
    materials.clear();
    partChild_.clear();
    if (!models || !wholeIsland)
        return;
    IslandResourceManager* res = Resources();
    if (buildView) {
        const int n = rules_->parts();
        // The sequence maps a build step to a child of the model; without one, or past its end,
        // the step is its own child. With {2, 0, 1}, step 0 fills child 2, whose markers are named
        // "startpoint-3" and "endpoint-3".
        const std::vector<int>* seq = res->GetSequence(position);
        for (int i = 0; i < n; ++i) {
            const int c = seq && i < static_cast<int>(seq->size()) ? (*seq)[i] : i;
            // Pushed even if the model lacks the child, so the position in the list stays equal to
            // the step.
            partChild_.push_back(c);
            GameObject* part =
                c >= 0 && c < models->gameObject()->childCount() ? models->gameObject()->GetChild(c) : nullptr;
            std::vector<std::shared_ptr<glint::Material>> mats;
            // Used if a part has no markers: the fill then runs one unit up from the world origin.
            Vector3 start{0.f}, end{0.f, 1.f, 0.f};
            if (part) {
                mats = MaterialsBelow(part->transform());
                const std::string n1 = std::to_string(c + 1);
                if (GameObject* s = part->Find("startpoint-" + n1))
                    start = s->transform().position();
                if (GameObject* e = part->Find("endpoint-" + n1))
                    end = e->transform().position();
            } else {
                Log::WarningF("island {}: step {} names part {}, which the model lacks", position, i, c);
            }
            const float p = rules_->Fill(i);
            // A part already built gets its finished look at once. Layer 0 is the idle base, so
            // step 0 owns layer 1 and step 3 owns layer 4; an island of one part has no layer of
            // its own to switch on.
            if (p >= 1.f) {
                if (animator && n > 1)
                    animator->SetLayerWeight(i + 1, 1.f);
                AddSparks(start, end);
            }
            // The markers are read in world space at full size, because Open sets the scale to
            // zero only after this method returns. UpdateAnchors refreshes them on later frames.
            for (const auto& m : mats) {
                m->SetVector("_StartPos", glint::Vector4(start, 1.f));
                m->SetVector("_EndPos", glint::Vector4(end, 1.f));
                m->SetFloat("_percent", p);
            }
            // An empty list is pushed too, so materials[i] always belongs to step i.
            materials.push_back(std::move(mats));
        }
        // The build hint belongs to the first island, and only when it is opened for building.
        if (position == 0 && !isGallery)
            if (GameScene* page = Page())
                page->SetIslandBuildHintVisible(true);
        return;
    }
    // Still ahead of the player: -1 gives the whole model its ghost look.
    if (currentIslandIdx() < position) {
        for (const auto& m : MaterialsBelow(wholeIsland->transform()))
            m->SetFloat("_percent", -1.f);
        return;
    }
    // The entries count the layers that run after each step, so the last one describes the
    // finished island: {1, 2, 4} switches on layers 0 to 3.
    const auto& idx = res->GetAnimateIdx(position);
    if (!idx.empty())
        SetLayersOn(idx.back());
}

// The bound is exclusive: 3 switches on layers 0, 1 and 2. Layers from upTo onwards keep their
// weight.
void IslandBuilder::SetLayersOn(int upTo) {
    if (!animator)
        return;
    for (int k = 0; k < upTo; ++k)
        animator->SetLayerWeight(k, 1.f);
}

// Without camera, pose or background material there is nothing to place, and the island is shown
// without a backdrop.
void IslandBuilder::PlaceBackdrop() {
    UIManager* ui = UIManager::instance;
    if (!islandContainer || !cam || !islandTransform || !ui || !ui->bgImage || !ui->bgImage->material)
        return;
    // The page's canvas draws over the world, so the background image's material is drawn by a
    // quad far behind the island, facing the island pose; "_ShowBg" there shows or hides the
    // picture over the colours.
    backdrop_ = Quad("Backdrop", islandContainer, ui->bgImage->material);
    // The quad and the interface image share this material, so the texture set here is the one
    // Dispose has to take out again.
    if (bgTexture_)
        ui->bgImage->material->SetTexture("MainTex", bgTexture_);
    const Vector3 eye = islandTransform->position();
    const Vector3 forward = islandTransform->forward();
    // Four fifths of the far plane: behind the island but still inside the clipping range.
    const float d = cam->farClipPlane * 0.8f;
    // Half the height the camera sees at distance d. With a field of view of 60 degrees and d = 80
    // that is 80 * tan(30°), about 46.2, so the view is about 92.4 high.
    const float halfH = d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float viewH = 2.f * halfH, viewW = viewH * std::max(0.01f, cam->aspect());
    // Without a usable picture the standard background size gives the shape, which also avoids
    // dividing by a zero height.
    const float aspect = bgTexture_ && bgTexture_->height() > 0
                             ? float(bgTexture_->width()) / float(bgTexture_->height())
                             : float(IslandResourceManager::BG_WIDTH) / float(IslandResourceManager::BG_HEIGHT);
    // Fills the view without distortion by taking the larger of the two heights needed, plus 2
    // percent so no edge shows. For a view of 50 by 100 and an aspect of 0.4, the width needs a
    // height of 125; the result is 127.5 high and 51 wide.
    const float h = std::max(viewH, viewW / aspect) * 1.02f;
    glint::Transform& t = backdrop_->transform();
    // Rotation and position are set through the setters and not the local fields, because the pose
    // belongs to another parent than the quad.
    t.SetRotation(islandTransform->rotation());
    t.SetPosition(eye + forward * d);
    t.localScale = {h * aspect, h, 1.f};
}

void IslandBuilder::SetShowBg(float value) {
    UIManager* ui = UIManager::instance;
    if (ui && ui->bgImage && ui->bgImage->material)
        ui->bgImage->material->SetFloat("_ShowBg", value);
}

// Made at most once per view: the reflection pointer guards it, and Dispose resets it. It needs
// model_, from which the copy is made.
void IslandBuilder::AddReflection() {
    if (!wholeIsland || !model_ || reflection)
        return;
    // The island again, upside down under the water line, faint.
    reflection = GameObject::Create("Reflection", wholeIsland);
    reflection->transform().localScale = {1.f, -1.f, 1.f};
    GameObject* copy = model_->Instantiate(reflection, glint::IslandPartShader());
    for (const auto& m : MaterialsBelow(copy->transform()))
        m->SetFloat("_Alpha", REFLECTION_ALPHA);
    // Its parts follow the island's fills.
    reflectionMaterials_.clear();
    // Searched in the copy and not in the island, so the fills below go to the mirrored parts.
    GameObject* mirrorModels = copy->Find("Model");
    // Runs only for build views, as partChild_ stays empty for the others.
    for (size_t i = 0; i < partChild_.size(); ++i) {
        std::vector<std::shared_ptr<glint::Material>> mats;
        const int c = partChild_[i];
        if (mirrorModels && c >= 0 && c < mirrorModels->childCount())
            mats = MaterialsBelow(mirrorModels->GetChild(c)->transform());
        // The first material speaks for the whole part, since BuildParts and ApplyStep write the
        // same value to all of them. A part without materials counts as built.
        const float p = i < materials.size() && !materials[i].empty() ? Percent(*materials[i][0]) : 1.f;
        for (const auto& m : mats) {
            m->SetFloat("_percent", p);
            if (i < materials.size() && !materials[i].empty()) {
                // Mirrored in y, so the anchors are too.
                Vector3 a = glm::vec3(materials[i][0]->GetVector("_StartPos"));
                Vector3 b = glm::vec3(materials[i][0]->GetVector("_EndPos"));
                // The mirror plane lies at the island's own height: with base 100, an anchor at
                // 103 moves to 97.
                const float base = wholeIsland->transform().position().y;
                a.y = 2.f * base - a.y;
                b.y = 2.f * base - b.y;
                m->SetVector("_StartPos", glint::Vector4(a, 1.f));
                m->SetVector("_EndPos", glint::Vector4(b, 1.f));
            }
        }
        // Pushed even if empty, so that ApplyStep can use the step as index here as well.
        reflectionMaterials_.push_back(std::move(mats));
    }
    // A gallery island shown as not yet built stays a ghost in the water too.
    if (partChild_.empty() && isGallery && currentIslandIdx() < showIslandIdx)
        for (const auto& m : MaterialsBelow(copy->transform()))
            m->SetFloat("_percent", -1.f);
}

// ---------------------------------------------------------------- holding and building

void IslandBuilder::OnFrame() {
    // Props owed from an earlier run or a view closed before its dialog: once a page is up.
    if (owedRewardDue_ && !isBusy && !rewardRoutine_)
        if (SceneManager* sm = SceneManager::instance; sm && sm->GetCurrentScene() && !sm->LoadingShown())
            ShowOwedReward();
    // The owed reward above is handled before this check, because it is also due while no island
    // is open.
    if (!active || !rules_)
        return;
    const float dt = Dt();
    // The left mouse button counts as a touch, so building works on a desktop too.
    const bool touching = glint::Input::touchCount() > 0 || glint::Input::GetMouseButton(0);
    // While the pointer is over the interface the rules get no frame at all, rather than one
    // without a touch.
    if (rules_->isStartBuild() && !glint::TouchHelper::IsPointerOverUI())
        ApplyStep(rules_->OnFrame(touching, dt, Now()));
    if (wholeIsland) {
        // Overwrites the rotation with a sway about the vertical axis, so other rotations of the
        // island's root would be lost. UpdateAnchors follows it later in the frame.
        wholeIsland->transform().localRotation =
            glint::QuaternionFromEuler({0.f, IslandBuildRules::TriangleWave(elapsed), 0.f});
        // Advanced after use, so the first frame shows the wave at time 0.
        elapsed += dt;
    }
}

void IslandBuilder::OnLateFrame() {
    // After the frame's tweens, which scale the island.
    if (active && wholeIsland)
        UpdateAnchors();
}

void IslandBuilder::UpdateAnchors() {
    // The fill plane is in world space: it turns with the rocking island, or a part off the axis
    // would fill along a stale line.
    for (size_t i = 0; i < materials.size(); ++i) {
        // Anchors are looked up afresh on each late frame; a part or marker that is missing yields
        // the origin.
        Vector3 start, end;
        Anchors(static_cast<int>(i), start, end);
        for (const auto& m : materials[i]) {
            m->SetVector("_StartPos", glint::Vector4(start, 1.f));
            m->SetVector("_EndPos", glint::Vector4(end, 1.f));
        }
    }
}

// Repeats the step-to-child mapping of BuildParts for the active island. The two have to agree, or
// the label and the pulse would sit on a different part than the one being filled.
glint::Transform* IslandBuilder::PartOf(int step) const {
    if (!models)
        return nullptr;
    const std::vector<int>* seq = Resources() ? Resources()->GetSequence(activeIslandIdx()) : nullptr;
    const int c = seq && step < static_cast<int>(seq->size()) ? (*seq)[step] : step;
    // A sequence can name a child that the model lacks; callers test for null.
    if (c < 0 || c >= models->gameObject()->childCount())
        return nullptr;
    return &models->gameObject()->GetChild(c)->transform();
}

// Gives the world positions between which a part fills. Both stay at the origin if the part is
// missing, and a single missing marker leaves just its own end there.
void IslandBuilder::Anchors(int step, Vector3& start, Vector3& end) const {
    start = end = Vector3(0.f);
    glint::Transform* part = PartOf(step);
    if (!part)
        return;
    if (glint::Transform* s = ChildStartingWith(*part, "start"))
        start = s->position();
    if (glint::Transform* e = ChildStartingWith(*part, "end"))
        end = e->position();
}

// Puts the percent label on the advancing edge of the part: at fill 0.25 it stands a quarter of
// the way from the start marker to the end marker. The position uses the clamped fill, the text
// the value as given.
void IslandBuilder::PlaceLabel(int step, float fill) {
    GameScene* page = Page();
    if (!page || !page->processLabel || !cam)
        return;
    Vector3 start, end;
    Anchors(step, start, end);
    const float t = std::clamp(fill, 0.f, 1.f);
    const Vector3 screen = cam->WorldToScreenPoint(start + (end - start) * t);
    if (GameObject* holder = ParentOf(page->processLabel))
        Utils::MoveTo(glint::RectTransform::Of(holder), {screen.x, screen.y});
    page->processLabel->SetText(IslandBuildRules::PercentText(fill));
}

// Carries out what the rules decided for one frame. It returns early when nothing was built, when
// the diamonds ran out, when no step is named, when the island is finished and on frames without a
// gem, so the order of the blocks matters.
void IslandBuilder::ApplyStep(const StepResult& r) {
    if (!r.built)
        return;
    GameScene* page = Page();
    IslandHolidayEntrance* entrance = Entrance();
    if (r.exitHolidayEntrance && entrance)
        entrance->Exit();
    // Building stops and the page changes to the gallery controls. The index is remembered so that
    // the arrows can show the build button again when the player comes back to this island.
    if (r.outOfDiamonds) {
        showBuildButtonIndex = rules_->viewIslandIdx();
        if (page) {
            SetActive(ParentOf(page->islandPopupHint), true);
            SetActive(PanelPart(IslandPanelNames::COUNTDOWN_HOLDER), false);
        }
        ShowGalleryControl(r.galleryIdx);
        if (page) {
            SetActive(page->islandButton, true);
            SetActive(page->islandLeanButton, true);
        }
        // Asks for the run-out hint the same way a tap on the build button does.
        OnBuildButtonDown();
        return;
    }
    if (r.trackTutorial)
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackTutorial("guide_bulid");
    if (r.vibrate)
        Game::Vibrate();
    // A negative step names no part, and the code below uses it as an index.
    if (r.step < 0)
        return;
    if (page)
        SetText(page->islandDiaText, std::to_string(rules_->diamondsLeft()));
    // The main and the holiday island can be half built at the same time, so each keeps its own
    // last step.
    if (!isHoliday)
        lastStep = rules_->lastStep();
    else
        holidayLastStep = rules_->lastStep();
    // After the last step is updated, since the completeness test reads it.
    UpdateProgress();
    // The lists may be shorter than the rules' parts, for instance when the model has no "Model"
    // node.
    if (r.step < static_cast<int>(materials.size()))
        for (const auto& m : materials[r.step])
            m->SetFloat("_percent", r.fill);
    // The list is empty unless a reflection was made; if there is one, it fills in step with the
    // island.
    if (r.step < static_cast<int>(reflectionMaterials_.size()))
        for (const auto& m : reflectionMaterials_[r.step])
            m->SetFloat("_percent", r.fill);
    PlaceLabel(r.step, r.fill);

    Vector3 start, end;
    Anchors(r.step, start, end);
    if (r.partCompleted) {
        IslandResourceManager* res = Resources();
        // The const reference keeps the temporary vector of this expression alive until the end of
        // the block.
        const auto& idx = res ? res->GetAnimateIdx(activeIslandIdx()) : std::vector<int>{};
        // The entry for a step is the number of layers that run from then on: with {1, 3},
        // finishing step 1 switches on layers 0, 1 and 2.
        if (r.step < static_cast<int>(idx.size()))
            SetLayersOn(idx[r.step]);
        PlayAudio(completeAudio);
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackBuildingUnlock(activeIslandIdx(), r.step);
        // The finished island leaves here, so no gem flies and no part pulses after the last
        // diamond.
        if (r.islandFinished) {
            if (page)
                SetActive(ParentOf(page->processLabel), false);
            SetNextState();
            if (isHoliday && page)
                SetActive(page->sharePanel, true);
            AddSparks(start, end);
            return;
        }
        if (buildEffectTemplate && islandContainer)
            if (GameObject* fx = buildEffectTemplate(islandContainer)) {
                fx->transform().SetPosition((start + end) * 0.5f);
                fx->transform().localScale = Vector3(2.5f);
            }
        if (page)
            SetActive(page->islandBuildHand, false);
        AddSparks(start, end);
    }
    // The fill moves with each step, but gems, pulse, label and build sound belong to the frames
    // the rules mark for a gem.
    if (!r.gemFrame)
        return;
    if (r.showLabel && page)
        SetActive(ParentOf(page->processLabel), true);
    // When a step completes its part, lastStep already names the next one, and that is the part to
    // pulse. With 5 parts and step 2 done, part 3 pulses; past the last part it stays with the
    // step just filled.
    if (r.pulse)
        Animate(PartOf(rules_->lastStep() < rules_->parts() ? rules_->lastStep() : r.step));
    FlyGem();
    if (r.startBuildAudio)
        PlayAudio(buildAudio);
}

// One pulse at a time: a second one started midway would take the enlarged size for the resting
// size and leave the part bigger.
void IslandBuilder::Animate(glint::Transform* part) {
    if (!part || isBuildAnimatePlaying)
        return;
    isBuildAnimatePlaying = true;
    const Vector3 rest = part->localScale;
    const float grown = 1.018f * rest.x;
    // The callbacks hold a checked reference, as the part may be destroyed while the pulse runs.
    glint::Ref<GameObject> ref(part->gameObject());
    auto alive = alive_;
    pulse_ = glint::Tweens::Progress(0.16f, [ref, rest, grown](float p) {
        if (GameObject* g = ref.Get()) {
            // Grows in the first half and shrinks in the second: progress 0.25 and 0.75 give the
            // same size, and 0.5 gives the full 1.8 percent. A part at scale 2 peaks at 2.036.
            const float k = p < 0.5f ? glint::EaseValue(glint::Ease::Smooth, p * 2.f)
                                     : glint::EaseValue(glint::Ease::Smooth, (1.f - p) * 2.f);
            const float s = rest.x + (grown - rest.x) * k;
            // y and z are scaled by the same ratio as x, so the proportions hold; the lower bound
            // avoids a division by zero.
            g->transform().localScale = {s, rest.y * s / std::max(rest.x, 1e-6f), rest.z * s / std::max(rest.x, 1e-6f)};
        }
    });
    pulse_->OnComplete([this, alive, ref, rest] {
        // The size is restored whether or not the builder still lives; only the flag is a member
        // and needs the alive test.
        if (GameObject* g = ref.Get())
            g->transform().localScale = rest;
        if (*alive)
            isBuildAnimatePlaying = false;
    });
}

// Sends one gem from the build button to the percent label. Without camera, container or label it
// does nothing.
void IslandBuilder::FlyGem() {
    GameScene* page = Page();
    if (!cam || !islandContainer || !page || !page->processLabel)
        return;
    GameObject* gem = gemTemplate ? gemTemplate(islandContainer) : nullptr;
    // Without a template, or when it returns nothing, a flat quad with a random gem picture takes
    // its place; if no picture was loaded, the quad has no texture.
    if (!gem) {
        auto mat = glint::Material::Create("unlit_transparent");
        if (mat && !gemSprites_.empty()) {
            // The bounds are inclusive, hence size minus one; the check above rules out an empty
            // list.
            std::uniform_int_distribution<size_t> pick(0, gemSprites_.size() - 1);
            mat->SetMainTexture(gemSprites_[pick(random_)]);
        }
        gem = Quad("Gem", islandContainer, mat);
    }
    gem->transform().localScale = Vector3(0.45f);
    // From the build button's "Spawn", a little scattered, to the label.
    Vector3 spawn{glint::Screen::width() * 0.5f, glint::Screen::height() * 0.15f, 0.f};
    // The middle of the screen at 15 percent of its height stands in if the button has no "Spawn"
    // child.
    if (page->islandButton)
        if (GameObject* s = page->islandButton->gameObject()->Find("Spawn"))
            spawn = Utils::ScreenPosition(glint::RectTransform::Of(s));
    // Factors on the screen position: a spawn at x = 500 starts somewhere between 430 and 590, so
    // gems in a row do not share one path.
    std::uniform_real_distribution<float> fx(0.86f, 1.18f), fy(0.96f, 1.1f), angle(0.f, 90.f);
    // Depths along the view, as shares of the camera's distance to the island.
    const float camZ =
        wholeIsland ? glm::length(cam->transform().position() - wholeIsland->transform().position()) : 10.f;
    // Starts at 0.7 of the camera's distance and ends at 0.9, so the gem flies inwards but stays
    // in front of the island's centre: at distance 10, from 7 to 9.
    Vector3 from{spawn.x * fx(random_), spawn.y * fy(random_), 0.7f * camZ};
    gem->transform().SetPosition(cam->ScreenToWorldPoint(from));
    gem->transform().localRotation = glint::QuaternionFromEuler({90.f, angle(random_), 0.f});
    GameObject* holder = ParentOf(page->processLabel);
    // Without a holder the target is the spawn point, and the flight time falls to its lower
    // bound.
    const Vector3 label = holder ? Utils::ScreenPosition(glint::RectTransform::Of(holder)) : spawn;
    const Vector3 to = cam->ScreenToWorldPoint({label.x, label.y, 0.9f * camZ});
    const float dist = std::hypot(label.x - spawn.x, label.y - spawn.y);
    // The time grows with the distance on screen, 1.36 seconds for a full screen height: 1000
    // pixels on a screen 2000 high take 0.68 seconds. The height is kept at 1 or more to avoid
    // dividing by zero.
    const float seconds = 1.36f * dist / std::max(1, glint::Screen::height());
    auto* fly = gem->AddComponent<CurvePositionTransition>();
    // The gem shrinks to 60 percent on its way, and a flight lasts at least 0.05 seconds.
    fly->StartTransition(to, gem->transform().localScale * 0.6f, std::max(0.05f, seconds), false);
}

// Scatters up to eight sparks on a sphere around the middle of a part, sized by its length.
// Markers at (0, 0, 0) and (0, 2, 0) give the centre (0, 1, 0) and a radius of 1.4.
void IslandBuilder::AddSparks(Vector3 start, Vector3 end) {
    if (!islandContainer)
        return;
    const float r = 0.7f * glm::length(start - end);
    const Vector3 mid = (start + end) * 0.5f;
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (int i = 0; i < 8; ++i) {
        // Points outside the unit ball are drawn again; otherwise the directions would bunch
        // towards the corners of the cube.
        Vector3 d;
        do
            d = {u(random_), u(random_), u(random_)};
        while (glm::length(d) > 1.f);
        // A vector this short cannot be normalised reliably, so its spark sits at the centre.
        d = glm::length(d) < 1e-5f ? Vector3(0.f) : glm::normalize(d);
        GameObject* spark = nullptr;
        if (sparkTemplate) {
            spark = sparkTemplate(islandContainer);
        } else {
            SparkTemplate t = Gems::Spark();
            spark = GameObject::Create("Spark", islandContainer);
            spark->AddComponent<glint::MeshFilter>()->sharedMesh = t.mesh;
            // Without a material no renderer is added, and the spark stays invisible.
            if (t.material)
                spark->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(t.material);
        }
        // A template may return nothing; that spark is left out and the others still appear.
        if (!spark)
            continue;
        spark->transform().SetPosition(mid + d * r);
        spark->transform().localScale = Vector3(4.f * 0.02f);
        // A short twinkle, then gone.
        auto fade = glint::Tweens::Scale(&spark->transform(), 0.f, 0.6f);
        // Dispose can remove the spark before its fade ends, so the callback checks the reference.
        // It captures no this and needs no alive test.
        glint::Ref<GameObject> ref(spark);
        fade->OnComplete([ref] {
            if (GameObject* g = ref.Get())
                GameObject::Destroy(g);
        });
    }
}

// Silent if the source is missing, muted by itself or muted through SetSoundMuted.
void IslandBuilder::PlayAudio(glint::AudioSource* source) {
    if (source && !source->mute() && !soundMuted_)
        source->Play();
}

// ---------------------------------------------------------------- finishing an island

void IslandBuilder::SetNextState() {
    const FinishPlan plan = rules_->NextState();
    ShowGalleryControl(rules_->viewIslandIdx());
    if (plan.rewardDialog) {
        if (plan.quiet)
            SetActive(MenuHolder(), true);
        std::function<void()> close;
        if (plan.closeOpensNext) {
            // The alive copy is captured because the dialog may outlive the builder.
            close = [this, alive = alive_] {
                if (!*alive)
                    return;
                // The order counts: MoveToNext reads isHoliday and the open rules, Dispose then
                // closes them and clears isBusy, and only then can Init accept the new current
                // island.
                MoveToNext();
                Dispose();
                if (GameScene* p = Page())
                    SetActive(p->sharePanel, false);
                Init(currentIslandIdx(), false, false, false, false);
            };
        } else {
            close = [this, alive = alive_] {
                if (*alive)
                    MoveToNext();
            };
        }
        // The handle is kept so that Dispose can stop the wait and have the reward shown at home
        // instead.
        rewardRoutine_ = StartRoutine(RunRewardDelay(plan.rewardDelay, std::move(close)));
    } else if (plan.updateToNextBeforeClose) {
        // DidClose picks this up, so the finished island stays on screen until the player leaves
        // it.
        updateToNextBeforeClose = true;
    }
    if (UIManager* ui = UIManager::instance; ui && ui->cheerAnim)
        if (auto* anim = ui->cheerAnim->GetComponent<glint::SkeletonAnimation>())
            Utils::Play(anim, "animation", nullptr, false);
}

// The close action is taken by value, because the routine outlives the call that started it.
glint::Routine IslandBuilder::RunRewardDelay(float seconds, std::function<void()> closeAction) {
    co_await glint::Wait::Seconds(seconds);
    // Cleared before the close action can run: that action may call Dispose, which would otherwise
    // stop the routine it is running in and mark the reward as due again.
    rewardRoutine_ = nullptr;
    // Taken only after the wait, so a routine stopped earlier leaves the reward in the progress
    // for ShowOwedReward.
    const int owed = rules_->TakeOwedReward();
    ModalObtain* dialog = ModalObtain::instance.Get();
    // The close action runs without a dialog too; otherwise progress would stay on the finished
    // island.
    if (owed <= 0 || !dialog) {
        if (owed > 0)
            Log::ErrorF("island: no reward dialog; {} props stay owed", owed);
        if (closeAction)
            closeAction();
        co_return;
    }
    dialog->Show(owed, ObtainType::Prop, "", false, std::move(closeAction), 0, 0, false, false);
}

// Clearing the flag first means a single attempt and not one per frame. If the dialog is missing,
// the reward is left untouched in the progress, and Setup or Dispose can make it due again.
void IslandBuilder::ShowOwedReward() {
    owedRewardDue_ = false;
    if (!rules_)
        return;
    ModalObtain* dialog = ModalObtain::instance.Get();
    if (!dialog)
        return;
    const int owed = rules_->TakeOwedReward();
    if (owed > 0)
        dialog->Show(owed, ObtainType::Prop, "", false, nullptr, 0, 0, false, false);
}

// Advances the stored progress first and then brings the builder's copies in line with it. A
// finished holiday island is taken out of play, while a finished main island resets the step count
// for its successor.
void IslandBuilder::MoveToNext() {
    if (!rules_)
        return;
    // Remembered because isHoliday is cleared below and the last lines still depend on it.
    const bool wasHoliday = isHoliday;
    rules_->MoveToNext();
    IslandResourceManager* res = Resources();
    if (wasHoliday) {
        if (IslandHolidayEntrance* entrance = Entrance())
            entrance->SetHolidayComplete();
        if (res)
            res->AddCompleteHolidayIslands(res->currentHolidayIdx());
        isHoliday = false;
        isHolidayPending = false;
        // No island index reaches this value, so the tests against holidayIslandIdx in Open and
        // UpdateProgress fail from now on.
        holidayIslandIdx = INT_MAX;
        holidayLastStep = 0;
        holidayIslandParts = 0;
    } else {
        lastStep = 0;
    }
    // Read after the move, so it describes the island that is current now.
    parts = res ? res->GetParts(currentIslandIdx()) : 0;
    // Behind the last island there is nothing to build, so the step count is set to full: with 20
    // islands, progress 20 ends here.
    if (currentIslandIdx() >= islandCount())
        lastStep = parts;
    UpdateHomeIslandMenu();
    // The next main island starts empty, so the home page is reset to zero. This is left out after
    // a holiday, which does not change main progress, and when no main island is left to build.
    if (!wasHoliday && !IsAllComplete() && !(isHolidayPending && currentIslandIdx() >= holidayIslandIdx)) {
        SetText(homeMenu.mainProgressLabel, "0%");
        SetFill(homeMenu.islandProgress, 0.f);
    }
}

// ---------------------------------------------------------------- progress and menus

void IslandBuilder::UpdateProgress() {
    // Full is the default, and it stands when everything is complete outside a holiday.
    float shown = 1.f;
    // A holiday island has its own progress, so it is worked out even when the main islands are
    // complete.
    if (!IsAllComplete() || isHoliday) {
        if (rules_ && rules_->isOpen()) {
            shown = rules_->Progress();
        } else {
            // With no view open the value comes from the diamonds spent: costs of 10, 20 and 30
            // with 15 spent give 15 / 60 = 0.25. An island without costs counts as full, which
            // also avoids dividing by zero.
            std::vector<int> costs = Costs(isHoliday ? holidayIslandIdx : currentIslandIdx());
            const int total = IslandBuildRules::CostBefore(costs, static_cast<int>(costs.size()));
            shown = total > 0 ? std::min(1.f, float(currentAccCount()) / float(total)) : 1.f;
        }
    }
    // Progress standing on the holiday slot means that the main islands are built, so the main
    // display shows them as full and not the holiday's share.
    if (!isHoliday && isHolidayPending && currentIslandIdx() >= holidayIslandIdx)
        shown = 1.f;
    const std::string text = IslandBuildRules::PercentText(shown);
    if (GameScene* page = Page()) {
        SetFill(page->islandProgress, shown);
        SetFill(page->islandButtonImage, rules_ ? rules_->ButtonFill() : 0.f);
    }
    SetText(homeMenu.headerProgressLabel, text);
    SetText(IslandHeaderProgress(Page()), text);
    // The header follows the island in view, but the home menu describes the main islands and
    // keeps its values during a holiday.
    if (!isHoliday) {
        SetFill(homeMenu.islandProgress, shown);
        SetText(homeMenu.mainProgressLabel, text);
    }
}

void IslandBuilder::UpdateHomeIslandMenu() {
    IslandResourceManager* res = Resources();
    if (!res)
        return;
    // Steps back from the holiday slot, so the home page keeps showing a main island.
    const int position = lastMainPosition();
    SetKey(homeMenu.islandTitle, res->GetTranslateName(position));
    const std::string thumb = res->GetIslandThumb(position);
    if (!homeMenu.currentIsland || thumb.empty())
        return;
    // A checked reference, since the image may be destroyed while the thumbnail loads. The
    // coroutine below takes its data as parameters and captures nothing, because the lambda object
    // is gone once this method returns.
    glint::Ref<glint::Image> image(homeMenu.currentIsland);
    // The builder's own loader: a test's loader then sees (and waits for) the load it started.
    auto load = [](glint::AssetLoader* loader, glint::Ref<glint::Image> img, std::string address) -> glint::Task<void> {
        try {
            auto tex = co_await loader->LoadTexture(address);
            if (glint::Image* i = img.Get(); i && tex)
                i->SetSprite(glint::Sprite::FromTexture(tex));
        } catch (const std::exception& e) {
            Log::WarningF("island: thumbnail {} not loaded: {}", address, e.what());
        }
    };
    // Nobody waits for the result; a failed load is logged inside, and the picture shown before
    // stays.
    load(&Loader(), image, thumb).Forget();
}

// ---------------------------------------------------------------- the hint

void IslandBuilder::OnBuildButtonDown() {
    // Works as a switch: while the hint is up, another press takes it down, otherwise it appears
    // and RunHint removes it after HINT_SECONDS.
    GameScene* page = Page();
    if (hintRoutine_) {
        StopRoutine(hintRoutine_);
        hintRoutine_ = nullptr;
        if (page)
            SetActive(ParentOf(page->islandPopupHint), false);
        return;
    }
    if (!page || !page->islandPopupHint)
        return;
    SetKey(page->islandPopupHint, "diamond_runout");
    SetActive(ParentOf(page->islandPopupHint), true);
    hintRoutine_ = StartRoutine(RunHint());
}

glint::Routine IslandBuilder::RunHint() {
    co_await glint::Wait::Seconds(HINT_SECONDS);
    // Cleared so that the next press shows the hint again instead of trying to stop a routine that
    // has ended.
    hintRoutine_ = nullptr;
    if (GameScene* page = Page())
        SetActive(ParentOf(page->islandPopupHint), false);
}

// ---------------------------------------------------------------- closing

void IslandBuilder::OnCloseClick() {
    // Refused during an opening and while a close already runs, so the animation cannot start
    // twice. Dispose clears the flag at the end.
    if (isBusy)
        return;
    isBusy = true;
    GameObject* menu = MenuHolder();
    glint::CanvasGroup* group = menu ? Utils::GetOrAddComponent<glint::CanvasGroup>(menu) : nullptr;
    glint::RectTransform* menuRt = menu ? glint::RectTransform::Of(menu) : nullptr;
    // The menu slides away during the fade, and this is the place it is put back to.
    const glint::Vector2 menuStart = menuRt ? menuRt->anchoredPosition() : glint::Vector2(0.f);
    if (wholeIsland) {
        // Only a visual hint of leaving; the island itself is destroyed in DidClose.
        auto shrink = glint::Tweens::Scale(&wholeIsland->transform(), 0.88f, 0.18f);
        shrink->SetEase(glint::Ease::Smooth);
    }
    SetActive(reflection, false);
    if (IslandHolidayEntrance* entrance = Entrance())
        entrance->Exit();
    // Menu and group may vanish during the fade, so the callbacks hold checked references.
    glint::Ref<glint::CanvasGroup> groupRef(group);
    glint::Ref<GameObject> menuRef(menu);
    auto alive = alive_;
    // The fade takes 0.2 s, the move 0.18 s of it.
    auto fade = glint::Tweens::Progress(0.2f, [groupRef, menuRef, menuStart](float p) {
        if (auto* g = groupRef.Get())
            g->alpha = 1.f - glint::EaseValue(glint::Ease::Smooth, p);
        if (GameObject* m = menuRef.Get())
            if (auto* rt = glint::RectTransform::Of(m))
                rt->SetAnchoredPosition({menuStart.x, menuStart.y - 100.f * glint::EaseValue(glint::Ease::Smooth,
                                                                                             std::min(1.f, p / 0.9f))});
    });
    fade->OnComplete([this, alive, groupRef, menuRef, menuStart] {
        if (!*alive)
            return;
        // DidClose hides the menu first; its opacity and position are then restored out of sight
        // for the next opening.
        DidClose();
        if (auto* g = groupRef.Get())
            g->alpha = 1.f;
        if (GameObject* m = menuRef.Get())
            if (auto* rt = glint::RectTransform::Of(m))
                rt->SetAnchoredPosition(menuStart);
    });
}

// Runs when the closing animation is over. The postponed move to the next island comes before
// Dispose, while isHoliday and the open rules still describe the finished island.
void IslandBuilder::DidClose() {
    if (updateToNextBeforeClose) {
        updateToNextBeforeClose = false;
        MoveToNext();
    }
    GameScene* page = Page();
    if (page)
        SetActive(page->islandButton, false);
    SetActive(MenuHolder(), false);
    Dispose();
    if (UIManager* ui = UIManager::instance)
        ui->OnBackClick(true);
    // The catalogue's cache is dropped after Dispose has removed the objects built from it.
    if (IslandResourceManager* res = Resources())
        res->DisposeCache();
    if (SceneManager* sm = SceneManager::instance)
        sm->ShowHome();
    // No page has index -1, so the arrows do not bring the build button back in a later visit.
    showBuildButtonIndex = -1;
    if (page)
        SetActive(page->islandLeanButton, false);
}

// Returns scene, camera, lights and page to their state without an island. It is called between
// islands, on closing and after a failed opening, so each pointer is tested and a half-built view
// is no problem. The progress rules stay usable; only their view is closed.
void IslandBuilder::Dispose() {
    if (rules_)
        rules_->Dispose();
    active = false;
    // Also releases the gate in Init, which is why callers can open the next island right after
    // this.
    isBusy = false;
    isBuildAnimatePlaying = false;
    elapsed = 0.f;
    GameScene* page = Page();
    if (page) {
        SetActive(page->islandComingSoon, false);
        SetActive(PanelPart(IslandPanelNames::COUNTDOWN_HOLDER), false);
    }
    // The object is a child of the island and goes with it below.
    reflection = nullptr;
    if (hintRoutine_) {
        StopRoutine(hintRoutine_);
        hintRoutine_ = nullptr;
    }
    // A reward still on its way shows at home.
    if (rewardRoutine_) {
        StopRoutine(rewardRoutine_);
        rewardRoutine_ = nullptr;
        owedRewardDue_ = true;
    }
    // Ended before the parts are destroyed, so the pulse does not outlast the part it scales.
    if (pulse_) {
        pulse_->Kill(true);
        pulse_.reset();
    }
    // Done while the background image still has its material, as the value is written there.
    SetShowBg(0.f);
    if (islandLight)
        islandLight->SetEnabled(false);
    if (originLight)
        originLight->SetEnabled(true);
    if (islandContainer)
        islandContainer->SetActive(false);
    SetActive(HudTopBand(), true);
    if (page) {
        SetActive(ParentOf(page->processLabel), false);
        page->SetIslandBuildHintVisible(false);
    }
    // The pose to return to is kept in the camera's child "Origin"; without that child the camera
    // stays where the island view put it.
    if (cam)
        if (GameObject* origin = cam->gameObject()->Find("Origin"))
            Utils::CopyTo(origin->transform(), cam->transform());
    // Island, shadow, reflection, backdrop, sparks, gems and effects hang below the container, so
    // one call removes them. The plain pointers to them dangle afterwards and are cleared next.
    if (islandContainer)
        Utils::DestroyChildren(islandContainer->transform());
    wholeIsland = nullptr;
    models = nullptr;
    backdrop_ = nullptr;
    shadowSprite_ = nullptr;
    if (UIManager* ui = UIManager::instance) {
        ui->SetBgColor({ui->normalBgColor, ui->normalBgColor});
        if (ui->bgImage) {
            ui->bgImage->SetSprite(nullptr);
            // The texture is destroyed below; nothing may sample it afterwards.
            if (ui->bgImage->material)
                ui->bgImage->material->SetTexture("MainTex", nullptr);
        }
    }
    if (bgTexture_) {
        bgTexture_->Destroy();
        bgTexture_.reset();
    }
    // Cleared so that no later frame writes fills to materials of the destroyed island.
    materials.clear();
    reflectionMaterials_.clear();
    partChild_.clear();
    animator = nullptr;
    if (page)
        page->CancelPending();
    // Leaving a view is the moment at which changed preferences are written; unchanged ones cost
    // no save.
    auto& prefs = glint::Preferences::Current();
    if (prefs.dirty() && !prefs.Save())
        Log::Error("island: the preferences could not be saved");
}

// ---------------------------------------------------------------- holiday

void IslandBuilder::InitHoliday() {
    // Dispose clears isBusy, so the following Init is accepted. isGallery survives it, and the
    // holiday island opens in the mode the player was in; the index is ignored for a holiday.
    Dispose();
    Init(-1, isGallery, false, true, false);
}

void IslandBuilder::BackToMain() {
    // Cleared before the view is reopened, because titles and controls depend on it.
    isHoliday = false;
    Dispose();
    // showIslandIdx still names the main island seen before the holiday, as a holiday opening does
    // not change it.
    if (showIslandIdx < mainIslandCount()) {
        Init(showIslandIdx, isGallery, false, false, false);
        ShowGalleryControl(showIslandIdx);
        // ShowGalleryControl has switched to the gallery's controls; in build mode that is turned
        // round again.
        if (!isGallery)
            if (GameScene* page = Page()) {
                SetActive(MenuHolder(), false);
                if (page->islandGroup)
                    page->islandGroup->SetActive(true);
            }
        return;
    }
    // The player came from the "coming soon" page, which has no island to open. Stepping back and
    // paging forward rebuilds it: with 20 main islands, 20 becomes 19 and OnForwardClick leads to
    // 20 again.
    showIslandIdx -= 1;
    OnForwardClick();
}

// ---------------------------------------------------------------- gallery

GameObject* IslandBuilder::HudTopBand() const {
    UIManager* ui = UIManager::instance;
    return ui && ui->gamePage ? ui->gamePage->Find("TopBand") : nullptr;
}

// Found through the title label, so there is no holder without that label.
GameObject* IslandBuilder::MenuHolder() const {
    GameScene* page = Page();
    return page ? ParentOf(page->islandMenuTitle) : nullptr;
}

GameObject* IslandBuilder::PanelPart(const char* name) const {
    GameScene* page = Page();
    if (!page)
        return nullptr;
    GameObject* root = page->gameObject()->Find(IslandPanelNames::ROOT);
    if (!root)
        return nullptr;
    // Find is tried first; the search through the descendants covers parts nested deeper in the
    // panel.
    if (GameObject* g = root->Find(name))
        return g;
    for (auto* t : Utils::GetAllChildren(root->transform()))
        if (t->gameObject()->name() == name)
            return t->gameObject();
    return nullptr;
}

// Stretches the home sheet to the full screen height and then changes to the gallery. isBusy and
// the touch blocker cover the 0.4 seconds in between, so a second tap cannot start it again.
void IslandBuilder::ShowIslands() {
    if (isBusy || !rules_)
        return;
    isBusy = true;
    SceneManager* sm = SceneManager::instance;
    SetActive(sm ? sm->blockTouch : nullptr, true);
    // The sheet is held by a checked reference and its rectangle fetched anew on each use, as the
    // home page may go away during the tween.
    glint::Ref<GameObject> sheetObject(homeMenu.bottomSheet ? homeMenu.bottomSheet->gameObject() : nullptr);
    auto sheetOf = [](const glint::Ref<GameObject>& g) { return g ? glint::RectTransform::Of(g.Get()) : nullptr; };
    glint::Ref<glint::CanvasGroup> group(homeMenu.sheetGroup);
    // The sheet is measured in canvas units, so the pixel height is divided by the canvas scale:
    // 2400 pixels at scale 2 make 1200.
    float target = float(glint::Screen::height());
    if (GameObject* canvas = glint::GameObject::FindGlobal("Canvas"))
        if (auto* c = canvas->GetComponent<glint::Canvas>(); c && c->scaleFactor() > 0.f)
            target /= c->scaleFactor();
    const float startH = homeMenu.bottomSheet ? homeMenu.bottomSheet->sizeDelta().y : 0.f;
    auto alive = alive_;
    auto grow = glint::Tweens::Progress(0.4f, [sheetObject, sheetOf, group, startH, target](float p) {
        const float k = glint::EaseValue(glint::Ease::Smooth, p);
        // The width is kept and only the height grows. The sheet's group fades from 1 to 0.4 over
        // the same time.
        if (auto* rt = sheetOf(sheetObject))
            rt->SetSizeDelta({rt->sizeDelta().x, startH + (target - startH) * k});
        if (auto* g = group.Get())
            g->alpha = 1.f - 0.6f * k;
    });
    grow->OnComplete([this, alive, sheetObject, sheetOf, group] {
        if (!*alive)
            return;
        // The scene changes first; the opacity and height of the sheet are put back afterwards for
        // the next visit to the home page.
        if (SceneManager* m = SceneManager::instance)
            m->ShowGameScene();
        isBusy = false;  // the opening sets it again
        ShowGallery();
        if (auto* g = group.Get())
            g->alpha = 1.f;
        UpdateGalleryControl(lastMainPosition(), false);
        if (auto* rt = sheetOf(sheetObject))
            rt->SetSizeDelta({rt->sizeDelta().x, bottomSheetInitHeight});
        if (SceneManager* m = SceneManager::instance)
            SetActive(m->blockTouch, false);
    });
}

void IslandBuilder::ShowGallery() {
    showIslandIdx = 0;
    if (UIManager* ui = UIManager::instance) {
        if (ui->gameGroup)
            ui->gameGroup->SetActive(false);
        SetActive(ui->bottomBarBg, false);
        SetActive(ParentOf(ui->bgImage), true);
    }
    // The gallery opens at the latest main island, also when progress already stands on the
    // holiday slot.
    Init(lastMainPosition(), true, false, false, false);
}

void IslandBuilder::OnForwardClick() {
    if (isBusy)
        return;
    // The index may equal the number of main islands: that is the "coming soon" page behind the
    // last one. With 20 islands the pages run from 0 to 20, and 21 is refused.
    const int index = showIslandIdx + 1;
    if (index > mainIslandCount())
        return;
    // Has to come before Init, which would otherwise put a second island into the container.
    Dispose();
    skipCheckHoliday = true;
    if (index < mainIslandCount()) {
        Init(index, true, false, false, false);
    } else {
        GameScene* page = Page();
        if (page)
            SetKey(page->islandMenuTitle, "coming_soon");
        if (UIManager* ui = UIManager::instance) {
            // The built-in colours apply unless the catalogue has its own entry under -1, the
            // index used for the unknown island.
            std::vector<glint::Color> mystery(IslandCatalogue::MYSTERY_BG_COLOR.begin(),
                                              IslandCatalogue::MYSTERY_BG_COLOR.end());
            if (IslandResourceManager* res = Resources())
                if (auto c = res->GetBgColor(-1))
                    mystery = *c;
            ui->SetBgColor(mystery);
        }
        // Set by hand, because no opening runs on this page to do it, and the back arrow counts
        // from this value.
        showIslandIdx = mainIslandCount();
        if (page)
            SetActive(page->islandComingSoon, true);
        SetActive(MenuHolder(), true);
    }
    UpdateGalleryControl(index, false);
    // The build button comes back only on the island where the diamonds ran out.
    if (GameScene* page = Page())
        SetActive(page->islandButton, showBuildButtonIndex == index);
}

void IslandBuilder::OnBackwardClick() {
    if (isBusy)
        return;
    // From the "coming soon" page this leads to the last main island, as showIslandIdx then equals
    // their number; from island 0 it goes no further.
    const int index = showIslandIdx - 1;
    if (index < 0)
        return;
    skipCheckHoliday = true;
    Dispose();
    Init(index, true, false, false, false);
    UpdateGalleryControl(index, false);
    if (GameScene* page = Page())
        SetActive(page->islandButton, index == showBuildButtonIndex);
}

// Swaps the build controls for the gallery's without touching the island, so it also serves after
// a finished island and when the diamonds run out.
void IslandBuilder::ShowGalleryControl(int index) {
    GameScene* page = Page();
    IslandResourceManager* res = Resources();
    if (page) {
        SetActive(ParentOf(page->processLabel), false);
        if (page->islandGroup)
            page->islandGroup->SetActive(false);
    }
    SetActive(PanelPart(IslandPanelNames::TITLE_HOLDER), false);
    SetActive(MenuHolder(), true);
    if (page && res) {
        SetKey(page->islandMenuTitle, isHoliday ? holidayTranslationName() : res->GetTranslateName(index));
        Outline(page->islandMenuTitle);
    }
    UpdateGalleryControl(index, isHoliday);
}

// Collects the state, leaves the decision to IslandGalleryRules and applies the answer to the two
// arrows and the share panel.
void IslandBuilder::UpdateGalleryControl(int index, bool hideAll) {
    GameScene* page = Page();
    if (!page)
        return;
    IslandGalleryRules::State st;
    st.currentIslandIdx = currentIslandIdx();
    st.islandCount = islandCount();
    st.mainIslandCount = mainIslandCount();
    st.wallet = UserAgent::instance ? UserAgent::instance->diamonds : 0;
    // The open view's parts while it builds the island, else the main island's.
    const bool viewOpen = rules_ && rules_->isOpen() && !rules_->finished();
    st.lastStep = viewOpen ? rules_->lastStep() : lastStep;
    st.parts = viewOpen ? rules_->parts() : parts;
    const auto c = IslandGalleryRules::UpdateGalleryControl(index, hideAll, st);
    SetActive(page->islandGalleryButtonPrevious, c.previous);
    SetActive(page->islandGalleryButtonNext, c.next);
    SetActive(page->sharePanel, c.share);
}

// Multiplies the current positions, so it must run once per page: with a factor of 0.8 an offset
// of 100 becomes 80, and a second call would make it 64. Setup calls it. An empty result means
// that this screen shape needs no correction.
void IslandBuilder::RectifyGalleryMenu() {
    GameScene* page = Page();
    const auto r = IslandGalleryRules::RectifyGalleryMenu(glint::Screen::width(), glint::Screen::height());
    if (!r || !page)
        return;
    if (GameObject* menu = MenuHolder()) {
        std::vector<std::string> names;
        for (const auto& ch : menu->children())
            names.push_back(ch->name());
        // The rules decide from the names how many of the first children are moved; the rest keep
        // their place.
        const size_t n = IslandGalleryRules::RectifiedChildren(names);
        for (size_t i = 0; i < n; ++i)
            if (auto* rt = glint::RectTransform::Of(menu->children()[i].get())) {
                auto p = rt->anchoredPosition();
                rt->SetAnchoredPosition({p.x, p.y * r->menu});
            }
    }
    if (page->sharePanel)
        if (auto* rt = glint::RectTransform::Of(page->sharePanel)) {
            auto p = rt->anchoredPosition();
            rt->SetAnchoredPosition({p.x, p.y * r->share});
        }
}

// The bottom left marker of the gallery in screen coordinates, from which the snapshot rectangle
// and the board corner are derived. The screen's origin stands in if it is missing.
IslandGalleryRules::Point IslandBuilder::MarkerPosition() const {
    if (GameScene* page = Page(); page && page->islandGalleryBottomLeft) {
        const glint::Vector3 p = Utils::ScreenPosition(glint::RectTransform::Of(page->islandGalleryBottomLeft));
        return {p.x, p.y};
    }
    return {0.f, 0.f};
}

glint::Vector2 IslandBuilder::CalculateBoardBottomLeft() const {
    const auto c =
        IslandGalleryRules::CalculateBoardBottomLeft(MarkerPosition(), glint::Screen::width(), glint::Screen::height());
    return {c.x, c.y};
}

// ---------------------------------------------------------------- the share snapshot

void IslandBuilder::Snapshot(const std::string& path, glint::RectTransform* watermark,
                             std::function<void(bool cancelled)> callback) {
    // A snapshot without a visible island is reported as cancelled, so the caller is not left
    // waiting for its callback.
    if (!active || !wholeIsland) {
        Log::Error("island snapshot: the island view is not up; nothing captured");
        if (callback)
            callback(true);
        return;
    }
    StartRoutine(RunSnapshot(path, watermark, std::move(callback)));
}

// Hides the controls, waits for the picture to be drawn, writes it to the path and restores the
// controls. The path and callback are taken by value, because the routine runs on after Snapshot
// returns.
glint::Routine IslandBuilder::RunSnapshot(std::string path, glint::RectTransform* watermark,
                                          std::function<void(bool cancelled)> callback) {
    const auto rect =
        IslandGalleryRules::SnapshotRect(MarkerPosition(), glint::Screen::width(), glint::Screen::height());
    const int x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    UIManager* ui = UIManager::instance;
    GameScene* page = Page();
    GameObject* menu = MenuHolder();
    GameObject* share = page ? page->sharePanel : nullptr;
    // The previous state is remembered so that a control which was hidden before does not appear
    // afterwards.
    const bool menuWasOn = menu && menu->activeSelf();
    const bool shareWasOn = share && share->activeSelf();
    // The objects can be destroyed during the wait, so they are reached through checked references
    // later.
    glint::Ref<GameObject> menuRef(menu), shareRef(share);
    glint::Ref<GameObject> markRef(ui ? ui->waterMark : nullptr);
    // Sets the mark at the right edge of the captured area, its own height above the bottom: a
    // rectangle at (0, 300) that is 1000 wide and a mark 80 high give (1000, 380).
    if (watermark && ui && ui->waterMark) {
        ui->waterMark->SetActive(true);
        Utils::MoveTo(watermark, {float(x + width), float(y + static_cast<int>(watermark->rect().height))});
    }
    SetActive(menu, false);
    SetActive(share, false);

    bool written = false;
    // An empty rectangle skips the capture but not the clean-up below, so the controls return and
    // the callback runs.
    if (width <= 0 || height <= 0) {
        Log::ErrorF("island snapshot: an empty rectangle ({}x{}); nothing captured", width, height);
    } else {
        // The hidden controls and the watermark take effect in the drawn frame, so the pixels are
        // read when it is finished.
        co_await glint::Wait::EndOfFrame();
        auto texture = glint::Texture2D::Create(width, height, glint::TextureFormat::RGB24, false);
        // Null selects the screen as the source. The former target is put back even when the read
        // fails, so other rendering is not redirected.
        glint::RenderTexture* previous = glint::RenderTexture::active();
        glint::RenderTexture::SetActive(nullptr);
        const bool read = texture && texture->ReadPixels({x, y, width, height}, 0, 0);
        glint::RenderTexture::SetActive(previous);
        if (!read) {
            Log::Error("island snapshot: the screen could not be read");
        } else {
            const std::vector<uint8_t> png = texture->EncodeToPNG();
            if (png.empty())
                Log::Error("island snapshot: the image could not be encoded");
            else if (!glint::WriteFileAtomic(path, png.data(), png.size()))
                Log::ErrorF("island snapshot: {} could not be written (folder missing or read-only, or the disk full)",
                            path);
            else
                written = true;
        }
        // Released on each path, whether or not the read or the encoding worked.
        if (texture)
            texture->Destroy();
    }
    if (watermark)
        if (GameObject* mark = markRef.Get())
            mark->SetActive(false);
    if (GameObject* m = menuRef.Get())
        m->SetActive(menuWasOn);
    if (GameObject* s = shareRef.Get())
        s->SetActive(shareWasOn);
    // Called last, when the controls are back; the argument is true if no file was written.
    if (callback)
        callback(!written);
}

}  // namespace glintwork

namespace glintwork {

namespace {

// Numbers the addresses from 0: the pattern "bg_{}" with count 3 gives bg_0, bg_1 and bg_2.
// fmt::runtime is needed because the pattern is not known at compile time.
std::vector<std::string> Addresses(const char* pattern, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(fmt::format(fmt::runtime(pattern), i));
    return out;
}

// Returns a source even if the file could not be read, so callers need no null check. The warning
// is held back when there is no audio at all, as every sound would then raise it.
glint::AudioSource* Sound(GameObject* parent, const char* name, const char* file) {
    auto* source = GameObject::Create(name, parent)->AddComponent<glint::AudioSource>();
    source->clip = glint::AudioClip::FromFile(std::string(GLINT_ASSETS_DIR) + "/sounds/" + file);
    if (!source->clip && glint::Audio::available())
        Log::WarningF("island sound {} not loaded", file);
    return source;
}

}  // namespace

// Creates the catalogue, the island's world, the camera pose and the builder, and then links the
// page and home controls. A missing configuration or page is logged and the build goes on, so the
// caller gets a builder in those cases too.
IslandBuilder* BuildIslandBuilder(GameObject* canvas, glint::AssetLoader* loader) {
    // The catalogue with the asset addresses of the islands.
    GameObject* holder = GameObject::Create("Islands", nullptr, false);
    auto* res = holder->AddComponent<IslandResourceManager>();
    // May be null; the builder's Loader() then falls back to the main loader.
    res->loader = loader;
    try {
        const std::string path =
            (loader ? *loader : glint::AssetLoader::Main()).ResolvePath(IslandBuilder::CONFIG_ADDRESS);
        // A missing file becomes an empty text and is logged; the catalogue is still created.
        res->configAsset = glint::ReadTextFile(path).value_or("");
        if (res->configAsset.empty())
            Log::ErrorF("islands: {} is missing or empty", path);
    } catch (const std::exception& e) {
        Log::ErrorF("islands: the configuration cannot be found: {}", e.what());
    }
    const int n = IslandCatalogue::CONFIG_COUNT;
    res->islands = Addresses("Assets/Islands/island_{}.json", n);
    res->animatorControllers = Addresses("Assets/Islands/anim/island_{}.json", n);
    res->islandGrayThumb = Addresses("Assets/Islands/thumb/island_{}.png", n);
    res->backgroundRefs = Addresses("Assets/Islands/bg/bg_{}.bytes", 6);
    res->gemTextures = Addresses("Assets/Islands/gem_{}.png", 4);
    const auto old = Addresses("Assets/Islands/anim/old_{}.json", 4);
    // std::copy does not check the target, which must have room for at least the four addresses
    // made above.
    std::copy(old.begin(), old.end(), res->oldAnimatorControllers.begin());
    res->shadowTemplate = "Assets/Islands/shadow.png";

    // The island's world: far from the board, so the board camera never sees both.
    GameObject* world = GameObject::Create("IslandWorld", holder);
    world->transform().localPosition = IslandBuilder::WORLD_ORIGIN;
    GameObject* container = GameObject::Create("IslandContainer", world);
    // The game's own camera goes first, as the island view moves the camera that also shows the
    // board.
    glint::Camera* cam = Game::instance && Game::instance->cam ? Game::instance->cam : glint::Camera::main();
    // The pose is copied into the camera's local values: it sits beside the camera.
    glint::Transform* camParent = cam ? cam->transform().parent() : nullptr;
    GameObject* pose = GameObject::Create("IslandTransform", camParent ? camParent->gameObject() : nullptr);
    pose->transform().localPosition = IslandBuilder::WORLD_ORIGIN + IslandView::CAMERA_POSITION;
    // Aims from the position set just before, so the two lines cannot be swapped.
    pose->transform().LookAt(IslandBuilder::WORLD_ORIGIN + IslandView::CAMERA_TARGET);
    GameObject* light = GameObject::Create("IslandLight", world);
    light->transform().localRotation = glint::QuaternionFromEuler(IslandView::LIGHT_EULER);
    auto* islandLight = light->AddComponent<glint::Light>();

    GameObject* builderObject = GameObject::Create("IslandBuilder", holder);
    auto* builder = builderObject->AddComponent<IslandBuilder>();
    builder->islandContainer = container;
    builder->islandTransform = &pose->transform();
    builder->islandLight = islandLight;
    // If the new light has itself become the main one, there is no other light to switch off; null
    // keeps Open from turning off the light it has just enabled.
    builder->originLight = glint::Light::main() != islandLight ? glint::Light::main() : nullptr;
    builder->cam = cam;
    builder->buildAudio = Sound(builderObject, "BuildAudio", "island_build.wav");
    builder->completeAudio = Sound(builderObject, "CompleteAudio", "island_complete.wav");

    // The game page's island panel and the home page's island menu.
    GameScene* page = nullptr;
    // Without a canvas or game page the pointer stays null; the island view then works without its
    // panel.
    if (GameObject* g = canvas ? canvas->Find("GamePage") : nullptr)
        page = g->GetComponent<GameScene>();
    if (page)
        BuildIslandPanel(page, &builder->panelActions);
    else
        Log::Warning("islands: no game page; the island view has no controls");
    // The page manager wakes after the economy is built: its page is found by name then.
    GameObject* home = SceneManager::instance ? SceneManager::instance->homeScene : nullptr;
    if (!home && canvas)
        home = canvas->Find("Home");
    builder->homeMenu = BuildHomeIslandMenu(home);
    // The sheet's foot lies behind the tab bar: the bar draws over it and keeps its taps.
    if (GameObject* bar = home ? home->Find("HomeBottomBar") : nullptr; bar && builder->homeMenu.holder)
        if (bar->transform().parent() == builder->homeMenu.holder->transform().parent())
            builder->homeMenu.holder->SetSiblingIndex(bar->GetSiblingIndex());
    if (builder->homeMenu.showIslands)
        builder->homeMenu.showIslands->onClick.AddListener([] {
            // Goes through the static instance and not the local pointer, so a tap after the
            // builder is gone does nothing.
            if (IslandBuilder* b = IslandBuilder::instance)
                b->ShowIslands();
        });
    // Switched on last, so whatever runs on activation finds the container, lights, sounds and
    // menus already assigned.
    holder->SetActive(true);
    return builder;
}

}  // namespace glintwork
