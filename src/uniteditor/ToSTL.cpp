/*
 * Writes the model's current mesh to a text STL file under a typed name. SaveSTL takes the mesh
 * from the holder, runs WriteMesh and passes the outcome on as messages. WriteMesh works without a
 * scene: it makes the folder, writes the file and reports failure through the log and its result.
 */
#include "uniteditor/ToSTL.h"

#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "meshfiles/StlWriter.h"
#include "shell/Prompt.h"
#include "uniteditor/Holder.h"
#include "uniteditor/ToProject.h"

namespace vw {

void ToSTL::Prompt() {
  if (!prompt) return;
  prompt->GetPromptResult("Export as stl", "file name", "Save", 29,
                          [this](const std::optional<std::string>& answer) { Save(answer); });
}

void ToSTL::Save(const std::optional<std::string>& answer) {
  if (answer) SaveSTL(*answer);
}

bool ToSTL::SaveSTL(const std::string& filename) {
  if (!holder || !settings) return false;
  const std::string path = ToProject::PathFor(settings->filepath, filename, ".stl");
  Log::Info(path);
  Messages& messages = engine().services().messages;
  const std::string name = filename + ".stl";
  std::shared_ptr<const Mesh> mesh = holder->GetMesh();
  if (!mesh) {
    messages.Failure("Cannot export " + name + ": there is no model to export");
    return false;
  }
  // Has to exist before WriteMesh runs, as that gives its reasons in the log only; Post then
  // passes them on under the file's name.
  LogCollector problems;
  const bool written = WriteMesh(path, *mesh);
  problems.Post(messages, !written, "Cannot export " + name);
  if (written) messages.Success("Exported " + name);
  return written;
}

bool ToSTL::WriteMesh(const std::string& path, const Mesh& mesh) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // An empty folder means a bare file name, which is written to the working directory, so there is
  // nothing to create.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      Log::Error("Cannot make the folder " + folder.string() + ": " + ec.message());
      return false;
    }
  }
  return StlWriter::WriteTextFile(path, mesh);
}

}  // namespace vw
