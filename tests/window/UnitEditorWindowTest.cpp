#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowHarness.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/UnitEditorScene.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Frames after a tap on the view: the view turns an undragged touch into a tool request
// after its delay, and the next tap must come after the double-tap delay (0.4 s with the
// press's own frames), or it starts a camera lift, which never edits.
constexpr int kTapFrames = 24;

// What a screenshot of the unit editor shows, sorted by what the headless unit scene says lies
// under each sample: a unit of the model (in its colour) or the background.
struct UnitPicture {
  int red = 0, white = 0, background = 0, mismatches = 0;
  std::vector<std::string> notes;
};

bool LooksRed(Color c) { return c.r - std::max(c.g, c.b) > 0.25f; }
bool LooksWhite(Color c) {
  return std::min({c.r, c.g, c.b}) > 0.35f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.12f;
}
// The sky behind the model: a dark blue-grey gradient.
bool LooksLikeBackground(Color c) { return std::max({c.r, c.g, c.b}) < 0.4f && c.b >= c.r; }

// The unit editor scene's holder; its model is the session's.
Holder& HolderOf(HeadlessEditor& editor) { return *editor.scene().FindObjectOfType<Holder>(); }

// Makes the headless unit scene show `model`.
void Show(HeadlessEditor& editor, const std::vector<Unit>& model) {
  UnitList& units = editor.session().units;
  units.clear();
  for (const Unit& u : model) units.push_back(std::make_shared<Unit>(u));
  HolderOf(editor).RecalculateAll();
}

// 0 background, 1 a white unit, 2 a red one, 3 a unit of another colour.
int Classify(HeadlessEditor& editor, Vector2 screen) {
  RaycastHit hit;
  if (!editor.scene().physics().Raycast(editor.camera().ScreenPointToRay(screen), hit, 1000)) return 0;
  Vector3 inside = hit.point - hit.normal * 0.5f;
  auto g = [](float v) { return 2 * std::nearbyint(v / 2); };
  Color c = HolderOf(editor).GetColor({g(inside.x), g(inside.y), g(inside.z)});
  if (c == Color::White()) return 1;
  return c == Color::Red() ? 2 : 3;
}

UnitPicture ExamineUnits(HeadlessEditor& editor, const Texture2D& image, int step = 6) {
  UnitPicture pic;
  for (int y = step; y < image.height() - step; y += step)
    for (int x = step; x < image.width() - step; x += step) {
      Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      GameObject* widget = editor.events().Raycast(p);
      if (widget && widget->name != UnitEditorScene::kTouchSurface) continue;
      int kind = Classify(editor, p);
      bool edge = false;
      for (Vector2 d : {Vector2(-3, 0), Vector2(3, 0), Vector2(0, -3), Vector2(0, 3)})
        edge |= Classify(editor, p + d) != kind;
      if (edge) continue;
      Color c = image.GetPixel(x, y);
      bool ok = kind == 0 ? LooksLikeBackground(c) : kind == 1 ? LooksWhite(c) : kind == 2 && LooksRed(c);
      (kind == 0 ? pic.background : kind == 1 ? pic.white : pic.red)++;
      if (!ok && ++pic.mismatches <= 8) {
        char note[128];
        std::snprintf(note, sizeof note, "(%d, %d) kind %d but %.2f %.2f %.2f", x, y, kind, c.r, c.g, c.b);
        pic.notes.push_back(note);
      }
    }
  return pic;
}

class UnitEditorWindowTest : public WindowFixture {
 protected:
  // A click, with the headless scene run through the frames the window spends on it (a
  // panel shown by one click starts its components before the next).
  static void Press(Session& session, HeadlessEditor& editor, Vector2 p) {
    session.Click(p);
    editor.Frames(3);
  }
  // A press on the unit editor's view, then the frames until its tool request.
  static void TapView(Session& session, HeadlessEditor& editor, Vector3 world) {
    Press(session, editor, editor.Screen(world));
    session.Wait(kTapFrames);
    editor.Frames(kTapFrames);
  }

