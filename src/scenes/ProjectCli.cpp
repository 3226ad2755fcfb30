#include "scenes/ProjectCli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "export/ExportPath.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"
#include "export/OptimisedStlExport.h"
#include "export/PrintCheck.h"
#include "nrbf/ProjectKind.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectPath.h"
#include "projects/RecentProjects.h"
#include "projects/VoxExchange.h"
#include "scenes/EditingInterface.h"
#include "shell/SettingsFile.h"
#include "uniteditor/ToObject.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/ToSTL.h"
#include "world/ChunkGrid.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// ---------------------------------------------------------------------------------------
// JSON output. Every number is finite in the output or null, and every string valid UTF-8,
// so that any parser takes the whole answer.

class JsonWriter {
 public:
  // The shortest text that reads back as the same float; null (and a warning naming `what`)
  // for NaN and the infinities.
  std::string Number(float value, const std::string& what) {
    if (!std::isfinite(value)) {
      Note(what);
      return "null";
    }
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "null";
  }
  std::string List(const std::vector<float>& values, const std::string& what) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + Number(values[i], what);
    return s + "]";
  }
  std::string Point(Vector3 p, const std::string& what) { return List({p.x, p.y, p.z}, what); }

  void Warn(std::string text) { warnings_.push_back(std::move(text)); }
  // The "warnings" member: a list of strings, empty when all went well.
  std::string Warnings() const {
    std::vector<std::string> all = warnings_;
    for (const auto& [what, count] : nulls_)
      all.push_back(what + ": " + std::to_string(count) + (count == 1 ? " value is" : " values are") +
                    " not a finite number, given as null");
    std::string s = "\"warnings\": [";
    for (size_t i = 0; i < all.size(); ++i) s += (i ? ", " : "") + String(all[i]);
    return s + "]";
  }

  static std::string String(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7f) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else if (c >= 0x80) {
        const size_t n = Utf8Length(text.substr(i));
        if (n == 0) {
          out += "\\ufffd";  // a byte that is no UTF-8 (a file name from another system)
          ++i;
          continue;
        }
        out.append(text.substr(i, n));
        i += n;
        continue;
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    }
    return out + "\"";
  }

 private:
  // Bytes of the well-formed UTF-8 sequence at the start of `s`, or 0.
  static size_t Utf8Length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n;
    uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf) {
      n = 2, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      n = 3, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 4, cp = c & 0x07;
    } else {
      return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
      if ((b(i) & 0xc0) != 0x80) return 0;
      cp = (cp << 6) | (b(i) & 0x3f);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    return overlong || surrogate || cp > 0x10ffff ? 0 : n;
  }

  void Note(const std::string& what) {
    for (auto& [name, count] : nulls_)
      if (name == what) {
        ++count;
        return;
      }
    nulls_.emplace_back(what, 1);
  }

  std::vector<std::string> warnings_;
  std::vector<std::pair<std::string, int>> nulls_;
};

// ---------------------------------------------------------------------------------------
// Messages

// True when `path` ends with `ext` (".stl"), in any letter case.
bool HasExtension(const std::string& path, const std::string& ext) {
  if (path.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[path.size() - ext.size() + i]);
    if (std::tolower(c) != ext[i]) return false;
  }
  return true;
}

// "voxelwright: FILE: WHAT", then the errors of `log`, one line.
void Fail(std::ostream& err, const std::string& file, const std::string& what, const LogCapture& log) {
  err << "voxelwright: " << file << ": " << what;
  for (const LogEntry& e : log.Entries())
    if (e.level == LogLevel::Error) err << ": " << e.message;
  err << "\n";
}

// The warnings among the engine's messages (what an operation lost on the way, as the
// window's message strip shows it) on `err` as they come, and kept for a report. A failure
// is told once, by the command's own line with the log's errors.
void ShowWarnings(Services& services, std::ostream& err, std::vector<std::string>* warnings) {
  services.messages.listener = [&err, warnings](const Message& m) {
    if (m.kind != MessageKind::Warning) return;
    err << "voxelwright: " << m.text << "\n";
    if (warnings) warnings->push_back(m.text);
  };
}

