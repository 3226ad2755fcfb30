#include "export/PrintCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "engine/FlatIndex.h"
#include "meshing/Directions.h"
#include "meshing/SurfaceMesher.h"

namespace vw {

namespace {

using Cell = PrintCheck::Cell;

Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Middle(Cell a, Cell b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f}; }

Cell CellOf(Vector3 p) {
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y)),
          static_cast<int32_t>(std::lround(p.z))};
}

struct CellHash {
  size_t operator()(Cell c) const {
    uint64_t h = static_cast<uint32_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint32_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint32_t>(c.z) * 0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

// Cell -> its voxel's index.
class CellTable : public FlatIndex<Cell, CellHash> {
 public:
  using FlatIndex::FlatIndex;
  bool Has(Cell c) const { return Contains(c); }
};

constexpr Cell kFaces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// The diagonal touches, each pair counted once, and the pinches of empty space, in voxel order.
struct Touches {
  std::vector<PrintCheck::Contact> edges, corners;
  std::vector<Vector3> pinches;
};

// `openFaces`, when given, holds per cell the open sides in kFaces order (bit f), as the
// world's face flags tell them; otherwise they are looked up.
Touches FindTouches(const std::vector<Cell>& cells, const CellTable& table,
                    const std::vector<uint8_t>* openFaces = nullptr) {
  Touches t;
  // Pinch corners already reported (a pinch is found from several of its six voxels).
  CellTable pinchSeen(16);
  uint32_t pinchCount = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell a = cells[i];
    bool open[3][2];  // axis, side (+, -)
    for (int f = 0; f < 6; ++f)
      open[f / 2][f % 2] = openFaces ? ((*openFaces)[i] >> f & 1) != 0 : !table.Has(a + kFaces[f]);
    // Edge contacts: b differs on two axes, both bridges empty (so both faces of a open).
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        for (int si = 0; si < 2; ++si)
          for (int sj = 0; sj < 2; ++sj) {
            if (!open[i][si] || !open[j][sj]) continue;
            int32_t d[3] = {0, 0, 0};
            d[i] = si ? -1 : 1;
            d[j] = sj ? -1 : 1;
            const Cell b = a + Cell{d[0], d[1], d[2]};
            // Once per pair: from the voxel that comes first along the first differing axis.
            if (d[i] < 0 || !table.Has(b)) continue;
            t.edges.push_back({a, b, Middle(a, b)});
          }
    // Corner contacts and pinches, one 2 x 2 x 2 block per corner of a.
    for (int s = 0; s < 8; ++s) {
      const int32_t dx = s & 1 ? -1 : 1, dy = s & 2 ? -1 : 1, dz = s & 4 ? -1 : 1;
      const Cell block[8] = {a,
                             a + Cell{dx, 0, 0},
                             a + Cell{0, dy, 0},
                             a + Cell{dx, dy, 0},
                             a + Cell{0, 0, dz},
                             a + Cell{dx, 0, dz},
                             a + Cell{0, dy, dz},
                             a + Cell{dx, dy, dz}};
      const bool faceX = !open[0][s & 1 ? 1 : 0], faceY = !open[1][s & 2 ? 1 : 0],
                 faceZ = !open[2][s & 4 ? 1 : 0];
      if (!faceX && !faceY && !faceZ) {
        // a alone with its opposite: a corner contact, counted from the voxel with dx > 0.
        bool others = false;
        for (int k : {3, 5, 6}) others = others || table.Has(block[k]);
        if (!others && dx > 0 && table.Has(block[7])) t.corners.push_back({a, block[7], Middle(a, block[7])});
        continue;
      }
      // A pinch: two opposite cells of the block empty, six filled. Each of the six shares a
      // face with one of the two, so a has an open face inside the block.
      if (faceX && faceY && faceZ) continue;
      int filled = 0, empty[8], emptyCount = 0;
      for (int k = 0; k < 8; ++k) {
        if (k == 0 || table.Has(block[k])) {
          ++filled;
        } else {
          empty[emptyCount++] = k;
        }
      }
      if (filled != 6 || (empty[0] ^ empty[1]) != 7) continue;
      const Cell corner = {a.x + (dx > 0 ? 1 : 0), a.y + (dy > 0 ? 1 : 0), a.z + (dz > 0 ? 1 : 0)};
      if (pinchSeen.Insert(corner, pinchCount).second) {
        ++pinchCount;
        t.pinches.push_back({corner.x - 0.5f, corner.y - 0.5f, corner.z - 0.5f});
      }
    }
  }
  return t;
}

}  // namespace

