// The project commands over the scene's own palette, undo history and window bar (no hooks),
// called as the scene's controls call them.
#include "ProjectsFixture.h"
#include "colour/Palette.h"
#include "engine/Image.h"
#include "shell/ButtonState.h"
#include "shell/WindowSelection.h"
#include "undo/Memory.h"

namespace vw {
namespace {

class SceneCommandsTest : public test::ProjectsFixture {
 protected:
  void SetUp() override {
    ProjectsFixture::SetUp();
    memory = &scene->CreateGameObject("History").AddComponent<Memory>();
    memory->Follow(b());
    memory->WorldBegan(b());  // as when the world wakes with its history

    GameObject& row = scene->CreateGameObject("Palette");
    palette = &row.AddComponent<Palette>();
    palette->defColor = Color(0.8f, 0.8f, 0.8f, 1);
    palette->passive = Color(0.2f, 0.2f, 0.2f, 1);
    for (int i = 0; i < 2; ++i) {
      GameObject& frame = scene->CreateGameObject("Slot", &row.transform());
      palette->slots.push_back(&frame.AddComponent<Image>());
      scene->CreateGameObject("Swatch", &frame.transform()).AddComponent<Image>();
    }
    palette->Swatch(0)->color = Color(1, 0, 0, 1);
    palette->Swatch(1)->color = Color(0, 1, 0, 1);

    bar = &scene->CreateGameObject("Bar").AddComponent<WindowSelection>();
    for (int id : {0, 1}) {
      ButtonState& button = scene->CreateGameObject("Tab").AddComponent<ButtonState>();
      button.id = id;
      bar->buttons.push_back(&button);
      bar->windows.push_back(&scene->CreateGameObject("Window"));
    }
    engine.Frame(1.0f / 60);
    bar->SetWindow(1);
  }
  // One recorded edit: a voxel added as a tool adds it.
  void Edit(Vector3 p) {
    Memory::Edit edit(b(), memory);
    b().AddVoxel(p, Color(0, 0, 1, 1), true);
  }
  Color Slot(int i) { return palette->Swatch(i)->color; }

  Memory* memory = nullptr;
  Palette* palette = nullptr;
  WindowSelection* bar = nullptr;
};

TEST_F(SceneCommandsTest, SaveTakesThePaletteAndSwitchesToWindowZero) {
  Edit({0, 0, 0});
  ASSERT_TRUE(commands->SaveProject(Path("p")));
  EXPECT_TRUE(bar->windows[0]->activeSelf());
  EXPECT_FALSE(bar->windows[1]->activeSelf());
  ProjectFile read;
  std::string error;
  ASSERT_TRUE(ProjectCommands::ReadProject(Path("p.project"), read, error)) << error;
  EXPECT_EQ(read.palette.r, (std::vector<float>{1, 0}));
  EXPECT_EQ(read.palette.g, (std::vector<float>{0, 1}));
}

// Undo after an open or a new project must not write the previous model's chunks (or the
// start-up record of the empty origin chunk) into the model now shown.
TEST_F(SceneCommandsTest, OpenAndNewLeaveNothingToUndoOrRedo) {
  Edit({0, 0, 0});
  Edit({1, 0, 0});
  ASSERT_TRUE(commands->SaveProject(Path("two")));
  memory->Undo();  // something to redo, too
  ASSERT_TRUE(memory->CanUndo() && memory->CanRedo());

  commands->LoadProject(Path("two"));
  prompt->Hide(true);
  EXPECT_EQ(b().VoxelCount(), 2);
  EXPECT_FALSE(memory->CanUndo());
  EXPECT_FALSE(memory->CanRedo());
  memory->Undo();
  EXPECT_EQ(b().VoxelCount(), 2);
  Edit({5, 0, 0});  // the history records again from the opened model
  memory->Undo();
  EXPECT_EQ(b().VoxelCount(), 2);
  EXPECT_TRUE(b().HasVoxel({1, 0, 0}));

  palette->Swatch(1)->color = Color(0, 0, 0, 1);
  commands->NewProject();
  prompt->Hide(true);
  EXPECT_EQ(b().VoxelCount(), 0);
  EXPECT_FALSE(memory->CanUndo());
  memory->Undo();
  EXPECT_EQ(b().VoxelCount(), 0);
  EXPECT_EQ(Slot(0), palette->defColor);
  EXPECT_EQ(Slot(1), palette->passive);
}

TEST_F(SceneCommandsTest, OpenAndPaletteImportFillTheSlots) {
  ASSERT_TRUE(commands->SaveProject(Path("colours")));
  palette->Swatch(0)->color = Color(0, 0, 1, 1);
  Edit({0, 0, 0});
  commands->LoadPalette(Path("colours"));
  EXPECT_EQ(Slot(0), Color(1, 0, 0, 1));
  EXPECT_EQ(b().VoxelCount(), 1);
  EXPECT_TRUE(memory->CanUndo());  // a palette import leaves the history alone

  palette->Swatch(1)->color = Color(0, 0, 1, 1);
  commands->LoadProject(Path("colours"));
  prompt->Hide(true);
  EXPECT_EQ(Slot(1), Color(0, 1, 0, 1));
  EXPECT_EQ(b().VoxelCount(), 0);
}

}  // namespace
}  // namespace vw
