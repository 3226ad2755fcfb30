// Visibility pass over the direct children of its element: each child whose mesh collider's
// world bounds touch the main camera's view frustum has its mesh renderer switched on, every
// other child's renderer off. Colliders stay active, so hidden children still take ray hits.
// Children lacking a mesh collider or a mesh renderer are skipped; without a main camera the
// pass does nothing.
//
// The pass runs at start and then every `cleansPerSecond` seconds (despite the name, an
// interval); an interval that is not positive leaves it at the pass at start. Between
// passes the drawn set can lag behind the camera by up to one interval.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class GameObject;

class Cleaner : public Component {
 public:
  float cleansPerSecond = 1;

  void Clean();

 protected:
  void Start() override;
  // The objects a pass switches, in order: the direct children of its element. A subclass
  // may pass over another set of objects instead.
  virtual void Targets(std::vector<GameObject*>& out) const;
};

}  // namespace vw
