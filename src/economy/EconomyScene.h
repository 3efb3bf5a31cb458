#pragma once
// The economy's part of the main scene: its dialogs under the main canvas, above the shell's
// pages and below the reward dialog, and its hooks registered where the lower subsystems call.
//
//   ShellScene shell = BuildShellScene(canvas, hud, game);
//   BuildEconomyScene(canvas);
//   ObtainView::Build(canvas);
//   shell.Activate();

namespace glint {
class GameObject;
}

namespace glintwork {

void BuildEconomyScene(glint::GameObject* canvas);

}  // namespace glintwork
