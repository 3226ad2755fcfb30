#include "scenes/ProjectCli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "export/ExportPath.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"
#include "export/OptimisedStlExport.h"
#include "export/PrintCheck.h"
#include "nrbf/ProjectKind.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectPath.h"
#include "projects/RecentProjects.h"
#include "projects/VoxExchange.h"
#include "scenes/EditingInterface.h"
#include "scenes/UnitEditorScene.h"
#include "shell/SettingsFile.h"
#include "uniteditor/ToObject.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/ToSTL.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// The shortest text that reads back as the same float.
std::string Number(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

std::string List(const std::vector<float>& values) {
  std::string s = "[";
  for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + Number(values[i]);
  return s + "]";
}

// True when `path` ends with `ext` (".stl"), in any letter case.
bool HasExtension(const std::string& path, const std::string& ext) {
  if (path.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[path.size() - ext.size() + i]);
    if (std::tolower(c) != ext[i]) return false;
  }
  return true;
}

// What a finished operation lost on the way (a lossy import or export), as the window's
// message strip shows it.
void PrintWarnings(const LogCapture& log, std::ostream& err) {
  for (const LogEntry& e : log.Entries())
    if (e.level == LogLevel::Warning) err << "voxelwright: " << e.message << "\n";
}

// A headless editing scene: the world, the project commands and the recents list. The
// palette stands as the records the project carried.
struct Session {
  Session() {
    engine.RegisterScene(1, "Editing", [this](Scene& s) {
      GameObject& world = s.CreateGameObject("World");
      builder = &world.AddComponent<MeshBuilder>();
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      commands = &s.CreateGameObject("Commands").AddComponent<ProjectCommands>();
      commands->builder = builder;
      commands->getPalette = [this] { return palette; };
      commands->setPalette = [this](const ProjectFile::Palette& p) { palette = p; };
      s.CreateGameObject("Recent").AddComponent<RecentProjects>();
    });
    engine.LoadScene(1);
  }

  // Opens as the window does (a .vox file as its Import .vox command does); false with a
  // message when it cannot.
  bool Open(const std::string& path, std::ostream& err) {
    if (HasExtension(path, ".vox")) return OpenVox(path, err);
    const std::string file = ProjectPath::Of(path);
    if (!FileSystem::Exists(file)) {
      err << "voxelwright: " << file << ": no such project file\n";
      return false;
    }
    LogCapture log;
    if (!commands->OpenProject(path)) {
      err << "voxelwright: " << file << ": cannot open";
      for (const LogEntry& e : log.Entries()) err << ": " << e.message;
      err << "\n";
      return false;
    }
    return true;
  }

  bool OpenVox(const std::string& path, std::ostream& err) {
    if (!FileSystem::Exists(path)) {
      err << "voxelwright: " << path << ": no such file\n";
      return false;
    }
    LogCapture log;
    std::vector<Color> colours;
    if (!VoxImportFile(*builder, path, std::size(kStartPalette), colours, engine.services().messages)) {
      err << "voxelwright: " << path << ": cannot open";
      for (const LogEntry& e : log.Entries()) err << ": " << e.message;
      err << "\n";
      return false;
    }
    PrintWarnings(log, err);
    palette = {};
    for (const Color& c : colours) {
      palette.r.push_back(c.r);
      palette.g.push_back(c.g);
      palette.b.push_back(c.b);
    }
    return true;
  }

  // The palette's colours as .vox export takes them, first in the file's palette.
  std::vector<Color> PaletteSlots() const {
    std::vector<Color> slots;
    for (size_t i = 0; i < palette.r.size() && i < palette.g.size() && i < palette.b.size(); ++i)
      slots.emplace_back(palette.r[i], palette.g[i], palette.b[i], 1.0f);
    return slots;
  }

  // The voxel sizes of the settings the window saved, if any.
  ExportOptions ExportSettings() {
    Settings settings;
    std::string text;
    const std::string file =
        engine.services().persistentDataPath + "/" + std::string(SettingsFile::kFileName);
    if (FileSystem::Exists(file) && FileSystem::ReadTextFile(file, text)) SettingsFile::Parse(text, settings);
    return {settings.gltfVoxelSize, settings.printVoxelSize};
  }

