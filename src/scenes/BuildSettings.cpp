#include "scenes/BuildSettings.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scenes/EditingScene.h"
#include "scenes/EditorSession.h"
#include "scenes/KeptWorkGuard.h"
#include "scenes/StartupScene.h"
#include "scenes/UnitEditorScene.h"

namespace vw {

void BuildSettings::RegisterScenes(Engine& engine, EditorSession& session) {
  engine.RegisterScene(kStartupScene, "Startup", StartupScene::Build);
  engine.RegisterScene(kEditingScene, "Editing", [&session](Scene& s) { EditingScene::Build(s, session); });
  engine.RegisterScene(kUnitEditorScene, "Unit editor", [&session](Scene& s) {
    UnitEditorScene::Build(s, session.units, session.settings, kEditingScene);
    KeptWorkGuard& guard = s.CreateGameObject("Kept Work Guard").AddComponent<KeptWorkGuard>();
    guard.session = &session;
    guard.editingScene = kEditingScene;
  });
}

}  // namespace vw
