/*
 * Turns a press, drag and release into an edit of a flat region of voxel faces. Begin stores the
 * region in `press_`, DragTo turns the pointer's position into a signed step count kept there, and
 * End clears the press before it commits the edit. Pushed and Pulled work out the changed cells
 * for both the preview and the final edit, so what is shown is what the release does. `press_` is
 * empty between gestures, and drags and releases do nothing without it.
 */
#include "tools/Extrude.h"

#include <cmath>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "tools/AxisDrag.h"
#include "tools/SelectionMesh.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/PositionSet.h"

namespace vw {

namespace {

// The hit normal as the axis it lies along.
Vector3 AxisNormal(Vector3 n) {
  // The largest component wins, and ties go to x before y before z: (0.1, -0.9, 0) gives (0, -1,
  // 0). Region needs an exact unit axis, because it adds the normal to cell positions.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return Vector3(n.x >= 0 ? 1.0f : -1.0f, 0, 0);
  if (ay >= az) return Vector3(0, n.y >= 0 ? 1.0f : -1.0f, 0);
  return Vector3(0, 0, n.z >= 0 ? 1.0f : -1.0f);
}

// region() returns a reference, so it needs an empty list that outlives the call when there is no
// press.
const std::vector<Vector3> kNoRegion;

}  // namespace

std::vector<Vector3> Extrude::Region(const MeshBuilder& builder, Vector3 cell, Vector3 n) {
  std::vector<Vector3> out;
  // A face is open when its voxel exists and the cell one step along `n` is empty.
  auto open = [&](Vector3 c) { return builder.HasVoxel(c) && !builder.HasVoxel(c + n); };
  if (!MeshBuilder::IsBulkCell(cell) || !open(cell)) return out;
  // The two directions in the plane are the other two axes, taken in a cycle: for n = (0, 1, 0)
  // `axis` is 1, t1 is +z and t2 is +x.
  const int axis = n.x != 0 ? 0 : (n.y != 0 ? 1 : 2);
  Vector3 t1, t2;
  t1[(axis + 1) % 3] = 1;
  t2[(axis + 2) % 3] = 1;
  PositionSet seen;
  seen.Insert(cell);
  out.push_back(cell);
  // Breadth first over the plane; `out` is its own work list.
  for (size_t i = 0; i < out.size(); ++i)
    for (Vector3 step : {t1, -t1, t2, -t2}) {
      // A copy, since push_back below may move the storage of `out`.
      const Vector3 next = out[i] + step;
      if (!seen.Contains(next) && open(next)) {
        seen.Insert(next);
        out.push_back(next);
      }
    }
  return out;
}

std::vector<MeshBuilder::Cell> Extrude::Pushed(const MeshBuilder& builder, const std::vector<Vector3>& region,
                                               Vector3 n, int steps) {
  std::vector<MeshBuilder::Cell> out;
  for (Vector3 base : region) {
    const Voxel* v = builder.GetVoxel(base);
    // The region dates from the press, so a voxel that has gone since then gives no column and no
    // colour.
    if (!v) continue;
    // k starts at 1, in front of the face: 2 steps up from y = 4 try y = 5 and y = 6. A filled
    // cell is skipped, and the column goes on behind it.
    for (int k = 1; k <= steps; ++k) {
      const Vector3 c = base + n * static_cast<float>(k);
      if (!builder.HasVoxel(c)) out.push_back({c, v->color});
    }
  }
  return out;
}

std::vector<Vector3> Extrude::Pulled(const MeshBuilder& builder, const std::vector<Vector3>& region,
                                     Vector3 n, int steps) {
  std::vector<Vector3> out;
  for (Vector3 base : region)
    for (int k = 0; k < -steps; ++k) {
      // k starts at 0, so the face's own voxel goes first: -2 steps on an upward face at y = 4
      // give y = 4 and y = 3.
      const Vector3 c = base - n * static_cast<float>(k);
      if (builder.HasVoxel(c)) out.push_back(c);
    }
  return out;
}

const std::vector<Vector3>& Extrude::region() const { return press_ ? press_->region : kNoRegion; }

bool Extrude::Begin(Vector3 input) {
  RaycastHit hit;
  if (!builder || !CastTouchRay(scene(), input, hit)) return false;
  const Vector3 n = AxisNormal(hit.normal);
  const Vector3 cell = TouchedCell(hit);
  std::vector<Vector3> region = Region(*builder, cell, n);
  if (region.empty()) return false;
  // The pointer stays -1 until OnPointerDown sets it. The face point lies half a cell out from the
  // voxel's centre.
  press_ = Press{-1, Vector2(input.x, input.y), n, cell + n * 0.5f, std::move(region)};
  // -1 differs from the 0 steps of a new press, so ShowPreview draws the outline instead of
  // returning early.
  shownSteps_ = -1;
  ShowPreview();
  return true;
}

void Extrude::DragTo(Vector2 at) {
  const Camera* camera = scene().mainCamera();
  if (!press_ || !camera) return;
  // Counted from the press point, not from the last event, so dragging back to the start gives 0
  // steps again.
  press_->steps = AxisSteps(*camera, press_->facePoint, press_->normal, press_->at, at);
  ShowPreview();
}

void Extrude::End(bool apply) {
  if (!press_) return;
  // The press is moved out and reset first, so that ShowPreview hides the preview and the edit
  // runs with no press active.
  const Press press = std::move(*press_);
  press_.reset();
  ShowPreview();
  if (!apply || press.steps == 0 || !builder) return;
  Memory::Edit edit(*builder, memory);
  if (press.steps > 0)
    builder->EditCells({}, Pushed(*builder, press.region, press.normal, press.steps));
  else
    builder->EditCells(Pulled(*builder, press.region, press.normal, press.steps), {});
}

void Extrude::ShowPreview() {
  if (!preview) return;
  if (!press_) {
    if (preview->activeSelf()) preview->SetActive(false);
    shownSteps_ = -1;
    return;
  }
  // Several drag events can fall within one step; the mesh is rebuilt only when the count changes.
  if (press_->steps == shownSteps_) return;
  shownSteps_ = press_->steps;
  std::shared_ptr<Mesh> mesh;
  Color color = regionColor;
  if (press_->steps > 0) {
    std::vector<Vector3> cells;
    for (const MeshBuilder::Cell& c : Pushed(*builder, press_->region, press_->normal, press_->steps))
      cells.push_back(c.position);
    mesh = SelectionMesh::Solid(cells);
    color = pushColor;
  } else if (press_->steps < 0) {
    mesh = SelectionMesh::Solid(Pulled(*builder, press_->region, press_->normal, press_->steps));
    color = pullColor;
  } else {
    mesh = SelectionMesh::Outline(press_->region, kOutlineWidth);
  }
  if (auto* filter = preview->GetComponent<MeshFilter>()) filter->mesh = mesh;
  if (auto* r = preview->GetComponent<MeshRenderer>(); r && r->material()) r->material()->color = color;
  if (!preview->activeSelf()) preview->SetActive(true);
}

void Extrude::OnPointerDown(PointerEventData& data) {
  // A press already under way keeps a second pointer from taking over.
  if (!enabled() || !IsToolPointer(data) || press_) return;
  if (Begin(Vector3(data.position.x, data.position.y, 0))) press_->pointer = data.pointerId;
}

void Extrude::OnDrag(PointerEventData& data) {
  if (press_ && data.pointerId == press_->pointer) DragTo(data.position);
}

void Extrude::OnPointerUp(PointerEventData& data) {
  if (!press_ || data.pointerId != press_->pointer) return;
  // The release position counts as a last drag, so the edit uses the point where the pointer
  // lifted.
  DragTo(data.position);
  End(enabled() && !data.cancelled);
}

void Extrude::OnDisable() { End(false); }

ToolTarget Extrude::Aim(Vector3 input) {
  if (press_ || !builder) return {};
  return ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kSelect);
}

}  // namespace vw
