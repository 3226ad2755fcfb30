/*
 * Turns flat voxel records into a mesh of separate quads in two walks: the first counts the open
 * faces so that each output array is sized once, the second writes four vertices and six indices
 * per face through running pointers. Tables worked out at compile time from the corner signs feed
 * both Build and the static helpers, which keeps the helpers' quads equal to the mesh's. In export
 * mode a last pass darkens vertices that share a position, over an integer lattice when the
 * corners fit one and over hashed cells otherwise. Build hands data to the lattice pass through
 * scratch vectors in the object, so two calls must not overlap.
 */
#include "meshing/SurfaceMesher.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "engine/TexelLayout.h"
#include "meshing/Directions.h"

namespace vw {

namespace {

// The values equal face flags 0 to 5 of Direction, so one loop index serves both as a bit number
// in the open mask and as a row of the tables below.
enum Face { kFaceUp, kFaceDown, kFaceLeft, kFaceRight, kFaceForward, kFaceBack, kFaceCount };

// Corner signs per face, in emission order.
constexpr int8_t kCorners[kFaceCount][4][3] = {
    {{+1, +1, +1}, {+1, +1, -1}, {-1, +1, +1}, {-1, +1, -1}},  // up
    {{-1, -1, -1}, {-1, -1, +1}, {+1, -1, -1}, {+1, -1, +1}},  // down
    {{-1, +1, +1}, {-1, +1, -1}, {-1, -1, +1}, {-1, -1, -1}},  // left
    {{+1, -1, -1}, {+1, -1, +1}, {+1, +1, -1}, {+1, +1, +1}},  // right
    {{+1, +1, +1}, {-1, +1, +1}, {+1, -1, +1}, {-1, -1, +1}},  // forward
    {{-1, -1, -1}, {+1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}},  // back
};

// The two triangles share corners 1 and 2. Rows for down, right and back are the other rows read
// backwards, which suits their corner order and keeps the winding outward. For the up face, (c1 -
// c0) x (c2 - c0) is (0, 0, -1) x (-1, 0, 0) = (0, 1, 0), the face's own normal.
constexpr int32_t kTriangles[kFaceCount][6] = {
    {0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0}, {0, 1, 2, 2, 1, 3},
    {3, 1, 2, 2, 1, 0}, {0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0},
};

// The other diagonal of each face's quad, wound the same way: corners 0-3 instead of 1-2.
constexpr int32_t kFlippedTriangles[kFaceCount][6] = {
    {0, 1, 3, 0, 3, 2}, {3, 1, 0, 2, 3, 0}, {0, 1, 3, 0, 3, 2},
    {3, 1, 0, 2, 3, 0}, {0, 1, 3, 0, 3, 2}, {3, 1, 0, 2, 3, 0},
};

// The axis each face is perpendicular to: 0 for x, 1 for y, 2 for z. The other two axes span the
// face.
constexpr int kNormalAxis[kFaceCount] = {1, 1, 0, 0, 2, 2};

// Brightness by the number of occluders at a face corner (0 to 3, both sides counting as 3).
constexpr float kOcclusionFactor[4] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};

constexpr Vector3 kNormals[kFaceCount] = {
    {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1},
};

// The edge flags that shade a corner at signs (sx, sy, sz): (sx, sy, 0) and (0, sy, sz).
constexpr uint16_t ShadeMask(int sx, int sy, int sz) {
  int beside = sy > 0 ? (sx > 0 ? kUpRight : kUpLeft) : (sx > 0 ? kDownRight : kDownLeft);
  int across = sy > 0 ? (sz > 0 ? kUpFront : kUpBack) : (sz > 0 ? kDownFront : kDownBack);
  // Signs (+1, +1, -1) pick kUpRight (9) and kUpBack (7), so the mask is 0x0280.
  return static_cast<uint16_t>((1u << beside) | (1u << across));
}

// What the mesher derives from kCorners, indexed by face and then corner. A change to the corner
// order therefore carries over to the masks and offsets, but not to the triangle tables, which
// must be changed by hand.
struct Tables {
  // Edge flags to test against Directions::bits() for the export mode's ambient factor.
  uint16_t shade[kFaceCount][4];
  // The cells in front of the face that touch the corner: the two beside it along the face's
  // edges and the one diagonally across, as bits of MeshVoxel::around.
  uint32_t side1[kFaceCount][4], side2[kFaceCount][4], across[kFaceCount][4];
  float offset[kFaceCount][4][3];
  float lo[kFaceCount][3], hi[kFaceCount][3];  // corner offsets' extremes per face
};

constexpr Tables MakeTables() {
  Tables t{};
  for (int f = 0; f < kFaceCount; ++f)
    for (int k = 0; k < 4; ++k) {
      const int8_t* s = kCorners[f][k];
      t.shade[f][k] = ShadeMask(s[0], s[1], s[2]);
      // Zeroing one in-plane axis slides the cell along the face while it stays in front of it.
      // For the up face's corner 0 at (1, 1, 1), n is 1, t1 is 2 and t2 is 0, so the side cells
      // are (0, 1, 1) and (1, 1, 0), bits 25 and 17, and the cell across is (1, 1, 1), bit 26.
      const int n = kNormalAxis[f], t1 = (n + 1) % 3, t2 = (n + 2) % 3;
      int a[3] = {s[0], s[1], s[2]}, b[3] = {s[0], s[1], s[2]};
      a[t2] = 0;
      b[t1] = 0;
      t.side1[f][k] = AroundBit(a[0], a[1], a[2]);
      t.side2[f][k] = AroundBit(b[0], b[1], b[2]);
      t.across[f][k] = AroundBit(s[0], s[1], s[2]);
      for (int a = 0; a < 3; ++a) {
        t.offset[f][k][a] = s[a] > 0 ? 0.5f : -0.5f;
        // Corner 0 seeds the extremes, because the zeros that t starts with would otherwise count
        // as a corner: the up face has 0.5 as both its lowest and its highest y.
        t.lo[f][a] = k == 0 ? t.offset[f][k][a] : std::min(t.lo[f][a], t.offset[f][k][a]);
        t.hi[f][a] = k == 0 ? t.offset[f][k][a] : std::max(t.hi[f][a], t.offset[f][k][a]);
      }
    }
  return t;
}
constexpr Tables kTables = MakeTables();

float CornerFactor(uint32_t around, int f, int k) {
  const bool s1 = (around & kTables.side1[f][k]) != 0, s2 = (around & kTables.side2[f][k]) != 0;
  // Two sides close the corner whatever lies across it.
  const int occluders = s1 && s2 ? 3 : int{s1} + int{s2} + int{(around & kTables.across[f][k]) != 0};
  // The index stays within 0 to 3: without both sides set, at most one side and the cell across
  // add up to 2, which gives 1/3.
  return kOcclusionFactor[occluders];
}

// The quad's diagonal joins its brighter pair of corners, so that darkness spreads alike in
// both directions along the face instead of streaking along one diagonal.
bool EditingFlip(uint32_t around, int f) {
  // Corners 0 and 3 end one diagonal, 1 and 2 the other. With factors 1, 2/3, 1, 1 the sums are 2
  // and 5/3 and the quad flips; the comparison is strict, so an evenly lit face keeps the diagonal
  // of kTriangles.
  return CornerFactor(around, f, 0) + CornerFactor(around, f, 3) >
         CornerFactor(around, f, 1) + CornerFactor(around, f, 2);
}

// Below 2^22 a whole number and its half-unit neighbours are exact in single precision.
constexpr float kLatticeCoordinateLimit = 4194304.0f;
// At this many cells the lattice pass's head and tail tables take 8 MiB each, at four bytes a
// cell.
constexpr size_t kLatticeCellLimit = size_t{1} << 21;

// Gives the integer in `out` only for whole coordinates inside the limit: 7.0 passes, 2.5 fails
// because it comes back from the cast as 2.
bool WholeCoordinate(float f, int32_t& out) {
  // Written as a negated less-than so that NaN is refused too. It must come before the cast, which
  // is undefined for a float outside the integer's range.
  if (!(std::fabs(f) < kLatticeCoordinateLimit)) return false;
  out = static_cast<int32_t>(f);
  return static_cast<float>(out) == f;
}

// Colours compare exactly on all four channels; -0 and +0 are one colour, NaN none.
struct ColorHash {
  size_t operator()(const Color& c) const {
    // Adding 0.0f turns -0 into +0 before the bits are taken. The two compare equal, so the map
    // needs them to hash alike.
    uint64_t h = std::bit_cast<uint32_t>(c.r + 0.0f);
    h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(c.g + 0.0f);
    h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(c.b + 0.0f);
    h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(c.a + 0.0f);
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

}  // namespace

std::vector<Color> SurfaceMesher::DistinctColors(std::span<const MeshVoxel> voxels) {
  std::vector<Color> palette;
  std::unordered_map<Color, int32_t, ColorHash> seen;
  // The palette's size before the push is the index of the new colour, and only a colour new to
  // the map is pushed, which gives the order of first occurrence.
  for (const MeshVoxel& v : voxels)
    if (seen.try_emplace(v.color, static_cast<int32_t>(palette.size())).second) palette.push_back(v.color);
  return palette;
}

// Walks voxels and faces in the order Build does and uses the same EditingFlip and extremes, so
// quad q here is quad q of the editing mesh. A change to either walk must be made in both.
size_t SurfaceMesher::EditingOutline(std::span<const MeshVoxel> voxels, Bounds& bounds,
                                     std::vector<uint64_t>& flips) {
  flips.clear();
  size_t quads = 0;
  float mn[3] = {INFINITY, INFINITY, INFINITY}, mx[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const MeshVoxel& v : voxels) {
    const unsigned open = v.directions.bits() & Directions::kFaceMask;
    const float pc[3] = {v.position.x, v.position.y, v.position.z};
    for (int f = 0; f < kFaceCount; ++f) {
      if (!((open >> f) & 1u)) continue;
      for (int a = 0; a < 3; ++a) {
        mn[a] = std::min(mn[a], pc[a] + kTables.lo[f][a]);
        mx[a] = std::max(mx[a], pc[a] + kTables.hi[f][a]);
      }
      // A fresh word starts at each multiple of 64, so quad 64 lands in bit 0 of flips[1] and
      // flips.back() is always the current quad's word.
      if (quads % 64 == 0) flips.push_back(0);
      if (EditingFlip(v.around, f)) flips.back() |= uint64_t{1} << (quads % 64);
      ++quads;
    }
  }
  if (quads > 0) bounds = Bounds::FromMinMax(Vector3(mn[0], mn[1], mn[2]), Vector3(mx[0], mx[1], mx[2]));
  return quads;
}

// `face` indexes the tables unchecked, so it must be 0 to 5.
void SurfaceMesher::QuadTriangles(Vector3 position, int face, bool flipped, Vector3 corners[6]) {
  const int32_t* pattern = flipped ? kFlippedTriangles[face] : kTriangles[face];
  for (int i = 0; i < 6; ++i) {
    const float* o = kTables.offset[face][pattern[i]];
    corners[i] = Vector3(position.x + o[0], position.y + o[1], position.z + o[2]);
  }
}

void SurfaceMesher::Quad(Vector3 position, int face, Vector3 corners[4], int32_t triangles[6]) {
  for (int k = 0; k < 4; ++k) {
    const float* o = kTables.offset[face][k];
    corners[k] = Vector3(position.x + o[0], position.y + o[1], position.z + o[2]);
  }
  // These are corner numbers; Build adds the index of the quad's first vertex to the same pattern.
  std::copy_n(kTriangles[face], 6, triangles);
}

std::shared_ptr<Mesh> SurfaceMesher::Build(std::span<const MeshVoxel> voxels, Mode mode,
                                           std::vector<Color>* distinctColors,
                                           const std::vector<Color>* stripPalette) {
  const bool ambient = mode == Mode::kEditing || mode == Mode::kExport;
  const bool editing = mode == Mode::kEditing;
  const bool withColors = editing || mode == Mode::kColored;
  const bool withUv = mode != Mode::kColored;
  const bool pass = mode == Mode::kExport;

  // First walk: how many faces, and whether the corners fit a small integer lattice.
  size_t faces = 0;
  // Starts true in export mode alone, since no other mode runs the pass. One open voxel off the
  // whole numbers switches it off for the entire mesh, while the face count goes on.
  bool lattice = pass;
  int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  for (const MeshVoxel& v : voxels) {
    unsigned open = v.directions.bits() & Directions::kFaceMask;
    // Voxels without an open face give no vertices, so they neither stretch the lattice nor
    // disqualify it.
    if (!open) continue;
    faces += static_cast<size_t>(std::popcount(open));
    if (!lattice) continue;
    Vector3 p = v.position;
    int32_t c[3];
    if (!WholeCoordinate(p.x, c[0]) || !WholeCoordinate(p.y, c[1]) || !WholeCoordinate(p.z, c[2])) {
      lattice = false;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], c[a]);
      hi[a] = std::max(hi[a], c[a]);
    }
  }

