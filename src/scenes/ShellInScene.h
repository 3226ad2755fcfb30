// The shell's pieces in the editing scene, added once the tools, the camera controls and the
// view options stand: tinting UIButtons on the zoom buttons.
#pragma once

namespace vw {

class MeshBuilder;
class Scene;
struct EditingInterface;

struct ShellInScene {
  static void Build(Scene& scene, const EditingInterface& tools, MeshBuilder& builder, float ui);
};

}  // namespace vw
