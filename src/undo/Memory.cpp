/*
 * Keeps the undo history as a stack of steps, each a list of chunk records, and moves through it
 * by writing records back into the model. During an edit ChunkChanging keeps each chunk's state
 * from before its first change; the outermost EndEdit compares these with the model, puts the
 * earlier states into the previous step and the new ones into a new step. Undo moves the last step
 * to redo_ and applies the one beneath it, and Redo moves it back. info_ runs parallel to steps,
 * with Sync restoring the match, and its serials tell whether the model stands at the saved step.
 */
#include "undo/Memory.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// The chunk's record and its voxels' alpha (empty when every alpha is 1), in one walk.
ChunkData RecordOf(const Chunk& chunk, std::vector<float>& alpha) {
  ChunkData data(chunk.position, {}, false);
  data.voxels.reserve(chunk.voxels.size());
  alpha.clear();
  alpha.reserve(chunk.voxels.size());
  bool allOne = true;
  for (const Voxel& v : chunk.voxels) {
    data.voxels.emplace_back(v.position, v.color);
    alpha.push_back(v.color.a);
    allOne = allOne && v.color.a == 1.0f;
  }
  // Swapping with an empty vector gives the memory back, which clear() would not, so opaque chunks
  // store no alpha.
  if (allOne) std::vector<float>().swap(alpha);
  return data;
}

// Whether restoring `data` would leave `chunk` (null: no chunk there) exactly as it is.
bool Matches(const ChunkData& data, const std::vector<float>& alpha, const Chunk* chunk) {
  if (!chunk) return data.voxels.empty();
  if (chunk->voxels.size() != data.voxels.size()) return false;
  // A list of any other length is ignored and every voxel is compared with alpha 1.
  const bool useAlpha = alpha.size() == data.voxels.size();
  size_t i = 0;
  // Voxels are compared in order, so the same voxels in another order count as different; that
  // costs a needless restore, not a wrong one.
  for (const Voxel& v : chunk->voxels) {
    const VoxelData& r = data.voxels[i];
    if (v.position != r.position() || v.color.r != r.r || v.color.g != r.g || v.color.b != r.b ||
        v.color.a != (useAlpha ? alpha[i] : 1.0f))
      return false;
    ++i;
  }
  return true;
}

size_t StepBytes(const Memory::Step& step) {
  size_t bytes = sizeof(Memory::Step) + step.capacity() * sizeof(ChunkData);
  for (const ChunkData& d : step) bytes += d.voxels.capacity() * sizeof(VoxelData);
  return bytes;
}

}  // namespace

size_t Memory::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<float>()(k.x);
  // Multiplying between coordinates makes their order count, so (1, 2, 0) and (2, 1, 0) tend to
  // hash apart.
  h = h * 1000003u ^ std::hash<float>()(k.y);
  return h * 1000003u ^ std::hash<float>()(k.z);
}

// ---------------------------------------------------------------------------------------
// Steps

void Memory::Sync() {
  // Steps put into `steps` directly get their info and a serial here; serials already given are
  // kept. It has to run before info_ is indexed by step or record.
  info_.resize(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    info_[i].records.resize(steps[i].size());
    if (info_[i].serial == kNoStep) info_[i].serial = nextSerial_++;
  }
}

void Memory::NewStep() {
  Sync();
  steps.emplace_back();
  info_.emplace_back().serial = nextSerial_++;
  index = static_cast<int>(steps.size()) - 1;
}

void Memory::Reset() {
  Restart();
  onReset.Invoke();
}

// Leaves one empty step that counts as saved. editDepth_ is not reset, so an edit open at this
// moment still closes in balance, though the chunks it has noted are forgotten.
void Memory::Restart() {
  steps.clear();
  info_.clear();
  redo_.clear();
  redoInfo_.clear();
  touched_.clear();
  before_.clear();
  hasLastNoted_ = false;
  NewStep();
  MarkSaved();
}

uint64_t Memory::Position() const {
  return index >= 0 && index < static_cast<int>(info_.size()) ? info_[static_cast<size_t>(index)].serial
                                                              : kNoStep;
}

