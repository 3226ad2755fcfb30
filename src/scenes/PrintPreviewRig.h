// The objects of a print preview, as the Print window has them: a PrintPreview on the window,
// the turntable at the origin ("PreviewPivot") with the preview object ("PreviewModel") on
// it, drawn with the given material, its mesh brought from the world by a PrintPreviewMesh,
// and the camera ("PreviewCamera") drawing only the preview layer into a picture of its own.
// All three objects are on PrintPreview::kPreviewLayer.
#pragma once

#include <memory>

namespace vw {

class Camera;
class GameObject;
class Material;
class MeshBuilder;
class PrintPreview;
class PrintPreviewMesh;
class RenderTexture;
class Scene;

struct PrintPreviewRig {
  PrintPreview* preview = nullptr;
  PrintPreviewMesh* mesh = nullptr;  // on the preview object, over the builder's model
  Camera* camera = nullptr;
  std::shared_ptr<RenderTexture> picture;  // `width` x `height`, for the window's RawImage

  static PrintPreviewRig Build(Scene& scene, GameObject& window, MeshBuilder& builder,
                               std::shared_ptr<Material> material, int width, int height);
};

}  // namespace vw