  // Reads screenshot `index` against the unit scene holding `model`: every unit in its
  // colour, the background around them.
  static UnitPicture Read(Session& session, HeadlessEditor& editor, int index,
                          const std::vector<Unit>& model) {
    Texture2D image(1, 1);
    EXPECT_TRUE(session.LoadShot(index, image)) << "screenshot " << index;
    session.Pose(index);
    Show(editor, model);
    UnitPicture pic = ExamineUnits(editor, image);
    std::string notes;
    for (const std::string& n : pic.notes) notes += n + "\n";
    EXPECT_GT(pic.white, 100) << "screenshot " << index;
    EXPECT_GT(pic.background, 1000) << "screenshot " << index;
    EXPECT_LE(pic.mismatches, (pic.white + pic.red + pic.background) / 100) << "screenshot " << index << "\n"
                                                                            << notes;
    return pic;
  }
  static std::vector<Unit> Snapshot(HeadlessEditor& editor) {
    std::vector<Unit> copy;
    for (const auto& u : editor.session().units) copy.push_back(*u);
    return copy;
  }
  // Asks the unit editor's text question through `button` and answers `name`.
  static void Answer(Session& session, HeadlessEditor& editor, const char* button, const char* name) {
    Press(session, editor, editor.ElementCentre(button));
    Press(session, editor, editor.ElementCentre("Name"));
    session.Type(name);
    editor.Frames(1);
    Press(session, editor, editor.ElementCentre("Submit"));
  }
};

// From the editing scene into the unit editor by its button; taps build units on the faces
// they touch, a shade of the grid paints one red and the next unit is built in that red; the
// window shows each unit in its colour over the background. The back button returns to an
// empty editing scene.
TEST_F(UnitEditorWindowTest, BuildsAndPaintsUnitsThatShowInTheirColourAndGoesBack) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  const Vector2 unitEditorButton = editor.ElementCentre(EditingScene::kUnitEditorButton);
  session.Click(unitEditorButton);
  ASSERT_TRUE(editor.Enter(BuildSettings::kUnitEditorScene));
  session.Wait(4);
  ASSERT_EQ(editor.session().units.size(), 1u);

  TapView(session, editor, {0, 1, 0});   // top of the unit at the origin
  TapView(session, editor, {-1, 0, 0});  // its -x face
  TapView(session, editor, {0, 0, -1});  // its -z face
  ASSERT_EQ(editor.session().units.size(), 4u);
  EXPECT_TRUE(HolderOf(editor).Exists({0, 2, 0}));
  EXPECT_TRUE(HolderOf(editor).Exists({-2, 0, 0}));
  EXPECT_TRUE(HolderOf(editor).Exists({0, 0, -2}));
  struct Shot {
    int index;
    std::vector<Unit> model;  // as it stood at the screenshot
  };
  auto snapshot = [&editor] { return Snapshot(editor); };
  std::vector<Shot> shots;
  shots.push_back({session.Screenshot(), snapshot()});

  Press(session, editor, editor.ElementCentre("Tool Paint"));
  Press(session, editor, editor.ElementCentre("Shade", 0));  // row 0, unit 0: pure red
  TapView(session, editor, {0, 3, 0});                       // top of the unit above the origin
  ASSERT_EQ(HolderOf(editor).GetColor({0, 2, 0}), Color::Red());
  Press(session, editor, editor.ElementCentre("Tool Build"));
  TapView(session, editor, {0, 3, 0});  // built in the colour last painted
  ASSERT_EQ(editor.session().units.size(), 5u);
  ASSERT_EQ(HolderOf(editor).GetColor({0, 4, 0}), Color::Red());
  shots.push_back({session.Screenshot(), snapshot()});

  session.Click(editor.ElementCentre(UnitEditorScene::kBackButton));
  ASSERT_TRUE(editor.Enter(BuildSettings::kEditingScene));
  session.Wait(4);
  const int back = session.Screenshot();

  std::string log;
  int status = 0;
  ASSERT_TRUE(session.Run(log, status)) << "exit status " << status << "\n"
                                        << log << "\nreplay:\n"
                                        << session.script();
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // Back in the voxel editor: the empty floor, and the way to the unit editor again.
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(back, image)) << dir;
  session.Pose(back);
  Picture floor = Examine(editor, image);
  EXPECT_EQ(floor.voxelSamples, 0);
  EXPECT_GT(floor.floorSamples, 1000);
  EXPECT_LE(floor.mismatches, floor.floorSamples / 100);

  // The unit editor's pictures, read against the unit scene with the model of each shot.
  editor.events().PointerDown(-1, unitEditorButton);
  editor.events().PointerUp(-1, unitEditorButton);
  ASSERT_TRUE(editor.Enter(BuildSettings::kUnitEditorScene));
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("screenshot " + std::to_string(shots[i].index));
    ASSERT_TRUE(session.LoadShot(shots[i].index, image)) << dir;
    session.Pose(shots[i].index);
    Show(editor, shots[i].model);
    UnitPicture pic = ExamineUnits(editor, image);
    std::string notes;
    for (const std::string& n : pic.notes) notes += n + "\n";
    EXPECT_GT(pic.white, 200);
    if (i == 0)
      EXPECT_EQ(pic.red, 0);
    else
      EXPECT_GT(pic.red, 40);
    EXPECT_GT(pic.background, 1000);
    EXPECT_LE(pic.mismatches, (pic.white + pic.red + pic.background) / 100) << dir << "\n" << notes;
  }
}

