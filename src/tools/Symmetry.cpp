/*
 * Keeps up to three mirror planes through one shared centre, turns cells and boxes into their sets
 * of mirror images, and draws the planes. Changes to the centre go through SetCentre, which holds
 * it on the half-voxel grid; the mirroring relies on that to land on whole cells. The static
 * variants accept a null symmetry, so callers need no case of their own for it. Each LateUpdate
 * brings lamps, read-outs, planes and panel in line with the axis flags and the centre, and
 * rebuilds a grid only when its position or extent differs from the last one built.
 */
#include "tools/Symmetry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Text.h"
#include "shell/ButtonState.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

constexpr float kLineWidth = 0.05f;
constexpr float kSheetAlpha = 0.22f;
constexpr float kLineAlpha = 0.9f;
// The lines stand this far in front of the sheet on each side, so that they never fight it.
constexpr float kLineLift = 0.004f;
constexpr KeyCode kAxisKeys[3] = {KeyCode::X, KeyCode::Y, KeyCode::Z};

// Twice a half-voxel centre is a whole number, so whole cells map to whole cells: about 2.5, cell
// 2 goes to 3 and cell 0 to 5.
float Mirror(float p, float centre) { return 2 * centre - p; }

// A quad centred on `centre` spanning ±u and ±v, facing u x v, then the same facing away.
void TwoSidedQuad(Mesh& mesh, std::vector<int32_t>& triangles, Vector3 centre, Vector3 u, Vector3 v,
                  Vector3 lift, float alpha) {
  const Vector3 normal = Vector3::Cross(u, v).Normalized();
  for (int side = 0; side < 2; ++side) {
    const Vector3 n = side == 0 ? normal : -normal;
    // Exchanging the spans for the second side reverses its winding, so it faces along the negated
    // normal.
    const Vector3 a = side == 0 ? u : v, b = side == 0 ? v : u;
    const Vector3 c = centre + (side == 0 ? lift : -lift);
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    for (Vector2 k : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
      mesh.vertices.push_back(c + a * k.x + b * k.y);
      mesh.normals.push_back(n);
      mesh.colors.push_back(Color(1, 1, 1, alpha));
    }
    for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
  }
}

}  // namespace

void Symmetry::SetAxis(int axis, bool on) {
  // An axis already in the wanted state returns here, so switching on twice cannot move the
  // centre.
  if (axis < 0 || axis > 2 || on_[axis] == on) return;
  if (on && !any() && builder) {
    // The middle of the model's bounds: halves of whole numbers, so on the half-voxel grid.
    Vector3 lo = Vector3::One() * std::numeric_limits<float>::max(), hi = -lo;
    for (const Chunk& chunk : builder->chunks)
      for (const Voxel& v : chunk.voxels) {
        lo = Vector3::Min(lo, v.position);
        hi = Vector3::Max(hi, v.position);
      }
    // Voxels from 0 to 5 on an axis give 2.5. If there are chunks but no voxels in them, the two
    // starting extremes cancel and the centre is again zero.
    SetCentre(builder->chunks.empty() ? Vector3::Zero() : (lo + hi) * 0.5f);
  }
  on_[axis] = on;
}

void Symmetry::SetCentre(Vector3 c) {
  // Doubling, rounding and halving snaps to half voxels: 1.3 becomes 2.6, then 3, then 1.5. A tie
  // goes to the even number, so 0.25 gives 0. Adding 0.0f turns a negative zero into a plain one,
  // which would otherwise be printed with a minus sign; a coordinate that is not finite becomes 0.
  for (int a = 0; a < 3; ++a) centre_[a] = std::isfinite(c[a]) ? RoundHalfEven(c[a] * 2) * 0.5f + 0.0f : 0;
}

void Symmetry::StepCentre(int axis, int steps) {
  if (axis < 0 || axis > 2) return;
  Vector3 c = centre_;
  c[axis] += 0.5f * static_cast<float>(steps);
  SetCentre(c);
}

