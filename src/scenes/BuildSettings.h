// The scenes of the application by build index, as the front-end and the end-to-end tests
// load them. Every scene works on `session`, which must outlive the engine's scenes.
#pragma once

namespace vw {

class Engine;
struct EditorSession;

class BuildSettings {
 public:
  static constexpr int kStartupScene = 0;
  static constexpr int kEditingScene = 1;
  static constexpr int kUnitEditorScene = 2;

  // Registers every scene's builder with the engine. Each scene applies the session's frame
  // rate and anti-aliasing to the engine as it is built.
  static void RegisterScenes(Engine& engine, EditorSession& session);
};

}  // namespace vw
