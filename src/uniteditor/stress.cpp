/*
 * Asks the scene's MeshBuilder for a cube of voxels at start; without a builder nothing happens.
 */
#include "uniteditor/stress.h"

#include "engine/Scene.h"
#include "world/MeshBuilder.h"

namespace vw {

void stress::Start() {
  MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>();
  if (!builder) return;
  float s = static_cast<float>(scale);
  builder->AddVoxels(Vector3::Zero(), Vector3(s, s, s));
}

}  // namespace vw
