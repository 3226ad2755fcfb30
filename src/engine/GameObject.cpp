/*
 * Keeps the awake and enabled state of components in step with their object and its ancestors.
 * SetActive leads to RefreshLive, which compares the wanted state with the stored one, calls back
 * only on a difference and then walks down the children. Before the scene has begun, nothing is
 * delivered.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"

namespace vw {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
  transform_.SetParent(nullptr, false);
  // The children may outlive this object, so their pointer to it is cleared.
  for (Transform* child : transform_.children()) child->parent_ = nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  RefreshLive();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  components_.push_back(std::move(c));
  if (scene_.begun()) scene_.WakeComponent(*components_.back());
}

void GameObject::RefreshLive() {
  if (!scene_.begun()) return;
  bool active = activeInHierarchy() && !destroyed_;
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (active && !c.awoken_) {
      // Set before the call, so that a nested refresh from Awake does not wake it twice.
      c.awoken_ = true;
      c.Awake();
    }
    bool live = active && c.enabled_;
    if (live == c.live_) continue;
    c.live_ = live;
    if (live)
      c.OnEnable();
    else
      c.OnDisable();
  }
  for (Transform* child : transform_.children()) child->gameObject().RefreshLive();
}

}  // namespace vw
