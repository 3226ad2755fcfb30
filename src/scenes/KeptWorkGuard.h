// In a scene other than the editing scene: closing the window while the session keeps an
// unsaved voxel model goes back to the editing scene, which asks about it there (see
// EditorSession::closeOnReturn); with nothing unsaved the window closes.
#pragma once

#include "engine/Component.h"

namespace vw {

struct EditorSession;

class KeptWorkGuard : public Component {
 public:
  // Set in the scene.
  EditorSession* session = nullptr;
  int editingScene = 1;

 protected:
  void Update() override;
};

}  // namespace vw