void Memory::MarkSaved() {
  Sync();
  // A serial, not an index, marks the saved step. Save at serial 5, undo, then edit: the new step
  // has the same index but a later serial, so the model counts as unsaved. Undo and redo alone
  // bring serial 5 back, and with it the saved state.
  savedSerial_ = Position();
  changedOutside_ = false;
}

// No step keeps the serial kNoStep after Sync, so undoing cannot make the model count as saved
// again.
void Memory::MarkUnsaved() { savedSerial_ = kNoStep; }

bool Memory::Unsaved() const {
  return changedOutside_ || savedSerial_ == kNoStep || savedSerial_ != Position();
}

bool Memory::State::Unsaved() const {
  const uint64_t position = info.empty() ? kNoStep : info.back().serial;
  return changedOutside || savedSerial == kNoStep || savedSerial != position;
}

Memory::State Memory::TakeState() {
  Sync();
  State state;
  state.steps = std::move(steps);
  state.info = std::move(info_);
  state.redo = std::move(redo_);
  state.redoInfo = std::move(redoInfo_);
  state.nextSerial = nextSerial_;
  state.savedSerial = savedSerial_;
  state.changedOutside = changedOutside_;
  steps.clear();
  info_.clear();
  redo_.clear();
  redoInfo_.clear();
  // Restart rather than Reset, so onReset is not invoked.
  Restart();
  return state;
}

void Memory::RestoreState(State state) {
  steps = std::move(state.steps);
  info_ = std::move(state.info);
  redo_ = std::move(state.redo);
  redoInfo_ = std::move(state.redoInfo);
  // A State carries no index; the current step is the last one, and undone steps wait in redo_.
  index = static_cast<int>(steps.size()) - 1;
  // Serials stay unique across the two histories' lifetimes.
  nextSerial_ = std::max(nextSerial_, state.nextSerial);
  savedSerial_ = state.savedSerial;
  changedOutside_ = state.changedOutside;
  touched_.clear();
  before_.clear();
  hasLastNoted_ = false;
  // An empty state leaves index at -1; the history needs a first step to stand on.
  if (steps.empty()) NewStep();
  Sync();
}

// `step` must be a valid index. With `replace` the first record at about the same position is
// overwritten, otherwise the record is appended without a search.
void Memory::Put(size_t step, ChunkData data, std::vector<float> alpha, bool replace, bool changed) {
  Sync();
  Step& s = steps[step];
  std::vector<RecordInfo>& info = info_[step].records;
  if (replace) {
    for (size_t j = 0; j < s.size(); ++j) {
      if (!Vector3::ApproxEqual(s[j].position(), data.position())) continue;
      s[j] = std::move(data);
      info[j].alpha = std::move(alpha);
      // Once set, the flag stays: a later record of the same chunk does not undo the fact that
      // this step changed it.
      info[j].changed = info[j].changed || changed;
      return;
    }
  }
  s.push_back(std::move(data));
  info.push_back({std::move(alpha), changed});
}

void Memory::AddStepData(ChunkData _data) {
  if (index < 0 || index >= static_cast<int>(steps.size())) return;
  Put(static_cast<size_t>(index), std::move(_data), {}, true, false);
}

// Needs a step before the current one and does nothing on the first.
void Memory::AddEmptyChunkToPrev(ChunkData _data) {
  if (index < 1 || index >= static_cast<int>(steps.size())) return;
  Put(static_cast<size_t>(index - 1), std::move(_data), {}, false, false);
}

void Memory::Apply(size_t step, const std::function<bool(size_t)>& wanted) {
  if (!builder) return;
  Sync();
  std::vector<size_t> todo;
  for (size_t j = 0; j < steps[step].size(); ++j) {
    const ChunkData& d = steps[step][j];
    // A chunk already as recorded is skipped: restoring it would change nothing but cost a
    // rebuild of every voxel in it.
    if (!wanted(j) || Matches(d, info_[step].records[j].alpha, builder->FindChunk(d.position()))) continue;
    todo.push_back(j);
  }
  // Tells ChunkChanging that these changes come from the history, so they do not set
  // changedOutside_. The inner scope ends the batch while the flag is still up.
  applying_ = true;
  {
    MeshBuilder::Batch batch(*builder);
    for (size_t j : todo) {
      const ChunkData& d = steps[step][j];
      const Vector3 p = d.position();
      // A chunk off every grid could be made but never found again.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      Chunk* chunk = builder->FindChunk(p);
      if (!chunk) chunk = &builder->AddChunk(p, false);
      chunk->SetData(d, info_[step].records[j].alpha);
    }
  }
  applying_ = false;
}

