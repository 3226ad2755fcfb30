#include <gtest/gtest.h>

#include <filesystem>

#include "UnitSceneFixture.h"
#include "engine/FileSystem.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "projects/NrbfReader.h"
#include "projects/ProjectCodec.h"
#include "shell/Prompt.h"
#include "shell/Settings.h"
#include "uniteditor/ToObject.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {
namespace {

// A unit editor scene whose default folder is a fresh temporary one.
class UnitProject : public UnitScene {
 protected:
  void SetUp() override {
    UnitScene::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() / (std::string("vw-unit-") + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Settings::Reset();
    Settings::filepath() = folder.string();
    Load();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    Settings::Reset();
    UnitScene::TearDown();
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::vector<uint8_t> b;
    FileSystem::ReadFile((folder / name).string(), b);
    return b;
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(FileSystem::WriteFileAtomic((folder / name).string(), bytes));
  }
  static std::vector<std::array<float, 6>> Model() {
    std::vector<std::array<float, 6>> out;
    for (const auto& u : Holder::units)
      out.push_back({u->position[0], u->position[1], u->position[2], u->color[0], u->color[1], u->color[2]});
    return out;
  }

  std::filesystem::path folder;
};

TEST_F(UnitProject, SavedUnitsComeBackInOrderWithTheirColours) {
  Holder::Add(Vector3(2, 0, 0), Color(0.25f, 0.5f, 0.75f, 1));
  Holder::Add(Vector3(2, 0, 0), Color::Red());  // two units at one place stay two
  Holder::Add(Vector3(-4, 6, 8), Color(1.0f / 3, 0, 1, 1));
  auto saved = Model();
  ASSERT_TRUE(ToProject::SaveProject("boat"));
  EXPECT_TRUE(std::filesystem::exists(folder / "boat.project"));
  EXPECT_TRUE(log.Contains((folder / "boat.project").string(), LogLevel::Info));

  Holder::Clear();
  Holder::Add(Vector3(10, 10, 10));
  ASSERT_TRUE(ToObject::LoadProject("boat"));
  EXPECT_EQ(Model(), saved);
  EXPECT_EQ(Holder::GetMesh()->SubMeshCount(), 4);
  EXPECT_EQ(scene->Find("Holder")->GetComponent<MeshRenderer>()->materials.size(), 4u);
}

TEST_F(UnitProject, OneWhiteUnitIsOneUnitOfTwoThreeFloatArrays) {
  ASSERT_TRUE(ToProject::SaveProject("one"));
  std::vector<uint8_t> bytes = Bytes("one.project");
  NrbfReader reader;
  std::string error;
  ASSERT_TRUE(reader.Parse(bytes, error)) << error;
  const auto& root = reader.At(reader.Root());
  ASSERT_EQ(reader.ClassOf(root).name, "Data");
  uint32_t index;
  ASSERT_TRUE(reader.Resolve(reader.Values(root)[0], "units", index, error));
  const auto& array = reader.At(index);
  EXPECT_EQ(reader.ElementClass(array), "Unit");
  ASSERT_EQ(array.count, 1u);
  ASSERT_TRUE(reader.Resolve(reader.Values(array)[0], "unit", index, error));
  const auto& unit = reader.At(index);
  ASSERT_EQ(reader.ClassOf(unit).name, "Unit");
  std::vector<float> position, color;
  ASSERT_TRUE(reader.ReadSingles(reader.Values(unit)[0], "position", position, error));
  ASSERT_TRUE(reader.ReadSingles(reader.Values(unit)[1], "color", color, error));
  EXPECT_EQ(position, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(color, (std::vector<float>{1, 1, 1}));
  // Header, library, Data, the array and its reference, the unit with its two references,
  // two arrays of three floats, the end: nothing else is in the stream.
  EXPECT_EQ(bytes.front(), 0);  // SerializationHeaderRecord
  EXPECT_EQ(bytes.back(), 11);  // MessageEnd
}

TEST_F(UnitProject, ForeignEmptyAndDamagedFilesLeaveTheModelAlone) {
  Holder::Add(Vector3(2, 0, 0), Color::Red());
  ASSERT_TRUE(ToProject::SaveProject("good"));
  std::vector<uint8_t> good = Bytes("good.project");
  ProjectFile voxels;
  voxels.chunks.push_back({{{0, 0, 0, 1, 0, 0}}, 0, 0, 0, false});
  std::vector<uint8_t> truncated(good.begin(), good.end() - 20);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"voxel editor project", ProjectCodec::Write(voxels, Settings::libraryName()), "Could not open"},
      {"no units", UnitProjectCodec::Write(Data(), Settings::libraryName()), "no units"},
      {"truncated", truncated, "Could not open"},
      {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "Could not open"},
  };
  Holder::Add(Vector3(0, 2, 0));
  auto before = Model();
  for (const auto& c : cases) {
    Put("bad.project", c.bytes);
    log.Clear();
    EXPECT_FALSE(ToObject::LoadProject("bad")) << c.name;
    EXPECT_EQ(Model(), before) << c.name;
    EXPECT_TRUE(log.Contains(c.why)) << c.name;
  }
  // A missing file does nothing, and says nothing.
  log.Clear();
  EXPECT_FALSE(ToObject::LoadProject("missing"));
  EXPECT_EQ(Model(), before);
  EXPECT_EQ(log.ErrorCount(), 0);

