// Keeps unsaved work safe against a crash or a killed app. While the model is unsaved it is
// written, with its palette and the name of its project file, to the recovery file in the
// data folder (kFileName): every `interval` seconds of frame time (none while it is 0) once
// the model has changed since the last write, when the app goes to the background
// (Services::enteringBackground), and when asked (WriteNow, before the editing scene is left).
// Each write is atomic: a temporary file renamed into place. Once nothing is unsaved (a save,
// an open, a new project, Don't save on closing) the file is removed.
//
// With `offer` set (the first editing scene of a run), a recovery file newer than its project
// file (or one of a project never saved) is offered when the scene starts: "Restore unsaved
// work from TIME?". Restore puts that model and palette in place as unsaved work of its
// project; Discard removes the file. An older one is stale and goes without a question; one
// that cannot be read is reported and left alone.
//
// File: the line "voxelwright recovery 1", the project file's path on a line of its own
// (empty for none), then little-endian binary: the voxel count (u32) and per voxel x, y, z,
// r, g, b, a (f32), then the palette's slot count (u32) and per slot r, g, b (f32). Exact, so
// that restored work is the work as it was, alpha included. Files past kMaxBytes are never
// written, as they would not be read back.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "projects/ModelCopy.h"

namespace vw {

class ChoicePrompt;
class Memory;
class ProjectCommands;
class ProjectDocument;

class Recovery : public Component {
 public:
  static constexpr const char* kFileName = "autosave.recovery";
  static constexpr uint64_t kMaxBytes = uint64_t{1} << 31;

  // Set in the scene.
  Memory* history = nullptr;
  ProjectCommands* commands = nullptr;
  ProjectDocument* document = nullptr;
  ChoicePrompt* prompt = nullptr;
  const int* interval = nullptr;  // seconds; the session's setting
  bool offer = false;

  std::string FilePath() const;
  // Writes the model now when it is unsaved and not written as it stands; false when a write
  // failed (posted as a warning once, until a write succeeds again).
  bool WriteNow();
  // Removes the file (nothing is unsaved any more).
  void Discard();
  // The window closes with the person's agreement: the file goes unless the offer to restore
  // it is still unanswered.
  void Closing();
  bool offerOpen() const { return offerOpen_; }

  static std::vector<uint8_t> Encode(const ModelCopy& model, const std::string& projectPath);
  // False, with the reason, for bytes that are not a whole recovery file.
  static bool Decode(const std::vector<uint8_t>& bytes, ModelCopy& model, std::string& projectPath,
                     std::string& error);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Offer();

  float waited_ = 0;
  uint64_t written_ = 0;  // history position last written; 0: none
  bool failing_ = false;
  bool offerOpen_ = false;
};

}  // namespace vw
