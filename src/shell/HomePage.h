#pragma once
// Builds the home page under the main canvas: the top bar, the list of category rows, the tab
// bar and the continue tip, every reference set. The page and the tip start hidden (the shell
// shows the page); the tab bar starts on the pixel-art tab.
//
//   HomePage home = BuildHomePage(canvas);
//   manager->innerHomeScene = home.scene;
//   manager->homeBottomBar = home.bottomBar;   // and the other parts below

#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
class Toggle;
}  // namespace glint

namespace glintwork {

class HomeScene;
class HomeBottomBar;
class ContinueTip;

struct HomePage {
    HomeScene* scene = nullptr;
    // The page's root object (SceneManager.homeScene).
    glint::GameObject* root = nullptr;
    HomeBottomBar* bottomBar = nullptr;
    ContinueTip* continueTip = nullptr;
    glint::Toggle* pixelTab = nullptr;
    glint::Toggle* photoTab = nullptr;
    glint::Toggle* importTab = nullptr;
    glint::Toggle* myWorkTab = nullptr;
    // The top bar's background (SceneManager.topHolder).
    glint::Image* topHolder = nullptr;
    glint::GameObject* newbieButton = nullptr;
    glint::Text* newbieButtonText = nullptr;
    glint::Image* newbieButtonImage = nullptr;
    // Newcomer pack, survey, piggy bank.
    std::vector<std::shared_ptr<glint::Sprite>> newbieButtonSprites;
    glint::Button* settingButton = nullptr;
    glint::Button* shopButton = nullptr;
    glint::Button* achievementButton = nullptr;
};

HomePage BuildHomePage(glint::GameObject* canvas);

// The builder's two kinds of row cell, under a row list's content.
glint::GameObject* BuildHomePictureCell(glint::GameObject* content);
glint::GameObject* BuildHomeAlbumCard(glint::GameObject* content);

}  // namespace glintwork