  // Distinct colours, and each voxel's index among them for the colour strip.
  std::vector<Color> palette;
  const bool strip = mode == Mode::kColorStrip;
  if (strip || distinctColors) {
    std::unordered_map<Color, int32_t, ColorHash> seen;
    // The given colours go in first and so keep their indices. With a palette of A, B and voxels
    // coloured B, C, the voxels get indices 1 and 2, and the palette ends with three colours.
    if (stripPalette)
      for (const Color& c : *stripPalette)
        if (seen.try_emplace(c, static_cast<int32_t>(palette.size())).second) palette.push_back(c);
    if (strip) colorIndex_.clear();
    for (const MeshVoxel& v : voxels) {
      Color c = v.color;
      auto [it, added] = seen.try_emplace(c, static_cast<int32_t>(palette.size()));
      if (added) palette.push_back(c);
      if (strip) colorIndex_.push_back(it->second);
    }
  }
  // Made only once the palette is complete, because a texel's centre depends on how many colours
  // there are.
  const TexelLayout stripLayout(palette.size());

  size_t latticeSize = 0;
  int64_t dim[3] = {0, 0, 0};
  if (lattice && faces > 0) {
    // Corners outnumber voxels by one along an axis: voxels at x from 3 to 5 have corner planes at
    // 2.5, 3.5, 4.5 and 5.5, and 5 - 3 + 2 = 4.
    for (int a = 0; a < 3; ++a) dim[a] = int64_t{hi[a]} - lo[a] + 2;
    int64_t cells = dim[0] * dim[1] * dim[2];
    if (cells <= static_cast<int64_t>(kLatticeCellLimit))
      latticeSize = static_cast<size_t>(cells);
    else
      lattice = false;
  }
  int32_t cornerStep[kFaceCount][4] = {};
  if (lattice)
    for (int f = 0; f < kFaceCount; ++f)
      for (int k = 0; k < 4; ++k) {
        const int8_t* s = kCorners[f][k];
        // The corner's cell relative to the voxel's lowest corner, x running fastest. With dim[0]
        // = 4 and dim[1] = 3, a corner at signs (+1, +1, +1) adds 1 + 4 + 12 = 17.
        cornerStep[f][k] =
            static_cast<int32_t>((s[0] > 0) + (s[1] > 0) * dim[0] + (s[2] > 0) * dim[0] * dim[1]);
      }

