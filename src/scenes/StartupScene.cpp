#include "scenes/StartupScene.h"

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Scene.h"
#include "scenes/EditingScene.h"
#include "shell/StartupContent.h"

namespace vw {

void StartupScene::Build(Scene& scene) {
  GameObject& camera = scene.CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  Camera& c = camera.AddComponent<Camera>();
  c.backgroundColor = EditingScene::kBackground;
  c.fieldOfView = 50;
  EventSystem::Get(scene);
  // The idle animation and, after its wait, the hand-over to the editing scene.
  StartupContent::Build(scene);
}

}  // namespace vw
