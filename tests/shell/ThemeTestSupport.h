#pragma once
// The album page on the page shell of ShellTest: the page built by its layout, headers and
// thumbnails that load at once (or when the test says so), a fake SDK that keeps the analytics,
// and fakes for the spend confirmation, the video unlock and the achievements.
//
//   auto album = AddAlbum("sea", {44, 60, 120});        // three locked pictures, 200 + 250 + 300
//   page->Show(album).Forget();
//   Frames(2);

#include "../core/Fakes.h"
#include "ShellTestSupport.h"

#include "core/AssetLoadManager.h"
#include "core/SdkBridge.h"
#include "data/CoreBridges.h"
#include "data/Dao.h"
#include "shell/ThemeScene.h"

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <map>
#include <set>

namespace glintwork::testing {

struct FakeConfirm : IConfirmBuyEntry {
    int shown = 0;
    std::vector<int> prices;
    std::function<void()> okAction;
    Type type = Type::Prop;
    void Show(std::shared_ptr<glint::Sprite>, std::vector<int> p, std::function<void()> ok, Type t) override {
        ++shown;
        prices = std::move(p);
        okAction = std::move(ok);
        type = t;
    }
};

struct FakeUnlock : IUnlockEntry {
    std::vector<std::string> shown;
    std::function<void()> action;
    void Show(const std::shared_ptr<Pic>& pic, std::function<void()> a) override {
        shown.push_back(pic ? pic->NameText() : "");
        action = std::move(a);
    }
};

// Records what had happened by the time an album purchase reached the achievements.
struct FakeAchievements : IAchievementEntry {
    std::function<void()> onBuyTheme;
    int buys = 0;
    void CheckNewDay(int64_t) override {}
    void BuyTheme() override {
        ++buys;
        if (onBuyTheme)
            onBuyTheme();
    }
};

class ThemeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        host = std::make_shared<FakeHost>();
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        sdk = std::make_shared<FakeSdk>();
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        // The wallet reports its changes to the analytics, as in the app.
        RegisterCoreBridges();
        AssetLoadManager::Sources s;
        s.fromAddress = [this](const std::string& address) { return Load(address); };
        s.fromUri = [this](const std::string& uri) { return Load(uri); };
        s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
        AssetLoadManager::SetSources(std::move(s));
        confirm = std::make_shared<FakeConfirm>();
        ShellNeighbours::confirmBuy.Set(std::static_pointer_cast<IConfirmBuyEntry>(confirm));
        unlock = std::make_shared<FakeUnlock>();
        ShellNeighbours::unlock.Set(std::static_pointer_cast<IUnlockEntry>(unlock));
        achievements = std::make_shared<FakeAchievements>();
        ShellNeighbours::achievements.Set(std::static_pointer_cast<IAchievementEntry>(achievements));
    }

    void TearDown() override {
        for (auto& [address, pending] : held)
            pending.TrySetCanceled();
        held.clear();
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        ShellTest::TearDown();
        SdkBridge::SetResolver(nullptr);
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
    }

    // The shell with the album page in place of its plain album object.
    void BuildAlbumShell() {
        BuildShell();
        topHolder = glint::CreateUIObject("TopHolder", home->gameObject())->AddComponent<glint::Image>();
        topHolder->SetColor(style::BRAND);
        manager->topHolder = topHolder;
        page = BuildThemePage(scene);
        manager->themeScene = page->gameObject();
    }

    glint::Task<AssetLoadManager::TexturePtr> Load(const std::string& address) {
        loads.push_back(address);
        if (hold.count(address))
            return held[address].task();
        auto t = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
        t->name = address;
        return glint::Task<AssetLoadManager::TexturePtr>::FromResult(t);
    }
    void Finish(const std::string& address) {
        auto it = held.find(address);
        ASSERT_NE(it, held.end()) << address;
        auto pending = it->second;
        held.erase(it);
        hold.erase(address);
        auto t = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
        pending.TrySetResult(t);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }

    // An album row and its pictures, one per width (200 coins up to 50, 300 from 100, else 250);
    // the first `freeCount` pictures are free, the others sold for coins.
    std::shared_ptr<Pic> AddAlbum(const std::string& name, const std::vector<int>& widths, int freeCount = 0,
                                  bool isNew = false) {
        for (size_t i = 0; i < widths.size(); ++i) {
            AddPic(name + "_" + std::to_string(i), [&](Pic& p) {
                p.Category = "theme_" + name;
                p.ImageUri = "theme/" + name + "/" + std::to_string(i) + ".png";
                p.Width = widths[i];
                p.Height = widths[i];
                p.AccessFlag = static_cast<int>(i) < freeCount ? Dao::PIC_FLAG_FREE : Dao::PIC_FLAG_COIN;
                // Listed newest first, in the order given.
                p.CreatedAt = now - 1000 - static_cast<int64_t>(i);
                p.UpdatedAt = p.CreatedAt();
            });
        }
        return AddPic(name, [&](Pic& p) {
            p.Category = std::string("update");
            p.ImageUri = "theme/" + name + "/cover.png";
            p.Width = 40;
            p.Height = 20;
            p.IsTheme = true;
            p.IsNew = isNew;
            p.AccessFlag = Dao::PIC_FLAG_COIN;
            p.TotalCount = static_cast<int>(widths.size());
        });
    }
    std::vector<std::shared_ptr<Pic>> AlbumPics(const std::string& name) {
        return dao->FindAllByCategory("theme_" + name, false).ToList();
    }
    void Open(const std::shared_ptr<Pic>& album) {
        page->Show(album).Forget();
        Frames(2);
    }
    // The analytics events of one name, in the order sent.
    std::vector<Parameters> Events(const std::string& name) const {
        std::vector<Parameters> out;
        for (const auto& e : sdk->events)
            if (e.key == name)
                out.push_back(e.params);
        return out;
    }

    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeSdk> sdk;
    std::shared_ptr<FakeConfirm> confirm;
    std::shared_ptr<FakeUnlock> unlock;
    std::shared_ptr<FakeAchievements> achievements;
    ThemeScene* page = nullptr;
    glint::Image* topHolder = nullptr;
    std::set<std::string> hold;
    std::map<std::string, glint::TaskCompletionSource<AssetLoadManager::TexturePtr>> held;
    std::vector<std::string> loads;
};

}  // namespace glintwork::testing
