#include "scenes/BuildSettings.h"

#include "engine/Engine.h"
#include "scenes/EditingScene.h"
#include "scenes/StartupScene.h"
#include "uniteditor/UnitEditorContent.h"

namespace vw {

void BuildSettings::RegisterScenes(Engine& engine) {
  engine.RegisterScene(kStartupScene, "Startup", StartupScene::Build);
  engine.RegisterScene(kEditingScene, "Editing", EditingScene::Build);
  engine.RegisterScene(kUnitEditorScene, "Unit editor",
                       [](Scene& s) { UnitEditorContent::Build(s, kEditingScene); });
}

}  // namespace vw
