// Drives the real editor window and checks what it drew.
//
// A Session writes a replay file (frame-numbered pointer, wheel and key events) and applies
// the same input to the editing scene built headless in the test: presses go through the
// headless event system, camera gestures to the headless OrbitCamera with the deltas the
// front-end computes. The window then runs the replay under Xvfb with Mesa's software
// renderer, and each screenshot is compared with the headless scene seen from the camera pose
// recorded at that point: every sampled pixel whose ray meets a voxel must show a voxel,
// every pixel whose ray meets the floor must show the floor.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Texture2D.h"
#include "scenes/EditorSession.h"

namespace vw {

class Camera;
class EventSystem;
class MeshBuilder;
class OrbitCamera;

// The editing scene as the window builds it, at the window's size, with the window's file
// picker and a persistent data folder of its own (removed with it), in which the tutorial has
// been seen unless `firstStart`, and which starts with copies of the files in `seedFolder`
// (none when empty), as a window's folder left by an earlier run would.
class HeadlessEditor {
 public:
  HeadlessEditor(int width, int height, bool firstStart = false, const std::string& seedFolder = {});
  ~HeadlessEditor();
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;
  void Resize(int width, int height);
  // One frame of the headless engine: what the window does between presses that the next press
  // needs (typed text taken in, dialogs made by the last press awake).
  void Frame();
  Engine& engine() { return engine_; }
  EditorSession& session() { return session_; }
  const std::string& dataPath() const { return data_; }

  Scene& scene() { return *scene_; }
  Camera& camera();
  OrbitCamera& orbit();
  EventSystem& events();
  MeshBuilder& builder();
  Vector2 Screen(Vector3 world);
  // Centre of a named interface element (the `nth` of that name, in creation order).
  Vector2 ElementCentre(const char* name, int nth = 0);
  Rect ElementRect(const char* name, int nth = 0);
  // Frames the start-up scene runs before the editing scene takes over.
  long handOverFrame() const { return handOverFrame_; }
  // Runs frames until the scene of `buildIndex` (asked for by a press) is active and its
  // components have started, and follows it from then on; false when it never comes.
  bool Enter(int buildIndex);
  // Runs the headless scene for `n` frames of the window's replay step, for what waits on
  // time (the unit editor's view turns a tap into a tool request after a delay).
  void Frames(int n);

 private:
  std::string data_;       // before the engine, which is given it
  EditorSession session_;  // before the engine: it outlives every scene
  Engine engine_;
  Scene* scene_ = nullptr;
  long handOverFrame_ = 0;
};

struct CameraPose {
  Vector3 position;
  Quaternion rotation;
};

// What a screenshot shows, sorted by what the headless scene says lies under each sample.
struct Picture {
  int voxelSamples = 0, floorSamples = 0, mismatches = 0;
  // Mean colour of the voxel samples by face orientation (axis index: +x 0, -x 1, +y 2, ...).
  std::map<int, Color> faceColour;
  std::map<int, int> faceSamples;
  Vector2 voxelCentroid;
  std::vector<std::string> mismatchNotes;  // the first few, for failure messages
};

class Session {
 public:
  Session(HeadlessEditor& editor, std::string directory, int width, int height)
      : editor_(editor),
        dir_(std::move(directory)),
        frame_(editor.handOverFrame() + 3),
        startWidth_(width),
        startHeight_(height),
        width_(width),
        height_(height) {}

  // Left mouse button press and release.
  void Click(Vector2 p);
  // One-finger tap (finger 0).
  void Tap(Vector2 p);
  // The mouse moved to `p` with no button held.
  void Hover(Vector2 p);
  // Drag with the right (-2) or middle (-3) mouse button in `steps` equal moves; with
  // `shift`, Left Shift is held throughout.
  void MouseDrag(int pointer, Vector2 from, Vector2 to, int steps, bool shift = false);
  void Wheel(Vector2 p, float steps);
  // A left-button drag from `from` to `to` in `steps` equal moves, released at `to`.
  void LeftDrag(Vector2 from, Vector2 to, int steps);
  // Two fingers from a0, b0 to a1, b1 in `steps` moves of each.
  void TwoFingers(Vector2 a0, Vector2 b0, Vector2 a1, Vector2 b1, int steps);
  // Fingers dragged together, each from `from` to `to` in `steps` moves; no camera gesture
  // is assumed, so the fingers must start on widgets.
  struct FingerPath {
    int id;
    Vector2 from, to;
  };
  void FingerDrags(const std::vector<FingerPath>& paths, int steps);
  void Resize(int width, int height);
  // The keys (SDL names beside them) pressed in order, held together, let go in reverse, in
  // the window and in the headless scene alike.
  void KeyChord(const std::vector<std::pair<KeyCode, std::string>>& keys);
  // Typed text (into the focused field), then a headless frame.
  void Type(const std::string& text);
  // Returns the index of the screenshot.
  int Screenshot();
  // A screenshot at an earlier `frame` of the run, such as one of the start-up scene (the
  // pose kept with it is the editing camera's and means nothing then).
  int ScreenshotAt(long frame);
  void Wait(int frames) { frame_ += frames; }
  // Headless scene and window as many frames on as a camera ease takes, the headless camera
  // at its goal (every gesture and screenshot ends so).
  void Settle();

