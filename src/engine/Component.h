// Behaviour attached to a scene object.
//
// Lifecycle, as the scene drives it:
//   Awake      once, when the object is first active (at scene start for objects the scene
//              data built, at once for components added later);
//   OnEnable   whenever the component becomes enabled on an active object;
//   Start      once, before the first Update after it was enabled;
//   FixedUpdate, Update, LateUpdate   every fixed step / frame while enabled and active;
//   OnDisable  when it stops being enabled or active (also before destruction);
//   OnDestroy  once, when its object is destroyed.
#pragma once

#include "engine/Routine.h"

namespace vw {

class GameObject;
class Transform;
class Scene;
class Engine;
struct Time;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Runs a cooperative routine on the scene's scheduler; it stops when this component's
  // object is destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls `fn` after `delay` seconds (scaled time), then every `interval` seconds when
  // interval > 0.
  RoutineId Invoke(std::function<void()> fn, float delay, float interval = 0);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
};

}  // namespace vw
