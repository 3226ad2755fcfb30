// Hands the scene's unit material to the Holder on its object when it starts.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace vw {

class Material;

class HolderMaterial : public Component {
 public:
  std::shared_ptr<Material> defMaterial;

 protected:
  void Start() override;
};

}  // namespace vw