  Engine engine;
  MeshBuilder* builder = nullptr;
  ProjectCommands* commands = nullptr;
  ProjectFile::Palette palette;
};

int Info(const std::string& path, std::ostream& out, std::ostream& err) {
  Session session;
  if (!session.Open(path, err)) return 1;
  const std::vector<NativeVoxel> voxels = session.builder->GetNativeVoxels();
  out << "{\"voxels\": " << voxels.size() << ", \"chunks\": " << session.builder->chunks.size()
      << ", \"bounds\": ";
  if (voxels.empty()) {
    out << "null";
  } else {
    Vector3 lo = voxels[0].position, hi = lo;
    for (const NativeVoxel& v : voxels) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    out << "{\"min\": " << List({lo.x, lo.y, lo.z}) << ", \"max\": " << List({hi.x, hi.y, hi.z}) << "}";
  }
  const ProjectFile::Palette& p = session.palette;
  out << ", \"palette\": {\"r\": " << List(p.r) << ", \"g\": " << List(p.g) << ", \"b\": " << List(p.b)
      << "}}\n";
  return 0;
}

std::string Point(Vector3 p) { return List({p.x, p.y, p.z}); }
std::string Point(const PrintCheck::Cell& c) {
  return List({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)});
}

std::string Contacts(const std::vector<PrintCheck::Contact>& contacts) {
  std::string s = "[";
  for (size_t i = 0; i < contacts.size(); ++i)
    s += std::string(i ? ", " : "") + "{\"at\": " + Point(contacts[i].at) + ", \"voxels\": [" +
         Point(contacts[i].a) + ", " + Point(contacts[i].b) + "]}";
  return s + "]";
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
  Session session;
  if (!session.Open(path, err)) return 1;
  const float mm = session.ExportSettings().mmPerVoxel;
  const PrintCheck::Report r = PrintCheck::Run(ModelSnapshot::Of(*session.builder).voxels(), mm);
  out << "{\"voxels\": " << r.voxels << ", \"voxel_size_mm\": " << Number(mm)
      << ", \"size_mm\": " << Point(r.sizeMm) << ", \"parts\": " << r.parts.size() << ", \"loose_parts\": [";
  bool first = true;
  for (const PrintCheck::Part& p : r.parts) {
    if (p.resting) continue;
    out << (first ? "" : ", ") << "{\"voxels\": " << p.voxels << ", \"lowest\": " << Point(p.lowest) << "}";
    first = false;
  }
  out << "], \"edge_contacts\": " << Contacts(r.edgeContacts)
      << ", \"corner_contacts\": " << Contacts(r.cornerContacts) << ", \"pinches\": [";
  for (size_t i = 0; i < r.pinches.size(); ++i) out << (i ? ", " : "") << Point(r.pinches[i]);
  out << "], \"closed\": " << (r.closed ? "true" : "false")
      << ", \"manifold\": " << (r.manifold ? "true" : "false") << "}\n";
  return 0;
}

// The format of an export named by its extension, if it is one.
std::optional<ExportFormat> FormatOf(const std::string& path) {
  for (ExportFormat f : {ExportFormat::kStl, ExportFormat::kObj, ExportFormat::kGltf, ExportFormat::k3mf})
    if (HasExtension(path, ModelExport::Extension(f))) return f;
  return std::nullopt;
}

// The editor's own exports, as the File window's commands write them, at once; with
// `progress` the share done so far is shown on `err`, on one line that rewrites itself.
int ConvertExport(Session& session, const std::string& outPath, ExportFormat format, bool progress,
                  std::ostream& err) {
  LogCapture log;
  int shown = -1;
  auto show = [&](float f) {
    const int percent = static_cast<int>(f * 100);
    if (!progress || percent == shown) return;
    shown = percent;
    err << "\rvoxelwright: writing " << ModelExport::OutputPath(format, outPath) << " " << percent << "%"
        << std::flush;
  };
  const bool written = ModelExport::Write(ModelSnapshot::Of(*session.builder), format, outPath,
                                          session.ExportSettings(), show);
  if (shown >= 0) err << "\n";
  if (!written) {
    err << "voxelwright: " << ModelExport::OutputPath(format, outPath) << ": cannot write";
    for (const LogEntry& e : log.Entries()) err << ": " << e.message;
    err << "\n";
    return 1;
  }
  return 0;
}

