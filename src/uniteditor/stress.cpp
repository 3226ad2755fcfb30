#include "uniteditor/stress.h"

#include "engine/Scene.h"
#include "world/MeshBuilder.h"

namespace vw {

void stress::Start() {
  MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>();
  if (!builder || scale < 0) return;
  MeshBuilder::Batch batch(*builder);
  for (int x = 0; x <= scale; ++x)
    for (int y = 0; y <= scale; ++y)
      for (int z = 0; z <= scale; ++z)
        builder->AddVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)),
                          false);
}

}  // namespace vw
