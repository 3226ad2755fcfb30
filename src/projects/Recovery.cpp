/*
 * Writes unsaved work to the recovery file and offers it back at start-up. Update adds up frame
 * time while work is unsaved and calls WriteNow, which encodes a copy of the model taken from the
 * commands. Start leads to Offer, which decodes the file and leaves the choice to the prompt's
 * callback. The two sides share offerOpen_, which holds back writes while the question is open so
 * that the offered file is not overwritten, and written_, which spares a model already in the file
 * from being written again.
 */
#include "projects/Recovery.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Services.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectPath.h"
#include "shell/ChoicePrompt.h"
#include "undo/Memory.h"

namespace vw {

namespace {

constexpr std::string_view kMagic = "voxelwright recovery 1";

// Lowest byte first by shifting, whatever the machine's own byte order: 0x01020304 is stored as 04
// 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the bits rather than converting the value, so the float comes back exactly.
void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}

// Reads forward through bytes it only refers to, so the vector must outlive it. The position never
// passes the end, which keeps the subtractions from wrapping, and a read that fails does not move
// it.
struct Cursor {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool U32(uint32_t& v) {
    if (bytes.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[at + i]) << (8 * i);
    at += 4;
    return true;
  }
  bool F32(float& f) {
    uint32_t v = 0;
    f = 0;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    return true;
  }
  // A line counts only when its newline is there; text that runs to the end of the bytes without
  // one fails.
  bool Line(std::string& line) {
    for (size_t i = at; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      line.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(i));
      at = i + 1;
      return true;
    }
    return false;
  }
  size_t left() const { return bytes.size() - at; }
};

// "14:32" today, "03-07-2024 14:32" on another day.
std::string WhenText(std::filesystem::file_time_type when) {
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it becomes a time_t.
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(when)));
  const std::time_t now = std::time(nullptr);
  std::tm at{}, today{};
  localtime_r(&t, &at);
  localtime_r(&now, &today);
  char text[32];
  // The day of the year alone would also match the same day of another year.
  const bool sameDay = at.tm_year == today.tm_year && at.tm_yday == today.tm_yday;
  std::strftime(text, sizeof text, sameDay ? "%H:%M" : "%m-%d-%Y %H:%M", &at);
  return text;
}

}  // namespace

std::vector<uint8_t> Recovery::Encode(const ModelCopy& model, const std::string& projectPath) {
  std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
  out.push_back('\n');
  out.insert(out.end(), projectPath.begin(), projectPath.end());
  out.push_back('\n');
  // Two counts of 4 bytes, 7 floats (28 bytes) per voxel and 3 floats (12 bytes) per palette slot.
  out.reserve(out.size() + 8 + model.voxels.size() * 28 + model.palette.r.size() * 12);
  PutU32(out, static_cast<uint32_t>(model.voxels.size()));
  for (const NativeVoxel& v : model.voxels)
    for (float f : {v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b, v.color.a})
      PutF32(out, f);
  const ProjectFile::Palette& p = model.palette;
  // The three arrays may differ in length; the shortest decides, so lengths 3, 3 and 2 store 2
  // slots.
  const size_t slots = std::min({p.r.size(), p.g.size(), p.b.size()});
  PutU32(out, static_cast<uint32_t>(slots));
  for (size_t i = 0; i < slots; ++i)
    for (float f : {p.r[i], p.g[i], p.b[i]}) PutF32(out, f);
  return out;
}

bool Recovery::Decode(const std::vector<uint8_t>& bytes, ModelCopy& model, std::string& projectPath,
                      std::string& error) {
  Cursor in{bytes};
  std::string magic;
  if (!in.Line(magic) || magic != kMagic) {
    error = "not a recovery file";
    return false;
  }
  uint32_t count = 0;
  // Bounds the count before resize allocates for it. Dividing avoids a product that could
  // overflow: with 60 bytes left, 60 / 28 is 2, so a count of 3 is refused.
  if (!in.Line(projectPath) || !in.U32(count) || in.left() / 28 < count) {
    error = "the file ends early";
    return false;
  }
  ModelCopy out;
  out.voxels.resize(count);
  for (NativeVoxel& v : out.voxels) {
    float f[7] = {};
    // The result needs no check, as the length test above has shown that the bytes are there.
    for (float& x : f) in.F32(x);
    v.position = Vector3(f[0], f[1], f[2]);
    v.color = Color(f[3], f[4], f[5], f[6]);
  }
  uint32_t slots = 0;
  // The palette must fill the rest exactly, so trailing bytes are refused too. The 64-bit product
  // cannot wrap.
  if (!in.U32(slots) || in.left() != uint64_t{slots} * 12) {
    error = "the palette does not match the file's length";
    return false;
  }
  for (uint32_t i = 0; i < slots; ++i) {
    float r = 0, g = 0, b = 0;
    in.F32(r);
    in.F32(g);
    in.F32(b);
    out.palette.r.push_back(r);
    out.palette.g.push_back(g);
    out.palette.b.push_back(b);
  }
  // The model is replaced only here, once all is read; projectPath is filled as soon as its line
  // has been.
  model = std::move(out);
  return true;
}

