/*
 * Checks that the unit editor's file commands carry a model to disk and back, and that a refused,
 * cancelled or failed command leaves the model as it was. UnitProject gives each test its own
 * temporary folder as the default one, and commands wired to the holder and settings. Tests call a
 * command directly or open its question and answer it, then look at the files, the log and the
 * units. Saving and loading go through the same folder, so many tests load their own output. Later
 * tests add the new model command, the camera's return and the STL export.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "UnitSceneFixture.h"
#include "camera/look.h"
#include "engine/FileSystem.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "meshfiles/StlWriter.h"
#include "nrbf/NrbfFormat.h"
#include "nrbf/NrbfReader.h"
#include "projects/ProjectCodec.h"
#include "shell/Prompt.h"
#include "uniteditor/NewModel.h"
#include "uniteditor/ToObject.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/ToSTL.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {
namespace {

// A unit editor scene whose default folder is a fresh temporary one.
class UnitProject : public UnitScene {
 protected:
  // The folder and its setting come before Load, and the commands after it, because Command needs
  // the loaded scene and its holder.
  void SetUp() override {
    UnitScene::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process in the name too: other runs of the suite may share the machine.
    folder = std::filesystem::temp_directory_path() /
             ("vw-unit-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an interrupted run with the same process number may have left, since tests check
    // which files exist.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    settings.filepath = folder.string();
    Load();
    save = &Command<ToProject>();
    open = &Command<ToObject>();
  }
  // Runs after a failed assertion too, so no folder stays behind.
  void TearDown() override { std::filesystem::remove_all(folder); }
  // A command of the strip, wired to the holder and the settings as the editor wires it.
  template <class T>
  T& Command() {
    // Each call makes a new scene object, so a test should keep the reference instead of asking
    // again.
    T& command = scene->CreateGameObject("Commands").AddComponent<T>();
    command.holder = holder;
    command.settings = &settings;
    return command;
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::vector<uint8_t> b;
    FileSystem::ReadFile((folder / name).string(), b);
    return b;
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(FileSystem::WriteFileAtomic((folder / name).string(), bytes));
  }
  // Flattens each unit to its position and red, green and blue in list order, so one comparison
  // covers order, place and colour. Alpha is left out.
  std::vector<std::array<float, 6>> Model() const {
    std::vector<std::array<float, 6>> out;
    for (const auto& u : units)
      out.push_back({u->position[0], u->position[1], u->position[2], u->color[0], u->color[1], u->color[2]});
    return out;
  }

  std::filesystem::path folder;
  ToProject* save = nullptr;
  ToObject* open = nullptr;
};

// Goes through a full save and load, and compares the floats exactly.
TEST_F(UnitProject, SavedUnitsComeBackInOrderWithTheirColours) {
  holder->Add(Vector3(2, 0, 0), Color(0.25f, 0.5f, 0.75f, 1));
  holder->Add(Vector3(2, 0, 0), Color::Red());  // two units at one place stay two
  // A third has no exact float form, so a format that wrote rounded decimal text could lose bits
  // here.
  holder->Add(Vector3(-4, 6, 8), Color(1.0f / 3, 0, 1, 1));
  auto saved = Model();
  ASSERT_TRUE(save->SaveProject("boat"));
  EXPECT_TRUE(std::filesystem::exists(folder / "boat.project"));
  EXPECT_TRUE(log.Contains((folder / "boat.project").string(), LogLevel::Info));

  // The model is changed before loading, so the comparison shows that loading replaces the units
  // instead of adding to them.
  holder->Clear();
  holder->Add(Vector3(10, 10, 10));
  ASSERT_TRUE(open->LoadProject("boat"));
  EXPECT_EQ(Model(), saved);
  // The starting white unit and the three added ones, each with its own sub-mesh and material.
  EXPECT_EQ(holder->GetMesh()->SubMeshCount(), 4);
  EXPECT_EQ(scene->Find("Holder")->GetComponent<MeshRenderer>()->materials.size(), 4u);
}

// Parses the saved stream with the general reader instead of the project codec, so a mistake
// shared by the codec's reading and writing would still show.
TEST_F(UnitProject, OneWhiteUnitIsOneUnitOfTwoThreeFloatArrays) {
  ASSERT_TRUE(save->SaveProject("one"));
  std::vector<uint8_t> bytes = Bytes("one.project");
  NrbfReader reader;
  std::string error;
  ASSERT_TRUE(reader.Parse(bytes, error)) << error;
  const auto& root = reader.At(reader.Root());
  ASSERT_EQ(reader.ClassOf(root).name, "Data");
  uint32_t index;
  // Members are taken by position, and Resolve follows a reference to the record it stands for.
  // The same index variable serves first for the array and then for the unit in it.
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
  // White is stored as three floats, without alpha.
  EXPECT_EQ(color, (std::vector<float>{1, 1, 1}));
  // Header, library, Data, the array and its reference, the unit with its two references,
  // two arrays of three floats, the end: nothing else is in the stream.
  EXPECT_EQ(bytes.front(), 0);  // SerializationHeaderRecord
  EXPECT_EQ(bytes.back(), 11);  // MessageEnd
}

// Each case puts a different bad file under one name and expects a refusal, an untouched model and
// a message.
TEST_F(UnitProject, ForeignEmptyAndDamagedFilesLeaveTheModelAlone) {
  holder->Add(Vector3(2, 0, 0), Color::Red());
  ASSERT_TRUE(save->SaveProject("good"));
  std::vector<uint8_t> good = Bytes("good.project");
  ProjectFile voxels;
  voxels.chunks.push_back({{{0, 0, 0, 1, 0, 0}}, 0, 0, 0, false});
  // Cutting the last 20 bytes takes away the end record, so the stream starts well but never
  // finishes.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 20);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"voxel editor project", ProjectCodec::Write(voxels, nrbf::kDefaultLibraryName),
       "Cannot open bad.project: "},
      {"no units", UnitProjectCodec::Write(Data(), nrbf::kDefaultLibraryName), "no units"},
      {"truncated", truncated, "Cannot open bad.project: "},
      {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "Cannot open bad.project: "},
  };
  // Added after the save, so the current model differs from the good file and a partial load of
  // the truncated one could not pass unnoticed.
  holder->Add(Vector3(0, 2, 0));
  auto before = Model();
  for (const auto& c : cases) {
    Put("bad.project", c.bytes);
    log.Clear();
    EXPECT_FALSE(open->LoadProject("bad")) << c.name;
    EXPECT_EQ(Model(), before) << c.name;
    EXPECT_TRUE(log.Contains(c.why)) << c.name;
    // The user's message must be the same text as the last log entry.
    EXPECT_EQ(engine.services().messages.LatestText(), log.Entries().back().message) << c.name;
  }
  // A missing file changes nothing either, and says so.
  log.Clear();
  EXPECT_FALSE(open->LoadProject("missing"));
  EXPECT_EQ(Model(), before);
  EXPECT_TRUE(log.Contains("Cannot open missing.project: there is no such file"));

  // And the voxel editor refuses a unit project.
  ProjectFile out;
  std::string error;
  // The refusal works both ways: the voxel codec must reject a well-formed stream whose content is
  // the unit editor's.
  EXPECT_FALSE(ProjectCodec::Read(good, out, error));
}

// Covers how a typed name becomes a path: relative names go under the default folder and the
// extension is added.
TEST_F(UnitProject, NamesFoldersAndCancelledQuestions) {
  // An absolute name replaces the default folder.
  std::filesystem::path other = folder / "elsewhere";
  std::filesystem::create_directories(other);
  ASSERT_TRUE(save->SaveProject((other / "car").string()));
  EXPECT_TRUE(std::filesystem::exists(other / "car.project"));
  EXPECT_TRUE(open->LoadProject((other / "car").string()));

  // A missing default folder is the application's own, made on the first save.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(save->SaveProject("first"));
  EXPECT_TRUE(std::filesystem::exists(folder / "first.project"));

  // A missing folder of the typed name is not created: nothing is written and the log says
  // why.
  log.Clear();
  // The default folder exists again after the save above, so only the typed subfolder is missing.
  EXPECT_FALSE(save->SaveProject("nowhere/car"));
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
  EXPECT_TRUE(log.Contains("does not exist"));

  // An empty name is a name; a cancel does nothing.
  save->Save(std::string());
  EXPECT_TRUE(std::filesystem::exists(folder / ".project"));
  save->Save(std::nullopt);
  // The file without a name holds one unit. A second unit makes the two answers differ: the cancel
  // leaves 2, and the import brings back 1.
  holder->Add(Vector3(2, 0, 0));
  open->Save(std::nullopt);
  EXPECT_EQ(units.size(), 2u);
  open->Save(std::string());
  EXPECT_EQ(units.size(), 1u);
}

TEST_F(UnitProject, QuestionsAskForTheNameAndSubmitOrCancel) {
  GameObject& dialog = scene->CreateGameObject("Prompt");
  Prompt& prompt = dialog.AddComponent<Prompt>();
  prompt.holder = &dialog;
  prompt.title = &scene->CreateGameObject("Title", &dialog.transform()).AddComponent<Text>();
  prompt.submitText = &scene->CreateGameObject("Submit", &dialog.transform()).AddComponent<Text>();
  GameObject& fieldObject = scene->CreateGameObject("Field", &dialog.transform());
  InputField& field = fieldObject.AddComponent<InputField>();
  // The field object carries both the input field and the text that the prompt reads, so typing
  // through the field reaches the prompt.
  prompt.input = &fieldObject.AddComponent<Text>();
  save->prompt = open->prompt = &prompt;

  struct Case {
    const char* name;
    bool submit;
    // The cancel comes first, because both cases use the same name and a file from the submit
    // would hide a cancel that saved.
    const char* typed;
  } cases[] = {{"cancel", false, "kept"}, {"submit", true, "kept"}};
  holder->Add(Vector3(2, 0, 0), Color::Red());
  for (const auto& c : cases) {
    save->Prompt();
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
  // Takes the red unit out again, so finding it afterwards proves that the import restored it.
  holder->Remove(Vector3(2, 0, 0));
  open->Prompt();
  EXPECT_EQ(prompt.title->text, "Import project");
  EXPECT_EQ(prompt.submitText->text, "Import");
  field.SetText("kept");
  prompt.Submit();
  EXPECT_EQ(units.size(), 2u);
  EXPECT_EQ(holder->GetColor(Vector3(2, 0, 0)), Color::Red());
}

// The text question of the unit editor's scene, with a field to type into.
struct Question {
  explicit Question(Scene& scene) {
    GameObject& dialog = scene.CreateGameObject("Prompt");
    prompt = &dialog.AddComponent<Prompt>();
    prompt->holder = &dialog;
    prompt->title = &scene.CreateGameObject("Title", &dialog.transform()).AddComponent<Text>();
    prompt->submitText = &scene.CreateGameObject("Submit", &dialog.transform()).AddComponent<Text>();
    GameObject& fieldObject = scene.CreateGameObject("Field", &dialog.transform());
    field = &fieldObject.AddComponent<InputField>();
    prompt->input = &fieldObject.AddComponent<Text>();
  }
  // Answers the open question: the typed name, or a cancel when there is none.
  void Answer(const char* typed) const {
    // A null name means cancel, while an empty string is submitted like any other name.
    if (!typed) return prompt->Stop();
    field->SetText(typed);
    prompt->Submit();
  }
  Prompt* prompt;
  InputField* field;
};

// The question has three answers: save under a name, go on without saving, or cancel. The model
// may be replaced only after a save that succeeded or an explicit choice not to save.
TEST_F(UnitProject, NewModelSavesFirstOrDiscardsAndKeepsTheModelOnCancelOrAFailedSave) {
  Question question(*scene);
  NewModel& fresh = scene->CreateGameObject("New").AddComponent<NewModel>();
  fresh.prompt = question.prompt;
  fresh.holder = holder;
  fresh.saver = save;
  struct Case {
    const char* name;
    const char* typed;  // null: cancel
    bool dontSave;      // the third answer instead
    const char* file;   // written by the answer, or null
    size_t unitsAfter;  // 1: the new model; 3: the model kept
    const char* logged;
  } cases[] = {
      {"cancel keeps the model", nullptr, false, nullptr, 3, nullptr},
      {"don't save discards", nullptr, true, nullptr, 1, nullptr},
      {"a name saves first", "boat", false, "boat.project", 1, nullptr},
      {"an empty name is a name", "", false, ".project", 1, nullptr},
      {"a failed save keeps the model", "nowhere/boat", false, nullptr, 3, "does not exist"},
  };
  for (const Case& c : cases) {
    SetUnits({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    // Marks one unit, so a kept model can be told from one rebuilt with the same number of units.
    holder->Color({4, 0, 0}, Color::Red());
    // Each case needs an empty folder, because the files in it are counted below and an earlier
    // case's file would add to them.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    log.Clear();
    fresh.Prompt();
    EXPECT_EQ(question.prompt->title->text, "Save project first?") << c.name;
    EXPECT_EQ(question.prompt->title->fontSize, 25) << c.name;
    EXPECT_EQ(question.prompt->submitText->text, "Save") << c.name;
    if (c.dontSave)
      question.prompt->Alternative();
    else
      question.Answer(c.typed);
    EXPECT_FALSE(question.prompt->waiting) << c.name;
    // Stops the test on a wrong count, since the checks below index the first unit.
    ASSERT_EQ(units.size(), c.unitsAfter) << c.name;
    if (c.unitsAfter == 1) {
      EXPECT_EQ(units[0]->GetPosition(), Vector3::Zero()) << c.name;
      EXPECT_EQ(units[0]->GetColor(), Color::White()) << c.name;
    } else {
      EXPECT_EQ(holder->GetColor({4, 0, 0}), Color::Red()) << c.name;
    }
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
    size_t files = 0;
    // Looks at the whole folder instead of one path, so a file written under an unexpected name
    // fails the case too. Without an expected file, the count must be 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      ++files;
      EXPECT_EQ(entry.path().filename().string(), c.file ? c.file : "") << c.name;
    }
    EXPECT_EQ(files, c.file ? 1u : 0u) << c.name;
    if (c.file) {
      // The saved file holds the model as it was before the new one.
      EXPECT_TRUE(open->LoadProject(std::string(c.typed)));
      // Three units in the file show that the save ran before the model was replaced.
      EXPECT_EQ(units.size(), 3u) << c.name;
    }
  }
}

// Checks where the camera should go, the size of its first step, and that it ends close to the
// target and then stays put.
TEST_F(UnitProject, ResetCamTurnsTheViewAndEasesTheCameraTowardTheModel) {
  look& turn = scene->CreateGameObject("Surface").AddComponent<look>();
  NewModel& fresh = scene->CreateGameObject("New").AddComponent<NewModel>();
  fresh.holder = holder;
  fresh.look = &turn;
  fresh.pos = {-9, 8, -13};
  fresh.rot = {30, 35, 0};
  // Lets the components just added start before they are used.
  Frames(1);
  // The farthest unit is 10 from the origin, the centre (5, 0, 0).
  SetUnits({{0, 0, 0}, {10, 0, 0}});
  // Works out to (-10, 12, -23): pos, moved by -6, 4 and -10 for a farthest distance of 10, plus
  // the centre's 5 in x.
  const Vector3 target(-9 - 6 + 5, 8 + 4, -13 - 10);
  EXPECT_EQ(fresh.ResetTarget(), target);

  Transform& cam = camera->transform();
  const Vector3 start = cam.position();
  fresh.ResetCam();
  EXPECT_EQ(turn.rot, Quaternion::Euler(30, 35, 0));
  EXPECT_EQ(cam.position(), start);  // the first step takes nothing of the way
  Frames(1);
  const Vector3 first = cam.position();
  // The first frame covers one two-hundredth of the way. From (0, 0, -10) the way is about 20.3
  // long, so the step is about 0.1.
  EXPECT_NEAR(Vector3::Distance(first, start + (target - start) * (1.0f / 200)), 0, 1e-4f);
  int frames = 1;
  // The limit of 250 frames ends the loop even if the camera never arrives; the two checks after
  // it then fail.
  while (Vector3::Distance(cam.position(), target) > 1 && frames < 250) {
    Frames(1);
    ++frames;
  }
  EXPECT_LE(Vector3::Distance(cam.position(), target), 1);
  EXPECT_LT(frames, 200);
  // It stops there: the routine has ended.
  const Vector3 stopped = cam.position();
  // The camera stops within 1 of the target, not necessarily on it, so a routine still running
  // would show as further movement.
  Frames(5);
  EXPECT_EQ(cam.position(), stopped);

  // New re-aims as well, at the one white unit.
  fresh.New();
  EXPECT_EQ(units.size(), 1u);
  // A lone unit at the origin has distance 0 and centre 0, so nothing is added to pos.
  EXPECT_EQ(fresh.ResetTarget(), fresh.pos);
}

// Facets of a text STL, with its first and last lines.
struct StlText {
  explicit StlText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Keeps the first line that is not empty, while last is overwritten by each line. A final
      // newline gives no extra line, so last is the last written one.
      if (first.empty()) first = line;
      last = line;
      // rfind from position 0 tests the start of the line only, and its true or false adds 1 or 0.
      facets += line.rfind("facet normal", 0) == 0;
    }
  }
  std::string first, last;
  int facets = 0;
};

// A unit is a cube of six faces with two triangles each, hence 12 facets. Three touching units
// give 36, because the faces between them are exported as well.
TEST_F(UnitProject, ToStlWritesTwelveFacetsPerUnitAndMakesItsFolder) {
  Question question(*scene);
  ToSTL& stl = Command<ToSTL>();
  stl.prompt = question.prompt;
  struct Case {
    const char* name;
    std::vector<Vector3> units;
    const char* typed;  // null: cancel
    const char* file;
    int facets;
  } cases[] = {
      {"one unit", {{0, 0, 0}}, "cube", "cube.stl", 12},
      {"touching units keep their hidden faces", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, "three", "three.stl", 36},
      {"missing folders are made", {{0, 0, 0}}, "models/deep/car", "models/deep/car.stl", 12},
      {"cancel writes nothing", {{0, 0, 0}}, nullptr, "cancelled.stl", 0},
  };
  for (const Case& c : cases) {
    SetUnits(c.units);
    stl.Prompt();
    EXPECT_EQ(question.prompt->title->text, "Export as stl") << c.name;
    EXPECT_EQ(question.prompt->title->fontSize, 29) << c.name;
    EXPECT_EQ(question.prompt->submitText->text, "Save") << c.name;
    question.Answer(c.typed);
    std::string text;
    // The result of the read doubles as the check that the file exists, and must be false for the
    // cancel.
    const bool written = FileSystem::ReadTextFile((folder / c.file).string(), text);
    ASSERT_EQ(written, c.typed != nullptr) << c.name;
    if (!written) continue;
    StlText stlText(text);
    EXPECT_EQ(stlText.facets, c.facets) << c.name;
    // The trailing space stays because the solid is written without a name.
    EXPECT_EQ(stlText.first, "solid ") << c.name;
    EXPECT_EQ(stlText.last, "endsolid ") << c.name;
    // Ties the file to the mesh on screen: its whole text must be what the writer makes of the
    // holder's current mesh.
    EXPECT_EQ(text, StlWriter::MakeText(*holder->GetMesh())) << c.name;
  }
  // Covers all the cases together, the cancelled one included: none may log an error.
  EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
}  // namespace vw