  const size_t vertexCount = faces * 4;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(vertexCount);
  mesh->normals.resize(vertexCount);
  if (withUv) mesh->uv.resize(vertexCount);
  if (withColors) mesh->colors.resize(vertexCount);
  std::vector<int32_t> triangles(faces * 6);
  if (lattice) cornerCell_.resize(vertexCount);

  Vector3* outPos = mesh->vertices.data();
  Vector3* outNormal = mesh->normals.data();
  // The optional arrays stay empty in modes that lack them, and a null pointer then tells the loop
  // below to skip them.
  Vector2* outUv = withUv ? mesh->uv.data() : nullptr;
  Color* outColor = withColors ? mesh->colors.data() : nullptr;
  int32_t* outTri = triangles.data();
  int32_t* outCell = lattice ? cornerCell_.data() : nullptr;
  float mn[3] = {INFINITY, INFINITY, INFINITY}, mx[3] = {-INFINITY, -INFINITY, -INFINITY};

  int32_t j = 0;
  size_t ordinal = 0;
  for (const MeshVoxel& v : voxels) {
    // Counted before closed voxels are skipped, because colorIndex_ has an entry for each voxel,
    // open or not.
    const size_t voxelOrdinal = ordinal++;
    const uint16_t bits = v.directions.bits();
    const unsigned open = bits & Directions::kFaceMask;
    if (!open) continue;
    const Vector3 p = v.position;
    const Color color = v.color;
    int32_t baseCell = 0;
    if (lattice) {
      baseCell = static_cast<int32_t>((static_cast<int32_t>(p.x) - lo[0]) +
                                      (static_cast<int32_t>(p.y) - lo[1]) * dim[0] +
                                      (static_cast<int32_t>(p.z) - lo[2]) * dim[0] * dim[1]);
    }
    Vector2 stripUv;
    if (strip) stripUv = stripLayout.Center(static_cast<size_t>(colorIndex_[voxelOrdinal]));
    for (int f = 0; f < kFaceCount; ++f) {
      if (!((open >> f) & 1u)) continue;
      for (int k = 0; k < 4; ++k) {
        const float* o = kTables.offset[f][k];
        Vector3 corner(p.x + o[0], p.y + o[1], p.z + o[2]);
        outPos[k] = corner;
        outNormal[k] = kNormals[f];
        // `ambient` is true in editing mode as well, so this branch has to be tested first; the
        // next one is then left to export mode.
        if (editing)
          outUv[k] = Vector2(CornerFactor(v.around, f, k), (f == kFaceForward && k == 0) ? 1.0f : 0.0f);
        else if (ambient)
          outUv[k] = Vector2((bits & kTables.shade[f][k]) ? 0.0f : 1.0f,
                             (f == kFaceForward && k == 0) ? 1.0f : 0.0f);
        else if (strip)
          outUv[k] = stripUv;
        if (outColor) outColor[k] = color;
        if (outCell) outCell[k] = baseCell + cornerStep[f][k];
      }
      // The corners are p + offset exactly, so the extremes are too.
      const float pc[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        mn[a] = std::min(mn[a], pc[a] + kTables.lo[f][a]);
        mx[a] = std::max(mx[a], pc[a] + kTables.hi[f][a]);
      }
      const bool flip = editing && EditingFlip(v.around, f);
      const int32_t* pattern = flip ? kFlippedTriangles[f] : kTriangles[f];
      // `j` is the quad's first vertex: the third quad starts at 8, and an up face there gets 8,
      // 9, 10, 10, 9, 11.
      for (int t = 0; t < 6; ++t) outTri[t] = j + pattern[t];
      outPos += 4;
      outNormal += 4;
      if (outUv) outUv += 4;
      if (outColor) outColor += 4;
      if (outCell) outCell += 4;
      outTri += 6;
      j += 4;
    }
  }