// ---------------------------------------------------------------------------------------
// Voxel projects

// What info tells of a voxel model besides its palette.
struct Summary {
  size_t voxels = 0, chunks = 0;
  bool any = false;  // lo and hi are the bounds of the voxels' positions
  Vector3 lo, hi;

  void Include(Vector3 p) {
    lo = any ? Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)) : p;
    hi = any ? Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)) : p;
    any = true;
  }
  static Summary Of(const MeshBuilder& world) {
    Summary s;
    s.voxels = static_cast<size_t>(world.VoxelCount());
    s.chunks = world.chunks.size();
    for (const Chunk& chunk : world.chunks)
      for (const Voxel& v : chunk.voxels) s.Include(v.position);
    return s;
  }
};

// A project's voxels counted as a fresh world of chunk size `chunkSize` would hold them, with
// no world: the first voxel of each cell stays (opening keeps it), one bit a cell in chunks of
// the world's grid. It follows the world's rules for whole-number positions well inside the
// grid only; at any other position (and at a negative zero, whose sign in the bounds would
// follow the world's order of chunks) `exact` turns false and the world has to be built.
class CellTally {
 public:
  explicit CellTally(int chunkSize)
      : n_(chunkSize),
        side_(chunkSize + 1),
        words_((static_cast<size_t>(side_) * side_ * side_ + 63) / 64),
        exact_(ChunkGrid::Tabled(chunkSize)) {}

  bool exact() const { return exact_; }
  size_t records() const { return records_; }
  size_t offGrid() const { return offGrid_; }
  Summary summary() const {
    Summary s = summary_;
    s.chunks = chunkOf_.size();
    return s;
  }

  // False once the rest needs the world.
  bool Add(std::span<const ProjectFile::Voxel> voxels) {
    for (const ProjectFile::Voxel& v : voxels) {
      ++records_;
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        ++offGrid_;
        continue;
      }
      int32_t x, y, z;
      if (!Whole(v.x, x) || !Whole(v.y, y) || !Whole(v.z, z)) return exact_ = false;
      const int64_t cx = ChunkGrid::ChunkOfCell(x, n_), cy = ChunkGrid::ChunkOfCell(y, n_),
                    cz = ChunkGrid::ChunkOfCell(z, n_);
      // Chunk indices stay within 20 bits of magnitude here.
      const uint64_t key = (static_cast<uint64_t>(cx / n_ + (1 << 20)) << 42) |
                           (static_cast<uint64_t>(cy / n_ + (1 << 20)) << 21) |
                           static_cast<uint64_t>(cz / n_ + (1 << 20));
      if (key != lastKey_ || bits_.empty()) {
        const auto [at, fresh] = chunkOf_.try_emplace(key, bits_.size());
        if (fresh) bits_.resize(bits_.size() + words_, 0);
        lastKey_ = key;
        lastFirst_ = at->second;
      }
      // A chunk's cells lie within half its size of its position.
      const size_t cell =
          (static_cast<size_t>(x - cx + n_ / 2) * side_ + static_cast<size_t>(y - cy + n_ / 2)) * side_ +
          static_cast<size_t>(z - cz + n_ / 2);
      uint64_t& word = bits_[lastFirst_ + (cell >> 6)];
      const uint64_t bit = uint64_t{1} << (cell & 63);
      if (word & bit) continue;
      word |= bit;
      ++summary_.voxels;
      summary_.Include(Vector3(v.x, v.y, v.z));
    }
    return exact_;
  }

 private:
  static bool Whole(float f, int32_t& i) {
    if (!(std::fabs(f) < ChunkGrid::kExactLimit / 2) || (f == 0 && std::signbit(f))) return false;
    i = static_cast<int32_t>(f);
    return static_cast<float>(i) == f;
  }

  const int n_, side_;
  const size_t words_;
  bool exact_;
  size_t records_ = 0, offGrid_ = 0;
  Summary summary_;
  std::unordered_map<uint64_t, size_t> chunkOf_;  // chunk key to its first word in bits_
  std::vector<uint64_t> bits_;
  uint64_t lastKey_ = 0;
  size_t lastFirst_ = 0;
};

