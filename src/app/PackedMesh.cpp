#include "app/PackedMesh.h"

#include <algorithm>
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

// Joins flat quads of one direction group into larger rectangles where nothing drawn can
// tell: a quad is two triangles of its own four vertices (used by no other triangle), an
// axis-aligned rectangle whose corners share normal, colour and u; a quad joins the one
// before it in the group (and the joined rectangle the one before that) when both lie on one
// plane with the same attributes and share a whole edge. A joined rectangle keeps the first
// quad's vertices and triangles, its corners moved out to the union; the other quads'
// vertices are dropped.
class QuadJoiner {
 public:
  QuadJoiner(const Mesh& mesh, const Attributes& a, std::vector<Vector3>& positions,
             std::vector<uint8_t>& dropped, const std::vector<uint8_t>& uses)
      : mesh_(mesh), a_(a), positions_(positions), dropped_(dropped), uses_(uses) {}

  // The triangles of direction group `direction`, three indices each, in group order; joined
  // quads come out as the first quad's two triangles.
  std::vector<int32_t> Join(int direction, const std::vector<int32_t>& tris) {
    const int axis = direction / 2;
    u_ = (axis + 1) % 3;
    v_ = (axis + 2) % 3;
    pieces_.clear();
    size_t t = 0;
    while (t < tris.size()) {
      Piece quad;
      if (t + 6 <= tris.size() && QuadAt(&tris[t], quad)) {
        pieces_.push_back(quad);
        while (pieces_.size() >= 2 && pieces_.back().quad &&
               Absorb(pieces_[pieces_.size() - 2], pieces_.back()))
          pieces_.pop_back();
        t += 6;
      } else {
        Piece single;
        std::copy(tris.begin() + static_cast<ptrdiff_t>(t), tris.begin() + static_cast<ptrdiff_t>(t + 3),
                  single.indices.begin());
        pieces_.push_back(single);
        t += 3;
      }
    }
    std::vector<int32_t> out;
    out.reserve(tris.size());
    for (const Piece& p : pieces_) {
      if (p.quad) Stretch(p);
      out.insert(out.end(), p.indices.begin(), p.indices.begin() + (p.quad ? 6 : 3));
    }
    return out;
  }

 private:
  struct Piece {
    bool quad = false;
    std::array<int32_t, 6> indices{};
    std::array<int32_t, 4> corners{};  // the quad's distinct vertices
    float lo[3] = {}, hi[3] = {};      // the rectangle so far (plane: lo = hi on the axis)
    float origLo[3] = {}, origHi[3] = {};
  };

  bool QuadAt(const int32_t* six, Piece& q) const {
    int n = 0;
    for (int i = 0; i < 6; ++i) {
      if (std::find(q.corners.begin(), q.corners.begin() + n, six[i]) != q.corners.begin() + n) continue;
      if (n == 4) return false;
      q.corners[static_cast<size_t>(n++)] = six[i];
    }
    if (n != 4) return false;
    int references = 0;
    for (int32_t c : q.corners) references += uses_[static_cast<size_t>(c)];
    if (references != 6) return false;
    const size_t first = static_cast<size_t>(q.corners[0]);
    for (int32_t c : q.corners) {
      const size_t i = static_cast<size_t>(c);
      if (a_.u(i) != a_.u(first) || !(a_.color(i) == a_.color(first)) || a_.normal(i) != a_.normal(first))
        return false;
    }
    for (int k = 0; k < 3; ++k) {
      q.lo[k] = q.hi[k] = mesh_.vertices[first][k];
      for (int32_t c : q.corners) {
        q.lo[k] = std::min(q.lo[k], mesh_.vertices[static_cast<size_t>(c)][k]);
        q.hi[k] = std::max(q.hi[k], mesh_.vertices[static_cast<size_t>(c)][k]);
      }
    }
    if (!(q.lo[u_] < q.hi[u_] && q.lo[v_] < q.hi[v_])) return false;
    // A rectangle: every corner on the box's corners, no two alike.
    int seen = 0;
    for (int32_t c : q.corners) {
      const Vector3 p = mesh_.vertices[static_cast<size_t>(c)];
      if ((p[u_] != q.lo[u_] && p[u_] != q.hi[u_]) || (p[v_] != q.lo[v_] && p[v_] != q.hi[v_])) return false;
      seen |= 1 << ((p[u_] == q.hi[u_]) + 2 * (p[v_] == q.hi[v_]));
    }
    if (seen != 15) return false;
    std::copy(six, six + 6, q.indices.begin());
    std::copy(q.lo, q.lo + 3, q.origLo);
    std::copy(q.hi, q.hi + 3, q.origHi);
    q.quad = true;
    return true;
  }

