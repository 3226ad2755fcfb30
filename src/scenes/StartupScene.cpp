#include "scenes/StartupScene.h"

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Scene.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/StartupLoader.h"

namespace vw {

void StartupScene::Build(Scene& scene) {
  GameObject& camera = scene.CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<Camera>().backgroundColor = EditingScene::kBackground;
  EventSystem::Get(scene);
  scene.CreateGameObject("Loader").AddComponent<StartupLoader>().sceneIndex = BuildSettings::kEditingScene;
}

}  // namespace vw
