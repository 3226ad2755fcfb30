// The start-up scene (build index 0): a camera over an empty background and the loader
// that brings up the editing scene.
#pragma once

namespace vw {

class Scene;

class StartupScene {
 public:
  static void Build(Scene& scene);
};

}  // namespace vw