size_t PrintCheck::Report::LooseParts() const {
  return static_cast<size_t>(
      std::count_if(parts.begin(), parts.end(), [](const Part& p) { return !p.resting; }));
}

PrintCheck::Report PrintCheck::Run(std::span<const MeshVoxel> voxels, float mmPerVoxel) {
  Report r;
  std::vector<Cell> cells;
  std::vector<uint8_t> openFaces;
  cells.reserve(voxels.size());
  openFaces.reserve(voxels.size());
  CellTable table(voxels.size());
  // The world's face flags in kFaces order: right, left, up, down, forward, back.
  constexpr int kFlagOf[6] = {kRight, kLeft, kUp, kDown, kForward, kBack};
  for (const MeshVoxel& v : voxels) {
    const Cell c = CellOf(v.position);
    if (!table.Insert(c, static_cast<uint32_t>(cells.size())).second) continue;
    cells.push_back(c);
    uint8_t open = 0;
    for (int f = 0; f < 6; ++f) open |= static_cast<uint8_t>(v.directions[kFlagOf[f]] ? 1u << f : 0u);
    openFaces.push_back(open);
  }
  r.voxels = cells.size();
  if (cells.empty()) return r;

  Cell lo = cells[0], hi = cells[0];
  for (const Cell& c : cells) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  r.sizeMm = Vector3(static_cast<float>(hi.x - lo.x + 1), static_cast<float>(hi.z - lo.z + 1),
                     static_cast<float>(hi.y - lo.y + 1)) *
             mmPerVoxel;

  // Parts: union over face neighbours.
  std::vector<int32_t> parent(cells.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (size_t i = 0; i < cells.size(); ++i)
    for (int f = 0; f < 6; f += 2) {
      if (openFaces[i] >> f & 1) continue;
      const uint32_t j = table.Find(cells[i] + kFaces[f]);
      if (j == CellTable::kNone) continue;
      const int32_t a = root(static_cast<int32_t>(i)), b = root(static_cast<int32_t>(j));
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  std::vector<int32_t> partOf(cells.size(), -1);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int32_t top = root(static_cast<int32_t>(i));
    if (partOf[top] < 0) {
      partOf[top] = static_cast<int32_t>(r.parts.size());
      r.parts.push_back({0, cells[i], false});
    }
    Part& p = r.parts[partOf[top]];
    ++p.voxels;
    if (cells[i].y < p.lowest.y) p.lowest = cells[i];
  }
  for (Part& p : r.parts) p.resting = p.lowest.y == lo.y;
  for (size_t i = 0; i < cells.size(); ++i)
    if (!r.parts[partOf[root(static_cast<int32_t>(i))]].resting) r.looseCells.push_back(cells[i]);

  Touches touches = FindTouches(cells, table, &openFaces);
  r.edgeContacts = std::move(touches.edges);
  r.cornerContacts = std::move(touches.corners);
  r.pinches = std::move(touches.pinches);

  // Closed: on the mesh that the exports write, welded, each edge runs as often one way as
  // the other.
  SurfaceMesher mesher;
  const auto mesh = mesher.Build(voxels, SurfaceMesher::Mode::kColored);
  struct EdgeHash {
    size_t operator()(uint64_t k) const {
      k *= 0x9E3779B97F4A7C15ull;
      return static_cast<size_t>(k ^ (k >> 29));
    }
  };
  FlatIndex<uint64_t, EdgeHash> edges(mesh->vertices.size());
  std::vector<int32_t> balance;
  CellTable corners(mesh->vertices.size() / 2);
  std::vector<uint32_t> weld(mesh->vertices.size());
  uint32_t distinct = 0;
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    // Corners sit on half-units: doubled, they are whole.
    const Vector3 p = mesh->vertices[i] * 2.0f;
    const Cell c = CellOf(p);
    const auto [id, added] = corners.Insert(c, distinct);
    distinct += added;
    weld[i] = id;
  }
  const auto& tris = mesh->GetTriangles();
  for (size_t t = 0; t + 2 < tris.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const auto u = static_cast<uint32_t>(weld[tris[t + k]]),
                 v = static_cast<uint32_t>(weld[tris[t + (k + 1) % 3]]);
      const uint64_t key = u < v ? (uint64_t{u} << 32 | v) : (uint64_t{v} << 32 | u);
      const auto [edge, added] = edges.Insert(key, static_cast<uint32_t>(balance.size()));
      if (added) balance.push_back(0);
      balance[edge] += u < v ? 1 : -1;
    }
  r.closed = std::all_of(balance.begin(), balance.end(), [](int32_t b) { return b == 0; });
  r.manifold = r.closed && r.edgeContacts.empty() && r.cornerContacts.empty() && r.pinches.empty();
  return r;
}

