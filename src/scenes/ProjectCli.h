// The command-line face of the project commands, for scripts and print farms. It builds a
// headless editing scene and goes through the same code as the window: opening as the open
// confirmation does, saving as the save command does (the recent-projects list included).
//
//   voxelwright info FILE.project      one JSON object: "voxels", "chunks", "bounds"
//                                      ({"min": [x, y, z], "max": [x, y, z]}, null when
//                                      empty) and "palette" ({"r": [...], "g": [...], "b": [...]})
//   voxelwright check FILE.project     one JSON object, the print-readiness check (PrintCheck)
//                                      at the settings' 3MF voxel size: "voxels",
//                                      "voxel_size_mm", "size_mm" ([width, depth, height] as
//                                      printed), "parts", "loose_parts" ([{"voxels", "lowest":
//                                      [x, y, z]}]), "edge_contacts" and "corner_contacts"
//                                      ([{"at": [x, y, z], "voxels": [[x, y, z], [x, y, z]]}]),
//                                      "pinches" ([[x, y, z]]), "closed" and "manifold";
//                                      positions in the model's own coordinates, as "info"
//   voxelwright convert IN.project OUT.project
//   voxelwright convert IN.project OUT.stl
//                                      binary STL, as the editor's Export STL writes it
//   voxelwright convert IN.project OUT.obj
//                                      OUT.obj, OUT.mtl and OUT.png, as the textured export
//   voxelwright convert IN.project OUT.glb
//                                      binary glTF, as the File window's Export glTF writes it
//   voxelwright convert IN.project OUT.3mf
//                                      3MF in colour, as Export 3MF writes it
//   (the glTF and 3MF voxel sizes are those of the settings the window saved, if any)
//   voxelwright convert IN.project OUT.vox
//                                      a .vox file, as Export .vox writes it
//   IN may also be a .vox file, read as Import .vox does (the palette takes the model's most
//   used colours). What an import or export of .vox loses is printed on stderr; the status
//   stays 0.
//   voxelwright convert IN.project OUT.stl --optimise
//                                      binary STL (OUT with its extension replaced by
//                                      ".stl") of the model welded and simplified: flat areas
//                                      become a few large triangles
//
// A unit editor project (told apart by its root record, see ProjectKind) goes through a
// headless unit editor scene and its commands instead (ToObject, ToProject, ToSTL):
//
//   voxelwright info FILE.project      one JSON object: "units" (count), "bounds" of the unit
//                                      centres ({"min": [x, y, z], "max": [x, y, z]}) and
//                                      "center", their mean
//   voxelwright convert IN.project OUT.project
//   voxelwright convert IN.project OUT.stl
//                                      text STL, 12 facets per unit, as Export STL writes it
//
// --optimise, the textured export (OUT.obj), .glb, .3mf and .vox are for voxel projects only. Each command
// works on a model of its own.
//
// Returns the process exit status: 0 on success, 1 when a file cannot be opened or written
// (with a message on `err`), 2 for a command line it does not understand.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vw {

class ProjectCli {
 public:
  // True when `command` is one of this interface's commands.
  static bool Handles(const std::string& command);
  // `args` without the program name. With `progress` (for a terminal), long exports show how
  // far they are on `err`.
  static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                 bool progress = false);
};

}  // namespace vw