// Mirroring on x from the modifier panel: every unit built or painted on one side appears on
// the other. The model is saved under a typed name, a new model (its save question answered
// Don't save) leaves the single white unit, and opening the name brings the mirrored model
// back; the screenshots show each state.
TEST_F(UnitEditorWindowTest, MirroredModelSavedClearedAndReopened) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  editor.session().settings.filepath = dir + "/headless";  // where the headless scene's own saves go
  std::system(("mkdir -p '" + dir + "/headless'").c_str());
  Press(session, editor, editor.ElementCentre(EditingScene::kUnitEditorButton));
  ASSERT_TRUE(editor.Enter(BuildSettings::kUnitEditorScene));
  session.Wait(4);

  Press(session, editor, editor.ElementCentre("Tool Modify"));
  Press(session, editor, editor.ElementCentre("Add"));        // the first kind: mirror
  Press(session, editor, editor.ElementCentre("Header", 0));  // switch mirroring on
  Press(session, editor, editor.ElementCentre("X", 0));       // about the plane x = 0
  Press(session, editor, editor.ElementCentre("Tool Build"));
  TapView(session, editor, {-1, 0, 0});  // the -x face of the unit at the origin
  TapView(session, editor, {-2, 1, 0});  // the top of the new unit
  Press(session, editor, editor.ElementCentre("Tool Paint"));
  Press(session, editor, editor.ElementCentre("Shade", 0));  // pure red
  TapView(session, editor, {-2, 3, 0});
  ASSERT_EQ(editor.session().units.size(), 5u);
  for (Vector3 p : {Vector3(2, 0, 0), Vector3(2, 2, 0)})
    EXPECT_TRUE(HolderOf(editor).Exists(p)) << p.x << " " << p.y;
  EXPECT_EQ(HolderOf(editor).GetColor({-2, 2, 0}), Color::Red());
  EXPECT_EQ(HolderOf(editor).GetColor({2, 2, 0}), Color::Red());
  const std::vector<Unit> mirrored = Snapshot(editor);
  const int built = session.Screenshot();

  Answer(session, editor, "SaveProject", "boat");
  Press(session, editor, editor.ElementCentre("NewModel"));
  Press(session, editor, editor.ElementCentre("Alternative"));  // Don't save
  ASSERT_EQ(editor.session().units.size(), 1u);
  session.Wait(10);
  editor.Frames(10);
  const std::vector<Unit> fresh = Snapshot(editor);
  const int cleared = session.Screenshot();

  Answer(session, editor, "OpenProject", "boat");
  ASSERT_EQ(editor.session().units.size(), 5u);
  const int reopened = session.Screenshot();
  RunWindow(session);

  // The window saved the five units under the typed name in its projects folder.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FileSystem::ReadFile(session.dataDirectory() + "/projects/boat.project", bytes));
  Data saved;
  std::string error;
  ASSERT_TRUE(UnitProjectCodec::Read(bytes, saved, error)) << error;
  ASSERT_EQ(saved.units.size(), 5u);
  EXPECT_EQ(saved.units[4]->GetColor(), Color::Red());

  EXPECT_GT(Read(session, editor, built, mirrored).red, 40);
  EXPECT_EQ(Read(session, editor, cleared, fresh).red, 0);
  EXPECT_GT(Read(session, editor, reopened, mirrored).red, 40);
}

}  // namespace
}  // namespace vw
