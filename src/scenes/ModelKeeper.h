// Keeps the editing scene's model across a visit to another scene. Keep, called as the scene
// is left, moves the model (voxels with their exact colours), the palette, the undo history
// and the camera's pose into the session; the next editing scene sets its camera from the
// session as it is built, and its keeper's Start puts model, palette and history back and
// builds the meshes anew.
//
// Why the data and not the scene: the engine runs one scene at a time, and a scene owns its
// objects, routines, timers and event system; a scene kept alive behind another would need
// all of them paused and resumed, for the price of one mesh build on return (what opening
// the project costs anyway). The history's chunk records are plain data already.
#pragma once

#include "engine/Component.h"

namespace vw {

class Camera;
class Memory;
class OrbitCamera;
class ProjectCommands;
class Recovery;
struct EditorSession;

class ModelKeeper : public Component {
 public:
  // Set in the scene.
  EditorSession* session = nullptr;
  Memory* history = nullptr;
  ProjectCommands* commands = nullptr;
  Camera* camera = nullptr;
  OrbitCamera* orbit = nullptr;
  Recovery* recovery = nullptr;

  // Unsaved work also goes to the recovery file first: the other scene keeps none.
  void Keep();

 protected:
  void Start() override;
};

}  // namespace vw
