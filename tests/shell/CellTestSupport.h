/*
 * Binds cells to pictures stored through the data layer, while texture loads and page requests are
 * answered in memory. SetUp points the static AssetLoadManager sources at Load, which answers with
 * a pending task, a failed one or a finished 8 by 8 texture. An address has to be in hold before
 * its load starts; Finish then completes that load and steps the engine. Much of this wiring is
 * static and outlives a test, so TearDown destroys the cell first and then puts the statics back.
 */
#pragma once
// Picture cells on the real catalogue, with thumbnails that load when the test says so, and a
// page shell that records what a tap asks of it.
//
//   auto pic = AddPic("rose", 30, 20);
//   CellImage* cell = MakeCell<CellImage>();
//   cell->Bind(pic, 0, false, false).Forget();
//   Finish("test/rose.png");                  // the thumbnail arrives
//
// Loads of an address that is not held finish at once.

#include "../data/DataTestSupport.h"

#include "core/AssetLoadManager.h"
#include "data/Pic.h"
#include "shell/CellImage.h"
#include "shell/CellMaterials.h"
#include "shell/CellNeighbours.h"
#include "shell/HomeCellImage.h"

#include "engine/core/Task.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace glintwork::testing {

// Writes each request as method name, space, picture name, for example "ShowGame rose", so a test
// can check both order and target. The picture must not be null, since its name is read at once.
class RecordingPages : public ICellPages {
public:
    std::vector<std::string> calls;
    bool photoTab = false;
    std::map<std::string, std::shared_ptr<glint::Sprite>> atlas;

    void ShowGame(const std::shared_ptr<Pic>& p) override { calls.push_back("ShowGame " + p->NameText()); }
    void ShowTheme(const std::shared_ptr<Pic>& p) override { calls.push_back("ShowTheme " + p->NameText()); }
    void BuyThemePic(const std::shared_ptr<Pic>& p) override { calls.push_back("BuyThemePic " + p->NameText()); }
    void ShowUnlock(const std::shared_ptr<Pic>& p) override { calls.push_back("ShowUnlock " + p->NameText()); }
    bool HomeIsPhotoTab() const override { return photoTab; }
    // A lookup is not recorded in calls. A name missing from atlas yields null.
    std::shared_ptr<glint::Sprite> GetPreviewSprite(const std::string& name) const override {
        auto it = atlas.find(name);
        return it == atlas.end() ? nullptr : it->second;
    }
};

class CellTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        OpenScene();
        pages = std::make_shared<RecordingPages>();
        CellNeighbours::pages.Set(pages);
        AssetLoadManager::Sources s;
        // Addresses and URIs share one loader, so hold, failing and loads work the same for both.
        // The lambdas capture this fixture, which is why TearDown has to replace them before it
        // goes away.
        s.fromAddress = [this](const std::string& address) { return Load(address); };
        s.fromUri = [this](const std::string& uri) { return Load(uri); };
        s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
        AssetLoadManager::SetSources(std::move(s));
        // Both flags are static and would carry over from another test, so each test starts from
        // the same pair of values.
        HomeCellImage::canWatchAdUnlock = false;
        HomeCellImage::canWatchAdUnlockInited = true;
    }

    void TearDown() override {
        // Null when the test never called MakeCell. The cell goes while its loads are still
        // pending, so the cancellations below do not reach a live cell.
        if (cellRoot)
            glint::GameObject::DestroyImmediate(cellRoot);
        for (auto& [address, pending] : held)
            pending.TrySetCanceled();
        held.clear();
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        CellImage::previewBytesSource = nullptr;
        CellMaterials::Reset();
        CellNeighbours::pages.Reset();
        HomeCellImage::canWatchAdUnlock = false;
        HomeCellImage::canWatchAdUnlockInited = false;
        DataTest::TearDown();
    }

    // ---- thumbnails
    glint::Task<AssetLoadManager::TexturePtr> Load(const std::string& address) {
        // Logged before the outcome is chosen, so held and failed loads count too.
        loads.push_back(address);
        // Holding wins over failing: an address in both sets stays pending, and Finish completes
        // it with a texture. Repeated loads of one held address share a single source and finish
        // together.
        if (hold.count(address)) {
            auto& pending = held[address];
            return pending.task();
        }
        if (failing.count(address))
            return glint::Task<AssetLoadManager::TexturePtr>::FromException(
                std::make_exception_ptr(std::runtime_error("cannot read " + address)));
        return glint::Task<AssetLoadManager::TexturePtr>::FromResult(Thumbnail(address));
    }
    static AssetLoadManager::TexturePtr Thumbnail(const std::string& address) {
        auto t = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
        t->name = address;
        return t;
    }
    // The load must already have started, because only Load creates the held entry; otherwise the
    // assertion ends this call and nothing completes.
    void Finish(const std::string& address) {
        auto it = held.find(address);
        ASSERT_NE(it, held.end()) << address;
        // Copied because erasing the entry would leave a reference dangling. Entry and hold mark
        // are both gone before the result is set, so a later load of this address no longer waits.
        auto pending = it->second;
        held.erase(it);
        hold.erase(address);
        pending.TrySetResult(Thumbnail(address));
        // Gives code waiting on the task frames to run in before the test looks at the cell.
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }

    // ---- pictures
    std::shared_ptr<Pic> AddPic(const std::string& name, int w, int h, const std::function<void(Pic&)>& set = {}) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = std::string("ex");
        // This is the key for hold, failing and Finish: "rose" loads from "test/rose.png".
        p->ImageUri = "test/" + name + ".png";
        p->Width = w;
        p->Height = h;
        p->Visible = true;
        p->CreatedAt = now - 1000;
        p->UpdatedAt = now - 1000;
        // Runs after the defaults and before the insert, so a test can override any field and have
        // the stored picture carry it.
        if (set)
            set(*p);
        dao->Insert(p);
        // Hands out what the catalogue finds under the name, not the local object, so each picture
        // in a test needs a name of its own.
        return dao->FindByName(name);
    }
    // A PNG of the cell state: cell (x, y) filled where filled(x, y).
    static glint::Bytes StatePng(int w, int h, const std::function<bool(int, int)>& filled) {
        // Only alpha carries the state: 255 for a filled cell, 0 for an empty one, with the colour
        // black in both cases.
        auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel32(x, y, {0, 0, 0, uint8_t(filled(x, y) ? 255 : 0)});
        auto png = t->EncodeToPNG();
        return glint::Bytes(png.begin(), png.end());
    }

    static glint::GameObject* Child(const char* name, glint::GameObject* parent) {
        return glint::CreateUIObject(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }

    // ---- a cell with every part of a design
    template <class T>
    T* MakeCell(bool active = true) {
        cellRoot = glint::CreateUIObject("Cell", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 300});
        // Switched off before the component is added, so an inactive cell gets its component and
        // parts without having been active in between.
        if (!active)
            cellRoot->SetActive(false);
        T* cell = cellRoot->AddComponent<T>();
        // Compiles only when T derives from CellImage; the shared parts are then set the same way
        // for every T.
        CellImage* base = cell;
        base->image = Child("Image", cellRoot)->AddComponent<glint::Image>();
        base->newBadge = Child("New", cellRoot);
        base->newBadge->AddComponent<glint::Image>();
        Child("Label", base->newBadge)->AddComponent<glint::Text>();
        base->accessBadge = Child("Access", cellRoot)->AddComponent<glint::Image>();
        base->doneBadge = Child("Done", cellRoot);
        base->bottomLabel = Child("Label", Child("SizeGroup", cellRoot))->AddComponent<glint::Text>();
        base->sizeImage = Child("Size", cellRoot)->AddComponent<glint::Image>();
        // Three separate sprites, also kept in the fixture, so a test can tell by pointer which
        // one the cell chose.
        for (int i = 0; i < 3; ++i) {
            sizeSprites[i] = glint::Sprite::FromTexture(glint::Texture2D::Create(2, 2));
            base->sizeSprites[i] = sizeSprites[i];
        }
        base->coinText = Child("Coins", Child("CoinGroup", cellRoot))->AddComponent<glint::Text>();
        return cell;
    }
    // Hangs the extra parts under cellRoot, so MakeCell has to come first and cell should be the
    // one it returned.
    void AddAlbumParts(HomeCellImage* cell) {
        auto* title = Child("TitleGroup", cellRoot);
        // This group and the progress group start inactive, so finding one active later means
        // something switched it on.
        title->SetActive(false);
        cell->textName = Child("Title", title)->AddComponent<glint::LocalizedText>();
        auto* progress = Child("ProgressGroup", cellRoot);
        progress->SetActive(false);
        cell->progressImage = Child("Bar", progress)->AddComponent<glint::Image>();
        cell->progressImage->SetType(glint::Image::Type::Filled);
        cell->progressText = Child("Count", progress)->AddComponent<glint::Text>();
        cell->themeNewBadge = Child("ThemeNew", cellRoot);
        cell->redDot = Child("RedDot", cellRoot);
        cell->labelNew = glint::Sprite::FromTexture(glint::Texture2D::Create(2, 2));
        cell->labelBonus = glint::Sprite::FromTexture(glint::Texture2D::Create(2, 2));
    }

    std::shared_ptr<RecordingPages> pages;
    // The cell made last, which is the one TearDown destroys.
    glint::GameObject* cellRoot = nullptr;
    std::shared_ptr<glint::Sprite> sizeSprites[3];
    std::set<std::string> hold;
    std::set<std::string> failing;
    // Loads that have started and not finished, by address; hold lists the addresses that will
    // wait once they are asked for.
    std::map<std::string, glint::TaskCompletionSource<AssetLoadManager::TexturePtr>> held;
    std::vector<std::string> loads;
};

}  // namespace glintwork::testing