// A headless editing world with the project commands: the same opening, saving and exports
// as the window, but no chunk objects, meshes or colliders (see MeshBuilder::drawn). Nothing
// in it touches the data folder until a project is saved (the recent-projects list). The
// palette stands as the records the project carried.
class VoxelSession {
 public:
  VoxelSession(std::ostream& err, std::vector<std::string>* warnings = nullptr) {
    ShowWarnings(engine_.services(), err, warnings);
    engine_.RegisterScene(1, "Editing", [this](Scene& s) {
      GameObject& world = s.CreateGameObject("World");
      builder = &world.AddComponent<MeshBuilder>();
      builder->drawn = false;
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      commands = &s.CreateGameObject("Commands").AddComponent<ProjectCommands>();
      commands->builder = builder;
      commands->getPalette = [this] { return palette; };
      commands->setPalette = [this](const ProjectFile::Palette& p) { palette = p; };
    });
    scene_ = &engine_.LoadScene(1);
  }
  VoxelSession(const VoxelSession&) = delete;
  VoxelSession& operator=(const VoxelSession&) = delete;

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
      Fail(err, file, "cannot open", log);
      return false;
    }
    return true;
  }

  // What info tells of the model at `path`: from the project file alone, read once as it
  // streams by, where CellTally follows the world's rules for all of it and the file is laid
  // out as the editor writes it; from the world opened as Open does otherwise. False (with
  // a message) when it cannot be opened.
  bool Summarise(const std::string& path, Summary& summary, std::ostream& err) {
    if (!HasExtension(path, ".vox")) {
      const std::string file = ProjectPath::Of(path);
      CellTally tally(builder->chunkSize);
      ProjectFile::Palette read;
      if (tally.exact() && ProjectCodec::ReadFileStreamed(file, commands->maxProjectBytes, read,
                                                          [&](auto voxels) { return tally.Add(voxels); })) {
        palette = std::move(read);
        summary = tally.summary();
        if (summary.voxels < tally.records())
          messages().Warning(
              ProjectCommands::DroppedWarning(file, tally.records(), summary.voxels, tally.offGrid()));
        return true;
      }
    }
    if (!Open(path, err)) return false;
    summary = Summary::Of(*builder);
    return true;
  }

  // Saves as the save command does, the recent-projects list included.
  bool SaveProject(const std::string& path) {
    if (!scene_->FindObjectOfType<RecentProjects>(true))
      scene_->CreateGameObject("Recent").AddComponent<RecentProjects>();
    return commands->SaveProject(path);
  }

  // The palette's colours as .vox export takes them, first in the file's palette.
  std::vector<Color> PaletteSlots() const {
    std::vector<Color> slots;
    for (size_t i = 0; i < palette.r.size() && i < palette.g.size() && i < palette.b.size(); ++i)
      slots.emplace_back(palette.r[i], palette.g[i], palette.b[i], 1.0f);
    return slots;
  }

  Messages& messages() { return engine_.services().messages; }

  // The voxel sizes of the settings the window saved, if any.
  ExportOptions ExportSettings() {
    Settings settings;
    std::string text;
    const std::string file =
        engine_.services().persistentDataPath + "/" + std::string(SettingsFile::kFileName);
    if (FileSystem::Exists(file) && FileSystem::ReadTextFile(file, text)) SettingsFile::Parse(text, settings);
    return {settings.gltfVoxelSize, settings.printVoxelSize};
  }

  MeshBuilder* builder = nullptr;
  // Show how far an export is on the error stream (a terminal).
  bool progress = false;
  ProjectCommands* commands = nullptr;
  ProjectFile::Palette palette;

 private:
  bool OpenVox(const std::string& path, std::ostream& err) {
    if (!FileSystem::Exists(path)) {
      err << "voxelwright: " << path << ": no such file\n";
      return false;
    }
    LogCapture log;
    std::vector<Color> colours;
    if (!VoxImportFile(*builder, path, std::size(kStartPalette), colours, messages())) {
      Fail(err, path, "cannot open", log);
      return false;
    }
    palette = {};
    for (const Color& c : colours) {
      palette.r.push_back(c.r);
      palette.g.push_back(c.g);
      palette.b.push_back(c.b);
    }
    return true;
  }

  Engine engine_;
  Scene* scene_ = nullptr;
};

