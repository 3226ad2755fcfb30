// A list of callbacks that scene data binds to a widget or component ("on value changed",
// "on click"). Invoke calls a snapshot of the list, so a listener may add or remove
// listeners (or destroy the sender's object) without disturbing the call in progress.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vw {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace vw
