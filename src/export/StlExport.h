// The binary STL export of the editing scene's model. Save asks every chunk of the world for
// its export mesh; the next frame's Update writes them joined, as binary STL (StlWriter), to
// the chosen path with its extension replaced by ".stl" (ExportPath). A second Save before
// that frame replaces the first. The export is idle again once it has written or failed to
// write; either outcome goes to the message strip, a failure with the writer's reason.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "export/ChunkMeshCollector.h"

namespace vw {

class MeshBuilder;

class StlExport : public Component {
 public:
  MeshBuilder* world = nullptr;  // the model to export; set in the scene

  StlExport();

  // Without a world nothing is asked for and an error is logged.
  void Save(const std::string& path);
  // Writes what Save collected now instead of in the next frame. False when the file could
  // not be written, or (with an error logged) when no export is pending.
  bool Write();
  // The path of the export waiting for its frame, as Save was given it.
  const std::optional<std::string>& pendingPath() const { return path_; }

 protected:
  void Update() override;

 private:
  ChunkMeshCollector meshes_;
  std::optional<std::string> path_;
};

}  // namespace vw