int Info(const std::string& path, std::ostream& out, std::ostream& err) {
  JsonWriter json;
  std::vector<std::string> warnings;
  VoxelSession session(err, &warnings);
  Summary s;
  if (!session.Summarise(path, s, err)) return 1;
  for (std::string& w : warnings) json.Warn(std::move(w));
  std::string text = "{\"voxels\": " + std::to_string(s.voxels) +
                     ", \"chunks\": " + std::to_string(s.chunks) + ", \"bounds\": ";
  text += s.any ? "{\"min\": " + json.Point(s.lo, "bounds") + ", \"max\": " + json.Point(s.hi, "bounds") + "}"
                : "null";
  const ProjectFile::Palette& p = session.palette;
  text += ", \"palette\": {\"r\": " + json.List(p.r, "palette") + ", \"g\": " + json.List(p.g, "palette") +
          ", \"b\": " + json.List(p.b, "palette") + "}, ";
  out << text << json.Warnings() << "}\n";
  return 0;
}

// The editor's own exports, as the File window's commands write them, at once; with the
// session's `progress` the share done so far is shown on `err`, on one line that rewrites
// itself.
int WriteModel(VoxelSession& session, const std::string& outPath, ExportFormat format, std::ostream& err) {
  LogCapture log;
  int shown = -1;
  const std::string output = ModelExport::OutputPath(format, outPath);
  auto show = [&](float f) {
    const int percent = static_cast<int>(f * 100);
    if (!session.progress || percent == shown) return;
    shown = percent;
    err << "\rvoxelwright: writing " << output << " " << percent << "%" << std::flush;
  };
  const bool written = ModelExport::Write(ModelSnapshot::Of(*session.builder), format, outPath,
                                          session.ExportSettings(), show);
  if (shown >= 0) err << "\n";
  if (!written) {
    Fail(err, output, "cannot write", log);
    return 1;
  }
  return 0;
}

int WriteProject(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  LogCapture log;
  if (!session.SaveProject(outPath)) {
    Fail(err, ProjectPath::Of(outPath), "cannot write", log);
    return 1;
  }
  return 0;
}

int WriteStl(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  return WriteModel(session, outPath, ExportFormat::kStl, err);
}

int WriteObj(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  return WriteModel(session, outPath, ExportFormat::kObj, err);
}

int WriteGltf(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  return WriteModel(session, outPath, ExportFormat::kGltf, err);
}

int Write3mf(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  return WriteModel(session, outPath, ExportFormat::k3mf, err);
}

int WriteVox(VoxelSession& session, const std::string& outPath, std::ostream& err) {
  LogCapture log;
  if (VoxExportFile(*session.builder, session.PaletteSlots(), outPath, session.messages())) return 0;
  Fail(err, outPath, "cannot write", log);
  return 1;
}

// ---------------------------------------------------------------------------------------
// Unit projects, read and written by the unit editor's commands' own file functions (those
// of ToObject, ToProject, ToSTL) without its scene: no holder, mesh or materials.

// A path as the unit editor's commands make it from a typed name: relative to the working
// folder (as a shell passes it), with the extension added unless it is there already.
std::string UnitFile(const std::string& file, const std::string& extension) {
  std::string absolute = std::filesystem::absolute(std::filesystem::path(file)).string();
  if (HasExtension(absolute, extension)) absolute.resize(absolute.size() - extension.size());
  return absolute + extension;  // in the editor's own letter case: again.STL is again.stl
}

class UnitSession {
 public:
  const UnitList& units() const { return data_.units; }

