#pragma once
// Builds the category, works and achievement pages in the house style, every reference set,
// each page hidden. The works page is a tab of the home page: build it under the home page's
// root, under the tab bar.
//
//   MoreScene* more = BuildMorePage(canvas);
//   MyWorkScene* works = BuildMyWorkPage(homeRoot);
//   AchievementScene* achievements = BuildAchievementPage(canvas);

namespace glint {
class GameObject;
}

namespace glintwork {

class MoreScene;
class MyWorkScene;
class AchievementScene;

MoreScene* BuildMorePage(glint::GameObject* canvas);
MyWorkScene* BuildMyWorkPage(glint::GameObject* homeRoot);
AchievementScene* BuildAchievementPage(glint::GameObject* canvas);

}  // namespace glintwork
