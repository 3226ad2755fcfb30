// Mirror planes across x, y and z, in any combination, through one centre: the drawing tools
// act on a cell and on each of its mirror images, all in the one undo step of the touch.
//
// The centre moves in half-voxel steps, so a plane runs through a layer of voxel centres
// (a whole coordinate: the cells on it are their own images) or between two layers (a
// coordinate k + 0.5: cell k mirrors to k + 1). Switching an axis on while none is on puts
// the centre in the middle of the model's bounds (the origin for an empty model); switching
// on more axes keeps it. Alt+X, Alt+Y and Alt+Z toggle the axes on the desktop, as
// shortcuts (never while a text field has the keyboard).
//
// Each frame it shows the plane of every axis that is on as a translucent grid over the
// model (the cell borders as lines), lights the axis's lamp and names the centre in its
// read-out; `panel` is shown while any axis is on.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace vw {

class ButtonState;
class GameObject;
class MeshBuilder;
class Text;

class Symmetry : public Component {
 public:
  MeshBuilder* builder = nullptr;       // whose bounds give the first centre; set in the scene
  std::array<GameObject*, 3> planes{};  // per axis: a mesh holder and renderer for the grid
  std::array<ButtonState*, 3> lamps{};  // per axis: lit while the axis is on
  std::array<Text*, 3> readouts{};      // per axis: the centre's coordinate
  GameObject* panel = nullptr;          // the centre's controls; shown while any axis is on
  // How far the grids reach beyond the model's chunks, in cells, and their least half size.
  static constexpr float kMargin = 2;
  static constexpr float kLeastHalfSize = 8;

  bool on(int axis) const { return on_[axis]; }
  bool any() const { return on_[0] || on_[1] || on_[2]; }
  Vector3 centre() const { return centre_; }
  void SetAxis(int axis, bool on);
  void Toggle(int axis) { SetAxis(axis, !on_[axis]); }
  // Rounded to the nearest half voxel.
  void SetCentre(Vector3 centre);
  // Moves the centre on `axis` by `steps` half voxels.
  void StepCentre(int axis, int steps);

  // The distinct images of `cell` under every combination of the planes that are on, `cell`
  // first: 1, 2, 4 or 8 cells, fewer where a plane runs through the cell.
  std::vector<Vector3> Images(Vector3 cell) const;
  // The same with no symmetry at all where `symmetry` is null.
  static std::vector<Vector3> ImagesOf(const Symmetry* symmetry, Vector3 cell);
  // Paints in `color` the region a flood from `cell` reaches (by colour: through voxels of its
  // colour) and that of each of its images; all regions are found before any is painted, so
  // every flood sees the colours as they were at the touch.
  static void FloodPaint(const Symmetry* symmetry, MeshBuilder& builder, Vector3 cell, Color color,
                         bool byColor);
  // The distinct images of the box between two corner cells, as pairs of corners, the box
  // itself first.
  std::vector<std::array<Vector3, 2>> BoxImages(Vector3 a, Vector3 b) const;
  static std::vector<std::array<Vector3, 2>> BoxImagesOf(const Symmetry* symmetry, Vector3 a, Vector3 b);

  // The grid of the plane across `axis` at coordinate `at`, over the rectangle lo..hi of the
  // other two axes (in axis order), seen from both sides: a faint sheet with brighter lines
  // on the cell borders, alpha in the vertex colours.
  static std::shared_ptr<Mesh> GridMesh(int axis, float at, Vector2 lo, Vector2 hi);
  // "x 2.5" and the like.
  static std::string CentreText(int axis, float value);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  // The box over the model's chunks that the grids cover, grown by kMargin.
  void CoveredBox(Vector3& lo, Vector3& hi) const;

  std::array<bool, 3> on_{};
  Vector3 centre_;
  // What each plane's mesh was last built for, so it is rebuilt only when that changes.
  struct Built {
    bool valid = false;
    float at = 0;
    Vector2 lo, hi;
  };
  std::array<Built, 3> built_{};
};

}  // namespace vw