  bool Open(const std::string& file, std::ostream& err) {
    const std::string path = UnitFile(file, ".project");
    std::string error;
    if (!ToObject::ReadUnits(path, data_, error)) {
      err << "voxelwright: " << file << ": cannot open: " << error << "\n";
      return false;
    }
    return true;
  }
  // Writes the model as the unit editor's save or STL export does; false (with a message)
  // when it could not.
  bool Save(const std::string& target, bool stl, std::ostream& err) {
    LogCapture log;
    std::string error;
    if (stl ? ToSTL::WriteMesh(target, *UnitGeometry::BuildMesh(data_.units))
            : ToProject::WriteUnits(target, data_.units, error))
      return true;
    if (!error.empty()) Log::Error(error);
    Fail(err, target, "cannot write", log);
    return false;
  }

 private:
  Data data_;
};

int UnitInfo(const std::string& file, std::ostream& out, std::ostream& err) {
  UnitSession session;
  if (!session.Open(file, err)) return 1;
  JsonWriter json;
  const UnitList& units = session.units();
  Vector3 lo = units[0]->GetPosition(), hi = lo;
  for (const auto& u : units) {
    const Vector3 p = u->GetPosition();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vector3 c = UnitGeometry::Center(units);
  out << "{\"units\": " << units.size() << ", \"bounds\": {\"min\": " << json.Point(lo, "bounds")
      << ", \"max\": " << json.Point(hi, "bounds") << "}, \"center\": " << json.Point(c, "center") << ", "
      << json.Warnings() << "}\n";
  return 0;
}

int WriteUnits(UnitSession& session, const std::string& outPath, bool stl, std::ostream& err) {
  return session.Save(UnitFile(outPath, stl ? ".stl" : ".project"), stl, err) ? 0 : 1;
}

int WriteUnitProject(UnitSession& session, const std::string& outPath, std::ostream& err) {
  return WriteUnits(session, outPath, false, err);
}

int WriteUnitStl(UnitSession& session, const std::string& outPath, std::ostream& err) {
  return WriteUnits(session, outPath, true, err);
}

// ---------------------------------------------------------------------------------------
// The kinds of file the commands know, by extension: the one table that the commands, their
// refusals and the help text all read. A new kind is one row.

struct FileKind {
  const char* extension;  // lower case, with its dot
  const char* what;
  // Read by info and convert.
  bool readable;
  // How convert writes it from each kind of project; null where it cannot.
  int (*fromVoxels)(VoxelSession&, const std::string& out, std::ostream& err);
  int (*fromUnits)(UnitSession&, const std::string& out, std::ostream& err);
};

constexpr FileKind kKinds[] = {
    {".project", "voxel or unit editor project (also a name without extension)", true, WriteProject,
     WriteUnitProject},
    {".vox", "voxel model of the .vox exchange format", true, WriteVox, nullptr},
    {".stl", "binary STL as Export STL writes it (text STL for a unit project)", false, WriteStl,
     WriteUnitStl},
    {".obj", "textured OBJ with its .mtl and .png beside it", false, WriteObj, nullptr},
    {".glb", "binary glTF 2.0, coloured per vertex, at the settings' glTF voxel size", false, WriteGltf,
     nullptr},
    {".3mf", "3MF in colour for printers and slicers, at the settings' 3MF voxel size", false, Write3mf,
     nullptr},
};

// The kind of `path` by its extension: a bare name is a project (the project path rule).
// Null for an extension not in the table.
const FileKind* KindOfName(const std::string& path) {
  const bool bare = std::filesystem::path(path).filename().extension().empty();
  for (const FileKind& kind : kKinds)
    if (HasExtension(bare ? ".project" : path, kind.extension)) return &kind;
  return nullptr;
}

bool Is(const FileKind* kind, std::string_view extension) { return kind && kind->extension == extension; }

std::string Extensions(bool (*pick)(const FileKind&)) {
  std::string list;
  for (const FileKind& kind : kKinds)
    if (pick(kind)) list += (list.empty() ? "" : ", ") + std::string(kind.extension);
  return list;
}

bool Readable(const FileKind& k) { return k.readable; }
bool FromVoxels(const FileKind& k) { return k.fromVoxels != nullptr; }
bool FromUnits(const FileKind& k) { return k.fromUnits != nullptr; }

// The kind of a file the commands read, or null after a message.
const FileKind* InputKind(const std::string& path, std::ostream& err) {
  const FileKind* kind = KindOfName(path);
  if (kind && kind->readable) return kind;
  err << "voxelwright: " << path << ": not a kind of file this reads; it reads " << Extensions(Readable)
      << "\n";
  return nullptr;
}

// The kind of project at `path`, told by its root record; Other when it cannot be read.
ProjectKind::Kind ProjectKindOf(const std::string& path) {
  // The editor's own voxel projects tell it by their first records, without a parse.
  if (ProjectCodec::LeadsAsVoxelProject(ProjectPath::Of(path))) return ProjectKind::Voxel;
  std::vector<uint8_t> bytes;
  if (!FileSystem::ReadFile(ProjectPath::Of(path), bytes, nullptr, uint64_t(1) << 30))
    return ProjectKind::Other;
  return ProjectKind::Of(bytes);
}

int Convert(const std::string& in, const std::string& outPath, bool progress, std::ostream& err) {
  const FileKind* input = InputKind(in, err);
  if (!input) return 2;
  const FileKind* output = KindOfName(outPath);
  const bool unit = Is(input, ".project") && ProjectKindOf(in) == ProjectKind::Unit;
  if (!output || !(unit ? output->fromUnits != nullptr : output->fromVoxels != nullptr)) {
    err << "voxelwright: " << outPath << ": not a kind of file convert writes; from "
        << (unit ? "a unit editor project it writes " + Extensions(FromUnits)
                 : "a voxel model it writes " + Extensions(FromVoxels))
        << "\n";
    return 2;
  }
  if (unit) {
    UnitSession session;
    if (!session.Open(in, err)) return 1;
    return output->fromUnits(session, outPath, err);
  }
  VoxelSession session(err);
  session.progress = progress;
  if (!session.Open(in, err)) return 1;
  return output->fromVoxels(session, outPath, err);
}

// The model welded and simplified into a binary STL file; the project itself is not saved.
int ConvertOptimised(const std::string& in, const std::string& outPath, std::ostream& err) {
  if (!InputKind(in, err)) return 2;
  if (!HasExtension(in, ".vox") && ProjectKindOf(in) == ProjectKind::Unit) {
    err << "voxelwright: " << in << ": a unit editor project; --optimise is for voxel editor projects\n";
    return 2;
  }
  if (!Is(KindOfName(outPath), ".stl")) {
    err << "voxelwright: " << outPath << ": --optimise writes .stl only\n";
    return 2;
  }
  VoxelSession session(err);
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

int InfoOf(const std::string& in, std::ostream& out, std::ostream& err) {
  const FileKind* input = InputKind(in, err);
  if (!input) return 2;
  const bool unit = Is(input, ".project") && ProjectKindOf(in) == ProjectKind::Unit;
  return unit ? UnitInfo(in, out, err) : Info(in, out, err);
}

std::string Contacts(JsonWriter& json, const std::vector<PrintCheck::Contact>& contacts) {
  auto cell = [&](const PrintCheck::Cell& c) {
    return json.Point(Vector3(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)),
                      "contacts");
  };
  std::string s = "[";
  for (size_t i = 0; i < contacts.size(); ++i)
    s += std::string(i ? ", " : "") + "{\"at\": " + json.Point(contacts[i].at, "contacts") +
         ", \"voxels\": [" + cell(contacts[i].a) + ", " + cell(contacts[i].b) + "]}";
  return s + "]";
}

// The print-readiness check of a voxel model, as the Print window runs it.
int CheckOf(const std::string& in, std::ostream& out, std::ostream& err) {
  const FileKind* input = InputKind(in, err);
  if (!input) return 2;
  if (Is(input, ".project") && ProjectKindOf(in) == ProjectKind::Unit) {
    err << "voxelwright: " << in << ": a unit editor project; check is for voxel models\n";
    return 2;
  }
  JsonWriter json;
  std::vector<std::string> warnings;
  VoxelSession session(err, &warnings);
  if (!session.Open(in, err)) return 1;
  for (std::string& w : warnings) json.Warn(std::move(w));
  const float mm = session.ExportSettings().mmPerVoxel;
  const PrintCheck::Report r = PrintCheck::Run(ModelSnapshot::Of(*session.builder).voxels(), mm);
  std::string text = "{\"voxels\": " + std::to_string(r.voxels) +
                     ", \"voxel_size_mm\": " + json.Number(mm, "voxel size") +
                     ", \"size_mm\": " + json.Point(r.sizeMm, "size") +
                     ", \"parts\": " + std::to_string(r.parts.size()) + ", \"loose_parts\": [";
  bool first = true;
  for (const PrintCheck::Part& p : r.parts) {
    if (p.resting) continue;
    const Vector3 lowest(static_cast<float>(p.lowest.x), static_cast<float>(p.lowest.y),
                         static_cast<float>(p.lowest.z));
    text += std::string(first ? "" : ", ") + "{\"voxels\": " + std::to_string(p.voxels) +
            ", \"lowest\": " + json.Point(lowest, "parts") + "}";
    first = false;
  }
  text += "], \"edge_contacts\": " + Contacts(json, r.edgeContacts) +
          ", \"corner_contacts\": " + Contacts(json, r.cornerContacts) + ", \"pinches\": [";
  for (size_t i = 0; i < r.pinches.size(); ++i) text += (i ? ", " : "") + json.Point(r.pinches[i], "pinches");
  text += std::string("], \"closed\": ") + (r.closed ? "true" : "false") +
          ", \"manifold\": " + (r.manifold ? "true" : "false") + ", ";
  out << text << json.Warnings() << "}\n";
  return 0;
}

}  // namespace

