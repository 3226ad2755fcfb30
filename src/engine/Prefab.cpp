/*
 * Copies a template into a scene: created, switched off, posed, built, then switched on.
 */
#include "engine/Prefab.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

GameObject& Prefab::Instantiate(Scene& scene, Vector3 position, Quaternion rotation,
                                Transform* parent) const {
  GameObject& copy = scene.CreateGameObject(name, parent);
  copy.SetActive(false);
  // The pose is set first, so `build` already sees it.
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  if (build) build(copy);
  copy.SetActive(true);
  return copy;
}

}  // namespace vw
