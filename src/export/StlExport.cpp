#include "export/StlExport.h"

#include "engine/Log.h"
#include "export/ExportPath.h"
#include "meshfiles/StlWriter.h"
#include "world/MeshBuilder.h"

namespace vw {

StlExport::StlExport() : meshes_("STL export") {}

void StlExport::Save(const std::string& path) {
  if (!world) {
    Log::Error("STL export: there is no model to export; nothing written");
    return;
  }
  meshes_.RequestEachChunk(*world);
  path_ = path;
}

void StlExport::Update() {
  if (path_ && meshes_.complete()) Write();
}

bool StlExport::Write() {
  if (!path_) {
    Log::Error("STL export: nothing to write");
    return false;
  }
  const Mesh joined = meshes_.Join();
  const std::string output = ExportPath::WithExtension(*path_, ".stl");
  // Idle again before writing, so that nothing the writer does can leave the export pending.
  meshes_.Clear();
  path_.reset();
  return StlWriter::WriteBinaryFile(output, joined);
}

}  // namespace vw
