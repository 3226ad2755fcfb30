/*
 * Drives the undo history against a live voxel world, with steps built by hand, edits made through
 * the edit scope, key presses, the saved mark and a handover between two histories. A step is a
 * list of chunk records and index names the current step; undo applies the records of the step
 * before it, and steps[0] is the floor it cannot go below. The tests of whole edits take
 * ModelState snapshots around an edit and want undo and redo to give back equal ones.
 * Chunk::SetData, which fills a chunk from one record, is tested on its own as well.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tools/EditingWorld.h"
#include "undo/Memory.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::ModelState;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Left without voxels this makes an empty record, which undo treats as a chunk to take away. The
// flag is false here, while the record a new history starts with has it true.
ChunkData Record(Vector3 p, std::vector<VoxelData> voxels = {}) {
  return ChunkData(p, std::move(voxels), false);
}

TEST(Memory, StartsWithOneStepThatUndoLeavesAlone) {
  EditingWorld w;
  ASSERT_EQ(w.memory->steps.size(), 1u);
  EXPECT_EQ(w.memory->index, 0);
  EXPECT_EQ(w.memory->steps[0], std::vector<ChunkData>{ChunkData(Vector3(0, 0, 0), {}, true)});
  // Added outside an edit scope, so it makes no step. Undo at index 0 then has no earlier step to
  // apply and must leave the voxel standing.
  w.b().AddVoxel({1, 1, 1}, true);
  w.memory->Undo();
  EXPECT_EQ(w.memory->steps.size(), 1u);
  EXPECT_TRUE(w.b().HasVoxel({1, 1, 1}));
}

// The world has one listener: a history that follows it takes the place, and steps down when
// it goes; the world then edits on with nobody recording.
TEST(Memory, FollowsItsWorldUntilItGoes) {
  EditingWorld w;
  EXPECT_EQ(w.b().listener, w.memory);
  Memory& other = w.scene->CreateGameObject("Other History").AddComponent<Memory>();
  other.Follow(w.b());
  EXPECT_EQ(w.b().listener, &other);
  w.scene->Destroy(other.gameObject());
  // The listener is checked only after the flush, when the component is gone; the world must not
  // keep a pointer to it.
  w.scene->FlushDestroyed();
  EXPECT_EQ(w.b().listener, nullptr);
  {
    // The scope is given w.memory, which lost the listener's place to the other history, so the
    // world changes but w.memory gets no step.
    Memory::Edit edit(w.b(), w.memory);
    w.b().AddVoxel({1, 1, 1}, true);
  }
  EXPECT_TRUE(w.b().HasVoxel({1, 1, 1}));
  EXPECT_EQ(w.memory->steps.size(), 1u);
}

TEST(Memory, AddStepDataReplacesTheRecordOfTheSamePosition) {
  struct Case {
    const char* name;
    Vector3 second;
    std::vector<Vector3> expected;  // record positions, in order
    int firstVoxels;                // voxels left in the record at the first position
  };
  // The first record has one voxel and the second has two, so the count in step[0] tells them
  // apart: 2 means the later record took the place of the earlier, 1 means the first stayed and
  // the second was appended. Near 14 neighbouring floats are about 0.00000095 apart, so 14.000001f
  // really is another value, yet it must count as the same position.
  const Case cases[] = {
      {"same position", {0, 0, 14}, {{0, 0, 14}}, 2},
      {"within the equality tolerance", {0, 0, 14.000001f}, {{0, 0, 14.000001f}}, 2},
      {"other position", {14, 0, 0}, {{0, 0, 14}, {14, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    EditingWorld w;
    // The records go into a fresh step 1, because steps[0] already holds the initial record of the
    // origin and would spoil the sizes.
    w.memory->NewStep();
    w.memory->AddStepData(Record({0, 0, 14}, {VoxelData({0, 0, 14}, kRed)}));
    w.memory->AddStepData(Record(c.second, {VoxelData({0, 0, 14}, kRed), VoxelData({0, 0, 15}, kRed)}));
    const auto& step = w.memory->steps[1];
    ASSERT_EQ(step.size(), c.expected.size()) << c.name;
    for (size_t j = 0; j < step.size(); ++j) EXPECT_EQ(step[j].position(), c.expected[j]) << c.name;
    EXPECT_EQ(static_cast<int>(step[0].voxels.size()), c.firstVoxels) << c.name;
  }
}

TEST(Memory, AddEmptyChunkToPrevNeedsAPreviousStep) {
  EditingWorld w;
  // At index 0 there is no previous step to add to, so the call must leave steps[0] with just its
  // initial record.
  w.memory->AddEmptyChunkToPrev(Record({14, 0, 0}));
  EXPECT_EQ(w.memory->steps[0].size(), 1u);
  w.memory->NewStep();
  w.memory->AddEmptyChunkToPrev(Record({14, 0, 0}));
  // The same position again on purpose: 1 initial record + 2 appended = 3, where AddStepData would
  // have replaced the first of the two.
  w.memory->AddEmptyChunkToPrev(Record({14, 0, 0}));
  EXPECT_EQ(w.memory->steps[0].size(), 3u) << "appended, not merged";
  EXPECT_TRUE(w.memory->steps[1].empty());
}

// Two hand-made steps: undoing the second applies the first exactly as recorded.
TEST(Memory, UndoAppliesThePreviousStep) {
  EditingWorld w;
  w.b().AddVoxel({0, 0, 0}, true);   // chunk (0,0,0): recorded with voxels
  w.b().AddVoxel({14, 0, 0}, true);  // chunk (14,0,0): recorded empty
  // No NewStep has run yet, so these records go into steps[0]; the one at the origin replaces the
  // initial record there, having the same position.
  w.memory->AddStepData(
      Record({0, 0, 0}, {VoxelData({1, 0, 0}, {0.2f, 0.4f, 0.6f, 0.5f}), VoxelData({2, 0, 0}, kRed)}));
  w.memory->AddStepData(Record({14, 0, 0}));
  w.memory->AddStepData(Record({0, 0, 28}, {VoxelData({0, 0, 28}, kBlue)}));  // absent: created
  // Step 1 stays empty. It is there only so that Undo has a step to go back from, since the
  // records applied are those of step 0.
  w.memory->NewStep();
  w.memory->Undo();

  EXPECT_EQ(w.memory->steps.size(), 1u);
  EXPECT_EQ(w.memory->index, 0);
  ModelState s = w.State();
  // Three records leave two chunks: the origin is refilled, (14, 0, 0) goes because its record is
  // empty, and (0, 0, 28) is created.
  ASSERT_EQ(s.chunks.size(), 2u);
  const auto& origin = s.chunks.at({0, 0, 0}).voxels;
  ASSERT_EQ(origin.size(), 2u);
  EXPECT_EQ(origin[0].position, Vector3(1, 0, 0));
  EXPECT_EQ(origin[0].color, Color(0.2f, 0.4f, 0.6f, 1)) << "records give alpha 1";
  EXPECT_EQ(origin[1].position, Vector3(2, 0, 0));
  // A record replaces what the chunk held and does not add to it, so the voxel that is not in the
  // record must be gone.
  EXPECT_FALSE(w.b().HasVoxel({0, 0, 0}));
  EXPECT_EQ(s.chunks.count({14, 0, 0}), 0u);
  ASSERT_EQ(s.chunks.at({0, 0, 28}).voxels.size(), 1u);
  // A chunk created by undo needs its mesh built too; voxels alone would leave it invisible.
  EXPECT_GT(s.chunks.at({0, 0, 28}).meshVertices, 0u);
}

TEST(Chunk, SetDataKeepsTheFirstOfARepeatedPosition) {
  EditingWorld w;
  w.b().AddVoxel({0, 0, 0}, true);
  Chunk* c = w.b().FindChunk({0, 0, 0});
  // The blue repeat must neither add a second voxel in the cell nor recolour the red one.
  c->SetData(Record({0, 0, 0}, {VoxelData({3, 0, 0}, kRed), VoxelData({3, 0, 0}, kBlue)}));
  ASSERT_EQ(c->voxels.size(), 1u);
  EXPECT_EQ(c->voxels.front().color, kRed);
}

// The voxel at (8, 0, 0) lies in chunk 14, next to cell (7, 0, 0) of chunk 0.
TEST(Chunk, SetDataRefreshesNeighboursInOtherChunks) {
  struct Case {
    const char* name;
    bool filledBefore, filledAfter;
  };
  const Case cases[] = {{"cell filled", false, true}, {"cell emptied", true, false}};
  for (const Case& c : cases) {
    EditingWorld w;
    w.b().AddVoxel({0, 0, 0}, true);
    if (c.filledBefore) w.b().AddVoxel({7, 0, 0}, true);
    w.b().AddVoxel({8, 0, 0}, true);
    // The voxel at the origin is in the record in both cases, so chunk 0 never becomes empty and
    // cell (7, 0, 0) is the only difference.
    std::vector<VoxelData> voxels = {VoxelData({0, 0, 0}, kRed)};
    if (c.filledAfter) voxels.push_back(VoxelData({7, 0, 0}, kRed));
    Chunk* chunk14 = w.b().FindChunk({8, 0, 0});
    // Read just before SetData, so that rebuilds caused by the set-up voxels do not count.
    const int rebuildsBefore = chunk14->rebuildCount();
    w.b().FindChunk({0, 0, 0})->SetData(Record({0, 0, 0}, voxels));
    Voxel* n = w.b().GetVoxel({8, 0, 0});
    // The flag is true while the cell to the left is empty: filling (7, 0, 0) must clear it on the
    // voxel at (8, 0, 0), and emptying the cell must set it again.
    EXPECT_EQ(n->directions[kLeft], !c.filledAfter) << c.name;
    EXPECT_GT(chunk14->rebuildCount(), rebuildsBefore) << c.name;
  }
}

// One user edit through the undo history's edit scope.
void Edit(EditingWorld& w, const std::function<void(MeshBuilder&)>& edit) {
  // The scope closes when the function returns, after the callback, so the step is finished before
  // the caller looks at the history.
  Memory::Edit scope(w.b(), w.memory);
  edit(w.b());
}

// The model before and after each kind of edit; undo and redo must give back exactly these.
TEST(Memory, UndoAndRedoRestoreTheModelExactly) {
  struct Case {
    const char* name;
    // Runs outside any edit scope, so it makes no step; undo must still come back to the model it
    // built.
    std::function<void(EditingWorld&)> setUp;
    std::function<void(MeshBuilder&)> edit;
  };
  const Case cases[] = {
      {"add into an existing chunk",
       [](EditingWorld& w) {
         w.b().AddVoxel({0, 0, 0}, true);
       },
       [](MeshBuilder& b) {
         b.AddVoxel({0, 1, 0}, true);
       }},
      {"add that creates a chunk",
       [](EditingWorld& w) {
         w.b().AddVoxel({7, 0, 0}, true);
       },
       [](MeshBuilder& b) {
         // The new voxel touches chunk 0 across the border, so undo has to take the new chunk away
         // and also restore the face of (7, 0, 0).
         b.AddVoxel({8, 0, 0}, true);
       }},
      {"remove the last voxel of a chunk",
       [](EditingWorld& w) {
         w.b().AddVoxel({7, 0, 0}, true);
         w.b().AddVoxel({8, 0, 0}, kRed, true);
       },
       [](MeshBuilder& b) {
         // The reverse case: undo must create the chunk again, with its voxel in red and not in
         // the default colour.
         b.RemoveVoxel({8, 0, 0});
       }},
      {"paint keeps alpha of the others",
       [](EditingWorld& w) {
         w.b().AddVoxel({0, 0, 0}, true);
         w.b().AddVoxel({1, 0, 0}, true);
       },
       [](MeshBuilder& b) {
         b.PaintVoxel({0, 0, 0}, kBlue);
       }},
      {"many chunks at once",
       [](EditingWorld& w) {
         w.Box({-8, 0, 0}, {8, 0, 0}, kRed);
       },
       [](MeshBuilder& b) {
         // The row runs over several chunks, and the calls after it touch some of them again. All
         // of it has to end up as one step, which the index check below requires.
         for (float x = -20; x <= 20; ++x) b.AddVoxel({x, 1, 0}, false);
         b.RemoveVoxel({-8, 0, 0});
         b.RemoveVoxel({8, 0, 0});
         b.PaintVoxel({0, 0, 0}, kBlue);
       }},
  };
  for (const Case& c : cases) {
    EditingWorld w;
    c.setUp(w);
    const ModelState before = w.State();
    Edit(w, c.edit);
    const ModelState after = w.State();
    // If the edit changed nothing, the undo checks would pass without proving anything.
    ASSERT_NE(before, after) << c.name;
    ASSERT_EQ(w.memory->index, 1) << c.name;
    w.memory->Undo();
    EXPECT_EQ(w.State(), before) << c.name;
    EXPECT_TRUE(w.memory->CanRedo()) << c.name;
    w.memory->Redo();
    EXPECT_EQ(w.State(), after) << c.name;
    // A second undo shows that applying the steps did not alter the records they hold.
    w.memory->Undo();
    EXPECT_EQ(w.State(), before) << c.name << " (second undo)";
  }
}

TEST(Memory, StepsChainAndANewEditClearsRedo) {
  EditingWorld w;
  // states[i] is the model after i edits, so it belongs to index i; the four edits below give five
  // entries.
  std::vector<ModelState> states = {w.State()};
  // The first two cells lie in different chunks and the third joins the second. The fourth edit
  // removes (0, 0, 0) again, which empties its chunk.
  const Vector3 cells[] = {{0, 0, 0}, {8, 0, 0}, {8, 1, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    if (i < 3)
      Edit(w, [&](MeshBuilder& b) { b.AddVoxel(cells[i], true); });
    else
      Edit(w, [&](MeshBuilder& b) { b.RemoveVoxel(cells[i]); });
    states.push_back(w.State());
  }
  EXPECT_EQ(w.memory->index, 4);
  for (int i = 3; i >= 0; --i) {
    w.memory->Undo();
    EXPECT_EQ(w.State(), states[i]) << "undo to " << i;
  }
  // One undo more than there are steps: at index 0 it must change nothing.
  w.memory->Undo();
  EXPECT_EQ(w.State(), states[0]);
  for (int i = 1; i <= 2; ++i) {
    w.memory->Redo();
    EXPECT_EQ(w.State(), states[i]) << "redo to " << i;
  }
  // Made at index 2, so it becomes the new step 3 and the old steps 3 and 4 can no longer be
  // redone. The undo at the end therefore returns to states[2].
  Edit(w, [](MeshBuilder& b) { b.AddVoxel({0, 5, 0}, true); });
  EXPECT_FALSE(w.memory->CanRedo());
  const ModelState branched = w.State();
  w.memory->Redo();
  EXPECT_EQ(w.State(), branched);
  w.memory->Undo();
  EXPECT_EQ(w.State(), states[2]);
}

TEST(Memory, AnEditThatChangesNothingIsNoStep) {
  EditingWorld w;
  w.b().AddVoxel({0, 0, 0}, kRed, true);
  // Three calls without effect: removing from an empty cell, painting a voxel in the colour it
  // has, and adding into a cell that is taken.
  Edit(w, [](MeshBuilder& b) {
    b.RemoveVoxel({5, 5, 5});
    b.PaintVoxel({0, 0, 0}, kRed);
    b.AddVoxel({0, 0, 0}, true);
  });
  EXPECT_EQ(w.memory->index, 0);
  EXPECT_EQ(w.memory->steps.size(), 1u);
}

TEST(Memory, KeysUndoAndRedo) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    bool voxelAfter;
  };
  const Case cases[] = {
      {"Ctrl+Z undoes", {KeyCode::LeftControl, KeyCode::Z}, false},
      {"Z alone does nothing", {KeyCode::Z}, true},
      {"Ctrl+Shift+Z redoes", {KeyCode::RightControl, KeyCode::LeftShift, KeyCode::Z}, true},
      {"Ctrl+Y redoes", {KeyCode::LeftControl, KeyCode::Y}, true},
  };
  for (const Case& c : cases) {
    EditingWorld w;
    Edit(w, [](MeshBuilder& b) { b.AddVoxel({0, 0, 0}, true); });
    w.memory->Undo();
    w.memory->Redo();
    ASSERT_TRUE(w.b().HasVoxel({0, 0, 0}));
    if (c.voxelAfter && c.keys.size() > 2) w.memory->Undo();  // something to redo
    for (KeyCode k : c.keys) w.engine.input().SetKey(k, true);
    // The keys are acted on while a frame runs. The check comes after the frame with the keys
    // released, so that one must not undo or redo again.
    w.engine.Frame(1.0f / 60);
    for (KeyCode k : c.keys) w.engine.input().SetKey(k, false);
    w.engine.Frame(1.0f / 60);
    EXPECT_EQ(w.b().HasVoxel({0, 0, 0}), c.voxelAfter) << c.name;
  }
}

}  // namespace
}  // namespace vw

namespace vw {
namespace {

// Saved or not follows the history's position: back on the saved step is saved again, an
// edit after undoing past it never is, and neither is a change made outside the history.
TEST(Memory, KnowsWhetherTheModelIsTheSavedOne) {
  using test::EditingWorld;
  EditingWorld w;
  Memory& m = *w.memory;
  auto add = [&](Vector3 p) {
    Memory::Edit edit(w.b(), &m);
    w.b().AddVoxel(p, Color(1, 0, 0, 1), true);
  };
  EXPECT_FALSE(m.Unsaved());
  add({0, 0, 0});
  EXPECT_TRUE(m.Unsaved());
  m.Undo();
  EXPECT_FALSE(m.Unsaved());
  m.Redo();
  // The history stands on step 1, which becomes the saved one; the next add makes step 2.
  m.MarkSaved();
  add({1, 0, 0});
  EXPECT_TRUE(m.Unsaved());
  m.Undo();
  EXPECT_FALSE(m.Unsaved());
  m.Undo();
  add({0, 0, 0});  // the same model as the saved one, by another way: not the saved step
  // The index is 1 again, the same as when the model was saved, so comparing index numbers alone
  // would wrongly call it saved.
  EXPECT_TRUE(m.Unsaved());
  m.Undo();
  EXPECT_TRUE(m.Unsaved());  // the saved step went with the redo it was on

  // Starts the history afresh, and the model as it stands then counts as saved.
  m.Reset();
  EXPECT_FALSE(m.Unsaved());
  w.b().AddVoxel({5, 0, 0}, true);  // outside any edit
  EXPECT_TRUE(m.Unsaved());
  // Marking also settles a change that no step recorded.
  m.MarkSaved();
  EXPECT_FALSE(m.Unsaved());
  m.MarkUnsaved();
  EXPECT_TRUE(m.Unsaved());
}

// A history taken away and given back to another history over the same model undoes, redoes
// and knows its saved step as the first one would have.
TEST(Memory, AHistoryHandedOverUndoesAndRemembersItsSavedStep) {
  using test::EditingWorld;
  using test::ModelState;
  EditingWorld w;
  auto add = [&](Memory& m, Vector3 p) {
    Memory::Edit edit(w.b(), &m);
    w.b().AddVoxel(p, Color(0, 0, 1, 1), true);
  };
  add(*w.memory, {0, 0, 0});
  w.memory->MarkSaved();
  add(*w.memory, {0, 1, 0});
  add(*w.memory, {0, 2, 0});
  // This leaves the history in the middle: saved at step 1, standing on step 2, with step 3 to
  // redo. The handover has to carry all of that.
  w.memory->Undo();
  const ModelState twoVoxels = ModelState::Of(w.b());
  Memory::State state = w.memory->TakeState();
  EXPECT_TRUE(state.Unsaved());
  // Once its state is taken, the old history is like a new one, with nothing to undo and nothing
  // unsaved.
  EXPECT_FALSE(w.memory->Unsaved());
  EXPECT_FALSE(w.memory->CanUndo());

  Memory& other = w.scene->CreateGameObject("Next History").AddComponent<Memory>();
  // The new history has to become the world's listener; the voxels stay where they are and only
  // the history moves.
  other.Follow(w.b());
  other.RestoreState(std::move(state));
  EXPECT_TRUE(other.Unsaved());
  other.Redo();
  EXPECT_EQ(w.b().VoxelCount(), 3);
  other.Undo();
  EXPECT_EQ(ModelState::Of(w.b()), twoVoxels);
  // Down to step 1, the step marked as saved in the first history, so the mark must have come
  // across with the steps.
  other.Undo();
  EXPECT_EQ(w.b().VoxelCount(), 1);
  EXPECT_FALSE(other.Unsaved());
  other.Undo();
  EXPECT_EQ(w.b().VoxelCount(), 0);
}

}  // namespace
}  // namespace vw