  // Runs only after the last vertex is written, since a vertex's partner can belong to a later
  // voxel.
  if (pass && vertexCount > 0) {
    if (lattice)
      ShadeCoincidentOnLattice(mesh->uv, latticeSize);
    else
      ShadeCoincidentByCells(mesh->vertices, mesh->uv);
  }
  mesh->SetTriangles(std::move(triangles));
  // With no vertices the extremes are still infinite, so the mesh's bounds are left alone.
  if (vertexCount > 0)
    mesh->SetBounds(Bounds::FromMinMax(Vector3(mn[0], mn[1], mn[2]), Vector3(mx[0], mx[1], mx[2])));
  if (distinctColors) *distinctColors = std::move(palette);
  return mesh;
}

void SurfaceMesher::ShadeCoincidentOnLattice(std::vector<Vector2>& uv, size_t latticeSize) {
  const int32_t n = static_cast<int32_t>(uv.size());
  // Only the heads need clearing: a tail is read just for a cell whose head is set, and by then
  // this call has written it.
  cellHead_.assign(latticeSize, -1);
  cellTail_.resize(latticeSize);
  nextInCell_.resize(uv.size());
  const int32_t* cell = cornerCell_.data();
  int32_t* head = cellHead_.data();
  int32_t* tail = cellTail_.data();
  int32_t* next = nextInCell_.data();
  // Chains in index order, one per position.
  for (int32_t i = 0; i < n; ++i) {
    int32_t c = cell[i];
    next[i] = -1;
    if (head[c] < 0)
      head[c] = i;
    else
      next[tail[c]] = i;
    tail[c] = i;
  }
  Vector2* u = uv.data();
  for (int32_t first = 0; first < n; ++first) {
    // Skips vertices with no successor and those that don't head their chain, so that each shared
    // position is handled once, from its lowest index.
    if (next[first] < 0 || head[cell[first]] != first) continue;
    const int32_t second = next[first];
    // The outcome depends on this order. If three vertices have u of 1, 1, 0, the third darkens
    // the first only after the second has had its turn, and the second stays lit.
    for (int32_t m = first; m >= 0; m = next[m]) {
      int32_t partner = m == first ? second : first;
      if (u[partner].x == 0.0f) u[m] = Vector2(0, 0);
      if (u[m].x == 0.0f) u[partner] = Vector2(0, 0);
    }
  }
}

