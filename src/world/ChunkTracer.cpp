#include "world/ChunkTracer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "meshing/Directions.h"
#include "meshing/SurfaceMesher.h"
#include "world/Chunk.h"

namespace vw {

namespace {

// The face (by its flag) by which a ray running along `axis` in direction `sign` enters a
// cell.
constexpr int kEnteringFace[3][2] = {
    {kRight, kLeft},  // x: going -x it meets the right face, going +x the left one
    {kUp, kDown},
    {kForward, kBack},
};

// Faces in a six-bit set of face flags.
constexpr std::array<int8_t, 64> kOpenFaces = [] {
  std::array<int8_t, 64> n{};
  for (int i = 0; i < 64; ++i)
    n[static_cast<size_t>(i)] = static_cast<int8_t>(std::popcount(static_cast<unsigned>(i)));
  return n;
}();

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

MeshCollider::Tracer::Answer ChunkTracer::Trace(const Vector3& o, const Vector3& d, float maxT, float& t,
                                                int& triangle, Vector3 corners[3]) const {
  const Chunk& c = chunk_;
  if (!c.meshCurrent_ || !c.strays_.empty() || !c.TableCurrent() || !c.mesh_ || !Finite(o) || !Finite(d) ||
      std::isnan(maxT))
    return Answer::kCannot;
  const ChunkMesh& mesh = *c.mesh_;

  // The planes between cells that the span's faces lie on are lo - 0.5 + j for j = 0..dim on
  // each axis; they are visited in the order the ray meets them. Distances computed here may
  // differ from the triangle test's in the last bits, so planes a little before the start or
  // beyond the best hit so far are tried too: only RayHitsTriangle decides.
  const float scale = 1 + std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)});
  // Where the ray is inside the span's box, a little widened.
  float enter = 0, exit = maxT;
  for (int a = 0; a < 3; ++a) {
    const float lo = static_cast<float>(c.lo_[a]) - 0.5f, hi = lo + static_cast<float>(c.dim_[a]);
    if (d[a] == 0) {
      if (o[a] < lo || o[a] > hi) return Answer::kMiss;
      continue;
    }
    float t0 = (lo - o[a]) / d[a], t1 = (hi - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    const float slack = 1e-4f * (scale + std::fabs(t1));
    enter = std::max(enter, t0 - slack);
    exit = std::min(exit, t1 + slack);
  }
  if (enter > exit) return Answer::kMiss;

  struct Walk {
    bool active = false;
    int j = 0, step = 0;
    float t = 0, slack = 0;
  } walk[3];
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) continue;
    Walk& w = walk[a];
    const float first = static_cast<float>(c.lo_[a]) - 0.5f;
    w.step = d[a] > 0 ? 1 : -1;
    w.slack = 1e-4f * scale / std::fabs(d[a]);
    // One plane behind the cell where the ray enters the box, clamped to the span's planes.
    const float rel = o[a] + d[a] * enter - first;
    int j = w.step > 0 ? static_cast<int>(std::floor(std::clamp(rel, -1.0f, c.dim_[a] + 1.0f))) - 1
                       : static_cast<int>(std::ceil(std::clamp(rel, -1.0f, c.dim_[a] + 1.0f))) + 1;
    w.j = std::clamp(j, 0, c.dim_[a]);
    w.t = (first + static_cast<float>(w.j) - o[a]) / d[a];
    w.active = true;
  }

  float best = maxT;
  int bestTriangle = -1;
  for (;;) {
    int a = -1;
    for (int k = 0; k < 3; ++k)
      if (walk[k].active && (a < 0 || walk[k].t < walk[a].t)) a = k;
    if (a < 0) break;
    Walk& w = walk[a];
    const float tp = w.t;
    if (tp > std::min(best, exit) + w.slack + 1e-4f * std::fabs(tp)) break;
    if (tp >= -w.slack) {
      // The cell entered on this axis, and on the other two the cells whose face squares the
      // crossing point lies on (two where it is on their shared edge).
      int32_t cell[3], from[3], to[3];
      cell[a] = c.lo_[a] + w.j - (w.step > 0 ? 0 : 1);
      bool inside = cell[a] >= c.lo_[a] && cell[a] < c.lo_[a] + c.dim_[a];
      for (int b = 0; b < 3 && inside; ++b) {
        if (b == a) continue;
        const float p = o[b] + d[b] * tp;
        const float eps = 1e-4f * (scale + std::fabs(d[b] * tp));
        const float lo = std::max(std::ceil(p - 0.5f - eps), static_cast<float>(c.lo_[b]));
        const float hi = std::min(std::floor(p + 0.5f + eps), static_cast<float>(c.lo_[b] + c.dim_[b] - 1));
        if (!(lo <= hi)) inside = false;
        from[b] = static_cast<int32_t>(lo);
        to[b] = static_cast<int32_t>(hi);
      }
      if (inside) {
        from[a] = to[a] = cell[a];
        const int face = kEnteringFace[a][w.step > 0];
        for (int32_t z = from[2]; z <= to[2]; ++z)
          for (int32_t y = from[1]; y <= to[1]; ++y)
            for (int32_t x = from[0]; x <= to[0]; ++x) {
              const int32_t at = c.CellIndex(x, y, z);
              if (!c.table_.Occupied(at)) continue;
              const Chunk::Handle h = c.table_.At(at);
              const Voxel& v = c.voxels.at(h);
              if (!v.directions[face]) continue;
              // The face's quad as the mesh holds it (either diagonal), its two triangles
              // in index order.
              const int quad = QuadOf(h, face);
              Vector3 quadCorners[6];
              SurfaceMesher::QuadTriangles(v.position, face, mesh.Flipped(static_cast<size_t>(quad)),
                                           quadCorners);
              for (int k = 0; k < 2; ++k) {
                const int tri = 2 * quad + k;
                const Vector3* q = quadCorners + 3 * k;
                float hitT;
                if (!RayHitsTriangle(o, d, q[0], q[1], q[2], hitT)) continue;
                // A tie goes to the lower index, as in the mesh collider's own search.
                if (hitT < best || (hitT == best && bestTriangle >= 0 && tri < bestTriangle)) {
                  best = hitT;
                  bestTriangle = tri;
                  for (int i = 0; i < 3; ++i) corners[i] = q[i];
                }
              }
            }
      }
    }
    w.j += w.step;
    if (w.j < 0 || w.j > c.dim_[a]) {
      w.active = false;
    } else {
      w.t = (static_cast<float>(c.lo_[a]) - 0.5f + static_cast<float>(w.j) - o[a]) / d[a];
    }
  }
  if (bestTriangle < 0) return Answer::kMiss;
  t = best;
  triangle = bestTriangle;
  return Answer::kHit;
}

int ChunkTracer::QuadOf(int32_t voxel, int face) const {
  // The mesh holds each voxel's open faces in list order, face by face, two triangles each.
  // Where each voxel's quads begin is counted once per mesh, at the first hit that needs it.
  const VoxelList& voxels = chunk_.voxels;
  if (firstQuadOf_ != chunk_.rebuildCount_) {
    firstQuadOf_ = chunk_.rebuildCount_;
    firstQuad_.clear();
    int32_t quads = 0;
    for (VoxelList::Handle h = voxels.frontHandle(); h != VoxelList::kNone; h = voxels.Next(h)) {
      if (static_cast<size_t>(h) >= firstQuad_.size()) firstQuad_.resize(static_cast<size_t>(h) + 1, 0);
      firstQuad_[static_cast<size_t>(h)] = quads;
      quads += kOpenFaces[voxels.at(h).directions.bits() & Directions::kFaceMask];
    }
  }
  const unsigned open = voxels.at(voxel).directions.bits() & Directions::kFaceMask;
  return firstQuad_[static_cast<size_t>(voxel)] + kOpenFaces[open & ((1u << face) - 1)];
}

}  // namespace vw
