#include "app/PackedMesh.h"

#include <cmath>
#include <cstring>

#include "engine/Mesh.h"

namespace vw {

namespace {

constexpr float kPositionSteps = 2;  // the half-unit lattice
constexpr float kUSteps = 32767;
constexpr float kLimit = 32767;

bool InUnit(float v, float lo) { return v >= lo && v <= 1; }

struct Attributes {
  const Mesh& mesh;
  Vector3 normal(size_t i) const { return i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up(); }
  float u(size_t i) const { return i < mesh.uv.size() ? mesh.uv[i].x : 1.0f; }
  Color color(size_t i) const { return i < mesh.colors.size() ? mesh.colors[i] : Color::White(); }
};

bool Packable(const Attributes& a) {
  for (size_t i = 0; i < a.mesh.vertices.size(); ++i) {
    const Vector3 p = a.mesh.vertices[i], n = a.normal(i);
    const Color c = a.color(i);
    for (int k = 0; k < 3; ++k) {
      const float steps = p[k] * kPositionSteps;
      if (!(std::fabs(steps) <= kLimit) || steps != std::nearbyint(steps) || !InUnit(n[k], -1)) return false;
    }
    if (!InUnit(a.u(i), 0) || !InUnit(c.r, 0) || !InUnit(c.g, 0) || !InUnit(c.b, 0) || !InUnit(c.a, 0))
      return false;
  }
  return true;
}

// Writes `value` at `at` and moves past it.
template <class T>
void Put(uint8_t*& at, T value) {
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
}

int16_t Step(float v, float steps) { return static_cast<int16_t>(std::lround(v * steps)); }
int8_t Snorm(float v) { return static_cast<int8_t>(std::lround(v * 127)); }
uint8_t Unorm(float v) { return static_cast<uint8_t>(std::lround(v * 255)); }

// The direction (0..5) of an axis-aligned unit normal, or -1.
int DirectionOf(Vector3 n) {
  for (int a = 0; a < 3; ++a) {
    const Vector3 other(a == 0 ? 0 : n.x, a == 1 ? 0 : n.y, a == 2 ? 0 : n.z);
    if (std::fabs(n[a]) == 1 && other == Vector3()) return 2 * a + (n[a] < 0 ? 1 : 0);
  }
  return -1;
}

// The direction group of triangle (i, j, k), or kDirections for the rest.
int GroupOf(const Mesh& mesh, const Attributes& a, int32_t i, int32_t j, int32_t k) {
  const int d = DirectionOf(a.normal(static_cast<size_t>(i)));
  if (d < 0 || a.normal(static_cast<size_t>(j)) != a.normal(static_cast<size_t>(i)) ||
      a.normal(static_cast<size_t>(k)) != a.normal(static_cast<size_t>(i)))
    return PackedMesh::kDirections;
  const Vector3 p = mesh.vertices[i], q = mesh.vertices[j], r = mesh.vertices[k];
  const int axis = d / 2;
  if (p[axis] != q[axis] || p[axis] != r[axis]) return PackedMesh::kDirections;
  // The engine's faces wind clockwise seen from outside, in its left-handed frame: the cross
  // product of their edges points along the outward normal.
  if (Vector3::Dot(Vector3::Cross(q - p, r - p), a.normal(static_cast<size_t>(i))) <= 0)
    return PackedMesh::kDirections;
  return d;
}

}  // namespace

PackedMesh PackedMesh::Of(const Mesh& mesh) {
  PackedMesh out;
  const Attributes a{mesh};
  const size_t n = mesh.vertices.size();
  out.packed = Packable(a);
  out.wideIndices = n > 0xffff;
  out.vertices.resize(n * out.stride());
  uint8_t* v = out.vertices.data();
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = mesh.vertices[i], nr = a.normal(i);
    const Color c = a.color(i);
    if (out.packed) {
      for (int k = 0; k < 3; ++k) Put(v, Step(p[k], kPositionSteps));
      Put(v, Step(a.u(i), kUSteps));
      for (int k = 0; k < 3; ++k) Put(v, Snorm(nr[k]));
      Put(v, int8_t{0});
      for (float f : {c.r, c.g, c.b, c.a}) Put(v, Unorm(f));
    } else {
      for (float f : {p.x, p.y, p.z, a.u(i), nr.x, nr.y, nr.z, c.r, c.g, c.b, c.a}) Put(v, f);
    }
    for (int k = 0; k < 3; ++k) {
      out.boundsMin[k] = i == 0 ? p[k] : std::min(out.boundsMin[k], p[k]);
      out.boundsMax[k] = i == 0 ? p[k] : std::max(out.boundsMax[k], p[k]);
    }
  }

  out.indices.resize(mesh.TriangleIndexCount() * out.indexSize());
  uint8_t* at = out.indices.data();
  size_t written = 0;
  std::array<std::vector<int32_t>, kGroups> groups;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    for (auto& g : groups) g.clear();
    SubMesh sub;
    const std::vector<int32_t>& tris = mesh.GetTriangles(s);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const int g = GroupOf(mesh, a, tris[t], tris[t + 1], tris[t + 2]);
      if (g < kDirections) {
        const float plane = mesh.vertices[tris[t]][g / 2];
        sub[g].lo = groups[g].empty() ? plane : std::min(sub[g].lo, plane);
        sub[g].hi = groups[g].empty() ? plane : std::max(sub[g].hi, plane);
      }
      groups[g].insert(groups[g].end(), tris.begin() + static_cast<ptrdiff_t>(t),
                       tris.begin() + static_cast<ptrdiff_t>(t + 3));
    }
    for (int g = 0; g < kGroups; ++g) {
      sub[g].firstIndex = written;
      sub[g].count = groups[g].size();
      written += groups[g].size();
      for (int32_t index : groups[g]) {
        if (out.wideIndices)
          Put(at, static_cast<uint32_t>(index));
        else
          Put(at, static_cast<uint16_t>(index));
      }
    }
    out.subMeshes.push_back(sub);
  }
  out.indices.resize(written * out.indexSize());  // a last, incomplete triangle is dropped
  return out;
}

std::array<float, 4> PackedMesh::unpack() const {
  if (!packed) return {1, 1, 1, 1};
  return {1 / kPositionSteps, 1 / kPositionSteps, 1 / kPositionSteps, 1 / kUSteps};
}

bool PackedMesh::FacesCamera(int direction, const Group& group, Vector3 eye) {
  if (group.count == 0) return false;
  const float e = eye[direction / 2];
  return direction % 2 == 0 ? e > group.lo : e < group.hi;
}

}  // namespace vw