void Memory::Undo() {
  // Never in the middle of an edit: its record would mix the two models.
  if (index <= 0 || editDepth_ > 0 || index >= static_cast<int>(steps.size())) return;
  Sync();
  redo_.push_back(std::move(steps.back()));
  redoInfo_.push_back(std::move(info_.back()));
  steps.pop_back();
  info_.pop_back();
  index = static_cast<int>(steps.size()) - 1;

  const Step& undone = redo_.back();
  const StepInfo& undoneInfo = redoInfo_.back();
  std::vector<Vector3> changed;
  // The undone step knows which chunks it changed, and the step beneath holds their earlier
  // states. If that step has records of A and B and the undone one changed only B, only B is
  // considered and A is left alone. A step not made by EndEdit has no such knowledge, so every
  // record is considered.
  for (size_t j = 0; j < undone.size(); ++j)
    if (undoneInfo.records[j].changed) changed.push_back(undone[j].position());
  const Step& target = steps[static_cast<size_t>(index)];
  Apply(static_cast<size_t>(index), [&](size_t j) {
    if (!undoneInfo.recorded) return true;
    for (Vector3 p : changed)
      if (Vector3::ApproxEqual(p, target[j].position())) return true;
    return false;
  });
}

void Memory::Redo() {
  if (redo_.empty() || editDepth_ > 0) return;
  Sync();
  steps.push_back(std::move(redo_.back()));
  info_.push_back(std::move(redoInfo_.back()));
  redo_.pop_back();
  redoInfo_.pop_back();
  index = static_cast<int>(steps.size()) - 1;
  const StepInfo& info = info_.back();
  // Unchanged records in a recorded step were added by the following edit as its starting state;
  // the model already agrees with them.
  Apply(static_cast<size_t>(index), [&](size_t j) { return !info.recorded || info.records[j].changed; });
}

// ---------------------------------------------------------------------------------------
// Recording

namespace {
Memory* Opened(Memory* memory) {
  if (memory) memory->BeginEdit();
  return memory;
}
}  // namespace

// The edit is opened before the batch begins. With closer_ declared ahead of batch_, destruction
// runs the other way, and the batch ends before EndEdit reads the model. A null memory gives a
// batch without recording.
Memory::Edit::Edit(MeshBuilder& builder, Memory* memory) : closer_{Opened(memory)}, batch_(builder) {}

Memory::Edit::Closer::~Closer() {
  if (memory) memory->EndEdit();
}

void Memory::BeginEdit() { ++editDepth_; }

// A missing chunk, or no builder, yields an empty record, so a chunk that does not exist compares
// equal to one without voxels.
ChunkData Memory::Snapshot(Vector3 chunkPosition, std::vector<float>& alpha) const {
  alpha.clear();
  const Chunk* chunk = builder ? builder->chunks.Find(chunkPosition) : nullptr;
  if (!chunk) return ChunkData(chunkPosition, {}, true);
  return RecordOf(*chunk, alpha);
}

void Memory::Follow(MeshBuilder& world) {
  builder = &world;
  world.listener = this;
}

void Memory::WorldBegan(MeshBuilder& world) {
  if (!builder) builder = &world;
  // Undoing back to the first step empties the chunk at the origin.
  NewStep();
  AddStepData(ChunkData(Vector3(0, 0, 0), {}, true));
  MarkSaved();
}

void Memory::OnDestroy() {
  // Another history may have become the listener since; that one must stay connected.
  if (builder && builder->listener == this) builder->listener = nullptr;
}

