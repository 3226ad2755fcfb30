// What the scenes share for a whole run of the editor: the user's settings, the current
// drawing colour, the unit editor's model with its undo history, and the voxel project (its
// file, and its model while another scene runs). Made once beside the Engine (by the
// front-end, and by each test that builds the scenes) and outliving every scene; the scene
// builders capture it and hand each component the part it uses, so what it holds survives
// scene switches and nothing of it is process-wide. Plain data; main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/Settings.h"
#include "projects/ModelCopy.h"
#include "undo/Memory.h"
#include "uniteditor/UnitGeometry.h"
#include "uniteditor/UnitHistory.h"

namespace vw {

struct EditorSession {
  // The editing scene's model while another scene runs (ModelKeeper keeps and returns it).
  struct KeptModel {
    ModelCopy model;
    Memory::State history;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    Vector3 pivot;  // the orbit's
  };

  Settings settings;
  // (0, 0, 0, 0) until the editing scene's picker first wakes, alpha 1 after.
  Color color = Color::Clear();
  UnitList units;
  UnitHistory unitHistory;
  // The voxel project's file; "" until it is first saved or opened.
  std::string projectPath;
  std::optional<KeptModel> kept;
  // The window was closed while the editing scene's model was kept and unsaved: the editing
  // scene asks about it as soon as it is back.
  bool closeOnReturn = false;
  // Set once the first editing scene of the run has looked for work to restore.
  bool recoveryOffered = false;
};

}  // namespace vw
