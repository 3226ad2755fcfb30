/*
 * Refuses an empty model before requesting any mesh, then joins what the collector gathered and
 * hands it to the writer with the collector's colours.
 */
#include "export/ObjExport.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "export/ChunkMeshCollector.h"
#include "export/ExportPath.h"
#include "meshfiles/ObjWriter.h"
#include "world/MeshBuilder.h"

namespace vw {

bool ObjExport::Save(MeshBuilder& world, const std::string& path) {
  if (world.chunks.empty()) {
    Log::Error("Textured export: the model has no voxels; nothing written");
    return false;
  }
  ChunkMeshCollector meshes("Textured export");
  meshes.RequestWholeModel(world);
  // Checked before Join, so that a mesh that did not arrive ends in an error instead of a file.
  if (!meshes.complete()) {
    Log::Error("Textured export: the model's mesh did not arrive; nothing written");
    return false;
  }
  Mesh mesh = meshes.Join();
  mesh.RecalculateNormals();
  return ObjWriter::Export(mesh, ExportPath::DirectoryPart(path), ExportPath::NamePart(path),
                           ObjWriter::ColorStrip(meshes.colors()));
}

}  // namespace vw