  // Runs the window; false (with the log in `log`) when it could not run or failed.
  bool Run(std::string& log, int& status);
  // Runs the window until it writes a log line containing `awaited`, then kills it (SIGKILL,
  // as a crash or the system would); the log up to then in `log`. False when the window ended
  // without writing that line. Needs the suite's shared X server.
  bool RunUntilKilled(const std::string& awaited, std::string& log);
  // The window's close button (the replay's quit); the headless editor hears the same close
  // request.
  void Close();
  bool LoadShot(int index, Texture2D& out) const;
  // Poses the headless camera as at screenshot `index` (and the headless screen at its size).
  void Pose(int index);
  const std::string& script() const { return script_; }
  // The window's persistent data folder, inside the session's directory.
  std::string dataDirectory() const { return dir_ + "/data"; }
  // Unless set, the window starts as if the tutorial had been seen before, as the headless
  // editor does by default.
  bool firstStart = false;
  // The window asks for an OpenGL ES 3.0 context instead of desktop GL.
  bool gles = false;
  void Key(const std::string& name);
  // `key` (SDL name `name`) pressed and let go with `modifier` (None: none, else SDL name
  // `modifierName`) held, in the window and in the headless scene alike.
  void Chord(KeyCode key, const std::string& name, KeyCode modifier = KeyCode::None,
             const std::string& modifierName = "");

 private:
  // Frames of the window's replay step that a camera ease takes, and some.
  static constexpr int kSettleFrames = 14;
  void Line(const std::string& text);
  int Shoot();
  std::string ShotPath(int index) const;
  // The command that runs the window over the written replay, its output not redirected;
  // empty, with the reason in `error`, when it cannot be made.
  std::string WindowCommand(const std::string& replay, std::string& error) const;

  HeadlessEditor& editor_;
  std::string dir_;
  std::string script_;
  long frame_;  // events begin once the start-up scene has handed over
  struct Shot {
    CameraPose pose;
    int width, height;
  };
  std::vector<Shot> shots_;
  int startWidth_, startHeight_, width_, height_;
};

// Four voxels, flood-painted in the palette's orange so that they read apart from the floor,
// with the Add tool selected again.
void BuildTower(Session& session, HeadlessEditor& editor);
// Samples the picture every `step` pixels (skipping widgets and silhouette edges).
Picture Examine(HeadlessEditor& editor, const Texture2D& image, int step = 6);
// A voxel's pixel: warmer than blue by a margin (the floor and the background are blue-grey).
bool LooksLikeVoxel(Color c);
bool LooksLikeFloor(Color c);
// Far from grey: hues, not the interface's, the background's or the floor's greys.
bool Colourful(Color c);
// The lamp of a selected tool or a switched-on toggle.
bool LampLit(Color c);
// The pixels of `image` within `r` that pass `test`.
int CountPixels(const Texture2D& image, const Rect& r, bool (*test)(Color));
int FaceIndex(Vector3 normal);
std::string MakeTempDirectory();
// Writes the marker of a tutorial already seen into `folder` (created if needed).
bool MarkTutorialSeen(const std::string& folder);

// A window test's own folder for its replay, log and screenshots, kept when the test failed
// or VW_KEEP_SHOTS is set.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDirectory();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    if (HasFailure() || std::getenv("VW_KEEP_SHOTS"))
      std::printf("screenshots kept in %s\n", dir.c_str());
    else
      std::system(("rm -rf '" + dir + "'").c_str());
  }
  // Runs the session's replay in the window; the log must be free of errors.
  void RunWindow(Session& session) {
    std::string log;
    int status = 0;
    ASSERT_TRUE(session.Run(log, status)) << "exit status " << status << "\n"
                                          << log << "\nreplay:\n"
                                          << session.script();
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    lastLog = log;
  }

  std::string dir;
  std::string lastLog;  // the last run's log
};

}  // namespace vw
