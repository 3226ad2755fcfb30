/*
 * Keeps named parameters and reports their changes. Setters store the value before calling
 * Changed, so the callback already reads the new one. Update advances stateTime first, so the
 * controller sees it with the current frame included.
 */
#include "engine/Animator.h"

#include "engine/Time.h"

namespace vw {

void Animator::Changed(const std::string& name) {
  if (onParameterChanged) onParameterChanged(*this, name);
}

void Animator::SetBool(const std::string& name, bool value) {
  auto it = bools_.find(name);
  // A name not yet stored counts as changed, even when set to the false that GetBool already
  // returned.
  if (it != bools_.end() && it->second == value) return;
  bools_[name] = value;
  Changed(name);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
  auto it = floats_.find(name);
  if (it != floats_.end() && it->second == value) return;
  floats_[name] = value;
  Changed(name);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetTrigger(const std::string& name) {
  // Firing a trigger that is still set notifies again, but one ConsumeTrigger clears it.
  triggers_.insert(name);
  Changed(name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

void Animator::Play(const std::string& stateName) {
  state = stateName;
  stateTime = 0;
}

void Animator::Update() {
  stateTime += time().deltaTime;
  if (controller) controller(*this, time().deltaTime);
}

}  // namespace vw
