// The undo history of the editing scene: a list of steps, each a list of chunk snapshots.
//
// Step i holds, for every chunk that the edit after it changed, that chunk as it was after
// edit i (records of chunks the edit created have no voxels), and each step of a recorded edit
// knows which chunks its edit changed. Undo drops the newest step and applies, of the one
// before it, the records of the chunks the dropped edit changed (all of them for a step made
// by hand); Redo puts a dropped step back and applies its changed chunks. So an undo touches
// only what the edit touched, even where the model was changed outside the history (a
// project opened). A new edit clears what could be redone.
//
// Recording. The history follows one world as its listener (Follow); when that world begins,
// the first step opens with the record that empties the chunk at the origin. Tools wrap each
// user edit in an Edit scope (nestable; a Paint stroke keeps one open from pointer down to up).
// While one is open the world reports every chunk just before its first change; when the
// outermost scope closes, the chunks as they were go into the current step and a new step
// receives them as they are now. An edit that changed nothing leaves the history alone.
//
// The records drop alpha (the project file has no place for it); the history keeps each
// recorded voxel's alpha beside its record, so that an undo restores colours exactly.
//
// Saved or not. Each step stands for one state of the model and has a serial of its own, so
// the history knows whether the model is the one last saved or opened: undoing back to the
// step that was saved makes it so again, while an edit made after undoing past that step
// drops it for good. A change of the world outside any edit (none of the history's steps
// describes it) leaves the model unsaved until the next save or reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "world/ChunkData.h"
#include "world/MeshBuilder.h"
#include "world/WorldListener.h"

namespace vw {

class Chunk;

class Memory : public Component, public WorldListener {
 public:
  using Step = std::vector<ChunkData>;

  // Opens an edit on `memory` (none when null) and a batch on the builder; the batch ends,
  // and its rebuilds run, before the edit is recorded.
  class Edit {
   public:
    Edit(MeshBuilder& builder, Memory* memory);
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    struct Closer {
      Memory* memory;
      ~Closer();
    };
    Closer closer_;  // declared first, so it closes the edit after the batch has ended
    MeshBuilder::Batch batch_;
  };

  std::vector<Step> steps;         // oldest first
  MeshBuilder* builder = nullptr;  // the world it follows and restores
  int index = -1;                  // newest step; always steps.size() - 1

  // Follows `world` from now on: becomes its builder and its listener. Set in the scene,
  // before the world begins, so that the first step is opened.
  void Follow(MeshBuilder& world);

  // Opens a new, empty step and makes it current.
  void NewStep();
  // Back to a single empty step with nothing to undo or redo: what a project opened or
  // started anew begins with, so that no step of the previous model reaches the new one.
  // The model counts as saved then. `onReset` hears of it afterwards.
  void Reset();
  Event<> onReset;
  // Records a snapshot in the current step, replacing the first record of the same chunk
  // position (position equality) or appending.
  void AddStepData(ChunkData _data);
  // Appends to the step before the current one; nothing while the current step is the first.
  void AddEmptyChunkToPrev(ChunkData _data);
  // Back to the model before the newest recorded edit; nothing with one step or none.
  void Undo();
  // Forward again over the edit the last Undo went back over; nothing when there is none.
  void Redo();
  bool CanUndo() const { return index > 0; }
  bool CanRedo() const { return !redo_.empty(); }
  size_t RedoCount() const { return redo_.size(); }

  void BeginEdit();
  void EndEdit();
  bool recording() const { return editDepth_ > 0 && !applying_; }

  // The world's reports. Opens the first step when the world begins (a builder set by hand
  // stays). Of the chunk reports only the first per chunk position in an edit counts.
  void WorldBegan(MeshBuilder& world) override;
  void ChunkChanging(Vector3 chunkPosition, const Chunk* chunk) override;

  // Bytes held by the history (steps, redo steps and the alpha kept beside them).
  size_t MemoryBytes() const;

  // The serial of the current step.
  uint64_t Position() const;
  // The model as it stands is the one in its file: just saved, or opened.
  void MarkSaved();
  // No state of the history is in a file (work restored after a crash, say).
  void MarkUnsaved();
  // The model differs from the one last saved or opened.
  bool Unsaved() const;

 protected:
  // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo; not while a text field has the keyboard.
  void Update() override;
  // Steps down as the builder's listener.
  void OnDestroy() override;

 private:
  // Reset without telling onReset.
  void Restart();
  struct RecordInfo {
    std::vector<float> alpha;  // the voxels' alpha in record order; empty where all are 1
    bool changed = false;      // the step's own edit changed this chunk
  };
  struct StepInfo {
    bool recorded = false;  // made by a recorded edit, not by hand
    uint64_t serial = kNoStep;
    std::vector<RecordInfo> records;
  };
  struct Before {
    ChunkData data;
    std::vector<float> alpha;
  };
  struct Key {
    float x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };

  void Sync();  // info_ to the shape of steps, after changes made to `steps` from outside
  void Put(size_t step, ChunkData data, std::vector<float> alpha, bool replace, bool changed);
  // Applies, in one batch, the records of `step` that `wanted` picks and whose chunk differs
  // from them, in record order: each record's chunk (created where missing) takes the
  // record's content (Chunk::SetData) with the alpha kept beside it.
  void Apply(size_t step, const std::function<bool(size_t record)>& wanted);
  ChunkData Snapshot(Vector3 chunkPosition, std::vector<float>& alpha) const;

  static constexpr uint64_t kNoStep = 0;  // never a step's serial

  std::vector<StepInfo> info_;  // parallel to steps
  std::vector<Step> redo_;      // newest last
  std::vector<StepInfo> redoInfo_;
  int editDepth_ = 0;
  bool applying_ = false;
  std::vector<Vector3> touched_;  // chunk positions in the order first changed
  std::unordered_map<Key, Before, KeyHash> before_;
  Key lastNoted_{};
  bool hasLastNoted_ = false;
  uint64_t nextSerial_ = 1;
  uint64_t savedSerial_ = kNoStep;
  bool changedOutside_ = false;  // the world changed outside an edit since the last save

 public:
  // The whole history, kept while its scene is gone (a visit to another scene) and handed
  // back to the next one; see TakeState.
  struct State {
    std::vector<Step> steps, redo;
    std::vector<StepInfo> info, redoInfo;
    uint64_t nextSerial = 1, savedSerial = kNoStep;
    bool changedOutside = false;
    // As Unsaved() of the history it was taken from.
    bool Unsaved() const;
  };
  // Hands the whole history over and starts afresh (as Reset, unheard by onReset).
  State TakeState();
  // Takes a history back; the world must hold the model its current step stands for.
  void RestoreState(State state);
};

}  // namespace vw