std::string Recovery::FilePath() const { return engine().services().persistentDataPath + "/" + kFileName; }

bool Recovery::WriteNow() {
  if (!history || !commands || !history->Unsaved() || offerOpen_) return true;
  // The same history position is taken to mean the same model. 0 stands for no write yet, so it
  // never counts as a match.
  if (written_ != 0 && written_ == history->Position()) return true;
  Services& services = engine().services();
  const std::string file = FilePath();
  const std::vector<uint8_t> bytes =
      Encode(commands->Copy(), document && document->path ? *document->path : "");
  std::string error;
  bool ok = false;
  // EnsureDataFolder answers only yes or no; the reason shown in the warning comes from the errors
  // collected here.
  LogCollector folder;
  if (bytes.size() > kMaxBytes)
    error = "the model is too large for a recovery file";
  else if (!services.EnsureDataFolder())
    error = folder.TakeErrors();
  else
    ok = FileSystem::WriteFileAtomic(file, bytes, &error);
  folder.Stop();
  if (!ok) {
    // Only the first of a row of failures is posted, otherwise each interval would repeat it.
    if (!failing_) services.messages.Warning("Cannot keep unsaved work safe in " + file + ": " + error);
    failing_ = true;
    return false;
  }
  failing_ = false;
  written_ = history->Position();
  Log::Info("Unsaved work kept in " + file);
  return true;
}

void Recovery::Discard() {
  // Forgets the last write, so that later unsaved work is written even at the same history
  // position.
  written_ = 0;
  waited_ = 0;
  // With an error code, remove does not throw, and a file that is already gone is no error.
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);
}

void Recovery::Closing() {
  if (!offerOpen_) Discard();
}

void Recovery::Start() {
  if (offer) Offer();
}

void Recovery::Offer() {
  const std::string file = FilePath();
  if (!FileSystem::Exists(file)) return;
  Messages& messages = engine().services().messages;
  std::vector<uint8_t> bytes;
  ModelCopy model;
  std::string origin, error;
  if (!FileSystem::ReadFile(file, bytes, &error, kMaxBytes) || !Decode(bytes, model, origin, error)) {
    messages.Warning("The unsaved work kept in " + file + " cannot be read: " + error);
    return;
  }
  std::error_code ec;
  const auto kept = std::filesystem::last_write_time(file, ec);
  if (!origin.empty() && FileSystem::Exists(origin)) {
    std::error_code projectEc;
    const auto saved = std::filesystem::last_write_time(origin, projectEc);
    // Saved after the work was kept: the project holds it, or newer work.
    if (!ec && !projectEc && saved >= kept) {
      Discard();
      return;
    }
  }
  if (!prompt) return;
  const std::string when = ec ? std::string("an earlier run") : WhenText(kept);
  const std::string name = origin.empty() ? ProjectDocument::kUntitled : ProjectPath::FileName(origin);
  offerOpen_ = true;
  // The back key restores: at start-up nothing else is there to lose.
  prompt->Show(
      "Restore unsaved work from " + when + "?",
      "The editor closed before this work on " + name + " was saved.", {"Restore", "Discard"},
      [this, model = std::move(model), origin, when](int answer) {
        offerOpen_ = false;
        if (answer != 0) {
          Discard();
          return;
        }
        // The order matters: the position is taken after the model is restored and the document
        // told, so that written_ stands for the work the file already holds.
        commands->Restore(model);
        if (document) document->Recovered(origin);
        written_ = history ? history->Position() : 0;
        engine().services().messages.Success("Restored the unsaved work from " + when);
      },
      0);
}

void Recovery::Update() {
  if (!history || offerOpen_) return;
  Services& services = engine().services();
  if (!history->Unsaved()) {
    waited_ = 0;
    return;
  }
  // Unscaled time, so the wait does not depend on the game's time scale.
  waited_ += time().unscaledDeltaTime;
  const bool due = interval && *interval > 0 && waited_ >= static_cast<float>(*interval);
  if (due || services.enteringBackground) {
    // Reset before the write, so a failed one is tried again after a full interval and not on the
    // next frame.
    waited_ = 0;
    WriteNow();
  }
}

}  // namespace vw