// A binary STL file for an ".stl" output, the textured export (OBJ, MTL and colour strip)
// for ".obj", a .vox file for ".vox"; anything else is saved as a project by the project
// path rule.
int Convert(const std::string& in, const std::string& outPath, bool progress, std::ostream& err) {
  Session session;
  if (!session.Open(in, err)) return 1;
  if (const auto format = FormatOf(outPath)) return ConvertExport(session, outPath, *format, progress, err);
  LogCapture log;
  if (HasExtension(outPath, ".vox")) {
    if (VoxExportFile(*session.builder, session.PaletteSlots(), outPath,
                      session.engine.services().messages)) {
      PrintWarnings(log, err);
      return 0;
    }
    err << "voxelwright: " << outPath << ": cannot write";
    for (const LogEntry& e : log.Entries()) err << ": " << e.message;
    err << "\n";
    return 1;
  }
  if (!session.commands->SaveProject(outPath)) {
    err << "voxelwright: " << ProjectPath::Of(outPath) << ": cannot write";
    for (const LogEntry& e : log.Entries()) err << ": " << e.message;
    err << "\n";
    return 1;
  }
  return 0;
}

// The model welded and simplified into a binary STL file; the project itself is not saved.
int ConvertOptimised(const std::string& in, const std::string& outPath, std::ostream& err) {
  Session session;
  if (!session.Open(in, err)) return 1;
  LogCapture log;
  const bool written = OptimisedStlExport::Write(*session.builder, outPath);
  for (const LogEntry& e : log.Entries()) {
    if (e.level != LogLevel::Info) err << "voxelwright: " << e.message << "\n";
  }
  if (!written) {
    err << "voxelwright: " << ExportPath::WithExtension(outPath, ".stl") << ": cannot write\n";
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Unit projects, through the unit editor's scene and its commands.

// The unit editor's own commands join a bare name to the default folder and add the
// extension; an absolute name replaces the folder, so the command line hands them the
// absolute path without its extension.
std::string UnitName(const std::string& file, const std::string& extension) {
  std::string absolute = std::filesystem::absolute(std::filesystem::path(file)).string();
  if (HasExtension(absolute, extension)) absolute.resize(absolute.size() - extension.size());
  return absolute;
}

void Messages(const LogCapture& log, std::ostream& err) {
  for (const LogEntry& e : log.Entries())
    if (e.level != LogLevel::Info) err << ": " << e.message;
  err << "\n";
}

// A headless unit editor scene over a model of its own.
class UnitSession {
 public:
  UnitSession() {
    engine_ = std::make_unique<Engine>();
    engine_->RegisterScene(1, "Editing", [](Scene&) {});
    engine_->RegisterScene(2, "Unit editor",
                           [this](Scene& s) { UnitEditorScene::Build(s, units_, settings_, 1); });
    Scene& scene = engine_->LoadScene(2);
    engine_->Frame(1.0f / 60.0f);  // the holder starts
    open_ = scene.FindObjectOfType<ToObject>(true);
    project_ = scene.FindObjectOfType<ToProject>(true);
    stl_ = scene.FindObjectOfType<ToSTL>(true);
  }
  UnitSession(const UnitSession&) = delete;
  UnitSession& operator=(const UnitSession&) = delete;

  const UnitList& units() const { return units_; }

  // Opens as the unit editor's open command does.
  bool Open(const std::string& file, std::ostream& err) {
    LogCapture log;
    if (!open_ || !open_->LoadProject(UnitName(file, ".project"))) {
      err << "voxelwright: " << file << ": cannot open";
      Messages(log, err);
      return false;
    }
    return true;
  }
  // Writes the model as the unit editor's save or STL export does; false when it could not.
  bool Save(const std::string& target, bool stl) {
    return stl ? stl_ && stl_->SaveSTL(UnitName(target, ".stl"))
               : project_ && project_->SaveProject(UnitName(target, ".project"));
  }

 private:
  UnitList units_;
  Settings settings_;
  // After the model and settings: its scene goes first.
  std::unique_ptr<Engine> engine_;
  ToObject* open_ = nullptr;
  ToProject* project_ = nullptr;
  ToSTL* stl_ = nullptr;
};

int UnitInfo(const std::string& file, std::ostream& out, std::ostream& err) {
  UnitSession session;
  if (!session.Open(file, err)) return 1;
  const UnitList& units = session.units();
  Vector3 lo = units[0]->GetPosition(), hi = lo;
  for (const auto& u : units) {
    const Vector3 p = u->GetPosition();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vector3 c = UnitGeometry::Center(units);
  out << "{\"units\": " << units.size() << ", \"bounds\": {\"min\": " << List({lo.x, lo.y, lo.z})
      << ", \"max\": " << List({hi.x, hi.y, hi.z}) << "}, \"center\": " << List({c.x, c.y, c.z}) << "}\n";
  return 0;
}

int UnitConvert(const std::string& file, const std::string& outPath, std::ostream& err) {
  if (HasExtension(outPath, ".obj") || HasExtension(outPath, ".glb") || HasExtension(outPath, ".3mf") ||
      HasExtension(outPath, ".vox")) {
    err << "voxelwright: " << file << ": a unit editor project converts to .project or .stl only\n";
    return 2;
  }
  UnitSession session;
  if (!session.Open(file, err)) return 1;
  LogCapture log;
  const bool stl = HasExtension(outPath, ".stl");
  const std::string target = stl ? outPath : ProjectPath::Of(outPath);
  if (!session.Save(target, stl)) {
    err << "voxelwright: " << target << ": cannot write";
    Messages(log, err);
    return 1;
  }
  return 0;
}

// The kind of the project at `path`, told by its root record; Other when it cannot be read.
ProjectKind::Kind KindOf(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileSystem::ReadFile(ProjectPath::Of(path), bytes, nullptr, uint64_t(1) << 30))
    return ProjectKind::Other;
  return ProjectKind::Of(bytes);
}

}  // namespace

bool ProjectCli::Handles(const std::string& command) {
  return command == "info" || command == "convert" || command == "check";
}

int ProjectCli::Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool progress) {
  const bool unit =
      args.size() >= 2 && !HasExtension(args[1], ".vox") && KindOf(args[1]) == ProjectKind::Unit;
  if (args.size() == 2 && args[0] == "check") {
    if (unit) {
      err << "voxelwright: " << args[1] << ": a unit editor project; check is for voxel editor projects\n";
      return 2;
    }
    return Check(args[1], out, err);
  }
  if (args.size() == 2 && args[0] == "info")
    return unit ? UnitInfo(args[1], out, err) : Info(args[1], out, err);
  if (args.size() == 3 && args[0] == "convert") {
    return unit ? UnitConvert(args[1], args[2], err) : Convert(args[1], args[2], progress, err);
  }
  if (args.size() == 4 && args[0] == "convert" && args[3] == "--optimise") {
    if (unit) {
      err << "voxelwright: " << args[1]
          << ": a unit editor project; --optimise is for voxel editor projects\n";
      return 2;
    }
    return ConvertOptimised(args[1], args[2], err);
  }
  err << "usage: voxelwright info FILE.project\n"
         "       voxelwright check FILE.project|FILE.vox\n"
         "       voxelwright convert IN.project|IN.vox OUT.project|OUT.stl|OUT.obj|OUT.glb|OUT.3mf|OUT.vox\n"
         "       voxelwright convert IN.project|IN.vox OUT.stl --optimise\n";
  return 2;
}

}  // namespace vw
