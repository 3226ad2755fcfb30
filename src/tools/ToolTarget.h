// What a tool would act on at a screen point, found without acting: each editing tool answers
// it for the pointer over the view (IToolAim), and ToolPreview shows it there.
#pragma once

#include "engine/Math.h"

namespace vw {

class MeshBuilder;
class Scene;

struct ToolTarget {
  enum class Kind { kNone, kCell, kBox };
  // What the tool would do, which decides how the preview looks.
  enum class Effect { kAdd, kRemove, kPaint, kPick, kSelect };

  Kind kind = Kind::kNone;
  Effect effect = Effect::kAdd;
  Vector3 cell;      // kCell: the cell acted on (the empty cell for kAdd, else a voxel's)
  Vector3 from, to;  // kBox: the first corner cell and the corner cell under the point

  // The cell in front of the face under screen point (x, y) of `input`, as the tools take it;
  // kNone when the ray meets nothing.
  static ToolTarget InFront(Scene& scene, Vector3 input, Effect effect);
  // The voxel under `input`; kNone when the ray meets no voxel of `builder` (the floor).
  static ToolTarget OnVoxel(Scene& scene, const MeshBuilder& builder, Vector3 input, Effect effect);
};

class IToolAim {
 public:
  virtual ~IToolAim() = default;
  // What a touch at screen point (x, y) of `input` would act on now; nothing of the model,
  // the history or the tool's own state changes.
  virtual ToolTarget Aim(Vector3 input) = 0;
};

}  // namespace vw