void Memory::ChunkChanging(Vector3 p, const Chunk* chunk) {
  if (!recording()) {
    // Not a step of this history: only a save (or a reset) makes the model saved again.
    if (!applying_) changedOutside_ = true;
    return;
  }
  // Adding 0.0f turns -0.0 into +0.0, giving both zeros one key. EndEdit builds its keys the same
  // way, or its lookup in before_ would fail.
  const Key key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
  // Bulk edits change the same chunk many times in a row.
  if (hasLastNoted_ && key == lastNoted_) return;
  lastNoted_ = key;
  hasLastNoted_ = true;
  auto [it, inserted] = before_.try_emplace(key);
  // Only the first call in an edit sees the chunk untouched; a later record would already contain
  // part of the edit.
  if (!inserted) return;
  // before_ has no fixed order, so this list keeps the order of first change for EndEdit.
  touched_.push_back(p);
  if (chunk) {
    it->second.data = RecordOf(*chunk, it->second.alpha);
  } else {
    it->second.data = ChunkData(p, {}, true);
  }
}

void Memory::EndEdit() {
  // In nested edits only the outermost close records: at depth 2 the first call goes to 1 and
  // returns. A call with no edit open does nothing.
  if (editDepth_ == 0 || --editDepth_ > 0) return;
  std::vector<Vector3> touched = std::move(touched_);
  auto before = std::move(before_);
  touched_.clear();
  before_.clear();
  hasLastNoted_ = false;

  struct Change {
    Before was;
    ChunkData now;
    std::vector<float> nowAlpha;
  };
  std::vector<Change> changes;
  for (Vector3 p : touched) {
    Before& was = before.at(Key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f});
    Change c;
    c.now = Snapshot(p, c.nowAlpha);
    // A chunk changed and then changed back is dropped. If none is left, no step is made and redo_
    // survives.
    if (c.now.voxels == was.data.voxels && c.nowAlpha == was.alpha) continue;
    c.was = std::move(was);
    changes.push_back(std::move(c));
  }
  if (changes.empty()) return;

  redo_.clear();
  redoInfo_.clear();
  // Without any step this makes one to hold the earlier states, and the next call makes the edit's
  // own: prev is 0 and cur is 1.
  if (index < 0) NewStep();
  NewStep();
  info_.back().recorded = true;
  const size_t prev = static_cast<size_t>(index - 1), cur = static_cast<size_t>(index);
  // The previous step's records by position, so that an edit of many chunks replaces them
  // without a search each; a step given records off the chunk grid is searched as Put does.
  std::unordered_map<Key, size_t, KeyHash> prevRecords;
  bool onGrid = true;
  for (size_t j = 0; j < steps[prev].size() && onGrid; ++j) {
    const Vector3 p = steps[prev][j].position();
    // One position that is not whole sends all the changes through Put's approximate search, since
    // exact keys could miss a near match.
    onGrid = p.x == std::trunc(p.x) && p.y == std::trunc(p.y) && p.z == std::trunc(p.z);
    // Of duplicate positions the first is kept, the one Put would replace too.
    prevRecords.try_emplace(Key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}, j);
  }
  for (Change& c : changes) {
    // The previous step may hold an older record of this chunk; the one just taken is the
    // chunk as it really was before this edit.
    const Vector3 p = c.was.data.position();
    auto it = prevRecords.find(Key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f});
    if (!onGrid || it == prevRecords.end()) {
      Put(prev, std::move(c.was.data), std::move(c.was.alpha), !onGrid, false);
    } else {
      // The record's changed flag is left as it was, so Redo of the previous step still restores
      // this chunk.
      steps[prev][it->second] = std::move(c.was.data);
      info_[prev].records[it->second].alpha = std::move(c.was.alpha);
    }
    // The step is new and holds each chunk once.
    Put(cur, std::move(c.now), std::move(c.nowAlpha), false, true);
  }
}

// ---------------------------------------------------------------------------------------

void Memory::Update() {
  const HistoryKey key = engine().input().History();
  if (key == HistoryKey::Undo)
    Undo();
  else if (key == HistoryKey::Redo)
    Redo();
}

// An estimate from vector capacities, not sizes, since reserved room takes memory too. The notes
// of an open edit are not counted.
size_t Memory::MemoryBytes() const {
  size_t bytes = sizeof(Memory);
  for (const Step& s : steps) bytes += StepBytes(s);
  for (const Step& s : redo_) bytes += StepBytes(s);
  for (const auto* infos : {&info_, &redoInfo_})
    for (const StepInfo& i : *infos) {
      bytes += i.records.capacity() * sizeof(RecordInfo);
      for (const RecordInfo& r : i.records) bytes += r.alpha.capacity() * sizeof(float);
    }
  return bytes;
}

}  // namespace vw