  // Joins `top` into `below` when they make one rectangle with the same look.
  bool Absorb(Piece& below, const Piece& top) {
    if (!below.quad) return false;
    const size_t a = static_cast<size_t>(below.corners[0]), b = static_cast<size_t>(top.corners[0]);
    const int axis = 3 - u_ - v_;
    if (below.lo[axis] != top.lo[axis] || a_.u(a) != a_.u(b) || !(a_.color(a) == a_.color(b)) ||
        a_.normal(a) != a_.normal(b))
      return false;
    for (int along : {u_, v_}) {
      const int across = along == u_ ? v_ : u_;
      if (below.lo[across] != top.lo[across] || below.hi[across] != top.hi[across]) continue;
      if (below.hi[along] == top.lo[along] || top.hi[along] == below.lo[along]) {
        below.lo[along] = std::min(below.lo[along], top.lo[along]);
        below.hi[along] = std::max(below.hi[along], top.hi[along]);
        for (int32_t c : top.corners) dropped_[static_cast<size_t>(c)] = 1;
        return true;
      }
    }
    return false;
  }

  // Moves a quad's corners out to its joined rectangle.
  void Stretch(const Piece& p) {
    for (int32_t c : p.corners) {
      Vector3& at = positions_[static_cast<size_t>(c)];
      for (int k : {u_, v_}) at[k] = at[k] == p.origLo[k] ? p.lo[k] : p.hi[k];
    }
  }

  const Mesh& mesh_;
  const Attributes& a_;
  std::vector<Vector3>& positions_;
  std::vector<uint8_t>& dropped_;
  const std::vector<uint8_t>& uses_;
  int u_ = 0, v_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace

PackedMesh PackedMesh::Of(const Mesh& mesh) {
  PackedMesh out;
  const Attributes a{mesh};
  const size_t n = mesh.vertices.size();
  out.packed = Packable(a);

  // How many triangle corners each vertex is (saturating), for telling quads of their own.
  std::vector<uint8_t> uses(n, 0);
  for (int s = 0; s < mesh.SubMeshCount(); ++s)
    for (int32_t i : mesh.GetTriangles(s))
      if (i >= 0 && static_cast<size_t>(i) < n && uses[static_cast<size_t>(i)] < 255)
        ++uses[static_cast<size_t>(i)];
  std::vector<Vector3> positions = mesh.vertices;
  std::vector<uint8_t> dropped(n, 0);
  QuadJoiner joiner(mesh, a, positions, dropped, uses);

  std::vector<std::array<std::vector<int32_t>, kGroups>> groups(static_cast<size_t>(mesh.SubMeshCount()));
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    SubMesh sub;
    auto& mine = groups[static_cast<size_t>(s)];
    const std::vector<int32_t>& tris = mesh.GetTriangles(s);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const int g = GroupOf(mesh, a, tris[t], tris[t + 1], tris[t + 2]);
      if (g < kDirections) {
        const float plane = mesh.vertices[tris[t]][g / 2];
        sub[g].lo = mine[g].empty() ? plane : std::min(sub[g].lo, plane);
        sub[g].hi = mine[g].empty() ? plane : std::max(sub[g].hi, plane);
      }
      mine[g].insert(mine[g].end(), tris.begin() + static_cast<ptrdiff_t>(t),
                     tris.begin() + static_cast<ptrdiff_t>(t + 3));
    }
    for (int g = 0; g < kDirections; ++g) mine[g] = joiner.Join(g, mine[g]);
    out.subMeshes.push_back(sub);
  }

  // The vertices kept, in mesh order.
  std::vector<int32_t> renumber(n, -1);
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i)
    if (!dropped[i]) renumber[i] = static_cast<int32_t>(kept++);
  out.wideIndices = kept > 0xffff;
  out.vertices.resize(kept * out.stride());
  uint8_t* v = out.vertices.data();
  bool first = true;
  for (size_t i = 0; i < n; ++i) {
    if (dropped[i]) continue;
    const Vector3 p = positions[i], nr = a.normal(i);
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
      out.boundsMin[k] = first ? p[k] : std::min(out.boundsMin[k], p[k]);
      out.boundsMax[k] = first ? p[k] : std::max(out.boundsMax[k], p[k]);
    }
    first = false;
  }

  out.indices.resize(mesh.TriangleIndexCount() * out.indexSize());
  uint8_t* at = out.indices.data();
  size_t written = 0;
  for (size_t s = 0; s < groups.size(); ++s) {
    for (int g = 0; g < kGroups; ++g) {
      SubMesh& sub = out.subMeshes[s];
      sub[g].firstIndex = written;
      sub[g].count = groups[s][g].size();
      written += groups[s][g].size();
      for (int32_t index : groups[s][g]) {
        const int32_t to =
            index >= 0 && static_cast<size_t>(index) < n ? renumber[static_cast<size_t>(index)] : index;
        if (out.wideIndices)
          Put(at, static_cast<uint32_t>(to));
        else
          Put(at, static_cast<uint16_t>(to));
      }
    }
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
