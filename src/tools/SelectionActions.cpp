/*
 * Carries out what is done to the selection: delete, move, turn, flip, paint, fill, copy and
 * paste. A paste or a handle drag puts copies of voxels in `float_`, and the model stays unchanged
 * until Place or EndHandleDrag writes the result. While `float_` is set, Move, Rotate, Flip and
 * Delete act on it instead of the selection. Update maps shortcuts to these calls, and LateUpdate
 * then brings the outline, the floating voxels and the handles into line, comparing version
 * counters and the handle frame to see which meshes are out of date.
 */
#include "tools/SelectionActions.h"

#include <cmath>
#include <limits>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "tools/AxisDrag.h"
#include "tools/SelectionMesh.h"
#include "tools/ToolPreview.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"

namespace vw {

namespace {

constexpr Color kAxisColors[3] = {
    {0.95f, 0.30f, 0.25f, 1}, {0.35f, 0.85f, 0.35f, 1}, {0.30f, 0.55f, 1.0f, 1}};
// Where a paste goes when the view's middle meets nothing: this far along its ray.
constexpr float kPasteDistance = 12;

Vector3 Axis(int axis) {
  Vector3 v;
  v[axis] = 1;
  return v;
}

// The horizontal world axis, with its sign, closest to `v`.
Vector3 NearestFlatAxis(Vector3 v) {
  // Height is ignored and a tie goes to x: (0.6, -0.7, 0.6) gives +x.
  if (std::fabs(v.x) >= std::fabs(v.z)) return Vector3(v.x >= 0 ? 1.0f : -1.0f, 0, 0);
  return Vector3(0, 0, v.z >= 0 ? 1.0f : -1.0f);
}

std::vector<Vector3> PositionsOf(const std::vector<MeshBuilder::Cell>& cells) {
  std::vector<Vector3> out;
  out.reserve(cells.size());
  for (const MeshBuilder::Cell& c : cells) out.push_back(c.position);
  return out;
}

// With no cells it returns false and leaves `lo` and `hi` as they were.
bool BoundsOf(const std::vector<MeshBuilder::Cell>& cells, Vector3& lo, Vector3& hi) {
  if (cells.empty()) return false;
  lo = hi = cells.front().position;
  for (const MeshBuilder::Cell& c : cells) {
    lo = Vector3::Min(lo, c.position);
    hi = Vector3::Max(hi, c.position);
  }
  return true;
}

// A missing object, or one without a MeshFilter, is passed over.
void SetMesh(GameObject* object, std::shared_ptr<Mesh> mesh) {
  if (!object) return;
  if (auto* filter = object->GetComponent<MeshFilter>()) filter->mesh = std::move(mesh);
}

void Show(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// A quarter turn about `axis` of the cells in lo..hi, landing around the same middle.
struct QuarterTurn {
  int axis;
  // `lo` is the low corner before the turn and `newLo` the one after it; `shift` makes up for the
  // axis that the turn negates.
  Vector3 lo, newLo, shift;
  QuarterTurn(int a, Vector3 low, Vector3 high) : axis(a), lo(low) {
    // Corners are inclusive, so the extent is one less than the number of cells: x from 0 to 2
    // gives 2.
    const Vector3 e = high - low;
    Vector3 turnedExtent;
    switch (axis) {
      case 0:
        // About x, the new y is -z and runs from 0 down to -e.z; the shift brings it back to
        // 0..e.z. The other two cases do the same for their negated axis.
        shift = Vector3(0, e.z, 0);
        turnedExtent = Vector3(e.x, e.z, e.y);
        break;
      case 1:
        shift = Vector3(0, 0, e.x);
        turnedExtent = Vector3(e.z, e.y, e.x);
        break;
      default:
        shift = Vector3(e.y, 0, 0);
        turnedExtent = Vector3(e.y, e.x, e.z);
        break;
    }
    // Puts the turned box on the old middle, with floor keeping it on whole cells. For x 0..2 and
    // z 0..1 turned about y, newLo.x = floor((0 + 2 - 1) / 2) = 0 and newLo.z = floor((0 + 1 - 2)
    // / 2) = -1, so the cells land in x 0..1 and z -1..1.
    for (int k = 0; k < 3; ++k) newLo[k] = std::floor((low[k] + high[k] - turnedExtent[k]) * 0.5f);
  }
  // The engine's positive turns: about x, y goes to z; about y, z goes to x; about z, x to y.
  Vector3 operator()(Vector3 p) const {
    const Vector3 d = p - lo;
    Vector3 r;
    switch (axis) {
      case 0:
        r = Vector3(d.x, -d.z, d.y);
        break;
      case 1:
        r = Vector3(d.z, d.y, -d.x);
        break;
      default:
        r = Vector3(-d.y, d.x, d.z);
        break;
    }
    // In that same box the cell x = 2, z = 0 has r.z = -2; with newLo.z = -1 and a shift of 2 it
    // lands at x = 0, z = -1. Adding zero turns a -0 into +0.
    return newLo + r + shift + Vector3::Zero();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// What is selected

std::vector<MeshBuilder::Cell> SelectionActions::SelectedVoxels() const {
  std::vector<MeshBuilder::Cell> out;
  if (!builder) return out;
  out.reserve(selection_.size());
  // Selected cells whose voxel has gone are skipped, so the result can be shorter than the
  // selection, or empty.
  for (Vector3 c : selection_.cells())
    if (const Voxel* v = builder->GetVoxel(c)) out.push_back({c, v->color});
  return out;
}

std::vector<MeshBuilder::Cell> SelectionActions::FloatingCells() const {
  std::vector<MeshBuilder::Cell> out;
  if (!float_) return out;
  out.reserve(float_->cells.size());
  // The stored cells stay where they were lifted and a move changes only `offset`; adding it gives
  // the cells in the model's space.
  for (const MeshBuilder::Cell& c : float_->cells) out.push_back({c.position + float_->offset, c.color});
  return out;
}

void SelectionActions::Note(const char* text) { engine().services().messages.Note(text); }

// Guard for the edits below: without a builder or a selection it tells the user, and the caller
// must stop.
bool SelectionActions::NeedSelection() {
  if (builder && !selection_.empty()) return true;
  Note("Nothing is selected: select voxels first");
  return false;
}

void SelectionActions::Select(std::vector<Vector3> cells, Mode mode) {
  // Floating voxels are placed before the switch because Place replaces the selection; done
  // afterwards it would overwrite the new result. In add mode the new cells therefore join the
  // ones just placed. During a handle drag the float is left alone.
  if (float_ && !drag_) Place();
  switch (mode) {
    case Mode::kReplace:
      selection_.Replace(std::move(cells));
      break;
    case Mode::kAdd:
      selection_.Add(std::move(cells));
      break;
    case Mode::kSubtract:
      selection_.Subtract(std::move(cells));
      break;
  }
}

void SelectionActions::SelectAll() {
  if (!builder) return;
  std::vector<Vector3> cells;
  cells.reserve(static_cast<size_t>(builder->VoxelCount()));
  for (const Chunk& chunk : builder->chunks)
    for (const Voxel& v : chunk.voxels)
      if (MeshBuilder::IsBulkCell(v.position)) cells.push_back(v.position);
  Select(std::move(cells), Mode::kReplace);
}

void SelectionActions::ClearSelection() { selection_.Clear(); }

// ---------------------------------------------------------------------------------------
// Edits

void SelectionActions::Delete() {
  // Floating voxels are not in the model yet, so dropping them is enough and no edit is opened.
  if (float_) {
    DropFloating();
    return;
  }
  if (!NeedSelection()) return;
  {
    Memory::Edit edit(*builder, memory);
    // EditCells reads the selection's own list, so the selection is cleared only after it returns.
    builder->EditCells(selection_.cells(), {});
  }
  selection_.Clear();
}

// Moves the selected voxels to map(cell) in one edit. Cells and colours are read before the model
// changes, so source and target may overlap: a shift of x 0..2 by 1 lists 0, 1, 2 as removed and
// 1, 2, 3 as placed. The builder must be set, and the caller has to update the selection
// afterwards, since this leaves it as it was.
template <class Map>
void SelectionActions::Remap(Map&& map) {
  std::vector<Vector3> removed;
  std::vector<MeshBuilder::Cell> placed;
  removed.reserve(selection_.size());
  placed.reserve(selection_.size());
  for (Vector3 c : selection_.cells())
    if (const Voxel* v = builder->GetVoxel(c)) {
      removed.push_back(c);
      placed.push_back({map(c), v->color});
    }
  Memory::Edit edit(*builder, memory);
  builder->EditCells(removed, placed);
}

// Maps the floating voxels at the positions where they are shown, then lifts the result anew. That
// folds the old offset into the cells, and the new float starts without one. `float_` must be set.
template <class Map>
void SelectionActions::RemapFloat(Map&& map) {
  std::vector<MeshBuilder::Cell> cells = std::move(float_->cells);
  for (MeshBuilder::Cell& c : cells) c.position = map(c.position + float_->offset);
  Lift(std::move(cells), float_->fromSelection);
}

void SelectionActions::Lift(std::vector<MeshBuilder::Cell> cells, bool fromSelection) {
  Float f;
  f.cells = std::move(cells);
  f.fromSelection = fromSelection;
  // The bounds are those of the cells without the offset, so users of `lo` and `hi` add it. With
  // no cells they are not set here, which is why HandleFrame tests `cells` first.
  BoundsOf(f.cells, f.lo, f.hi);
  float_ = std::move(f);
  // Tells LateUpdate that meshes built from the previous float are out of date.
  ++floatVersion_;
}

void SelectionActions::Move(Vector3 offset) {
  // Rounding first keeps cells on the grid, and an offset that rounds to zero opens no edit.
  offset = MeshBuilder::RoundToVoxelGrid(offset);
  if (offset == Vector3::Zero()) return;
  if (float_) {
    float_->offset += offset;
    return;
  }
  if (!NeedSelection()) return;
  Remap([offset](Vector3 c) { return c + offset; });
  // The outline keeps its shape: it moves instead of being built again.
  const bool outlineCurrent = !outlineOfFloat_ && outlineVersion_ == selection_.version();
  // This comes after Remap, which needs the old cells, and after the outline test above, since
  // Shift raises the version that the test compares.
  selection_.Shift(offset);
  if (outlineCurrent) {
    outlineVersion_ = selection_.version();
    outlineShift_ += offset;
  }
}

// Steps follow the view, snapped to horizontal axes: with a camera whose right is (0.6, 0, -0.8),
// a step to the right goes to -z. Without a camera the world's axes serve.
Vector3 SelectionActions::StepOffset(Step step) const {
  Vector3 right = Vector3::Right(), forward = Vector3::Forward();
  if (const Camera* camera = scene().mainCamera()) {
    right = NearestFlatAxis(camera->transform().right());
    forward = NearestFlatAxis(camera->transform().forward());
    // Looking straight down or up, forward is the screen's up.
    if (right == forward || right == -forward) forward = NearestFlatAxis(camera->transform().up());
  }
  switch (step) {
    case Step::kLeft:
      return -right;
    case Step::kRight:
      return right;
    case Step::kAway:
      return forward;
    case Step::kNear:
      return -forward;
    case Step::kUp:
      return Vector3::Up();
    case Step::kDown:
      return Vector3::Down();
  }
  return Vector3::Zero();
}

void SelectionActions::StepMove(Step step) { Move(StepOffset(step)); }

void SelectionActions::Rotate(int axis) {
  if (axis < 0 || axis > 2) return;
  Vector3 lo, hi;
  if (float_) {
    RemapFloat(QuarterTurn(axis, float_->lo + float_->offset, float_->hi + float_->offset));
    return;
  }
  if (!NeedSelection()) return;
  selection_.Bounds(lo, hi);
  // One turn, built from the bounds before the edit, serves both the voxels and the selection, so
  // the two stay together. Selected cells without a voxel are turned too, so the selection keeps
  // its whole shape.
  const QuarterTurn turn(axis, lo, hi);
  Remap(turn);
  std::vector<Vector3> turned;
  turned.reserve(selection_.size());
  for (Vector3 c : selection_.cells()) turned.push_back(turn(c));
  selection_.Replace(std::move(turned));
}

void SelectionActions::Flip(int axis) {
  if (axis < 0 || axis > 2) return;
  Vector3 lo, hi;
  if (float_) {
    lo = float_->lo + float_->offset;
    hi = float_->hi + float_->offset;
  } else {
    if (!NeedSelection()) return;
    selection_.Bounds(lo, hi);
  }
  // Taking c to lo + hi - c swaps the two ends and keeps the box in place: for 2..5 the sum is 7,
  // so 2 becomes 5 and 3 becomes 4.
  const float sum = lo[axis] + hi[axis];
  auto flip = [axis, sum](Vector3 c) {
    c[axis] = sum - c[axis] + 0.0f;
    return c;
  };
  if (float_) {
    RemapFloat(flip);
    return;
  }
  Remap(flip);
  std::vector<Vector3> flipped;
  flipped.reserve(selection_.size());
  for (Vector3 c : selection_.cells()) flipped.push_back(flip(c));
  selection_.Replace(std::move(flipped));
}

void SelectionActions::PaintAll() {
  if (!color || !NeedSelection()) return;
  Memory::Edit edit(*builder, memory);
  builder->PaintCells(selection_.cells(), *color);
}

// Fills the empty cells of the selection's bounding box with the current colour and then selects
// the whole box. Voxels already there are not in the list, so they keep their colours.
void SelectionActions::FillBox() {
  if (!color || !NeedSelection()) return;
  Vector3 lo, hi;
  selection_.Bounds(lo, hi);
  std::vector<Vector3> box;
  std::vector<MeshBuilder::Cell> empty;
  for (float x = lo.x; x <= hi.x; ++x)
    for (float y = lo.y; y <= hi.y; ++y)
      for (float z = lo.z; z <= hi.z; ++z) {
        box.emplace_back(x, y, z);
        if (!builder->HasVoxel(box.back())) empty.push_back({box.back(), *color});
      }
  {
    Memory::Edit edit(*builder, memory);
    builder->EditCells({}, empty);
  }
  selection_.Replace(std::move(box));
}

// ---------------------------------------------------------------------------------------
// Copy, paste and the floating voxels

void SelectionActions::Copy() {
  if (!NeedSelection()) return;
  std::vector<MeshBuilder::Cell> voxels = SelectedVoxels();
  Vector3 lo, hi;
  // A selection can consist of cells whose voxels have gone; the earlier clipboard is then kept.
  if (!BoundsOf(voxels, lo, hi)) {
    Note("The selection holds no voxels to copy");
    return;
  }
  // Stored relative to the low corner of the voxels found, so the clipboard starts at 0 on each
  // axis and later edits of the model do not touch it.
  for (MeshBuilder::Cell& c : voxels) c.position = c.position - lo + Vector3::Zero();
  clipboard_ = std::move(voxels);
}

void SelectionActions::Paste() {
  if (clipboard_.empty()) {
    Note("Nothing to paste: copy a selection first");
    return;
  }
  const Camera* camera = scene().mainCamera();
  if (!camera) return;
  // The paste aims at the last hover position while the pointer is over the view, else at the
  // view's middle.
  const Vector2 at = hovering_ ? hover_
                               : Vector2(static_cast<float>(camera->pixelWidth()) * 0.5f,
                                         static_cast<float>(camera->pixelHeight()) * 0.5f);
  RaycastHit hit;
  Vector3 cell;
  if (CastTouchRay(scene(), Vector3(at.x, at.y, 0), hit)) {
    cell = CellInFront(hit);
  } else {
    const Ray ray = camera->ScreenPointToRay(at);
    cell = MeshBuilder::RoundToVoxelGrid(ray.origin + ray.direction * kPasteDistance);
  }
  PasteAt(cell);
}

void SelectionActions::PasteAt(Vector3 cell) {
  if (clipboard_.empty()) return;
  // An earlier paste that still floats is placed first; Lift would otherwise replace it and its
  // voxels would be lost.
  if (float_ && !drag_) Place();
  Vector3 lo, hi;
  BoundsOf(clipboard_, lo, hi);
  // Centres the paste on `cell` in x and z and rests its lowest layer at the height of `cell`.
  // Four cells in x give hi.x - lo.x = 3 and floor(1.5) = 1, so the paste starts one cell before
  // `cell`.
  const Vector3 base = MeshBuilder::RoundToVoxelGrid(cell) -
                       Vector3(std::floor((hi.x - lo.x) * 0.5f), 0, std::floor((hi.z - lo.z) * 0.5f));
  std::vector<MeshBuilder::Cell> cells = clipboard_;
  for (MeshBuilder::Cell& c : cells) c.position = c.position - lo + base + Vector3::Zero();
  Lift(std::move(cells), false);
}

void SelectionActions::Place() {
  if (!float_ || !builder) return;
  // Taken before the reset, since FloatingCells reads `float_`.
  const std::vector<MeshBuilder::Cell> cells = FloatingCells();
  float_.reset();
  drag_.reset();
  {
    Memory::Edit edit(*builder, memory);
    builder->EditCells({}, cells);
  }
  selection_.Replace(PositionsOf(cells));
}

void SelectionActions::DropFloating() {
  float_.reset();
  drag_.reset();
}

// ---------------------------------------------------------------------------------------
// Handles

bool SelectionActions::handlesShown() const {
  // Without a `handleTool` the handles depend only on there being something to move.
  return builder && (float_ || !selection_.empty()) && (!handleTool || handleTool->enabled());
}

bool SelectionActions::HandleFrame(Vector3& centre, Vector3& half) const {
  Vector3 lo, hi;
  if (float_) {
    if (float_->cells.empty()) return false;
    lo = float_->lo + float_->offset;
    hi = float_->hi + float_->offset;
  } else if (!selection_.Bounds(lo, hi)) {
    return false;
  }
  centre = (lo + hi) * 0.5f;
  // Positions are cell centres, so the box reaches half a cell beyond the outer ones: x from 2 to
  // 4 gives centre 3 and half 1.5.
  half = (hi - lo) * 0.5f + Vector3::One() * 0.5f;
  return true;
}

// Gives the axis (0 to 2) of the handle nearest to `at` on the screen, or -1 when none is within
// kHandleGrab or the handles are not shown.
int SelectionActions::HandleAt(Vector2 at) const {
  const Camera* camera = scene().mainCamera();
  Vector3 centre, half;
  if (!camera || !handlesShown() || !HandleFrame(centre, half)) return -1;
  int best = -1;
  float bestDistance = kHandleGrab;
  for (int a = 0; a < 3; ++a) {
    const Vector3 start = centre + Axis(a) * half[a], end = start + Axis(a) * kHandleLength;
    const Vector3 s0 = camera->WorldToScreenPoint(start), s1 = camera->WorldToScreenPoint(end);
    if (s0.z <= 0 || s1.z <= 0) continue;  // behind the camera
    const Vector2 p(s0.x, s0.y), q(s1.x, s1.y), d = q - p;
    const float length2 = d.SqrMagnitude();
    // `t` is the place along the handle closest to `at`. It is held to 0..1, so a point beyond an
    // end is measured to that end; a handle seen end on has no length, and 0 avoids the division.
    float t = length2 > 0 ? ((at.x - p.x) * d.x + (at.y - p.y) * d.y) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const float distance = Vector2::Distance(at, p + d * t);
    // The limit shrinks with each match, so the nearest handle wins; on an exact tie the later
    // axis does.
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = a;
    }
  }
  return best;
}

bool SelectionActions::BeginHandleDrag(Vector2 at) {
  const int axis = HandleAt(at);
  if (axis < 0) return false;
  bool made = false;
  if (!float_) {
    // Lifts copies: the originals stay in the model until the drag ends. `made` lets EndHandleDrag
    // tell this float from a paste that was already floating.
    Lift(SelectedVoxels(), true);
    made = true;
  }
  drag_ = Drag{axis, at, float_->offset, made};
  return true;
}

void SelectionActions::HandleDrag(Vector2 at) {
  const Camera* camera = scene().mainCamera();
  if (!drag_ || !float_ || !camera) return;
  Vector3 centre, half;
  if (!HandleFrame(centre, half)) return;
  const Vector3 axis = Axis(drag_->axis);
  // Measured where the drag began, so the steps do not run away as the voxels follow.
  const Vector3 origin = centre - (float_->offset - drag_->startOffset);
  // The whole offset is worked out again from the start of the drag: a start of 2 with the pointer
  // 3 steps along gives 5, however many events came between.
  float_->offset =
      drag_->startOffset + axis * static_cast<float>(AxisSteps(*camera, origin, axis, drag_->press, at));
}

void SelectionActions::EndHandleDrag(bool apply) {
  if (!drag_) return;
  const Drag drag = *drag_;
  drag_.reset();
  if (!float_) return;
  // A paste goes on floating after the drag: applying keeps its new offset, cancelling puts the
  // old one back.
  if (!drag.madeFloat) {
    if (!apply) float_->offset = drag.startOffset;
    return;
  }
  const Vector3 offset = float_->offset;
  // The float has to go before Move, which would otherwise shift the float and leave the model as
  // it was. A drag that ends at offset zero makes no edit, as Move returns at once.
  float_.reset();
  if (apply) Move(offset);
}

// ---------------------------------------------------------------------------------------
// Input and drawing

void SelectionActions::OnPointerHover(PointerEventData& data) {
  hovering_ = true;
  hover_ = data.position;
}

void SelectionActions::OnPointerExit(PointerEventData&) { hovering_ = false; }

void SelectionActions::Update() {
  const Input& input = engine().input();
  // Shortcuts wait during a handle drag, since Place and Delete clear both the float and the drag.
  if (input.typing() || drag_) return;
  const bool ctrl = input.Control();
  if (ctrl) {
    if (input.ShortcutDown(KeyCode::A)) SelectAll();
    if (input.ShortcutDown(KeyCode::C)) Copy();
    if (input.ShortcutDown(KeyCode::V)) Paste();
    // With Ctrl held the plain keys below are not looked at.
    return;
  }
  if (input.ShortcutDown(KeyCode::Escape)) {
    if (float_)
      DropFloating();
    else
      ClearSelection();
  }
  if (input.ShortcutDown(KeyCode::Return) && float_) Place();
  // Tested after Escape and Return, because Escape may just have taken away what the keys below
  // act on.
  if (!float_ && selection_.empty()) return;
  if (input.ShortcutDown(KeyCode::Delete) || input.ShortcutDown(KeyCode::Backspace)) Delete();
  const std::pair<KeyCode, Step> steps[] = {
      {KeyCode::LeftArrow, Step::kLeft}, {KeyCode::RightArrow, Step::kRight},
      {KeyCode::UpArrow, Step::kAway},   {KeyCode::DownArrow, Step::kNear},
      {KeyCode::PageUp, Step::kUp},      {KeyCode::PageDown, Step::kDown}};
  for (const auto& [key, step] : steps)
    if (input.ShortcutDown(key)) StepMove(step);
}

void SelectionActions::LateUpdate() {
  Show(panel, !handleTool || handleTool->enabled());
  // The outline: of the floating voxels while a paste floats, else of the selection (moved
  // along while a handle drag carries it).
  const bool pasteFloats = float_ && !float_->fromSelection;
  if (outline) {
    if (pasteFloats) {
      // One outline object serves both cases and the two counters are separate, so equal numbers
      // mean nothing unless `outlineOfFloat_` matches too.
      if (!outlineOfFloat_ || outlineVersion_ != floatVersion_) {
        SetMesh(outline, SelectionMesh::Outline(PositionsOf(float_->cells), kOutlineWidth));
        outlineOfFloat_ = true;
        outlineVersion_ = floatVersion_;
      }
      // The mesh holds the cells without the offset, so moving the float changes only the
      // transform.
      outline->transform().SetPosition(float_->offset);
    } else {
      if (outlineOfFloat_ || outlineVersion_ != selection_.version()) {
        SetMesh(outline, SelectionMesh::Outline(selection_.cells(), kOutlineWidth));
        outlineOfFloat_ = false;
        outlineVersion_ = selection_.version();
        outlineShift_ = Vector3::Zero();
      }
      // `outlineShift_` is how far Move has carried the selection since the mesh was built; the
      // float's offset adds the handle drag in progress.
      outline->transform().SetPosition(outlineShift_ + (float_ ? float_->offset : Vector3::Zero()));
    }
    Show(outline, pasteFloats || !selection_.empty());
  }
  if (floating) {
    if (float_ && floatBuilt_ != floatVersion_) {
      SetMesh(floating, SelectionMesh::Solid(float_->cells));
      floatBuilt_ = floatVersion_;
    }
    if (float_) floating->transform().SetPosition(float_->offset);
    // A handle drag shows its voxels only once they have left their place.
    Show(floating, float_ && (pasteFloats || float_->offset != Vector3::Zero()));
  }
  if (handles) {
    Vector3 centre, half;
    const bool shown = handlesShown() && HandleFrame(centre, half);
    // The handle mesh is built at its final position, so a new centre or size means a new mesh.
    if (shown && (!handlesBuilt_ || !(centre == handleCentre_) || !(half == handleHalf_))) {
      auto mesh = std::make_shared<Mesh>();
      mesh->name = "Move Handles";
      std::vector<int32_t> triangles;
      for (int a = 0; a < 3; ++a) {
        Vector3 beam = Vector3::One() * (kHandleWidth * 0.5f), head = Vector3::One() * kHandleWidth;
        // The beam's centre lies half its length out from the box's face, so it runs from the face
        // to the full length. The head's centre is set back by `head[a]`, so it ends at the same
        // point: with length 4 and width 0.2, `head[a]` is 0.3 and the centre 3.7 from the face.
        beam[a] = head[a] = kHandleLength * 0.5f;
        head[a] = kHandleWidth * 1.5f;
        const Vector3 start = centre + Axis(a) * half[a];
        ToolPreview::AppendBox(*mesh, triangles, start + Axis(a) * (kHandleLength * 0.5f), beam,
                               kAxisColors[a]);
        ToolPreview::AppendBox(*mesh, triangles, start + Axis(a) * (kHandleLength - head[a]), head,
                               kAxisColors[a]);
      }
      mesh->SetTriangles(std::move(triangles));
      mesh->RecalculateBounds();
      SetMesh(handles, mesh);
      handleCentre_ = centre;
      handleHalf_ = half;
      handlesBuilt_ = true;
    }
    Show(handles, shown);
  }
}

}  // namespace vw
