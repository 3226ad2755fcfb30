// The file exports of the editing scene's model, from a snapshot so that they may run off the
// main thread: the chosen path gets the format's extension in place of its own (ExportPath).
//
//   STL   binary STL of the joined export meshes (StlWriter), as the Export STL command
//   OBJ   NAME.obj, NAME.mtl and NAME.png, the whole model in one colour-strip mesh (ObjWriter)
//   glTF  a binary .glb, the whole model in one mesh coloured per vertex (GltfWriter), scaled
//         to `metresPerVoxel`
//   3MF   a .3mf, the whole model welded and coloured per triangle (ThreeMfWriter), scaled to
//         `mmPerVoxel`
//
// A model without voxels writes nothing but an empty STL. Failures are logged as errors and
// return false; the previous files stay as they were.
#pragma once

#include <functional>
#include <string>

namespace vw {

class ModelSnapshot;

enum class ExportFormat { kStl, kObj, kGltf, k3mf };

struct ExportOptions {
  float metresPerVoxel = 1;  // glTF
  float mmPerVoxel = 1;      // 3MF
};

class ModelExport {
 public:
  // ".stl", ".obj", ".glb", ".3mf".
  static const char* Extension(ExportFormat format);
  // "STL", "OBJ", "glTF", "3MF".
  static const char* Name(ExportFormat format);
  // The main file written for `chosen` (the .obj of the textured export).
  static std::string OutputPath(ExportFormat format, const std::string& chosen);

  // `progress`, when given, hears fractions from 0 to 1 as the work goes on, on the thread
  // that runs the export; `failure` receives a failure's text as logged.
  static bool Write(const ModelSnapshot& model, ExportFormat format, const std::string& chosen,
                    const ExportOptions& options, const std::function<void(float)>& progress = {},
                    std::string* failure = nullptr);
};

}  // namespace vw
