// What the scenes share for a whole run of the editor: the user's settings, the current
// drawing colour and the unit editor's model with its undo history. Made once beside the Engine (by the
// front-end, and by each test that builds the scenes) and outliving every scene; the scene builders capture
// it and hand each component the part it uses, so what it holds survives scene switches and nothing of it is
// process-wide. Plain data; main thread only.
#pragma once

#include "engine/Math.h"
#include "engine/Settings.h"
#include "uniteditor/UnitGeometry.h"
#include "uniteditor/UnitHistory.h"

namespace vw {

struct EditorSession {
  Settings settings;
  // (0, 0, 0, 0) until the editing scene's picker first wakes, alpha 1 after.
  Color color = Color::Clear();
  UnitList units;
  UnitHistory unitHistory;
};

}  // namespace vw
