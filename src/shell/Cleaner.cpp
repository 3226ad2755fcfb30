/*
 * Switches mesh renderers by testing collider bounds against the camera's frustum planes; Start
 * runs one pass and schedules the repeats, and each pass takes its objects from Targets.
 */
#include "shell/Cleaner.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace vw {

void Cleaner::Start() {
  Clean();
  // The first delay is a full interval because the pass at start has just run.
  if (cleansPerSecond > 0) Invoke([this] { Clean(); }, cleansPerSecond, cleansPerSecond);
}

void Cleaner::Targets(std::vector<GameObject*>& out) const {
  for (Transform* child : transform().children()) out.push_back(&child->gameObject());
}

void Cleaner::Clean() {
  Camera* camera = scene().mainCamera();
  if (!camera) return;
  // Taken once per pass, so that each target is tested against the same view.
  const auto planes = camera->FrustumPlanes();
  std::vector<GameObject*> targets;
  Targets(targets);
  for (GameObject* target : targets) {
    GameObject& o = *target;
    MeshCollider* collider = o.GetComponent<MeshCollider>();
    MeshRenderer* renderer = o.GetComponent<MeshRenderer>();
    if (!collider || !renderer) continue;
    renderer->SetEnabled(Camera::TestPlanesAABB(planes, collider->WorldBounds()));
  }
}

}  // namespace vw
