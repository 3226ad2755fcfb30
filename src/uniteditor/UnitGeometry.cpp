/*
 * Turns a list of unit cubes into a mesh with matching materials, and answers position questions
 * about the same list. List order ties the two builders together: entry i yields sub-mesh i and
 * material i, so both need the list in the same order. Look-ups scan the list from the front,
 * which makes the interior test quadratic in the unit count. Its result can go straight to
 * RemoveUnits, which matches by pointer.
 */
#include "uniteditor/UnitGeometry.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Rendering.h"

namespace vw {

namespace {

// Corner offsets, four per face in the order the triangle table expects.
constexpr Vector3 kCorners[24] = {
    {-1, 1, 1},  {1, 1, 1},   {-1, -1, 1},  {1, -1, 1},    // +z
    {1, 1, -1},  {-1, 1, -1}, {1, -1, -1},  {-1, -1, -1},  // -z
    {-1, 1, -1}, {-1, 1, 1},  {-1, -1, -1}, {-1, -1, 1},   // -x
    {1, 1, 1},   {1, 1, -1},  {1, -1, 1},   {1, -1, -1},   // +x
    {-1, 1, -1}, {1, 1, -1},  {-1, 1, 1},   {1, 1, 1},     // +y
    {-1, -1, 1}, {1, -1, 1},  {-1, -1, -1}, {1, -1, -1},   // -y
};

}  // namespace

std::shared_ptr<Mesh> UnitGeometry::BuildMesh(const UnitList& units) {
  auto mesh = std::make_shared<Mesh>();
  const int n = static_cast<int>(units.size());
  mesh->SetSubMeshCount(n);
  // Faces share no vertices, so each keeps its own flat normal when the normals are recomputed.
  mesh->vertices.resize(24 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Vector3 p = units[i]->GetPosition();
    for (int v = 0; v < 24; ++v) mesh->vertices[24 * i + v] = p + kCorners[v];
  }
  for (int i = 0; i < n; ++i) {
    std::vector<int32_t> tris;
    tris.reserve(36);
    for (int k = 0; k < 6; ++k) {
      // Unit 1, face 2 starts at b = 32 and gives triangles 32, 34, 35 and 35, 33, 32.
      int32_t b = 4 * k + 24 * i;
      for (int32_t t : {b, b + 2, b + 3, b + 3, b + 1, b}) tris.push_back(t);
    }
    mesh->SetTriangles(std::move(tris), i);
  }
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

std::vector<std::shared_ptr<Material>> UnitGeometry::BuildMaterials(const UnitList& units,
                                                                    const std::shared_ptr<Material>& base) {
  std::vector<std::shared_ptr<Material>> materials;
  materials.reserve(units.size());
  for (const auto& u : units) {
    // A separate copy per unit keeps one unit's colour from showing on another or on the base.
    auto m = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
    m->color = u->GetColor();
    materials.push_back(std::move(m));
  }
  return materials;
}

Unit* UnitGeometry::Find(const UnitList& units, Vector3 position) {
  for (const auto& u : units)
    if (Vector3::ApproxEqual(u->GetPosition(), position)) return u.get();
  return nullptr;
}

UnitList UnitGeometry::Interior(const UnitList& units, HollowMode mode) {
  static constexpr Vector3 kFaces[6] = {{0, -2, 0}, {0, 2, 0}, {-2, 0, 0}, {2, 0, 0}, {0, 0, -2}, {0, 0, 2}};
  UnitList inner;
  for (const auto& u : units) {
    Vector3 p = u->GetPosition();
    bool enclosed = true;
    // Both modes find the centre of a full 3x3x3 block. Without one corner unit All still finds
    // it, while Steady, which also needs the diagonal neighbours, finds nothing.
    if (mode == HollowMode::All) {
      for (Vector3 d : kFaces)
        if (!(enclosed = Exists(units, p + d))) break;
    } else if (mode == HollowMode::Steady) {
      for (int a = -1; a <= 1 && enclosed; ++a)
        for (int b = -1; b <= 1 && enclosed; ++b)
          for (int c = -1; c <= 1 && enclosed; ++c)
            enclosed = Exists(units, p + Vector3(2.0f * a, 2.0f * b, 2.0f * c));
    } else {
      return {};
    }
    if (enclosed) inner.push_back(u);
  }
  return inner;
}

size_t UnitGeometry::RemoveUnits(UnitList& units, const UnitList& gone) {
  if (gone.empty()) return 0;
  std::unordered_set<const Unit*> set;
  // A unit listed twice in `gone` is stored once; the returned count comes from the list sizes.
  for (const auto& u : gone) set.insert(u.get());
  size_t before = units.size();
  units.erase(
      std::remove_if(units.begin(), units.end(), [&](const auto& u) { return set.count(u.get()) != 0; }),
      units.end());
  return before - units.size();
}

float UnitGeometry::MeshSize(const UnitList& units) {
  float size = 0;
  // Measured to unit centres: a lone unit at (0, 0, 4) gives 4, though its far face lies at 5.
  for (const auto& u : units) size = std::max(size, u->GetPosition().Magnitude());
  return size;
}

Vector3 UnitGeometry::Center(const UnitList& units) {
  if (units.empty()) return Vector3::Zero();
  Vector3 sum;
  for (const auto& u : units) sum += u->GetPosition();
  return sum / static_cast<float>(units.size());
}

}  // namespace vw
