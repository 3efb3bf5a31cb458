#pragma once
// What the SDK bridge, the advertisement pacing and the analytics front read or call in the
// subsystems built after the core: the picture catalogue and profile, the app shell, the
// economy and the level game. Each registers its implementation when it is created, e.g.
//
//   SdkNeighbours::profile.Set(this);          // UserAgent::OnCreated (implements IProfileFacts)
//   SdkNeighbours::missions.Set(this);         // MissionManager::OnCreated
//
// A call with nothing registered (or with a registered component that was destroyed) is
// skipped; a read answers the default named below.

#include "engine/core/Object.h"
#include "engine/core/ServiceSlot.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace glintwork {

// What the analytics front reads of a picture (a Pic of the catalogue). record carries the row
// itself (src/data puts a const Pic* there) for hooks that need more than these facts.
struct PicFacts {
    std::string name;
    std::string category;
    bool isComplete = false;
    bool isCustom = false;  // an imported photo
    bool isPhoto = false;
    bool isTutorial = false;
    bool isStitch = false;
    int width = 0;
    int height = 0;
    std::any record;
};

// An achievement task as the analytics front reports it.
struct AchievementTaskFacts {
    std::string badageName;
    int count = 0;
};

// The player profile (UserAgent). Default: false.
class IProfileFacts {
public:
    virtual ~IProfileFacts() = default;
    // UserAgent.hasDrawPuzzle: the app runs in the draw-puzzle style.
    virtual bool HasDrawPuzzle() const = 0;
};

// The page manager (SceneManager). Default: false.
class IShellFacts {
public:
    virtual ~IShellFacts() = default;
    // SceneManager.gameType is Stitch: the open game is a cross-stitch picture.
    virtual bool IsStitchGameOpen() const = 0;
};

// The level game (CellLevel). Default: 0.
class ILevelFacts {
public:
    virtual ~ILevelFacts() = default;
    // CellLevel.maxLevel: the highest level index reached.
    virtual int MaxLevel() const = 0;
};

// The daily missions (MissionManager).
class IMissionEvents {
public:
    virtual ~IMissionEvents() = default;
    // A picture was completed for the first time.
    virtual void CompletePic(const PicFacts& pic) = 0;
    // A rewarded video paid its reward.
    virtual void WatchAd() = 0;
};

// The no-ads offer (ModalNoAdPack), asked after each interstitial closed.
class INoAdPackOffer {
public:
    virtual ~INoAdPackOffer() = default;
    virtual void CheckShow(int todayStartInterstitialCount) = 0;
};

// A watch-instead dialog (ModalRidAd, ModalRidAd2) offered before an interstitial; it runs
// notWatchAction only when the player declines.
class IWatchInsteadDialog {
public:
    virtual ~IWatchInsteadDialog() = default;
    virtual void Show(std::function<void()> notWatchAction) = 0;
};

template <class I>
using NeighbourSlot = glint::ServiceSlot<I>;

struct SdkNeighbours {
    static inline NeighbourSlot<IProfileFacts> profile;
    static inline NeighbourSlot<IShellFacts> shell;
    static inline NeighbourSlot<ILevelFacts> levels;
    static inline NeighbourSlot<IMissionEvents> missions;
    static inline NeighbourSlot<INoAdPackOffer> noAdPack;
    static inline NeighbourSlot<IWatchInsteadDialog> ridAd;   // ModalRidAd, the old style
    static inline NeighbourSlot<IWatchInsteadDialog> ridAd2;  // ModalRidAd2, the new style

    static bool HasDrawPuzzle() {
        auto* p = profile.Get();
        return p && p->HasDrawPuzzle();
    }
    static bool IsStitchGameOpen() {
        auto* s = shell.Get();
        return s && s->IsStitchGameOpen();
    }
    static int MaxLevel() {
        auto* l = levels.Get();
        return l ? l->MaxLevel() : 0;
    }
    static void ResetAll() {
        profile.Reset();
        shell.Reset();
        levels.Reset();
        missions.Reset();
        noAdPack.Reset();
        ridAd.Reset();
        ridAd2.Reset();
    }
};

}  // namespace glintwork
