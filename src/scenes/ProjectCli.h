// The command-line face of the project commands, for scripts and print farms. It goes through
// the same code as the window, headless: opening as the open confirmation does, saving as the
// save command does (the recent-projects list included), exporting as the export commands do.
// Its world is never drawn: no chunk objects, meshes or colliders are made (exports build
// their own meshes as in the window). info of a project the editor wrote reads the file once
// as it streams by and builds no world at all; its answer is what the opened world holds.
//
//   voxelwright info IN                one JSON object: "voxels", "chunks", "bounds"
//                                      ({"min": [x, y, z], "max": [x, y, z]}, null when
//                                      empty), "palette" ({"r": [...], "g": [...], "b": [...]})
//                                      and "warnings" (a list of texts, empty when all is well)
//   voxelwright check FILE             one JSON object, the print-readiness check (PrintCheck)
//                                      at the settings' 3MF voxel size: "voxels",
//                                      "voxel_size_mm", "size_mm" ([width, depth, height] as
//                                      printed), "parts", "loose_parts" ([{"voxels", "lowest":
//                                      [x, y, z]}]), "edge_contacts" and "corner_contacts"
//                                      ([{"at": [x, y, z], "voxels": [[x, y, z], [x, y, z]]}]),
//                                      "pinches" ([[x, y, z]]), "closed", "manifold" and
//                                      "warnings"; positions in the model's own coordinates
//   voxelwright convert IN OUT         IN written as OUT, whose extension chooses the kind:
//                                      .project (also a bare name, by the project path rule),
//                                      binary .stl as Export STL writes it, .obj with its .mtl
//                                      and .png as the textured export, .glb and .3mf as Export
//                                      glTF and Export 3MF (at the voxel sizes of the settings
//                                      the window saved), .vox as Export .vox
//   voxelwright convert IN OUT.stl --optimise
//                                      binary STL of the model welded and simplified: flat
//                                      areas become a few large triangles
//
// IN is a project or a .vox file, read as Import .vox does (the palette takes the model's
// most used colours). A unit editor project (told apart by its root record, see ProjectKind) is read
// and written by the file functions of the unit editor's commands (ToObject, ToProject,
// ToSTL), with no scene at all: its info is "units" (count), "bounds" of the unit centres,
// "center" (their mean) and "warnings"; it converts to .project and to text .stl (12 facets
// per unit, folders made as needed) only.
//
// Kinds of file are one table in the source (extension, description, what reads and writes
// it); the refusals and Help() are made from it. A kind not in it is refused with the list of
// those that are. The answer of info is valid JSON whatever the file holds: a number that is
// not finite is written as null and named in "warnings". info changes no file and creates no
// folder, the data folder included. The warnings that the commands post among
// the engine's messages (voxels left out on opening, what an import or export of .vox lost)
// are printed on `err` as they come; the status stays 0 for them.
//
// Returns the process exit status: 0 on success, 1 when a file cannot be opened or written
// (with a message on `err`), 2 for a command line it does not understand or a kind of file
// it does not know.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vw {

class ProjectCli {
 public:
  // True when `command` is one of this interface's commands.
  static bool Handles(const std::string& command);
  // `args` without the program name. With `progress` (for a terminal), exports show how far
  // they are on `err`.
  static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                 bool progress = false);

  // The commands' usage lines, each "       voxelwright ..." (the first "usage: voxelwright
  // ..." when `first`), to follow or lead other usage lines.
  static std::string Usage(bool first);
  // The commands and the kinds of file each reads and writes, for --help.
  static std::string Help();
};

}  // namespace vw
