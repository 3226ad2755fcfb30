/*
 * Owns the active scene and steps it with the clock. Scenes are built from registered builders,
 * either at once or, for an asynchronous request, after the tick of a frame, when no scene code is
 * running.
 */
#include "engine/Engine.h"

#include <stdexcept>

#include "engine/Log.h"

namespace vw {

Engine::Engine() = default;
// The scene goes first, while the engine it refers to still has its members.
Engine::~Engine() { scene_.reset(); }

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  builders_[buildIndex] = Entry{std::move(name), std::move(build)};
}

Scene& Engine::LoadScene(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end())
    throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
  // Time runs on across scenes, as it does for the whole process.
  scene_.reset();
  scene_ = std::make_unique<Scene>(*this, buildIndex, it->second.name);
  it->second.build(*scene_);
  scene_->Begin();
  return *scene_;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  pendingIndex_ = buildIndex;
  pendingOp_ = std::make_shared<AsyncOperation>();
  return pendingOp_;
}

void Engine::Frame(float deltaTime) {
  time_.unscaledDeltaTime = deltaTime;
  time_.deltaTime = deltaTime * time_.timeScale;
  time_.unscaledTime += deltaTime;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  if (scene_) scene_->Tick();
  if (pendingIndex_ >= 0) {
    int index = pendingIndex_;
    auto op = pendingOp_;
    // Cleared before loading, so a request made while the new scene begins stays pending for the
    // next frame.
    pendingIndex_ = -1;
    pendingOp_.reset();
    if (HasScene(index)) {
      LoadScene(index);
    } else {
      Log::Error("No scene with build index " + std::to_string(index));
    }
    // An unknown index also completes the operation, after logging the error.
    op->progress = 1;
    op->isDone = true;
  }
  input_.EndFrame();
}

}  // namespace vw
