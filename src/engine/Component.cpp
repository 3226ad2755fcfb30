/*
 * Forwards a component's requests to its owner: the object gives the transform and the scene, the
 * scene gives the engine and the scheduler, and the engine gives the clock. owner_ starts null and
 * is not checked here, so calls that reach it need it set first.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again stops here, so the owner refreshes only on a real change.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->RefreshLive();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
  return scene().scheduler().Start(std::move(routine), this, time());
}

void Component::StopRoutine(RoutineId id) { scene().scheduler().Stop(id); }
void Component::StopAllRoutines() { scene().scheduler().StopAll(this); }

RoutineId Component::Invoke(std::function<void()> fn, float delay, float interval) {
  return scene().scheduler().Invoke(std::move(fn), delay, interval, this, time());
}

}  // namespace vw
