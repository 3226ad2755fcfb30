/*
 * Answers ray casts and sphere overlaps for box, sphere and mesh colliders. Colliders register
 * with the scene's Physics while enabled; Physics::Raycast tests each candidate's world bounds
 * against the best distance so far and only then asks RaycastShape for the exact hit. Boxes and
 * meshes are tested in their local frame, spheres in world space. A mesh is answered by its tracer
 * if it has one that can, otherwise by a triangle hierarchy built from the mesh. Changes to
 * colliders or groups only mark the walk list stale, and the next Raycast rebuilds it.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

namespace {

// Encloses all eight transformed corners, since a rotation can make any of them the extreme one.
// The result is aligned to the world axes and may be larger than the shape itself.
Bounds TransformBounds(const Transform& t, const Bounds& b) {
  if (t.IsIdentity()) return b;
  Matrix4x4 m = t.localToWorldMatrix();
  Vector3 mn = b.Min(), mx = b.Max();
  Bounds out(m.MultiplyPoint3x4(mn), Vector3::Zero());
  for (int i = 1; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 takes the maximum x, minimum y and maximum z. Corner
    // 0 has already seeded the bounds.
    Vector3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    out.Encapsulate(m.MultiplyPoint3x4(c));
  }
  return out;
}

// A world ray in a transform's local frame; the parameter t means the same distance in both.
struct LocalRay {
  Vector3 o, d;
};
LocalRay ToLocal(const Transform& t, const Ray& ray) {
  if (t.IsIdentity()) return {ray.origin, ray.direction};
  Matrix4x4 inv = t.worldToLocalMatrix();
  // The direction must not be normalised again. Under a uniform scale of 2 a unit direction
  // becomes 0.5 long, so t = 4 covers 2 local units, which are 4 in the world.
  return {inv.MultiplyPoint3x4(ray.origin), inv.MultiplyVector(ray.direction)};
}

// Dividing by the scale keeps a normal perpendicular to its surface when the scale is uneven. With
// scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface
// direction (1, -1, 0), which became (2, -1, 0).
Vector3 NormalToWorld(const Transform& t, Vector3 n) {
  if (t.IsIdentity()) return n;
  Vector3 s = t.lossyScale();
  return (t.rotation() * Vector3(n.x / s.x, n.y / s.y, n.z / s.z)).Normalized();
}

}  // namespace

// Clamping the centre into the world bounds gives their nearest point to it. Shapes that do not
// override this are judged by their bounds alone, so a rotated box or a mesh can report an overlap
// that its surface does not reach. Touching counts.
bool Collider::OverlapsSphere(Vector3 center, float radius) const {
  Bounds b = WorldBounds();
  Vector3 mn = b.Min(), mx = b.Max();
  Vector3 p(mathf::Clamp(center.x, mn.x, mx.x), mathf::Clamp(center.y, mn.y, mx.y),
            mathf::Clamp(center.z, mn.z, mx.z));
  return (p - center).SqrMagnitude() <= radius * radius;
}

void Collider::OnEnable() { scene().physics().Register(this); }
void Collider::OnDisable() { scene().physics().Unregister(this); }

void Collider::SetGroup(const RayGroup* group) {
  if (group == group_) return;
  group_ = group;
  // A collider that is not registered is not in the walk list, and Register marks the list stale
  // anyway.
  if (registered_) scene().physics().GroupsChanged();
}

Bounds BoxCollider::WorldBounds() const { return TransformBounds(transform(), Bounds(center, size)); }

// Clips the ray against the three pairs of faces. The latest entry and the earliest exit bound the
// stretch inside the box, and the axis of the latest entry gives the face that was hit.
bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr = ToLocal(transform(), ray);
  Bounds b(center, size);
  Vector3 mn = b.Min(), mx = b.Max();
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 0;
  for (int a = 0; a < 3; ++a) {
    float o = lr.o[a], d = lr.d[a];
    // Parallel to this pair of faces: the ray never crosses them, so it misses unless it already
    // runs between them.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[a] || o > mx[a]) return false;
      continue;
    }
    float t0 = (mn[a] - o) / d, t1 = (mx[a] - o) / d;
    // Travelling up the axis the ray enters at the minimum face, whose normal points down. For
    // faces at -1 and 1, o = 5 and d = -1 give t0 = 6 and t1 = 4; the swap shows the entry is at
    // the maximum face, so the normal points up.
    float s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tmin) {
      tmin = t0;
      axis = a;
      sign = s;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;  // starts inside: no front face to hit
  Vector3 n;
  n[axis] = sign;
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  hit.normal = NormalToWorld(transform(), n);
  hit.collider = const_cast<BoxCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

Bounds SphereCollider::WorldBounds() const {
  Vector3 c = transform().TransformPoint(center);
  Vector3 s = transform().lossyScale();
  // The largest scale component keeps the shape a sphere: radius 0.5 under scale (1, 3, 2) becomes
  // 1.5. The ray and overlap tests read this radius back from the bounds' extents.
  float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return Bounds(c, Vector3(2 * r, 2 * r, 2 * r));
}

// Solves t² + 2·bq·t + c = 0, which requires a ray direction of unit length. From 5 units away,
// aimed at the centre of a sphere of radius 1: bq = -5, c = 24, disc = 1, so t = 4.
bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Bounds b = WorldBounds();
  float r = b.extents.x;
  Vector3 oc = ray.origin - b.center;
  float bq = Vector3::Dot(oc, ray.direction);
  float c = oc.SqrMagnitude() - r * r;
  if (c <= 0) return false;  // inside
  float disc = bq * bq - c;
  if (disc < 0) return false;
  // The smaller root is where the ray enters; it is negative when the sphere lies behind the
  // origin.
  float t = -bq - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - b.center).Normalized();
  hit.collider = const_cast<SphereCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

bool SphereCollider::OverlapsSphere(Vector3 c, float r) const {
  Bounds b = WorldBounds();
  float rr = b.extents.x + r;
  return (c - b.center).SqrMagnitude() <= rr * rr;
}

void MeshCollider::SetSharedSource(MeshSourcePtr source, const Tracer* tracer) {
  if (!tracer) {
    // Without a tracer the hierarchy needs the triangles now, so the mesh is made at once.
    SetSharedMesh(source ? source->Make() : nullptr);
    return;
  }
  // This call clears source_ and the bounds, so both have to be set after it.
  SetSharedMesh(nullptr, tracer);
  source_ = std::move(source);
  if (source_ && !source_->Empty()) localBounds_ = source_->GetBounds();
}

void MeshCollider::SetSharedMesh(MeshPtr mesh, const Tracer* tracer) {
  mesh_ = std::move(mesh);
  source_.reset();
  tracer_ = tracer;
  built_ = false;
  tri_.clear();
  triIndex_.clear();
  nodes_.clear();
  localBounds_ = Bounds();
  // With a tracer the hierarchy is left unbuilt until a trace answers kCannot, so the bounds come
  // from the mesh.
  if (tracer_) {
    // What the hierarchy's root would hold: an empty mesh has the default bounds.
    if (mesh_ && mesh_->TriangleIndexCount() > 0) localBounds_ = mesh_->GetBounds();
    return;
  }
  Build();
  // A missing mesh or one without triangles leaves no nodes, and the default bounds stand.
  if (nodes_.empty()) return;
  const Node& root = nodes_[0];
  localBounds_ = Bounds::FromMinMax(Vector3(root.mn[0], root.mn[1], root.mn[2]),
                                    Vector3(root.mx[0], root.mx[1], root.mx[2]));
}

Bounds MeshCollider::WorldBounds() const { return TransformBounds(transform(), localBounds_); }

namespace {

// The ten low bits of v spread to every third bit.
uint32_t Spread10(uint32_t v) {
  // Each step moves the upper half of every remaining group of bits upwards, leaving two free bits
  // between neighbours at the end: 0x7 becomes 0x43, then 0x49, which is bits 0, 3 and 6.
  v &= 0x3FF;
  v = (v | (v << 16)) & 0x030000FF;
  v = (v | (v << 8)) & 0x0300F00F;
  v = (v | (v << 4)) & 0x030C30C3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}

}  // namespace

// A linear BVH: triangles sorted along a Morton curve of their centres, split top-down at
// the highest differing code bit (at the middle where codes are equal), leaves of up to four.
// Linear in the triangle count apart from the tree itself, so that a chunk rebuilt after an
// edit is ready for the next ray cast at once.
void MeshCollider::Build() const {
  // Set before the early returns, so that an empty mesh is not tried again on every ray cast.
  built_ = true;
  tri_.clear();
  triIndex_.clear();
  nodes_.clear();
  const MeshPtr mesh = sharedMesh();
  if (!mesh) return;
  const auto& v = mesh->vertices;
  std::vector<int32_t> joined;
  const std::vector<int32_t>* indices = &mesh->GetTriangles(0);
  if (mesh->SubMeshCount() > 1) {
    joined = mesh->GetAllTriangles();
    indices = &joined;
  }
  const int32_t* idx = indices->data();
  const size_t n = indices->size() / 3;
  if (n == 0) return;

  Physics::BuildScratch& s = scene().physics().buildScratch();
  s.centre.resize(n * 3);
  float cmn[3] = {INFINITY, INFINITY, INFINITY}, cmx[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (size_t t = 0; t < n; ++t) {
    const Vector3& a = v[idx[3 * t]];
    const Vector3& b = v[idx[3 * t + 1]];
    const Vector3& c = v[idx[3 * t + 2]];
    // The sum of the corners is three times the centre. The factor cancels out, because the grid
    // is fitted to the range of these sums.
    const float m[3] = {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
    for (int k = 0; k < 3; ++k) {
      s.centre[3 * t + k] = m[k];
      cmn[k] = std::min(cmn[k], m[k]);
      cmx[k] = std::max(cmx[k], m[k]);
    }
  }

  // Morton codes, then a stable radix sort of the triangle numbers by code. The grid is
  // about as fine as the triangle count needs (a few triangles a cell), which keeps the sort
  // to two or three passes; equal codes are split at the middle anyway.
  int bitsPerAxis = 2;
  while (bitsPerAxis < 10 && (size_t{1} << (3 * bitsPerAxis)) < 2 * n) ++bitsPerAxis;
  // For 1000 triangles the loop stops at 4 bits per axis (4096 cells, at least 2000), so cells is
  // 15, the codes have 12 bits and the sort takes two passes of 6 bits.
  const uint32_t cells = (1u << bitsPerAxis) - 1;
  // An axis on which all centres coincide gets scale 0, which puts every triangle in cell 0 and
  // avoids a division by zero.
  float scale[3];
  for (int k = 0; k < 3; ++k)
    scale[k] = cmx[k] > cmn[k] ? static_cast<float>(cells) / (cmx[k] - cmn[k]) : 0.0f;
  s.code.resize(n);
  s.codeTmp.resize(n);
  s.order.resize(n);
  s.orderTmp.resize(n);
  for (size_t t = 0; t < n; ++t) {
    uint32_t q[3];
    for (int k = 0; k < 3; ++k) {
      float f = (s.centre[3 * t + k] - cmn[k]) * scale[k];
      // Rounding may carry the largest centre to or past the last cell; the clamp keeps it from
      // spilling into the other axes' bits.
      q[k] = f >= static_cast<float>(cells) ? cells : (f > 0 ? static_cast<uint32_t>(f) : 0u);
    }
    s.code[t] = Spread10(q[0]) | (Spread10(q[1]) << 1) | (Spread10(q[2]) << 2);
    s.order[t] = static_cast<int32_t>(t);
  }
  const int codeBits = 3 * bitsPerAxis;
  const int passes = (codeBits + 10) / 11;
  const int digitBits = (codeBits + passes - 1) / passes;
  const uint32_t digitMask = (1u << digitBits) - 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = pass * digitBits;
    // A digit has at most 11 bits, hence 2048 values and one spare slot. Counts are stored one
    // slot up, so the running sum turns count[d] into the first output position of digit d: digits
    // 1, 0, 1 give starts 0 for digit 0 and 1 for digit 1.
    uint32_t count[2049] = {};
    for (size_t i = 0; i < n; ++i) ++count[((s.code[i] >> shift) & digitMask) + 1];
    for (uint32_t b = 0; b < digitMask + 1; ++b) count[b + 1] += count[b];
    // Going forwards keeps triangles with equal digits in their order, which later passes rely on
    // to preserve the work of earlier ones.
    for (size_t i = 0; i < n; ++i) {
      uint32_t dst = count[(s.code[i] >> shift) & digitMask]++;
      s.codeTmp[dst] = s.code[i];
      s.orderTmp[dst] = s.order[i];
    }
    s.code.swap(s.codeTmp);
    s.order.swap(s.orderTmp);
  }

  // Triangles in leaf order.
  tri_.resize(n * 9);
  // Maps a position in leaf order back to the triangle's number in the mesh.
  triIndex_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t t = static_cast<size_t>(s.order[i]);
    triIndex_[i] = static_cast<int32_t>(t);
    float* p = &tri_[9 * i];
    for (int k = 0; k < 3; ++k) {
      const Vector3& corner = v[idx[3 * t + k]];
      p[3 * k] = corner.x;
      p[3 * k + 1] = corner.y;
      p[3 * k + 2] = corner.z;
    }
  }

  // Top-down over the sorted range; bounds bottom-up. Depth stays below the traversal's
  // stack: 30 code bits, then halving of equal codes, and a hard limit besides.
  constexpr int32_t kLeaf = 4;
  // A node at this depth becomes a leaf whatever its count. Traversal adds at most one net stack
  // entry per level, so its 64 entries are enough.
  constexpr int kMaxDepth = 56;
  // No leaf is empty, so n triangles give at most 2n - 1 nodes.
  nodes_.reserve(2 * n);
  nodes_.emplace_back();
  const uint32_t* code = s.code.data();
  auto build = [&](auto&& self, int32_t node, int32_t begin, int32_t end, int depth) -> void {
    int32_t count = end - begin;
    Node out;
    if (count <= kLeaf || depth >= kMaxDepth) {
      for (int k = 0; k < 3; ++k) {
        out.mn[k] = INFINITY;
        out.mx[k] = -INFINITY;
      }
      for (int32_t i = begin; i < end; ++i) {
        const float* p = &tri_[9 * static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
          out.mn[k] = std::min({out.mn[k], p[k], p[3 + k], p[6 + k]});
          out.mx[k] = std::max({out.mx[k], p[k], p[3 + k], p[6 + k]});
        }
      }
      // In a leaf, first and count give a range of triangles in leaf order. In an inner node count
      // is 0 and first is the left child, with the right child directly after it.
      out.first = begin;
      out.count = count;
      nodes_[node] = out;
      return;
    }
    int32_t mid = begin + count / 2;
    uint32_t a = code[begin], b = code[end - 1];
    if (a != b) {
      // For codes 8, 9, 9, 12, 13 the ends differ first in bit 4, so the split falls at 12,
      // leaving three triangles on the left and two on the right. The last code has the bit set
      // and the first does not, so neither side is empty.
      uint32_t bit = 1u << (31 - std::countl_zero(a ^ b));
      // Codes share every bit above `bit`; the first with it set starts the right half.
      int32_t lo = begin, hi = end - 1;
      while (lo < hi) {
        int32_t m = lo + (hi - lo) / 2;
        if (code[m] & bit)
          hi = m;
        else
          lo = m + 1;
      }
      mid = lo;
    }
    // Both children are reserved before either is filled, because descending into the left one
    // appends more nodes.
    int32_t left = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    self(self, left, begin, mid, depth + 1);
    self(self, left + 1, mid, end, depth + 1);
    const Node& l = nodes_[left];
    const Node& r = nodes_[left + 1];
    for (int k = 0; k < 3; ++k) {
      out.mn[k] = std::min(l.mn[k], r.mn[k]);
      out.mx[k] = std::max(l.mx[k], r.mx[k]);
    }
    out.first = left;
    out.count = 0;
    nodes_[node] = out;
  };
  build(build, 0, 0, static_cast<int32_t>(n), 0);
}

// Finds the nearest front-facing triangle closer than maxT. bestTri is a position in leaf order,
// not a mesh triangle number; RaycastShape translates it through triIndex_.
bool MeshCollider::RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& bestT,
                                int& bestTri) const {
  if (nodes_.empty()) return false;
  // A zero component gives an infinity, which the slab test copes with.
  float inv[3] = {1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  bestT = maxT;
  bestTri = -1;
  int32_t stack[64];
  int sp = 0;
  stack[sp++] = 0;
  auto slab = [&](const Node& nd, float& tEnter) {
    // Using bestT as the far end discards nodes that lie beyond the best hit so far.
    float t0 = 0, t1 = bestT;
    for (int k = 0; k < 3; ++k) {
      float a = (nd.mn[k] - o[k]) * inv[k], b = (nd.mx[k] - o[k]) * inv[k];
      if (a > b) std::swap(a, b);
      // NaN (0 * inf) from a ray in the slab plane: treat as unbounded on this axis.
      if (a == a) t0 = std::max(t0, a);
      if (b == b) t1 = std::min(t1, b);
    }
    tEnter = t0;
    return t0 <= t1;
  };
  while (sp > 0) {
    const Node& nd = nodes_[stack[--sp]];
    float tEnter;
    // Tested again because bestT may have shrunk since the node was pushed.
    if (!slab(nd, tEnter)) continue;
    if (nd.count == 0) {
      int32_t l = nd.first, r = nd.first + 1;
      float tl, tr;
      bool hl = slab(nodes_[l], tl), hr = slab(nodes_[r], tr);
      if (sp + 2 > 64) continue;  // cannot happen for median splits below 2^60 triangles
      if (hl && hr) {
        // The nearer child goes on top of the stack, so that an early hit there can rule out the
        // farther one.
        if (tl < tr) {
          stack[sp++] = r;
          stack[sp++] = l;
        } else {
          stack[sp++] = l;
          stack[sp++] = r;
        }
      } else if (hl) {
        stack[sp++] = l;
      } else if (hr) {
        stack[sp++] = r;
      }
      continue;
    }
    for (int32_t i = nd.first; i < nd.first + nd.count; ++i) {
      const float* p = &tri_[9 * i];
      Vector3 a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
      float t;
      if (!RayHitsTriangle(o, d, a, b, c, t)) continue;
      // At the very same distance (an edge two triangles share) the lower index wins, so the
      // answer does not hang on the order of the hierarchy.
      if (t < bestT || (t == bestT && bestTri >= 0 && triIndex_[i] < triIndex_[bestTri])) {
        bestT = t;
        bestTri = i;
      }
    }
  }
  return bestTri >= 0;
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr = ToLocal(transform(), ray);
  float t;
  int triangle;
  Vector3 corner[3];
  Tracer::Answer answer =
      tracer_ ? tracer_->Trace(lr.o, lr.d, maxDistance, t, triangle, corner) : Tracer::Answer::kCannot;
  if (answer == Tracer::Answer::kMiss) return false;
  if (answer == Tracer::Answer::kCannot) {
    // A mesh with a tracer reaches this unbuilt the first time the tracer cannot answer.
    if (!built_) Build();
    int tri;
    if (!RaycastLocal(lr.o, lr.d, maxDistance, t, tri)) return false;
    const float* p = &tri_[9 * tri];
    corner[0] = Vector3(p[0], p[1], p[2]);
    corner[1] = Vector3(p[3], p[4], p[5]);
    corner[2] = Vector3(p[6], p[7], p[8]);
    triangle = triIndex_[tri];
  }
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  // The order of the corners decides the side: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives a local
  // normal along +z.
  hit.normal =
      NormalToWorld(transform(), Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]).Normalized());
  hit.collider = const_cast<MeshCollider*>(this);
  hit.triangleIndex = triangle;
  return true;
}

// Möller–Trumbore test, where u and w are the weights of b and c at the hit. Only the side facing
// the ray counts: for corners (0, 0, 0), (1, 0, 0), (0, 1, 0) a ray along -z has det = 1, and one
// along +z has -1 and is rejected. Use t only when the result is true. Edges are included, so two
// neighbours can both report a hit on their shared edge.
bool RayHitsTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                     float& t) {
  Vector3 e1 = b - a, e2 = c - a;
  Vector3 pv = Vector3::Cross(d, e2);
  float det = Vector3::Dot(e1, pv);
  if (det <= 1e-12f) return false;  // back face or parallel
  float invDet = 1.0f / det;
  Vector3 tv = o - a;
  float u = Vector3::Dot(tv, pv) * invDet;
  if (u < 0 || u > 1) return false;
  Vector3 qv = Vector3::Cross(tv, e1);
  float w = Vector3::Dot(d, qv) * invDet;
  if (w < 0 || u + w > 1) return false;
  t = Vector3::Dot(e2, qv) * invDet;
  return t >= 0;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
  // walk_ holds the colliders that no added group covers; the rest are reached through their
  // group. Rebuilding here lets many changes between two casts cost one rebuild.
  if (walkStale_) {
    walk_.clear();
    // A collider whose group takes no part in ray casts is walked like any other.
    for (Collider* c : colliders_)
      if (!c->group_ || std::find(groups_.begin(), groups_.end(), c->group_) == groups_.end())
        walk_.push_back(c);
    walkStale_ = false;
  }
  bool any = false;
  float best = maxDistance;
  auto consider = [&](Collider& c) {
    const GameObject& go = c.gameObject();
    if (go.IsDestroyed() || !((1 << go.layer) & layerMask)) return;
    float enter;
    if (!c.WorldBounds().IntersectRay(ray, enter) || enter > best) return;
    // A separate hit keeps the caller's result untouched when this shape is missed.
    RaycastHit h;
    if (c.RaycastShape(ray, best, h) && h.distance <= best) {
      best = h.distance;
      hit = h;
      any = true;
    }
  };
  for (Collider* c : walk_) consider(*c);
  for (const RayGroup* group : groups_)
    group->Walk(ray, best, [&](Collider& c, float enter) {
      // A little past the best hit still counts: `enter` may be a rounding away from a hit.
      if (enter > best + 1e-4f * (1 + std::fabs(best))) return false;
      // A group may still offer a collider that has been disabled or has changed groups; those are
      // skipped here.
      if (c.registered_ && c.group_ == group) consider(c);
      return true;
    });
  return any;
}

// Goes through all registered colliders directly, without using the groups. Results come in order
// of registration.
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) const {
  std::vector<Collider*> out;
  for (Collider* c : colliders_) {
    const GameObject& go = c->gameObject();
    if (go.IsDestroyed() || !((1 << go.layer) & layerMask)) continue;
    if (c->OverlapsSphere(center, radius)) out.push_back(c);
  }
  return out;
}

void Physics::Register(Collider* c) {
  // Registering twice would list the collider twice, and OverlapSphere would then return it twice.
  if (c->registered_) return;
  c->registered_ = true;
  colliders_.push_back(c);
  walkStale_ = true;
}

void Physics::Unregister(Collider* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  // walk_ may still hold the pointer; the flag makes Raycast rebuild the list before reading it.
  walkStale_ = true;
}

// A group added twice is kept once, so its colliders are not walked twice. Only the pointer is
// kept, so the group must be removed before it is destroyed.
void Physics::AddGroup(const RayGroup* group) {
  if (std::find(groups_.begin(), groups_.end(), group) == groups_.end()) groups_.push_back(group);
  walkStale_ = true;
}

// Colliders that still name this group return to the plain walk at the next Raycast.
void Physics::RemoveGroup(const RayGroup* group) {
  groups_.erase(std::remove(groups_.begin(), groups_.end(), group), groups_.end());
  walkStale_ = true;
}

}  // namespace vw