std::vector<PrintCheck::Addition> PrintCheck::JoinContacts(std::span<const MeshVoxel> voxels) {
  std::vector<Addition> added;
  std::vector<Cell> cells;
  std::vector<Color> colors;
  CellTable table(voxels.size() + 64);
  for (const MeshVoxel& v : voxels) {
    const Cell c = CellOf(v.position);
    if (table.Insert(c, static_cast<uint32_t>(cells.size())).second) {
      cells.push_back(c);
      colors.push_back(v.color);
    }
  }
  auto add = [&](Cell c, Cell from) {
    if (!table.Insert(c, static_cast<uint32_t>(cells.size())).second) return;
    cells.push_back(c);
    colors.push_back(colors[table.Find(from)]);
    added.push_back({c, colors.back()});
  };
  // The lower of two candidate cells, the first on a tie.
  auto lower = [](Cell p, Cell q) { return q.y < p.y ? q : p; };
  auto block = [](Cell corner, int k) {
    return Cell{corner.x - 1 + (k & 1), corner.y - 1 + (k >> 1 & 1), corner.z - 1 + (k >> 2 & 1)};
  };
  for (int round = 0; round < kRounds; ++round) {
    const Touches t = FindTouches(cells, table);
    if (t.edges.empty() && t.corners.empty() && t.pinches.empty()) break;
    // Each touch is looked at as it stands now: one joined earlier in the round is skipped.
    for (const Contact& c : t.edges) {
      Cell bridge[2] = {c.a, c.a};
      int n = 0;
      for (int axis = 0; axis < 3 && n < 2; ++axis) {
        int32_t Cell::*field = axis == 0 ? &Cell::x : axis == 1 ? &Cell::y : &Cell::z;
        if (c.a.*field != c.b.*field) bridge[n++].*field = c.b.*field;
      }
      if (table.Has(bridge[0]) || table.Has(bridge[1])) continue;
      add(lower(bridge[0], bridge[1]), c.a.y <= c.b.y ? c.a : c.b);
    }
    for (const Contact& c : t.corners) {
      // Beside the lower voxel, towards the other: the touch becomes an edge contact, joined
      // in the next round.
      const Cell low = c.a.y <= c.b.y ? c.a : c.b, high = c.a.y <= c.b.y ? c.b : c.a;
      const Cell beside = {high.x, low.y, low.z};
      if (!table.Has(beside)) add(beside, low);
    }
    for (const Vector3& p : t.pinches) {
      const Cell corner = CellOf(p + Vector3(0.5f, 0.5f, 0.5f));
      int empty[2], n = 0;
      for (int k = 0; k < 8; ++k)
        if (!table.Has(block(corner, k)) && n < 2) empty[n++] = k;
      if (n != 2) continue;
      const int pick = block(corner, empty[1]).y < block(corner, empty[0]).y ? empty[1] : empty[0];
      // Its colour from a neighbour in the block (each empty cell has three, all filled).
      add(block(corner, pick), block(corner, pick ^ 1));
    }
  }
  return added;
}

}  // namespace vw
