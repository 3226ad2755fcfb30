#include "scenes/ShellInScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scenes/EditingScene.h"
#include "shell/UIButton.h"
#include "tools/EditingInterface.h"

namespace vw {

namespace {

// The zoom buttons step the camera on the press (ZoomIn); the UIButton lightens them while
// held, as the tool bar's buttons do.
void TintZoomButtons(Scene& scene) {
  for (const char* name : {EditingScene::kZoomInButton, EditingScene::kZoomOutButton})
    if (GameObject* o = scene.Find(name)) o->AddComponent<UIButton>().multiplier = {1.8f, 1.8f, 1.8f, 1};
}

}  // namespace

void ShellInScene::Build(Scene& scene, const EditingInterface&, MeshBuilder&, float) {
  TintZoomButtons(scene);
}

}  // namespace vw
