// The runtime the editor lives in: time, services, input and the active scene, stepped one
// frame at a time by the front-end (or by a test).
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Time.h"

namespace vw {

struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Services& services() { return services_; }
  Input& input() { return input_; }

  // Scene data registers a builder for each build index.
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }

  Scene* activeScene() const { return scene_.get(); }
  // Replaces the active scene at once and begins it.
  Scene& LoadScene(int buildIndex);
  // Loads at the end of the current (or next) frame; the operation is done from then on.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  // One frame of `deltaTime` real seconds: time, fixed steps, updates, routines, late
  // updates, destruction, then a pending scene switch and the end of the input frame.
  void Frame(float deltaTime);

 private:
  struct Entry {
    std::string name;
    SceneBuilder build;
  };
  Time time_;
  Services services_;
  Input input_;
  std::map<int, Entry> builders_;
  std::unique_ptr<Scene> scene_;
  int pendingIndex_ = -1;
  std::shared_ptr<AsyncOperation> pendingOp_;
};

}  // namespace vw