bool ProjectCli::Handles(const std::string& command) {
  return command == "info" || command == "convert" || command == "check";
}

std::string ProjectCli::Usage(bool first) {
  std::string text;
  for (const char* line : {"info IN", "check IN", "convert IN OUT", "convert IN OUT.stl --optimise"}) {
    text += std::string(first ? "usage: " : "       ") + "voxelwright " + line + "\n";
    first = false;
  }
  return text;
}

std::string ProjectCli::Help() {
  std::string text =
      "Commands (no window or display needed):\n"
      "  info IN               one JSON object describing the model in IN: counts, bounds,\n"
      "                        palette and \"warnings\"; changes no file\n"
      "  check IN              one JSON object, the print-readiness check of the voxel model\n"
      "                        in IN: parts, loose parts, edge and corner contacts, pinches,\n"
      "                        closed and manifold; changes no file\n"
      "  convert IN OUT        IN as OUT, whose extension chooses the kind\n"
      "  convert IN OUT.stl --optimise\n"
      "                        a binary STL of the voxel model welded and simplified\n"
      "\n"
      "Kinds of file:\n";
  for (const FileKind& kind : kKinds) {
    std::string line = "  " + std::string(kind.extension);
    line.resize(std::max<size_t>(line.size() + 1, 12), ' ');
    text += line + kind.what + "\n";
    std::string use = kind.readable ? "read by info and convert" : "";
    if (kind.fromVoxels || kind.fromUnits)
      use += std::string(use.empty() ? "" : "; ") + "written by convert from " +
             (kind.fromVoxels && kind.fromUnits ? "either kind of project"
              : kind.fromVoxels                 ? "voxel models only"
                                                : "unit editor projects only");
    text += "            " + use + "\n";
  }
  return text;
}

int ProjectCli::Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool progress) {
  if (args.size() == 2 && args[0] == "info") return InfoOf(args[1], out, err);
  if (args.size() == 2 && args[0] == "check") return CheckOf(args[1], out, err);
  if (args.size() == 3 && args[0] == "convert") return Convert(args[1], args[2], progress, err);
  if (args.size() == 4 && args[0] == "convert" && args[3] == "--optimise")
    return ConvertOptimised(args[1], args[2], err);
  err << Usage(true) << "'voxelwright --help' tells the kinds of file each command reads and writes.\n";
  return 2;
}

}  // namespace vw
