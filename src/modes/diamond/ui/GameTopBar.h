#pragma once
// The progress bar at the top of the game page: one gift dot per reward-part boundary, a final
// gift at the end, a strip filled to the done fraction and a popup with a tapped gift's reward
// that fades out by itself. The open picture's mode decides the parts, amounts and progress;
// the bar only shows them.
//
//   auto* bar = GameTopBar::Create(topArea, GameTopBarArt::Load(GLINT_ASSETS_DIR));
//   bar->UpdateState(parts, pic.progress);        // when a picture opens
//   bar->SetRewardCount(coinsPerPart, islandDiamonds);
//   bar->SetProgress(done);                      // on every change; 0 when the picture is left

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace glint {
class CanvasGroup;
class Sprite;
class SpriteAtlas;
class Text;
class Tween;
}  // namespace glint

namespace glintwork {

// The sprites the bar is drawn with.
struct GameTopBarArt {
    std::shared_ptr<glint::Sprite> gift, coin, gem;
    std::shared_ptr<glint::Sprite> track, strip;  // nine-sliced
    std::shared_ptr<glint::Sprite> card;          // the popup's panel, nine-sliced
    std::shared_ptr<glint::Sprite> disc;          // round backing of the gifts
    std::shared_ptr<glint::SpriteAtlas> icons;    // the whole icon atlas, for the page's other widgets
    // From the icon atlas and the rounded panels of an assets folder. What cannot be read is
    // logged and left null; the bar then draws plain shapes in its place.
    static GameTopBarArt Load(const std::string& assetsDir);
};

class GameTopBar : public glint::Component {
public:
    // Scene references.
    glint::Ref<glint::GameObject> dot;    // template gift dot; its anchored position starts the row
    glint::Ref<glint::GameObject> dotBg;  // its mark on the strip
    glint::RectRef endDot;
    glint::RectRef endDotBg;
    glint::RectRef progress;  // the filled strip; its sprite's width is the least visible width
    glint::RectRef progressBg;
    glint::Ref<glint::GameObject> giftPopup;  // carries a canvas group
    glint::Ref<glint::Text> giftGoldCount;
    glint::Ref<glint::Text> giftDiamondCount;  // its parent row shows only for the final gift

    float startX = 0.f;
    float endX = 0.f;
    float anchorY = 0.f;
    bool inited = false;
    std::vector<glint::RectRef> dots;    // entry 0 is the template
    std::vector<glint::RectRef> dotBgs;  // index for index with dots
    float progressLength = 0.f;
    float progressMinLength = 0.f;
    glint::Routine* pendingCoroutine = nullptr;
    glint::Ref<glint::CanvasGroup> giftPopupCanvasGroup;
    std::vector<int> coins;  // per part; the last entry is the final gift's
    int diamonds = 0;
    int lastClickIdx = -1;

    static constexpr float POPUP_SECONDS = 3.f;
    static constexpr float POPUP_FADE_SECONDS = 0.3f;

    void OnStarted() override;
    void OnLateFrame() override;
    void OnDisabled() override;

    void EnsureInit();
    // count >= 1 reward parts: count - 1 inner dots, then the progress.
    void UpdateState(int count, float progress);
    // value: the done fraction, 0 to 1.
    void SetProgress(float value);
    void SetRewardCount(std::vector<int> coins, int diamonds);
    // A gift's button: opens its popup, or closes it on a second tap.
    void OnGiftClick(glint::GameObject* go);
    void ClickLastGift();
    // Stops a pending fade and hides the popup; nothing when no fade is pending.
    void CancelPending();
    bool IsPopupShown() const;

    // The bar's objects in the house look under parent, stretched across its top, wired up.
    static GameTopBar* Create(glint::GameObject* parent, const GameTopBarArt& art);

private:
    void Measure();
    float RowWidth() const;
    glint::Routine FadeLater();
    void HidePopup();
    glint::GameObject* CopyOfTemplate(glint::GameObject* source);
    void WireGift(glint::GameObject* go);

    int count_ = 1;
    float progress_ = 0.f;
    glint::Vector2Int measuredScreen_{-1, -1};
    float measuredRowWidth_ = -1.f;
    float designTrackWidth_ = 0.f;
    float designStripWidth_ = 0.f;
    std::shared_ptr<glint::Tween> fade_;
};

}  // namespace glintwork
