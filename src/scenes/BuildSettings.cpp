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
  // Every scene starts at the session's frame rate, so a fresh install (no settings file
  // yet) runs capped too; a settings window that loads a file applies that one after.
  engine.RegisterScene(kStartupScene, "Startup", [&session](Scene& s) {
    session.settings.ApplyTo(s.engine().services());
    StartupScene::Build(s);
  });
  engine.RegisterScene(kEditingScene, "Editing", [&session](Scene& s) {
    session.settings.ApplyTo(s.engine().services());
    EditingScene::Build(s, session);
  });
  engine.RegisterScene(kUnitEditorScene, "Unit editor", [&session](Scene& s) {
    session.settings.ApplyTo(s.engine().services());
    UnitEditorScene::Build(s, session.units, session.settings, kEditingScene, &session.unitHistory);
    KeptWorkGuard& guard = s.CreateGameObject("Kept Work Guard").AddComponent<KeptWorkGuard>();
    guard.session = &session;
    guard.editingScene = kEditingScene;
  });
}

}  // namespace vw