  // And the voxel editor refuses a unit project.
  ProjectFile out;
  std::string error;
  EXPECT_FALSE(ProjectCodec::Read(good, out, error));
}

TEST_F(UnitProject, NamesFoldersAndCancelledQuestions) {
  // An absolute name replaces the default folder.
  std::filesystem::path other = folder / "elsewhere";
  std::filesystem::create_directories(other);
  ASSERT_TRUE(ToProject::SaveProject((other / "car").string()));
  EXPECT_TRUE(std::filesystem::exists(other / "car.project"));
  EXPECT_TRUE(ToObject::LoadProject((other / "car").string()));

  // A missing folder is not created: nothing is written and the log says why.
  log.Clear();
  EXPECT_FALSE(ToProject::SaveProject("nowhere/car"));
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
  EXPECT_TRUE(log.Contains("does not exist"));

  // An empty name is a name; a cancel does nothing.
  GameObject& commands = scene->CreateGameObject("Commands");
  commands.AddComponent<ToProject>().Save(std::string());
  EXPECT_TRUE(std::filesystem::exists(folder / ".project"));
  commands.AddComponent<ToProject>().Save(std::nullopt);
  Holder::Add(Vector3(2, 0, 0));
  commands.AddComponent<ToObject>().Save(std::nullopt);
  EXPECT_EQ(Holder::units.size(), 2u);
  commands.AddComponent<ToObject>().Save(std::string());
  EXPECT_EQ(Holder::units.size(), 1u);
}

TEST_F(UnitProject, QuestionsAskForTheNameAndSubmitOrCancel) {
  GameObject& dialog = scene->CreateGameObject("Prompt");
  Prompt& prompt = dialog.AddComponent<Prompt>();
  prompt.holder = &dialog;
  prompt.title = &scene->CreateGameObject("Title", &dialog.transform()).AddComponent<Text>();
  prompt.submitText = &scene->CreateGameObject("Submit", &dialog.transform()).AddComponent<Text>();
  GameObject& fieldObject = scene->CreateGameObject("Field", &dialog.transform());
  InputField& field = fieldObject.AddComponent<InputField>();
  prompt.input = &fieldObject.AddComponent<Text>();
  GameObject& commands = scene->CreateGameObject("Commands");
  ToProject& save = commands.AddComponent<ToProject>();
  ToObject& open = commands.AddComponent<ToObject>();
  save.prompt = open.prompt = &prompt;

  struct Case {
    const char* name;
    bool submit;
    const char* typed;
  } cases[] = {{"cancel", false, "kept"}, {"submit", true, "kept"}};
  Holder::Add(Vector3(2, 0, 0), Color::Red());
  for (const auto& c : cases) {
    save.Prompt();
    EXPECT_EQ(prompt.title->text, "Export as project") << c.name;
    EXPECT_EQ(prompt.title->fontSize, 27) << c.name;
    EXPECT_EQ(prompt.submitText->text, "Save") << c.name;
    field.SetText(c.typed);
    if (c.submit)
      prompt.Submit();
    else
      prompt.Stop();
    EXPECT_EQ(std::filesystem::exists(folder / "kept.project"), c.submit) << c.name;
  }
  Holder::Remove(Vector3(2, 0, 0));
  open.Prompt();
  EXPECT_EQ(prompt.title->text, "Import project");
  EXPECT_EQ(prompt.submitText->text, "Import");
  field.SetText("kept");
  prompt.Submit();
  EXPECT_EQ(Holder::units.size(), 2u);
  EXPECT_EQ(Holder::GetColor(Vector3(2, 0, 0)), Color::Red());
}

}  // namespace
}  // namespace vw
