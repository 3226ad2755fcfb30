#include "export/ModelExport.h"

#include "engine/Log.h"
#include "export/ExportPath.h"
#include "export/ModelSnapshot.h"
#include "meshfiles/GltfWriter.h"
#include "meshfiles/ObjWriter.h"
#include "meshfiles/StlWriter.h"
#include "meshfiles/ThreeMfWriter.h"

namespace vw {

namespace {

// Voxels meshed at a time by the streamed exports: about a megabyte of mesh for scattered
// voxels, several parts of which are made at once.
constexpr size_t kVoxelsPerPart = 1 << 12;

}  // namespace

const char* ModelExport::Extension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kStl:
      return ".stl";
    case ExportFormat::kObj:
      return ".obj";
    case ExportFormat::kGltf:
      return ".glb";
    case ExportFormat::k3mf:
      return ".3mf";
  }
  return "";
}

const char* ModelExport::Name(ExportFormat format) {
  switch (format) {
    case ExportFormat::kStl:
      return "STL";
    case ExportFormat::kObj:
      return "OBJ";
    case ExportFormat::kGltf:
      return "glTF";
    case ExportFormat::k3mf:
      return "3MF";
  }
  return "";
}

std::string ModelExport::OutputPath(ExportFormat format, const std::string& chosen) {
  return ExportPath::WithExtension(chosen, Extension(format));
}

bool ModelExport::Write(const ModelSnapshot& model, ExportFormat format, const std::string& chosen,
                        const ExportOptions& options, const std::function<void(float)>& progress,
                        std::string* failure) {
  const std::string output = OutputPath(format, chosen);
  if (model.empty() && format != ExportFormat::kStl) {
    const std::string text =
        std::string(Name(format)) + " export to " + output + ": the model has no voxels; nothing written";
    Log::Error(text);
    if (failure) *failure = text;
    return false;
  }
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  switch (format) {
    case ExportFormat::kStl: {
      // Meshed a slice of the model at a time, as the OBJ below.
      report(0.3f);
      return StlWriter::WriteBinaryFile(output,
                                        model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, kVoxelsPerPart),
                                        2 * model.FaceCount(), failure) &&
             (report(1), true);
    }
    case ExportFormat::kObj: {
      // Written as it is meshed, a slice of the model at a time, so that neither the whole
      // mesh nor its text is ever held.
      const std::vector<Color> colors = SurfaceMesher::DistinctColors(model.voxels());
      report(0.3f);
      return ObjWriter::Export(model.SurfaceParts(SurfaceMesher::Mode::kColorStrip, colors, kVoxelsPerPart),
                               ExportPath::DirectoryPart(chosen), ExportPath::NamePart(chosen),
                               ObjWriter::ColorStrip(colors), failure) &&
             (report(1), true);
    }
    case ExportFormat::kGltf: {
      // Written in passes over slices of the model; corners are joined across slices only
      // where voxels of two slices touch.
      MeshParts parts = model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, kVoxelsPerPart);
      parts.mayMeet = model.PartMeetings(kVoxelsPerPart);
      report(0.1f);
      return GltfWriter::WriteFile(
          output, parts, options.metresPerVoxel, [&](float f) { report(0.1f + 0.9f * f); }, failure);
    }
    case ExportFormat::k3mf: {
      // Meshed a slice of the model at a time, in several passes.
      report(0.1f);
      return ThreeMfWriter::WriteFile(
          output, model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, kVoxelsPerPart), options.mmPerVoxel,
          [&](float f) { report(0.1f + 0.9f * f); }, failure);
    }
  }
  return false;
}

}  // namespace vw
