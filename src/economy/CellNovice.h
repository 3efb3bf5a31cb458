#pragma once
// One step of the newcomer ladder on its dialog: the coins and props it holds, its button (free,
// video or the store's price) and its lock, video or done mark.

#include "economy/NewComerLadder.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace glint

namespace glintwork {

class CellNovice : public glint::Component {
public:
    using CellData = NewComerLadder::CellData;
    static constexpr int AD_SPRITE_IDX = 3;
    static constexpr int DONE_SPRITE_IDX = 4;
    static constexpr float DONE_SCALE = 0.62f;
    static constexpr float AD_SCALE = 0.8f;
    static constexpr float MARK_SECONDS = 0.1f;
    // Where the coins and the props sit when a step has both.
    static constexpr float COUNT_X = 84.f;

    CellData data;
    bool isLock = true;
    bool isObtained = false;

    // ---- scene references (the dialog's cell builder sets them)
    glint::Ref<glint::Text> coinText, propText, buttonText;
    glint::Ref<glint::Image> lockImage, buttonImage;
    glint::Ref<glint::GameObject> done;
    glint::Ref<glint::Button> button;
    // 0..2 the lock by step type, AD_SPRITE_IDX the video mark, DONE_SPRITE_IDX the done mark.
    std::vector<std::shared_ptr<glint::Sprite>> lockSprites;
    // By step type; the button's fill tint rides along with its sprite.
    std::vector<std::shared_ptr<glint::Sprite>> buttonSprites;
    std::vector<glint::Color> buttonColors, textColors;

    void Bind(const CellData& data, bool isLock, bool isObtained);
    // The step's button.
    void OnClick();
    bool IsObtained() const { return isObtained; }
    void SetObtained() { isObtained = true; }
    void AnimateObtained(std::function<void()> complete);
    void Unlock();
    void SetDone();
    const std::string& GetSku() const { return data.sku; }

    // The label of a step's button: "free", "watch_video" or the store's price ("" and logged
    // when the store does not list the product).
    static std::string ButtonLabel(const CellData& data);

private:
    void PaintButton();
    void ShowMark(int spriteIdx, float scale);
    static void SetCountLine(const glint::Ref<glint::Text>& label, int count);
};

}  // namespace glintwork
