#pragma once
// The player's profile and wallet, kept in the preference store (one entry per field). Every
// wallet change goes through AddCoins, AddProps, AddBombs or AddDiamonds with a reason: the
// balance is clamped at 0, written and saved at once, and (but for island diamonds) reported
// to analytics with the requested amount. Every other profile change is saved at once too.
// Developer overrides (the "--dev" switch, the debug items property) change what the fields
// read for the run only: an overridden field is never written to the store.

#include "data/Services.h"

#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace glintwork {

class Pic;

class UserAgent : public glint::Component {
public:
    static inline glint::Ref<UserAgent> instance;

    static constexpr int coinsPerPicMax = 300;
    static constexpr int GALLERY_SEAT_PRICE = 200;
    static constexpr int FRAME_PRICE = 200;

    // ---- stored fields (loaded by Init)
    int coins = 300;
    int props = 1;
    int diamonds = 0;
    int bombs = 2;
    int signDays = 0;
    int64_t lastSignTime = -1;  // on the monotonic clock Utils::ElapsedRealtime
    int importFreeCount = 1;
    bool isSurveyComplete = false;
    std::array<bool, 5> diamondOwns{};
    bool isUnlockAllWatchAdPic = false;
    std::array<bool, 4> frameOwns{true, false, false, false};
    int gallerySeat = 3;
    bool hasUseFillTool = false;
    int gameZoomBackTutorialCount = 0;
    // Kept for the shop and offers: real-money spend, and the once-only coin offer bought.
    float totalSpends = 0;
    bool hasBuySpecificCoins = false;

    // ---- not stored
    const std::array<std::string, 5> diamondNames{"diamond2", "diamond1", "diamond9", "diamond4", "diamond3"};
    const std::array<std::string, 4> frameNames{"frame0", "frame1", "frame2", "frame3"};
    std::string abGroup;
    int importPicPrice = 0;
    const std::array<int, 5> completeRewardLevels{1, 2, 3, 5, 7};
    std::map<int, bool> completeRewardObtains;
    bool manyCoins = false;
    // Set when the profile asks the store for a product; the shop page clears it.
    bool hasLaunchPurchase = false;

    // ---- feature switches, set on every start by the start-up sequence and the settings page
    bool hasDrawPuzzle = false;
    bool canFillAnywhere = false;
    bool hasFillAnywhere = false;
    bool canAutoChangeColor = false;
    bool hasInterstitialWhenPlaying = true;
    bool isSpecificThemeFree = true;
    bool canWatchAdUnlock = false;
    bool hasStitchMode = false;
    bool showStitchTutorialImmediately = false;

    // ---- change events, raised with the new value after the change is saved
    Event<int> OnCoinsChange;
    Event<int> OnPropsChange;
    Event<int> OnBombsChange;
    Event<int> OnDiamondsChange;

    // ---- life cycle
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void Init();

    // ---- wallet
    void AddCoins(int count, const std::string& reason);
    void AddProps(int count, const std::string& reason);
    void AddBombs(int count, const std::string& reason);
    void AddDiamonds(int count, const std::string& reason);

    // ---- prices and spends
    void UpdateImportPicCount(int size);
    int GetImportPicPrice() const;
    void ImportPic();
    void UseFreeImport();
    bool CanImportPic() const { return coins >= GetImportPicPrice(); }
    void BuyPic(int price);
    bool CanBuyFrame() const { return coins >= FRAME_PRICE; }
    bool CanBuyGallerySeat() const { return coins >= GALLERY_SEAT_PRICE; }
    void BuyGallerySeat();

    // ---- gallery seats
    bool HasGallerySeat() const { return gallerySeat > 0; }
    int GetGallerySeatCount() const { return gallerySeat; }
    void ReturnGallerySeat(Pic& pic);

    // ---- sign-in
    // save false leaves the store unsaved for a save the caller makes next (the reward's).
    void SignIn(bool save = true);
    bool CanSign() const;

    // ---- owned styles and frames
    const std::array<bool, 5>& GetDiamondOwnState() const { return diamondOwns; }
    const std::array<bool, 4>& GetFrameOwnState() const { return frameOwns; }
    std::vector<std::string> GetBuyDiamonds() const;
    void SetDiamondOwn(int index);
    void SetFrameOwn(int index);

    // ---- flags
    bool HasUseFillTool() const { return hasUseFillTool; }
    void SetHasUseFillTool();
    bool IsUnlockAllWatchAdPic() const { return isUnlockAllWatchAdPic; }
    void SetUnlockAllWatchAdPic();
    bool IsSurveyComplete() const { return isSurveyComplete; }
    void SetSurveyComplete();
    bool CanShowGameZoomBackTutorial() const { return gameZoomBackTutorialCount < 2; }
    void IncreaseGameZoomBackTutorialCount();

    // ---- A/B group
    const std::string& GetAbGroup() const { return abGroup; }
    void SetAbGroup(const std::string& group, bool skipTrack);

    // ---- kept though nothing calls them
    bool CanShowCompleteRewarded(int level) const;
    void SetCompleteRewardObtain(int level);
    bool IsNewUserSince(const std::string& version) const;

private:
    // Clamps, writes and saves one wallet entry; returns the new value.
    int ApplyWalletChange(int& field, int count, const char* key);
    // Writes one entry and saves the store, unless a developer override holds the key.
    void Store(const std::string& key, int value);
    std::set<std::string> overridden_;
    static void ReportResource(const char* resource, int count, const std::string& reason);
};

}  // namespace glintwork
