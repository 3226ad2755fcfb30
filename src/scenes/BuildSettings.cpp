#include "scenes/BuildSettings.h"

#include "engine/Engine.h"
#include "scenes/EditingScene.h"
#include "scenes/EditorSession.h"
#include "scenes/StartupScene.h"
#include "scenes/UnitEditorScene.h"

namespace vw {

void BuildSettings::RegisterScenes(Engine& engine, EditorSession& session) {
  engine.RegisterScene(kStartupScene, "Startup", StartupScene::Build);
  engine.RegisterScene(kEditingScene, "Editing", [&session](Scene& s) { EditingScene::Build(s, session); });
  engine.RegisterScene(kUnitEditorScene, "Unit editor", [&session](Scene& s) {
    UnitEditorScene::Build(s, session.units, session.settings, kEditingScene);
  });
}

}  // namespace vw
