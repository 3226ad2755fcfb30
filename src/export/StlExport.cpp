/*
 * Turns a save request into a file in two steps. Save asks the collector for the meshes and keeps
 * the path; Update then polls until the collector is complete and lets Write join and write them.
 * A set path_ is what marks an export as pending, so Write resets it along with the collector.
 */
#include "export/StlExport.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Services.h"
#include "export/ExportPath.h"
#include "meshfiles/StlWriter.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// 12344 as "12 344": long counts read at a glance.
std::string Grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits left are a multiple of three: for 1234567 at i = 1 (six
    // left) and i = 4 (three left), giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

}  // namespace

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
  // Mesh and output name are taken first, since the clearing below drops what both come from.
  const Mesh joined = meshes_.Join();
  const std::string output = ExportPath::WithExtension(*path_, ".stl");
  // Idle again before writing, so that nothing the writer does can leave the export pending.
  meshes_.Clear();
  path_.reset();
  Messages& messages = engine().services().messages;
  const std::string name = ExportPath::NamePart(output) + ".stl";
  LogCollector problems;
  const bool written = StlWriter::WriteBinaryFile(output, joined);
  problems.Post(messages, !written, "Cannot export " + name);
  if (written)
    messages.Success("Exported " + name + " \u2014 " + Grouped(joined.GetAllTriangles().size() / 3) +
                     " triangles");
  return written;
}

}  // namespace vw
