/*
 * Drives the life of a scene's objects: creation, waking, the callbacks of each frame and
 * deletion. Destroy only marks an object and its children, so pointers stay valid until
 * FlushDestroyed erases what is marked. Flags on the components link the steps: awoken_ earns
 * OnDestroy, live_ admits a component to the frame's walks and earns OnDisable, and started_ holds
 * updates back until Start has been called. Tick walks the objects anew for each phase, so later
 * phases skip what an earlier one destroyed.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace vw {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
  tearingDown_ = true;
  // OnDisable reaches all live components before the first OnDestroy runs, and nothing is freed
  // until both passes end, so these callbacks can still use other objects.
  for (auto& o : objects_) {
    for (auto& c : o->components()) {
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  for (auto& o : objects_)
    for (auto& c : o->components())
      if (c->awoken_) c->OnDestroy();
  objects_.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& go = *objects_.back();
  if (parent) go.transform().SetParent(parent, false);
  return go;
}

// Due times are absolute: at time 10 a delay of 2 queues 12, and the children stay unmarked until
// then. The destroyed_ test makes repeated calls harmless.
void Scene::Destroy(GameObject& object, float delay) {
  if (object.destroyed_) return;
  if (delay > 0) {
    pendingDestroy_.push_back({&object, engine_.time().time + delay});
    return;
  }
  object.destroyed_ = true;
  for (Transform* child : object.transform().children()) Destroy(child->gameObject());
}

void Scene::Begin() {
  if (begun_) return;
  begun_ = true;
  // The size is read again on each pass, so objects appended by callbacks are reached too.
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->RefreshLive();
}

void Scene::WakeComponent(Component& c) {
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy() || o.destroyed_) return;
  c.awoken_ = true;
  c.Awake();
  // Tested after Awake, which may itself have changed enabled_ or made the component live;
  // OnEnable must not run twice.
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    c.OnEnable();
  }
}

Camera* Scene::mainCamera() const {
  for (const auto& o : objects_) {
    if (o->destroyed_ || o->tag != "MainCamera" || !o->activeInHierarchy()) continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Scene::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

template <class F>
void Scene::ForEachLive(F&& f) {
  // Objects and components created during the walk are reached next frame.
  size_t n = objects_.size();
  // Indexes survive growth of the vectors, which iterators would not. The counts are fixed, so f
  // must not erase anything; Destroy is fine because it only marks.
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = objects_[i].get();
    size_t m = o->components().size();
    for (size_t j = 0; j < m; ++j) {
      Component* c = o->components()[j].get();
      if (c->live_ && !o->destroyed_) f(*c);
    }
  }
}

void Scene::Tick() {
  Time& t = engine_.time();
  ForEachLive([](Component& c) {
    if (!c.started_) {
      c.started_ = true;
      c.Start();
    }
  });
  // Fixed steps catch up with scaled time.
  while (t.fixedTime + t.fixedDeltaTime <= t.time) {
    // With steps of 0.02, fixedTime 1.00 and time 1.05, this runs at 1.02 and 1.04 and leaves the
    // rest for a later frame. The step must be positive for the loop to end.
    t.fixedTime += t.fixedDeltaTime;
    ForEachLive([](Component& c) {
      if (c.started_) c.FixedUpdate();
    });
  }
  ForEachLive([](Component& c) {
    // A component that became live after the Start pass waits for the next frame.
    if (c.started_) c.Update();
  });
  scheduler_.Tick(t);
  ForEachLive([](Component& c) {
    if (c.started_) c.LateUpdate();
  });
  for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
    if (it->at <= t.time) {
      GameObject* o = it->object;
      // Erased before Destroy, which with no delay leaves pendingDestroy_ alone, so the iterator
      // stays valid.
      it = pendingDestroy_.erase(it);
      Destroy(*o);
    } else {
      ++it;
    }
  }
  FlushDestroyed();
}

void Scene::FlushDestroyed() {
  bool any = std::any_of(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; });
  if (!any) return;
  for (auto& o : objects_) {
    if (!o->destroyed_) continue;
    for (auto& c : o->components()) {
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      // Routines and timers are found by their owner's address, so they must stop before the
      // component is freed.
      scheduler_.StopAll(c.get());
    }
    for (auto& c : o->components())
      if (c->awoken_) c->OnDestroy();
  }
  // Pending delayed destructions of deleted objects go with them.
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                       [](const Pending& p) { return p.object->destroyed_; }),
                        pendingDestroy_.end());
  // Must follow the purge above, which reads destroyed_ through pointers to the objects freed
  // here.
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
      objects_.end());
}

}  // namespace vw
