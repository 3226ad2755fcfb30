/*
 * Finds the chunks along a ray without testing each one. Walk clips the ray to a box round the
 * positions the chunk set has ever held, then crosses from chunk to chunk, looking each position
 * up in the set. ChunkOfCell and SpanOf supply the cell arithmetic; when Tabled or the coordinate
 * limits rule stepping out, Walk goes through the whole set instead.
 */
#include "world/ChunkGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

// Takes floor((2q + n) / 2n); negative values need their own branch because C++ division truncates
// toward zero. With n = 16, cell 8 gives k = 32 / 32 = 1, a tie, so k drops to 0; cell 24 gives k
// = 2 and stays at 32.
int64_t ChunkGrid::ChunkOfCell(int64_t q, int64_t n) {
  int64_t num = 2 * q + n, den = 2 * n;
  int64_t k = num >= 0 ? num / den : -((-num + den - 1) / den);
  if (k * den == num && (k & 1)) --k;  // exactly halfway: the even neighbour
  return k * n;
}

// Ties go to even multiples, so spans alternate in length: with n = 16, chunk 0 has cells -8 to 8
// and chunk 16 has 9 to 23, sharing none and leaving none out.
void ChunkGrid::SpanOf(int64_t c, int64_t n, int64_t& lo, int64_t& hi) {
  const int64_t half = n / 2;
  lo = ChunkOfCell(c - half, n) == c ? c - half : c - half + 1;
  hi = ChunkOfCell(c + half, n) == c ? c + half : c + half - 1;
}

// The largest size that passes is 60, as 63 cubed is 250047; 62 would give 65 cubed, above 262144.
bool ChunkGrid::Tabled(int n) {
  return n >= 2 && n % 2 == 0 && int64_t{n + 3} * (n + 3) * (n + 3) <= (1 << 18);
}

void ChunkGrid::Walk(const Ray& ray, float maxDistance,
                     const std::function<bool(Collider&, float)>& visit) const {
  const ChunkSet& set = builder_.chunks;
  auto visitChunk = [&](const Chunk& chunk, float enter) {
    return !chunk.meshCollider || visit(*chunk.meshCollider, enter);
  };
  Vector3 lo, hi;
  const int64_t n = builder_.chunkSize;
  const float limit = kExactLimit / 2;
  const Vector3& o = ray.origin;
  const Vector3& d = ray.direction;
  if (!set.PositionRange(lo, hi)) return;
  const bool onGrid = Tabled(builder_.chunkSize) && std::fabs(lo.x) < limit && std::fabs(lo.y) < limit &&
                      std::fabs(lo.z) < limit && std::fabs(hi.x) < limit && std::fabs(hi.y) < limit &&
                      std::fabs(hi.z) < limit && std::isfinite(o.x) && std::isfinite(o.y) &&
                      std::isfinite(o.z) && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) &&
                      !std::isnan(maxDistance);
  if (!onGrid) {
    for (const Chunk& chunk : set)
      if (!visitChunk(chunk, 0)) return;
    return;
  }

  // The box of every chunk's span, and where the ray is inside it.
  int64_t kLo[3], kHi[3];
  float boxLo[3], boxHi[3];
  float enter = 0, exit = maxDistance;
  for (int a = 0; a < 3; ++a) {
    kLo[a] = static_cast<int64_t>(lo[a]);
    kHi[a] = static_cast<int64_t>(hi[a]);
    int64_t first, last, unused;
    SpanOf(kLo[a], n, first, unused);
    SpanOf(kHi[a], n, unused, last);
    boxLo[a] = static_cast<float>(first) - 0.5f;
    boxHi[a] = static_cast<float>(last) + 0.5f;
    if (d[a] == 0) {
      if (o[a] < boxLo[a] || o[a] > boxHi[a]) return;
      continue;
    }
    float t0 = (boxLo[a] - o[a]) / d[a], t1 = (boxHi[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
  }
  if (enter > exit) return;

  // Step from chunk to chunk: k is the chunk coordinate on each axis, next the distance at
  // which the ray leaves its span on that axis.
  int64_t k[3], span[3][2];
  float next[3];
  int step[3];
  // Must run again whenever k[a] changes. An axis the ray does not move on gets infinity, so a
  // moving axis is crossed first.
  auto sideOf = [&](int a) {
    SpanOf(k[a], n, span[a][0], span[a][1]);
    next[a] =
        d[a] == 0
            ? INFINITY
            : ((d[a] > 0 ? static_cast<float>(span[a][1]) + 0.5f : static_cast<float>(span[a][0]) - 0.5f) -
               o[a]) /
                  d[a];
  };
  for (int a = 0; a < 3; ++a) {
    const float p = std::clamp(o[a] + d[a] * enter, boxLo[a], boxHi[a]);
    // A point on the box's upper side rounds to the cell after the last one, so the cell is
    // clamped as well as the point.
    const int64_t cell =
        std::clamp(static_cast<int64_t>(std::floor(p + 0.5f)), static_cast<int64_t>(boxLo[a] + 0.5f),
                   static_cast<int64_t>(boxHi[a] - 0.5f));
    k[a] = ChunkOfCell(cell, n);
    step[a] = d[a] > 0 ? 1 : -1;
    sideOf(a);
  }
  for (;;) {
    const int a = next[0] <= next[1] && next[0] <= next[2] ? 0 : next[1] <= next[2] ? 1 : 2;
    const float leave = std::min(next[a], exit);
    // The chunk, and those beyond a side the ray runs along within rounding over this stretch.
    int near[3][2];
    for (int b = 0; b < 3; ++b) {
      near[b][0] = near[b][1] = 0;
      const float eps = 1e-4f * (1 + std::fabs(o[b]) + std::fabs(d[b] * leave));
      for (float t : {enter, leave}) {
        const float p = o[b] + d[b] * t;
        if (std::fabs(p - (static_cast<float>(span[b][0]) - 0.5f)) < eps) near[b][0] = -1;
        if (std::fabs(p - (static_cast<float>(span[b][1]) + 0.5f)) < eps) near[b][1] = 1;
      }
    }
    // A side crossed at the end of the stretch counts as near, so the next chunk is looked up here
    // and again on its own step; visit can receive the same collider more than once.
    for (int ox = near[0][0]; ox <= near[0][1]; ++ox)
      for (int oy = near[1][0]; oy <= near[1][1]; ++oy)
        for (int oz = near[2][0]; oz <= near[2][1]; ++oz) {
          const Vector3 at(static_cast<float>(k[0] + ox * n), static_cast<float>(k[1] + oy * n),
                           static_cast<float>(k[2] + oz * n));
          if (const Chunk* chunk = set.Find(at))
            if (!visitChunk(*chunk, enter)) return;
        }
    if (next[a] > exit) return;
    enter = next[a];
    k[a] += step[a] * n;
    // No chunk was ever held beyond kLo and kHi, so the walk can end here.
    if (k[a] < kLo[a] || k[a] > kHi[a]) return;
    sideOf(a);
  }
}

}  // namespace vw
