// The unit editor's undo history through the holder: one step per tool action (with its
// mirrored repeat) and per modifier run, none for an action that changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "UnitSceneFixture.h"
#include "engine/InputField.h"
#include "uniteditor/NewModel.h"
#include "uniteditor/UnitHistory.h"

namespace vw {
namespace {

// Adds a NewModel object to the scene, so that starting a new model can be tested as an undo step
// too.
class UnitUndo : public UnitScene {
 protected:
  void SetUp() override {
    // The base registers a scene callback that reads extra only when the scene loads, so setting
    // it afterwards is in time. It runs after the holder is made, which makes the holder pointer
    // valid inside it.
    UnitScene::SetUp();
    extra = [this](Scene& s) {
      fresh = &s.CreateGameObject("New").AddComponent<NewModel>();
      fresh->holder = holder;
    };
  }
  UnitHistory::State Model() const { return UnitHistory::Capture(units); }
  NewModel* fresh = nullptr;
  InputField* field = nullptr;
};

// Runs a table of actions, keeps a snapshot after each one that counts as a step, then walks the
// whole history back and forward against those snapshots.
TEST_F(UnitUndo, EachActionIsOneStepThatUndoesAndRedoesExactly) {
  Load();
  building->unitSize = 1;
  coloring->lastColor = Color::Red();
  modifiers->mirror = true;
  modifiers->mirrorMode = MirrorMode::X;
  SetUnits({{0, 0, 0}, {2, 0, 0}});
  // The second point is the back face of a unit that does not exist yet: the build puts it at (2,
  // 0, -2), so its face is at z = -3.
  const Vector3 backOfRight = ScreenOf({2, 0, -1}), backOfBuilt = ScreenOf({2, 0, -3});
  struct Step {
    const char* name;
    std::function<void()> act;
    size_t steps;  // 0: the action changed nothing
  };
  const Step steps[] = {
      {"build with its mirrored repeat",
       [&] {
         Select(*building);
         building->Request(backOfRight);
       },
       1},
      {"paint with its mirrored repeat",
       [&] {
         Select(*coloring);
         coloring->lastColor = Color::Blue();  // the build was red
         coloring->Request(backOfBuilt);
       },
       1},
      {"paint in the colour it has", [&] { coloring->Request(backOfBuilt); }, 0},
      {"remove with its mirrored repeat",
       [&] {
         Select(*removing);
         removing->Request(backOfBuilt);
       },
       1},
      {"a touch that misses",
       [&] {
         removing->Request({5, 5, 0});
       },
       0},
      {"scale", [&] { holder->Scale(); }, 1},
      {"an automatic hollowing pass",
       [&] {
         modifiers->hollow = true;
         // One frame beyond the interval, so a quotient cut down by the cast still reaches the
         // pass, while a second pass stays out of range.
         Frames(static_cast<int>(Modifiers::kHollowInterval / kFrame) + 1);
         modifiers->hollow = false;
       },
       1},
      {"hollowing what is hollow", [&] { holder->Hollow(HollowMode::All); }, 0},
      {"a new model", [&] { fresh->New(); }, 1},
      {"the last unit refused",
       [&] {
         holder->Remove({0, 0, 0});
       },
       0},
      {"an opened model", [&] { holder->Replace({std::make_shared<Unit>(Vector3(4, 4, 4), Color::Blue())}); },
       1},
  };
  UnitHistory& history = holder->History();
  // SetUnits writes the list directly and leaves no step, so the state before the first action is
  // also where undoing must end.
  std::vector<UnitHistory::State> states{Model()};
  for (const Step& s : steps) {
    const size_t before = history.UndoCount();
    s.act();
    EXPECT_EQ(history.UndoCount(), before + s.steps) << s.name;
    if (s.steps)
      states.push_back(Model());
    else
      EXPECT_EQ(Model(), states.back()) << s.name;
  }
  // The starting state plus the seven actions that count as steps.
  ASSERT_EQ(states.size(), 8u);
  EXPECT_EQ(states[1].size(), 4u);  // the build and its mirror
  // Two units were left after the removal, and scaling turns each into 27: 2 x 27 = 54.
  EXPECT_EQ(states[4].size(), 54u);

  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(holder->Undo());
    EXPECT_EQ(Model(), states[i - 1]) << "undo to state " << i - 1;
  }
  EXPECT_FALSE(holder->Undo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(holder->Redo());
    EXPECT_EQ(Model(), states[i]) << "redo to state " << i;
  }
  EXPECT_FALSE(holder->Redo());
  // The mesh follows: one sub-mesh per unit of the state undone to.
  holder->Undo();
  // One undo from the opened model leads to the state before it, the new model with its single
  // unit.
  EXPECT_EQ(holder->GetMesh()->SubMeshCount(), static_cast<int>(states[states.size() - 2].size()));

  // A new step after an undo drops what could have been redone.
  holder->Add({8, 0, 0}, Color::White());
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(UnitUndo, KeysUndoAndRedoButNotWhileTyping) {
  // Replaces the content that SetUp chose, so the object for a new model is made here again beside
  // the field.
  extra = [this](Scene& s) {
    fresh = &s.CreateGameObject("New").AddComponent<NewModel>();
    field = &s.CreateGameObject("Field").AddComponent<InputField>();
  };
  Load();
  holder->Add({2, 0, 0}, Color::White());
  // Holds the keys down for one frame, releases them so they cannot leak into the next chord, and
  // returns the unit count: 1 after an undo, 2 after a redo.
  auto chord = [&](std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) engine.input().SetKey(k, true);
    Frames(1);
    for (KeyCode k : keys) engine.input().SetKey(k, false);
    return units.size();
  };
  EXPECT_EQ(chord({KeyCode::LeftControl, KeyCode::Z}), 1u);
  EXPECT_EQ(chord({KeyCode::LeftControl, KeyCode::Y}), 2u);
  EXPECT_EQ(chord({KeyCode::LeftControl, KeyCode::Z}), 1u);
  EXPECT_EQ(chord({KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::Z}), 2u);
  // With the field active the same chord must leave the model alone, so the count stays at 2.
  field->ActivateInputField();
  EXPECT_EQ(chord({KeyCode::LeftControl, KeyCode::Z}), 2u);
}

TEST_F(UnitUndo, TheOldestStepsGoPastTheLimit) {
  Load();
  // Starts at x = 2, since the origin already holds the first unit.
  for (size_t i = 0; i < UnitHistory::kMaxSteps + 5; ++i)
    holder->Add({2.0f * static_cast<float>(i + 1), 0, 0}, Color::White());
  EXPECT_EQ(holder->History().UndoCount(), UnitHistory::kMaxSteps);
  // Undo returns false once no step is left, which ends the loop.
  while (holder->Undo()) {
  }
  EXPECT_EQ(units.size(), 6u);  // the first unit and the five edits beyond the limit
}

}  // namespace
}  // namespace vw
