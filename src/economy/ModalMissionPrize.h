#pragma once
// The daily missions' prize: three gift boxes shaking; the player opens one for free, or all
// three after a video. The day's three prize entries are kept under "mission_config_reward_{day}".
//
//   ModalMissionPrize::instance->LoadRewards("mission_config_reward_3");   // the day's set-up
//   ModalMissionPrize::instance->Show(false);   // opens only with a prize pending
//
// The pending prize ("pending_mission_prize", MissionManager::showMissionPrize) is cleared when
// it is granted, in the same save that records what is owed: a dialog closed or a process killed
// before the claim leaves it pending, and one killed during the credit finishes it at the next
// start ("mission_prize_owed"), so the prize pays exactly once.

#include "economy/MissionManager.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class SkeletonAnimation;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalMissionPrize : public glint::Component {
public:
    using Mission = MissionManager::Mission;
    static inline glint::Ref<ModalMissionPrize> instance;

    static constexpr const char* PENDING_KEY = "pending_mission_prize";
    static constexpr const char* OWED_KEY = "mission_prize_owed";
    static constexpr const char* HIGHLIGHT = "#FCD804";
    static constexpr float SHAKE_PAUSE = 1.6f;
    // Indices into prizeSprites; from DIAMOND_SPRITE on the diamond styles, the last the closed gift.
    static constexpr int COIN_SPRITE = 0, PIC_SPRITE = 1, PROP_SPRITE = 2, DIAMOND_SPRITE = 3;

    // The day's entries; empty until loaded.
    std::vector<std::shared_ptr<Mission>> rewards;
    // The entries on the gifts of this opening: a copy of rewards's order, so the third gift's
    // exchange never reaches the stored day.
    std::vector<std::shared_ptr<Mission>> randomPrizes;
    int giftClickIdx = 0;
    int prizeCoins = 0, prizeProps = 0, prizePics = 0, prizeDiamonds = 0;
    bool busy = false;
    glint::Color highlightColor = glint::Color::White();

    // ---- scene references (BuildModalMissionPrize sets them)
    glint::Ref<glint::Window> window;
    std::vector<std::shared_ptr<glint::Sprite>> prizeSprites;
    std::vector<glint::Ref<glint::GameObject>> gifts;
    std::vector<glint::Ref<glint::Image>> giftImages;
    std::vector<glint::Ref<glint::Text>> giftLabels;
    std::vector<glint::Ref<glint::SkeletonAnimation>> giftAnimateGroup;
    glint::Ref<glint::GameObject> giftsLayout, giftHint, claim, claimAd;
    glint::Ref<glint::Button> watchAdButton;
    // Turns a gift image grey (the unpicked gifts); null leaves it as it is.
    std::function<void(glint::Image&, bool gray)> grayMaterial;
    // The coin balance badge (child 0 its icon) and its count.
    glint::Ref<glint::GameObject> coinTransform;
    glint::Ref<glint::Text> coinText;
    // A coin piece under parent, for each flight.
    std::function<glint::GameObject*(glint::GameObject* parent)> makeCoinPiece;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void Show(bool force);
    bool IsShowing() const;
    void LoadRewards(const std::string& configKey);
    static std::string ConfigKey(int dayIdx) { return "mission_config_reward_" + std::to_string(dayIdx); }

    // ---- button operations
    void OnGiftClick(glint::GameObject* gift);
    void OnGiftClick(int idx);
    void Claim();
    void ClaimAll();
    void DoClaimAll();
    void Dispose();

    // Grants the prize amounts and closes: the award event, coins and props ("mission"), the
    // bonus pictures. Clears the pending prize in the save that records the grant.
    void ClaimPrizes();
    // Finishes a grant the last run left half paid; the number of credit steps it made now.
    int SettleOwed();

    // Coin pieces launched in this run, for tests: (gift index, pieces of that flight).
    const std::vector<std::pair<int, int>>& flights() const { return flights_; }

private:
    void Reveal();
    void ShowEntry(int i);
    void StartShake();
    void PlayOpen(int i, std::function<void()> done);
    void AnimateCoinTranslate(int idx, int pieces, std::function<void()> done);
    void Close();
    void UpdateCoinText();
    static bool VideoReady();

    bool granted_ = false;
    bool claiming_ = false;
    bool claimAdShown_ = false;
    int shakeGen_ = 0;
    std::vector<std::pair<int, int>> flights_;
};

// The dialog under the canvas, closed.
ModalMissionPrize* BuildModalMissionPrize(glint::GameObject* canvas);

}  // namespace glintwork
