#pragma once
// The gallery's two dialogs: one more seat for 200 coins, and taking a work down (its seat comes
// back, its decoration and gallery snapshot go).
//
//   ModalBuyGalleySeat::instance->Show();
//   ModalRemoveFromGallery::instance->Show(pic);

#include "engine/core/Object.h"

#include <functional>
#include <memory>

namespace glint {
class Window;
class Text;
}  // namespace glint

namespace glintwork {

class Pic;

class ModalBuyGalleySeat : public glint::Component {
public:
    static inline ModalBuyGalleySeat* instance = nullptr;
    glint::Window* window = nullptr;
    glint::Text* coinsText = nullptr;
    // Runs after a seat was bought (the gallery sheet counts its seats again).
    std::function<void()> onBought;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show();
    // With 200 coins or more buys a seat ("buy_success"); with fewer opens the shop at "top".
    void Buy();
};

class ModalRemoveFromGallery : public glint::Component {
public:
    static inline ModalRemoveFromGallery* instance = nullptr;
    glint::Window* window = nullptr;
    std::shared_ptr<Pic> pic;
    std::function<void()> onRemoved;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show(const std::shared_ptr<Pic>& p);
    void Confirm();
    void OnOff();
};

ModalBuyGalleySeat* BuildModalBuyGalleySeat(glint::GameObject* canvas);
ModalRemoveFromGallery* BuildModalRemoveFromGallery(glint::GameObject* canvas);

}  // namespace glintwork
