#pragma once
// The photo-import page as a page of the shell: the import tab's page, current while it is
// shown (its analytics name "import"). The import page itself belongs to the catalogue, below
// the shell, so the shell adds this to its object.
//
//   AttachImportPage(importPage.scene);      // SceneManager::importScene = its object

#include "shell/BaseScene.h"

namespace glintwork {

class ImportScene;

class ImportTabScene : public BaseScene {
public:
    ImportTabScene() { sceneName = "import"; }
    std::string ClassName() const override { return "ImportScene"; }
};

ImportTabScene* AttachImportPage(ImportScene* page);

}  // namespace glintwork
