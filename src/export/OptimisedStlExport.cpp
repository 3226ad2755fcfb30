#include "export/OptimisedStlExport.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "export/ExportPath.h"
#include "meshfiles/StlWriter.h"
#include "optimise/MeshOptimizer.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

Mesh FlatShaded(const Mesh& mesh) {
  const std::vector<int32_t>& t = mesh.GetTriangles();
  Mesh flat;
  flat.vertices.reserve(t.size());
  flat.normals.reserve(t.size());
  std::vector<int32_t> tris;
  tris.reserve(t.size());
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    for (const Vector3& p : {a, b, c}) {
      tris.push_back(static_cast<int32_t>(flat.vertices.size()));
      flat.vertices.push_back(p);
      flat.normals.push_back(n);
    }
  }
  flat.SetTriangles(std::move(tris));
  flat.RecalculateBounds();
  return flat;
}

}  // namespace

Mesh OptimisedStlExport::Build(MeshBuilder& builder) {
  std::vector<std::shared_ptr<Mesh>> parts;
  for (Chunk& chunk : builder.chunks) {
    chunk.RecalculatePerfectMesh(
        [&parts](std::shared_ptr<Mesh> mesh, std::vector<Color>) { parts.push_back(mesh); }, false);
  }
  std::vector<const Mesh*> meshes;
  for (const auto& part : parts) {
    if (part) meshes.push_back(part.get());
  }
  Mesh mesh = Mesh::Combine(meshes);
  // Voxel corners lie on the half-unit lattice, so coincident corners are identical and
  // always share a cell of edge 1.
  MeshOptimizer::Weld(mesh, 0.001f, 1.0f);
  try {
    MeshOptimizer::Simplify(mesh);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Optimised STL: simplification failed (") + e.what() +
                 "); writing the welded mesh");
  }
  return FlatShaded(mesh);
}

bool OptimisedStlExport::Write(MeshBuilder& builder, const std::string& path) {
  return StlWriter::WriteBinaryFile(ExportPath::WithExtension(path, ".stl"), Build(builder));
}

}  // namespace vw
