// The start-up scene (build index 0): a camera at the origin looking along +z at the idle
// animation of falling cubes, and the hand-over that loads the editing scene after a wait.
#pragma once

namespace vw {

class Scene;

class StartupScene {
 public:
  static void Build(Scene& scene);
};

}  // namespace vw