std::vector<Vector3> Symmetry::Images(Vector3 cell) const {
  std::vector<Vector3> out{cell};
  for (int a = 0; a < 3; ++a) {
    if (!on_[a]) continue;
    // The count is taken before the loop appends, so each axis mirrors only what the earlier axes
    // left. With x on at centre 0 and y on at 0.5, cell (1, 0, 0) first gains (-1, 0, 0), then
    // both gain a partner at y = 1, making four.
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
      Vector3 image = out[i];
      image[a] = Mirror(image[a], centre_[a]);
      if (std::find(out.begin(), out.end(), image) == out.end()) out.push_back(image);
    }
  }
  return out;
}

std::vector<Vector3> Symmetry::ImagesOf(const Symmetry* symmetry, Vector3 cell) {
  return symmetry ? symmetry->Images(cell) : std::vector<Vector3>{cell};
}

std::vector<std::array<Vector3, 2>> Symmetry::BoxImages(Vector3 a, Vector3 b) const {
  // Compared by their low and high corners, so that a box mirrored onto itself counts once.
  auto sorted = [](const std::array<Vector3, 2>& box) {
    // Mirroring exchanges low and high: a box from 1 to 3 about centre 2 comes back as 3 to 1,
    // which matches the original only once the corners are sorted.
    return std::array<Vector3, 2>{Vector3::Min(box[0], box[1]), Vector3::Max(box[0], box[1])};
  };
  std::vector<std::array<Vector3, 2>> out{{a, b}};
  for (int k = 0; k < 3; ++k) {
    if (!on_[k]) continue;
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
      std::array<Vector3, 2> image = out[i];
      for (Vector3& corner : image) corner[k] = Mirror(corner[k], centre_[k]);
      const bool seen = std::any_of(out.begin(), out.end(), [&](const std::array<Vector3, 2>& box) {
        return sorted(box) == sorted(image);
      });
      if (!seen) out.push_back(image);
    }
  }
  return out;
}

void Symmetry::FloodPaint(const Symmetry* symmetry, MeshBuilder& builder, Vector3 cell, Color color,
                          bool byColor) {
  const std::vector<Vector3> seeds = ImagesOf(symmetry, cell);
  // One seed also results when symmetry is on but the cell lies on every active plane; a single
  // flood needs no regions gathered beforehand.
  if (seeds.size() == 1) {
    if (byColor)
      builder.PaintVoxelsByColor(seeds[0], color);
    else
      builder.PaintVoxels(seeds[0], color);
    return;
  }
  std::vector<Vector3> cells;
  for (Vector3 seed : seeds) {
    std::vector<Vector3> region = builder.FloodRegion(seed, byColor);
    // Two seeds inside one connected region each contribute all of it, so the list can hold the
    // same cell more than once.
    cells.insert(cells.end(), region.begin(), region.end());
  }
  builder.PaintCells(cells, color);
}

std::vector<std::array<Vector3, 2>> Symmetry::BoxImagesOf(const Symmetry* symmetry, Vector3 a, Vector3 b) {
  return symmetry ? symmetry->BoxImages(a, b) : std::vector<std::array<Vector3, 2>>{{a, b}};
}

std::shared_ptr<Mesh> Symmetry::GridMesh(int axis, float at, Vector2 lo, Vector2 hi) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Mirror Plane";
  std::vector<int32_t> triangles;
  // The cyclic order makes u cross v point along the positive axis, which the line lift relies on.
  // For the y plane, the x parts of lo and hi therefore measure along z and the y parts along x.
  const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
  Vector3 normal, u, v;
  normal[axis] = 1;
  u[ua] = 1;
  v[va] = 1;
  Vector3 centre;
  centre[axis] = at;
  centre[ua] = (lo.x + hi.x) * 0.5f;
  centre[va] = (lo.y + hi.y) * 0.5f;
  const float hu = (hi.x - lo.x) * 0.5f, hv = (hi.y - lo.y) * 0.5f;
  TwoSidedQuad(*mesh, triangles, centre, u * hu, v * hv, Vector3::Zero(), kSheetAlpha);
  const Vector3 lift = normal * kLineLift;
  // Lines on the cell borders, k + 0.5, across the whole sheet.
  for (float k = std::ceil(lo.x - 0.5f) + 0.5f; k <= hi.x; ++k) {
    Vector3 c = centre;
    c[ua] = k;
    TwoSidedQuad(*mesh, triangles, c, u * (kLineWidth * 0.5f), v * hv, lift, kLineAlpha);
  }
  // The start is the first cell border at or above the low edge: -10.5 starts on itself, -10.2
  // starts at -9.5.
  for (float k = std::ceil(lo.y - 0.5f) + 0.5f; k <= hi.y; ++k) {
    Vector3 c = centre;
    c[va] = k;
    TwoSidedQuad(*mesh, triangles, c, u * hu, v * (kLineWidth * 0.5f), lift, kLineAlpha);
  }
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

