/*
 * Creates the preview's objects in the scene and wires them to one another and to the window's
 * PrintPreview. The rig returned holds plain pointers to components that belong to the scene's
 * objects, and shares ownership of the picture with the camera.
 */
#include "scenes/PrintPreviewRig.h"

#include <utility>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "export/PrintPreview.h"
#include "export/PrintPreviewMesh.h"

namespace vw {

PrintPreviewRig PrintPreviewRig::Build(Scene& scene, GameObject& window, MeshBuilder& builder,
                                       std::shared_ptr<Material> material, int width, int height) {
  PrintPreviewRig rig;
  GameObject& pivot = scene.CreateGameObject("PreviewPivot");
  // A child of the pivot, so turning the pivot turns the model, while the camera has no such
  // parent.
  GameObject& model = scene.CreateGameObject("PreviewModel", &pivot.transform());
  GameObject& cam = scene.CreateGameObject("PreviewCamera");
  for (GameObject* o : {&pivot, &model, &cam}) o->layer = PrintPreview::kPreviewLayer;
  MeshFilter& holder = model.AddComponent<MeshFilter>();
  model.AddComponent<MeshRenderer>().SetMaterial(std::move(material));
  rig.mesh = &model.AddComponent<PrintPreviewMesh>();
  rig.mesh->world = &builder;
  rig.mesh->holder = &holder;

  rig.picture = std::make_shared<RenderTexture>(width, height);
  rig.camera = &cam.AddComponent<Camera>();
  rig.camera->targetTexture = rig.picture;
  // The mask has one bit per layer: layer 3, say, would give 1 << 3 = 8.
  rig.camera->cullingMask = 1 << PrintPreview::kPreviewLayer;

  rig.preview = &window.AddComponent<PrintPreview>();
  rig.preview->stlPreview = &model.transform();
  rig.preview->previewPivot = &pivot.transform();
  rig.preview->previewCam = &cam.transform();
  rig.preview->previewMesh = rig.mesh;
  return rig;
}

}  // namespace vw
