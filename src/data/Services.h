#pragma once
// What the catalogue and the profile call in subsystems built on top of them. Those subsystems
// register their implementation when they are created; a call with nothing registered (or with
// an implementation whose component was destroyed) is skipped.
//
//   DataServices::itemCountView.Set(this);       // in Game::OnCreated (Game implements IItemCountView)
//   DataServices::analytics.Set(std::make_shared<MyTracker>());

#include "core/SdkBridge.h"
#include "engine/core/ServiceSlot.h"

#include "engine/core/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace glintwork {

// Analytics of wallet and profile changes; the analytics front implements it.
class IWalletAnalytics {
public:
    virtual ~IWalletAnalytics() = default;
    // Event "res_get": resource ("golds", "Magic_Wand", "Bomb"), reason, amount.
    virtual void TrackResourcesInc(const std::string& resource, const std::string& reason, int count) = 0;
    // Event "res_use".
    virtual void TrackResourcesDec(const std::string& resource, const std::string& reason, int count) = 0;
    virtual void SetUserProperty(const std::string& key, const ParamValue& value) = 0;
    // The user property "abtest".
    virtual void SetAbTest(const std::string& group) = 0;
    virtual void TrackGallerySeatUnlock() = 0;
    virtual void TrackGalleryRemove() = 0;
};

// The diamond mode's fill-tool button (Game.UpdateItemCount).
class IItemCountView {
public:
    virtual ~IItemCountView() = default;
    virtual void UpdateItemCount(int count) = 0;
};

// The cross-stitch bomb button (StitchGame.UpdateBombLabel).
class IBombLabelView {
public:
    virtual ~IBombLabelView() = default;
    virtual void UpdateBombLabel() = 0;
};

// Daily-mission hooks the profile advances (MissionManager).
class IMissionHooks {
public:
    virtual ~IMissionHooks() = default;
    virtual void BuyPic() = 0;
    virtual void BuyGallerySeat() = 0;
};

// Advertisement pacing (RemoteControl.AddMoreInterstitial).
class IAdPacing {
public:
    virtual ~IAdPacing() = default;
    virtual void AddMoreInterstitial() = 0;
};

// The app shell's pages (SceneManager).
class IShellHooks {
public:
    virtual ~IShellHooks() = default;
    // SceneManager.ClearNewbieButton.
    virtual void ClearNewbieButton() = 0;
    // The works page's list reloads from its data source.
    virtual void ReloadMyWorks() = 0;
};

template <class I>
using ServiceSlot = glint::ServiceSlot<I>;

struct DataServices {
    static inline ServiceSlot<IWalletAnalytics> analytics;
    static inline ServiceSlot<IItemCountView> itemCountView;
    static inline ServiceSlot<IBombLabelView> bombLabelView;
    static inline ServiceSlot<IMissionHooks> missions;
    static inline ServiceSlot<IAdPacing> adPacing;
    static inline ServiceSlot<IShellHooks> shell;

    static void ResetAll() {
        analytics.Reset();
        itemCountView.Reset();
        bombLabelView.Reset();
        missions.Reset();
        adPacing.Reset();
        shell.Reset();
    }
};

// A change event. A listener tied to a component is never called once that component is
// destroyed (and is dropped then); listeners may subscribe or unsubscribe while it is raised,
// and a listener removed during a raise is not called afterwards in that raise.
template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Listener fn) { return Add(std::move(fn), {}, false); }
    int Subscribe(glint::Component* owner, Listener fn) {
        return Add(std::move(fn), glint::Ref<glint::Component>(owner), true);
    }
    void Unsubscribe(int id) { entries_.erase(id); }
    // Every listener tied to owner.
    void UnsubscribeAll(const glint::Component* owner) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.tied && it->second.owner.Get() == owner)
                it = entries_.erase(it);
            else
                ++it;
        }
    }
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }

    void Raise(A... args) {
        std::vector<int> ids;
        ids.reserve(entries_.size());
        for (auto& [id, e] : entries_)
            ids.push_back(id);
        for (int id : ids) {
            auto it = entries_.find(id);
            if (it == entries_.end())
                continue;
            if (it->second.tied && !it->second.owner) {
                entries_.erase(it);
                continue;
            }
            Listener fn = it->second.fn;  // a listener may unsubscribe itself while it runs
            fn(args...);
        }
    }

private:
    struct Entry {
        Listener fn;
        glint::Ref<glint::Component> owner;
        bool tied = false;
    };
    int Add(Listener fn, glint::Ref<glint::Component> owner, bool tied) {
        int id = nextId_++;
        entries_.emplace(id, Entry{std::move(fn), std::move(owner), tied});
        return id;
    }
    std::map<int, Entry> entries_;
    int nextId_ = 1;
};

}  // namespace glintwork
