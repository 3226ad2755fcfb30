// A scene: its objects in creation order, its physics, its scheduler and its main camera.
//
// Scene data builds objects and components first and sets their fields; Begin() then
// delivers Awake and OnEnable in creation order. Components added after Begin() are woken
// at once. Destroyed objects disappear at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Routine.h"

namespace vw {

class Engine;
class Camera;

class Scene {
 public:
  Scene(Engine& engine, int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  Physics& physics() { return physics_; }
  Scheduler& scheduler() { return scheduler_; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Destroys the object and its children at the end of this frame, or `delay` seconds later.
  void Destroy(GameObject& object, float delay = 0);
  size_t ObjectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  bool begun() const { return begun_; }
  void Begin();

  // The first active camera tagged "MainCamera".
  Camera* mainCamera() const;

  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  GameObject* Find(const std::string& name) const;

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // One frame's work, in order: fixed steps, Start of new components, Update, routines and
  // timers, LateUpdate, then destruction of what was destroyed.
  void Tick();
  // Deletes destroyed objects now (the end of Tick does this too).
  void FlushDestroyed();

 private:
  friend class GameObject;
  void WakeComponent(Component& c);
  template <class F>
  void ForEachLive(F&& f);

  Engine& engine_;
  int buildIndex_;
  std::string name_;
  Physics physics_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  struct Pending {
    GameObject* object;
    double at;
  };
  std::vector<Pending> pendingDestroy_;
  bool begun_ = false;
  bool tearingDown_ = false;
};

}  // namespace vw
