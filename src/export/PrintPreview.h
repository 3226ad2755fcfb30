// The print preview: while its window is shown, the model (the same shaded export mesh the
// STL export writes) turns on a turntable in front of a camera of its own, which draws into
// an off-screen picture that the window shows (a RawImage of the camera's RenderTexture).
//
// Each showing of the window (OnEnable) unturns the turntable and asks previewMesh for a fresh
// preview mesh; in the next frame the mesh is in the preview object's holder and LateEnable
// centres the model on the turntable and places the camera: d = the
// diagonal of the model's world box + bias units back along -z, h = half the box's height +
// bias up, looking at the origin. Every frame while shown, the turntable turns about its own
// vertical axis by spinSpeed degrees per second of frame time.
//
// What LateEnable expects of the scene (PrintPreviewRig in the scenes makes it so): the
// turntable stands at the world origin, unturned, with the preview object (holder and
// renderer of the preview mesh) as its child. The preview
// objects belong to kPreviewLayer; the preview camera draws only that layer, and every other
// camera should leave it out, since the turntable stands among the model's own chunks.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class PrintPreviewMesh;
class Transform;

class PrintPreview : public Component {
 public:
  static constexpr int kPreviewLayer = 8;

  float spinSpeed = 5;                      // degrees per second
  float bias = 0;                           // world units added to the camera's distance and height
  Transform* stlPreview = nullptr;          // the preview object, a child of previewPivot
  Transform* previewPivot = nullptr;        // the turntable
  Transform* previewCam = nullptr;          // carries the preview camera
  PrintPreviewMesh* previewMesh = nullptr;  // brings the model's mesh to the preview object

  PrintPreview();
  ~PrintPreview() override;

  // Centres the model on the turntable and places the camera; runs when the preview mesh has
  // arrived. Does nothing without a preview object holding a mesh.
  void LateEnable();

 protected:
  void OnEnable() override;
  // The preview camera draws only while the window is shown: the preview mesh stays in its
  // holder, and a large model drawn every frame for nobody would cost the editor its frame rate.
  void OnDisable() override;
  void Update() override;

 private:
  // Lets a mesh request that arrives after this component has gone find that out.
  std::shared_ptr<bool> alive_;
};

}  // namespace vw
