#include "scenes/BuildSettings.h"

#include "engine/Engine.h"
#include "scenes/EditingScene.h"
#include "scenes/StartupScene.h"

namespace vw {

void BuildSettings::RegisterScenes(Engine& engine) {
  engine.RegisterScene(kStartupScene, "Startup", StartupScene::Build);
  engine.RegisterScene(kEditingScene, "Editing", EditingScene::Build);
}

}  // namespace vw
