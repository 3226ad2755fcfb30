// A template object that scene data describes once and components copy at run time (the
// start-up animation's falling cubes). `build` adds the copy's components, sets their fields
// and may create children under it; it runs while the copy is still inactive, so the copy's
// components wake only after they are fully set up, at the requested pose.
#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace vw {

class GameObject;
class Scene;
class Transform;

struct Prefab {
  std::string name = "Prefab";
  std::function<void(GameObject&)> build;

  explicit operator bool() const { return static_cast<bool>(build); }

  // A fresh, active copy at a world pose, under `parent` when one is given. Without a
  // `build` the copy is an empty object.
  GameObject& Instantiate(Scene& scene, Vector3 position, Quaternion rotation = Quaternion::Identity(),
                          Transform* parent = nullptr) const;
};

}  // namespace vw
