/*
 * Edits and merges indexed triangle meshes, whose sub-meshes are separate index lists over one
 * shared set of vertex arrays. Normals and bounds are not refreshed when vertices or triangles
 * change; callers run the Recalculate methods afterwards.
 */
#include "engine/Mesh.h"

#include <stdexcept>

namespace vw {

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  subMeshes_.assign(1, {});
  bounds_ = Bounds();
}

// At least one sub-mesh remains, and shrinking discards the index lists beyond the new count.
void Mesh::SetSubMeshCount(int count) { subMeshes_.resize(count < 1 ? 1 : count); }

void Mesh::SetTriangles(std::vector<int32_t> triangles, int subMesh) {
  if (subMesh < 0) throw std::out_of_range("Mesh::SetTriangles: negative sub-mesh");
  if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
  subMeshes_[subMesh] = std::move(triangles);
}

std::vector<int32_t> Mesh::GetAllTriangles() const {
  if (subMeshes_.size() == 1) return subMeshes_[0];
  std::vector<int32_t> all;
  all.reserve(TriangleIndexCount());
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

size_t Mesh::TriangleIndexCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size();
  return n;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::Zero());
  for (const auto& tris : subMeshes_) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      Vector3 a = vertices[tris[i]], b = vertices[tris[i + 1]], c = vertices[tris[i + 2]];
      // Normalising first gives each triangle equal weight whatever its area; a degenerate one
      // adds zero. Vertices at the same position but with different indices are not merged, so
      // edges between them stay hard.
      Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
      normals[tris[i]] += n;
      normals[tris[i + 1]] += n;
      normals[tris[i + 2]] += n;
    }
  }
  for (auto& n : normals) n = n.Normalized();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const auto& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

Mesh Mesh::Combine(const std::vector<const Mesh*>& meshes) {
  Mesh out;
  size_t vertexCount = 0, indexCount = 0;
  bool hasNormals = true, hasUv = true, hasColors = true;
  for (const Mesh* m : meshes) {
    vertexCount += m->vertices.size();
    indexCount += m->TriangleIndexCount();
    // An attribute survives only if every input has it for each vertex, since a partly filled
    // array would no longer line up with the vertices.
    hasNormals &= m->normals.size() == m->vertices.size();
    hasUv &= m->uv.size() == m->vertices.size();
    hasColors &= m->colors.size() == m->vertices.size();
  }
  out.vertices.reserve(vertexCount);
  if (hasNormals) out.normals.reserve(vertexCount);
  if (hasUv) out.uv.reserve(vertexCount);
  if (hasColors) out.colors.reserve(vertexCount);
  std::vector<int32_t> tris;
  tris.reserve(indexCount);
  for (const Mesh* m : meshes) {
    // Must be read before the vertices are appended: after a first mesh of 24 vertices, index 0 of
    // the second becomes 24.
    int32_t base = static_cast<int32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), m->vertices.begin(), m->vertices.end());
    if (hasNormals) out.normals.insert(out.normals.end(), m->normals.begin(), m->normals.end());
    if (hasUv) out.uv.insert(out.uv.end(), m->uv.begin(), m->uv.end());
    if (hasColors) out.colors.insert(out.colors.end(), m->colors.begin(), m->colors.end());
    for (const auto& s : m->subMeshes_)
      for (int32_t i : s) tris.push_back(i + base);
  }
  // All input sub-meshes end up in sub-mesh 0, and the bounds are not computed here.
  out.SetTriangles(std::move(tris));
  return out;
}

}  // namespace vw
