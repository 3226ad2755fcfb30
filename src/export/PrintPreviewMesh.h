// The model's mesh for the print preview: a request asks every chunk of the world for its
// export mesh (the shaded mesh the STL export writes); the next frame's Update joins them
// into the holder's mesh, with its bounds, and then runs the request's callback. A second
// request before that frame replaces the first, callback included. Lives on the preview
// object, which stays active while the preview window is hidden or gone, so a requested mesh
// always arrives.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "export/ChunkMeshCollector.h"

namespace vw {

class MeshBuilder;
class MeshFilter;

class PrintPreviewMesh : public Component {
 public:
  MeshBuilder* world = nullptr;  // the model shown; set in the scene
  MeshFilter* holder = nullptr;  // takes the mesh; set in the scene

  PrintPreviewMesh();

  // Without a world nothing is asked for and an error is logged. `callback` may be empty.
  void Request(std::function<void()> callback);
  bool pending() const { return pending_; }

 protected:
  void Update() override;

 private:
  // Puts the joined mesh into the holder (an error without one), goes idle, then calls back.
  void Show();

  ChunkMeshCollector meshes_;
  bool pending_ = false;
  std::function<void()> callback_;
};

}  // namespace vw