std::string Symmetry::CentreText(int axis, float value) {
  char text[32];
  // The axis indexes the letters directly, so it must be 0, 1 or 2; axis 1 at -3 gives "y -3".
  std::snprintf(text, sizeof text, "%c %g", "xyz"[axis], static_cast<double>(value));
  return text;
}

void Symmetry::Update() {
  const Input& input = engine().input();
  if (!input.GetKey(KeyCode::LeftAlt) && !input.GetKey(KeyCode::RightAlt)) return;
  for (int a = 0; a < 3; ++a)
    if (input.ShortcutDown(kAxisKeys[a])) Toggle(a);
}

void Symmetry::CoveredBox(Vector3& lo, Vector3& hi) const {
  lo = centre_ - Vector3::One() * kLeastHalfSize;
  hi = centre_ + Vector3::One() * kLeastHalfSize;
  if (builder) {
    // A chunk's position is taken as its middle, so it reaches half a chunk size to either side.
    const float half = static_cast<float>(builder->chunkSize) * 0.5f;
    for (const Chunk& chunk : builder->chunks) {
      lo = Vector3::Min(lo, chunk.position - Vector3::One() * half);
      hi = Vector3::Max(hi, chunk.position + Vector3::One() * half);
    }
  }
  lo = lo - Vector3::One() * kMargin;
  hi = hi + Vector3::One() * kMargin;
  // Out to whole cells: the sheet's edges are cell borders.
  for (int a = 0; a < 3; ++a) {
    // With the centre at 2.5 and no chunks, the low side goes from -5.5 to -7.5 with the margin,
    // then down to -8.5; the high side ends at 13.5.
    lo[a] = std::floor(lo[a]) - 0.5f;
    hi[a] = std::ceil(hi[a]) + 0.5f;
  }
}

void Symmetry::LateUpdate() {
  Vector3 lo, hi;
  CoveredBox(lo, hi);
  for (int a = 0; a < 3; ++a) {
    if (lamps[a] && lamps[a]->isActive != on_[a]) {
      if (on_[a])
        lamps[a]->SetActive();
      else
        lamps[a]->SetPassive();
    }
    if (readouts[a]) readouts[a]->text = CentreText(a, centre_[a]);
    GameObject* plane = planes[a];
    if (!plane) continue;
    if (plane->activeSelf() != on_[a]) plane->SetActive(on_[a]);
    if (!on_[a]) continue;
    const int ua = (a + 1) % 3, va = (a + 2) % 3;
    const Vector2 rlo(lo[ua], lo[va]), rhi(hi[ua], hi[va]);
    Built& b = built_[a];
    // Exact comparison is enough because these values are recomputed the same way each frame. A
    // plane that was switched off keeps its record, so switching it on again unchanged reuses its
    // mesh.
    if (b.valid && b.at == centre_[a] && b.lo == rlo && b.hi == rhi) continue;
    if (auto* filter = plane->GetComponent<MeshFilter>()) filter->mesh = GridMesh(a, centre_[a], rlo, rhi);
    b = {true, centre_[a], rlo, rhi};
  }
  if (panel && panel->activeSelf() != any()) panel->SetActive(any());
}

}  // namespace vw