void SurfaceMesher::ShadeCoincidentByCells(const std::vector<Vector3>& vertices, std::vector<Vector2>& uv) {
  struct Key {
    float x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = std::bit_cast<uint32_t>(k.x);
      h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.y);
      h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.z);
      return static_cast<size_t>(h ^ (h >> 31));
    }
  };
  // Snaps to the nearest multiple of 4, so 5.5 goes to 4 and 6.5 to 8. Adding 0.0f turns -0 into
  // +0, since the keys compare as floats but are hashed by their bits.
  auto cellOf = [](float v) { return RoundHalfEven(v / 4.0f) * 4.0f + 0.0f; };
  std::unordered_map<Key, size_t, KeyHash> index;
  std::vector<std::vector<int32_t>> cells;  // in order of first occurrence
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& p = vertices[i];
    auto [it, added] = index.try_emplace(Key{cellOf(p.x), cellOf(p.y), cellOf(p.z)}, cells.size());
    if (added) cells.emplace_back();
    cells[it->second].push_back(static_cast<int32_t>(i));
  }
  for (const auto& members : cells) {
    for (int32_t m : members) {
      int32_t partner = -1;
      float best = INFINITY;
      for (int32_t o : members) {
        if (o == m) continue;
        float d = (vertices[o] - vertices[m]).SqrMagnitude();
        // Members are in index order and the comparison is strict, so the lowest index wins a tie.
        // Among vertices at one position, the first thus pairs with the second and the others with
        // the first, as on the lattice.
        if (d < best) {
          best = d;
          partner = o;
        }
      }
      // `best` is a squared distance, so a partner must lie less than 0.5 away. A vertex alone in
      // its cell has none.
      if (partner < 0 || !(best < 0.25f)) continue;
      if (uv[partner].x == 0.0f) uv[m] = Vector2(0, 0);
      if (uv[m].x == 0.0f) uv[partner] = Vector2(0, 0);
    }
  }
}

}  // namespace vw
