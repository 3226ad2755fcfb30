/*
 * Keeps two copies of the editor in step: each Session gesture appends timed lines to a replay
 * script, and most of them also act at once on a headless scene. frame_ is the script's clock and
 * is counted apart from the frames the headless engine really runs. Gestures and screenshots are
 * recorded first; Run or RunUntilKilled then writes the script and starts the window, and only
 * afterwards can LoadShot find pictures. Pose returns the headless camera to a shot's recorded
 * view, so that Examine can cast rays under the picture's pixels and judge their colours.
 */
#include "WindowHarness.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Services.h"
#include "frontend/WidgetFilePicker.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "shell/TutorialOnce.h"
#include "world/MeshBuilder.h"

namespace vw {

HeadlessEditor::HeadlessEditor(int width, int height, bool firstStart, const std::string& seedFolder)
    : data_(MakeTempDirectory()) {
  // The marker goes in before the seed files, so a seed file of the same name replaces it.
  if (!firstStart) MarkTutorialSeen(data_);
  if (!seedFolder.empty()) {
    std::error_code ec;
    // With the error code, a seed folder that cannot be opened gives no entries instead of
    // throwing. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(seedFolder, ec))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), std::filesystem::path(data_) / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
  }
  engine_.services().dpi = 96;  // as in replays
  engine_.services().persistentDataPath = data_;
  // The window's projects folder, which it takes from its data folder (see Session::Run).
  session_.settings.filepath = data_ + "/projects";
  // The picker gets a pointer to the session's settings, not a copy; session_ is declared before
  // engine_ and so is destroyed after it.
  engine_.services().filePicker = std::make_shared<WidgetFilePicker>(engine_, &session_.settings);
  Resize(width, height);
  BuildSettings::RegisterScenes(engine_, session_);
  // Through the start-up scene as the window goes, in the window's fixed replay step, so
  // that the frame of the hand-over is the window's.
  engine_.LoadScene(BuildSettings::kStartupScene);
  // The count becomes the base of the script's clock: with a hand-over after 40 frames, a
  // Session's first event falls on frame 43. The cap ends the loop if the editing scene never
  // becomes active.
  while (engine_.activeScene()->buildIndex() != BuildSettings::kEditingScene && handOverFrame_ < 1000) {
    engine_.Frame(1.0f / 60.0f);
    ++handOverFrame_;
  }
  scene_ = engine_.activeScene();
  engine_.Frame(1.0f / 60.0f);  // starts the components (the orbit helper takes its pivot)
}

HeadlessEditor::~HeadlessEditor() {
  // The error code overload keeps a failed removal from throwing out of the destructor. data_ is
  // empty when no temporary folder could be made.
  std::error_code ec;
  if (!data_.empty()) std::filesystem::remove_all(data_, ec);
}

void HeadlessEditor::Frame() { engine_.Frame(1.0f / 60.0f); }

// Allows the switch at most 10 frames. scene_ changes only on success, and since the accessors
// below look in scene_, they turn to the new scene only then.
bool HeadlessEditor::Enter(int buildIndex) {
  for (int i = 0; i < 10 && engine_.activeScene()->buildIndex() != buildIndex; ++i)
    engine_.Frame(1.0f / 60.0f);
  if (engine_.activeScene()->buildIndex() != buildIndex) return false;
  scene_ = engine_.activeScene();
  engine_.Frame(1.0f / 60.0f);
  return true;
}

void HeadlessEditor::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void HeadlessEditor::Resize(int width, int height) {
  engine_.services().screenWidth = width;
  engine_.services().screenHeight = height;
}

// These accessors search scene_ afresh on each call and dereference what they find, so the
// followed scene must contain the component asked for.
Camera& HeadlessEditor::camera() { return *scene_->mainCamera(); }
OrbitCamera& HeadlessEditor::orbit() { return *scene_->FindObjectOfType<OrbitCamera>(); }
EventSystem& HeadlessEditor::events() { return EventSystem::Get(*scene_); }
MeshBuilder& HeadlessEditor::builder() { return *scene_->FindObjectOfType<MeshBuilder>(); }

Vector2 HeadlessEditor::Screen(Vector3 world) {
  // Rounding to whole pixels makes the position written in the script and the one given to the
  // headless scene the same.
  Vector3 s = camera().WorldToScreenPoint(world);
  return {std::round(s.x), std::round(s.y)};
}

Rect HeadlessEditor::ElementRect(const char* name, int nth) {
  // nth is counted down only where the name matches, because && stops early: with nth 1 the first
  // match is passed over and the second returned. No match gives a default Rect.
  for (const auto& o : scene_->objects())
    if (o->name == name && nth-- == 0) return o->GetComponent<RectTransform>()->rect();
  return {};
}

Vector2 HeadlessEditor::ElementCentre(const char* name, int nth) {
  Rect r = ElementRect(name, nth);
  return {std::round(r.x + r.width * 0.5f), std::round(r.y + r.height * 0.5f)};
}

// ---------------------------------------------------------------------------------------
// Session

namespace {
std::string Num(float v) {
  char buf[32];
  // %g drops needless decimals, so 640 is written as "640" and 0.5 as "0.5"; it keeps six
  // significant digits.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
std::string At(Vector2 p) { return Num(p.x) + " " + Num(p.y); }
}  // namespace

// Stamps the line with the current frame but does not advance it. Lines written without a step of
// frame_ between them share a frame.
void Session::Line(const std::string& text) { script_ += std::to_string(frame_) + " " + text + "\n"; }

std::string Session::ShotPath(int index) const { return dir_ + "/shot" + std::to_string(index) + ".png"; }

// A press at frame 43 is released at 44, and the next event falls at 46. No headless frame runs
// here; a caller whose next press depends on one must run it.
void Session::Click(Vector2 p) {
  Line("down " + At(p));
  editor_.events().PointerDown(-1, p);
  ++frame_;
  Line("up " + At(p));
  editor_.events().PointerUp(-1, p);
  frame_ += 2;
}

void Session::Tap(Vector2 p) {
  // The trailing 0 is the finger's id. Click's lines carry no id, though its headless calls pass
  // -1.
  Line("down " + At(p) + " 0");
  editor_.events().PointerDown(0, p);
  ++frame_;
  Line("up " + At(p) + " 0");
  editor_.events().PointerUp(0, p);
  frame_ += 2;
}

void Session::Hover(Vector2 p) {
  Line("move " + At(p));
  editor_.events().PointerMove(-1, p);
  ++frame_;
}

void Session::MouseDrag(int pointer, Vector2 from, Vector2 to, int steps, bool shift) {
  // Shift goes to the script alone; the headless side gets its effect through the pan flag below.
  if (shift) {
    Line("key Left Shift");
    ++frame_;
  }
  Line("down " + At(from) + " " + std::to_string(pointer));
  ++frame_;
  bool pan = pointer == -3 || shift;
  Vector2 prev = from;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    // Each delta is taken between rounded positions, so no rounding error builds up: 100 to 110 in
    // 3 steps visits 103, 107 and 110, with deltas 3, 4 and 3.
    Vector2 p(std::round(from.x + (to.x - from.x) * t), std::round(from.y + (to.y - from.y) * t));
    Line("move " + At(p) + " " + std::to_string(pointer));
    if (pan)
      editor_.orbit().Pan(p - prev);
    else
      editor_.orbit().Orbit(p - prev);
    prev = p;
    ++frame_;
  }
  Line("up " + At(prev) + " " + std::to_string(pointer));
  ++frame_;
  if (shift) {
    Line("keyup Left Shift");
    ++frame_;
  }
  Settle();
}

// Unlike MouseDrag, this goes through the event system, so whatever lies under the press decides
// what the drag does. It does not settle the camera afterwards.
void Session::LeftDrag(Vector2 from, Vector2 to, int steps) {
  Line("down " + At(from));
  editor_.events().PointerDown(-1, from);
  ++frame_;
  Vector2 p = from;
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    p = Vector2(std::round(from.x + (to.x - from.x) * t), std::round(from.y + (to.y - from.y) * t));
    Line("move " + At(p));
    editor_.events().PointerMove(-1, p);
    ++frame_;
  }
  Line("up " + At(p));
  editor_.events().PointerUp(-1, p);
  frame_ += 2;
}

void Session::Chord(KeyCode key, const std::string& name, KeyCode modifier, const std::string& modifierName) {
  Input& input = editor_.engine().input();
  if (modifier != KeyCode::None) {
    Line("key " + modifierName);
    input.SetKey(modifier, true);
    ++frame_;
  }
  Line("key " + name);
  input.SetKey(key, true);
  // The headless engine needs a frame between press and release; otherwise the key would already
  // be up again when input is next processed.
  editor_.Frame();
  ++frame_;
  Line("keyup " + name);
  input.SetKey(key, false);
  if (modifier != KeyCode::None) {
    Line("keyup " + modifierName);
    input.SetKey(modifier, false);
  }
  editor_.Frame();
  frame_ += 2;
}

// Writes to the script only; the headless scene does not receive this key. Chord sends it to both.
void Session::Key(const std::string& name) {
  Line("key " + name);
  ++frame_;
  Line("keyup " + name);
  ++frame_;
}

void Session::Wheel(Vector2 p, float steps) {
  Line("wheel " + At(p) + " " + Num(steps));
  editor_.orbit().ZoomAt(p, steps);
  ++frame_;
  Settle();
}

void Session::TwoFingers(Vector2 a0, Vector2 b0, Vector2 a1, Vector2 b1, int steps) {
  // As the front-end treats two fingers on the view: the centre pans, the spread zooms.
  Line("down " + At(a0) + " 0");
  Line("down " + At(b0) + " 1");
  ++frame_;
  Vector2 a = a0, b = b0;
  Vector2 centre = (a + b) * 0.5f;
  float spread = (a - b).Magnitude();
  // Turns the change since the last call into a pan and a zoom. With fingers at (100, 100) and
  // (200, 100), moving the first to (80, 100) pans by (-10, 0) and pinches about (140, 100) by 120
  // / 100 = 1.2.
  auto apply = [&] {
    Vector2 c = (a + b) * 0.5f;
    float s = (a - b).Magnitude();
    editor_.orbit().Pan(c - centre);
    // Fingers 8 pixels apart or closer do not zoom, which also keeps the ratio from dividing by
    // zero.
    if (spread > 8 && s > 8) editor_.orbit().Pinch(c, s / spread);
    centre = c;
    spread = s;
  };
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    a = Vector2(std::round(a0.x + (a1.x - a0.x) * t), std::round(a0.y + (a1.y - a0.y) * t));
    Line("move " + At(a) + " 0");
    // Applied after each finger's move, not once per step, to match the two separate move lines in
    // the script.
    apply();
    b = Vector2(std::round(b0.x + (b1.x - b0.x) * t), std::round(b0.y + (b1.y - b0.y) * t));
    Line("move " + At(b) + " 1");
    apply();
    ++frame_;
  }
  Line("up " + At(a) + " 0");
  Line("up " + At(b) + " 1");
  frame_ += 2;
  Settle();
}

void Session::FingerDrags(const std::vector<FingerPath>& paths, int steps) {
  for (const FingerPath& f : paths) {
    Line("down " + At(f.from) + " " + std::to_string(f.id));
    editor_.events().PointerDown(f.id, f.from);
  }
  // All fingers go down in one frame and then move once each per frame, so that they are held
  // together.
  ++frame_;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    for (const FingerPath& f : paths) {
      Vector2 p(std::round(f.from.x + (f.to.x - f.from.x) * t),
                std::round(f.from.y + (f.to.y - f.from.y) * t));
      Line("move " + At(p) + " " + std::to_string(f.id));
      editor_.events().PointerMove(f.id, p);
    }
    ++frame_;
  }
  for (const FingerPath& f : paths) {
    Line("up " + At(f.to) + " " + std::to_string(f.id));
    editor_.events().PointerUp(f.id, f.to);
  }
  frame_ += 2;
  Settle();
}

// Writes no line: the window waits simply because the next line is stamped that many frames later.
void Session::Settle() {
  // The headless scene lives through the same frames (messages, timers), and its camera then
  // stands at the goal even should the frames' sum fall short of the ease.
  editor_.Frames(kSettleFrames);
  editor_.orbit().Settle();
  frame_ += kSettleFrames;
}

void Session::Resize(int width, int height) {
  Line("resize " + std::to_string(width) + " " + std::to_string(height));
  editor_.Resize(width, height);
  // Later shots record this size. The start size stays as it was, since the window opens at that
  // size and reaches this one through the script.
  width_ = width;
  height_ = height;
  frame_ += 2;
}

// In the script each press has its own frame, while the releases share one. Two keys begun at
// frame 50 go down at 50 and 51, both come up at 52, and the next event falls at 54.
void Session::KeyChord(const std::vector<std::pair<KeyCode, std::string>>& keys) {
  Input& input = editor_.engine().input();
  for (const auto& [key, name] : keys) {
    Line("key " + name);
    input.SetKey(key, true);
    ++frame_;
  }
  editor_.Frame();
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    Line("keyup " + k->second);
    input.SetKey(k->first, false);
  }
  editor_.Frame();
  frame_ += 2;
}

void Session::Type(const std::string& text) {
  // The text is written as it stands into a single script line, so it must not contain a line
  // break.
  Line("text " + text);
  editor_.engine().input().AddInputString(text);
  editor_.Frame();
  frame_ += 2;
}

int Session::Screenshot() {
  Settle();
  return Shoot();
}

int Session::Shoot() {
  int index = static_cast<int>(shots_.size());
  Line("screenshot " + ShotPath(index));
  const Transform& t = editor_.camera().transform();
  // The pose is taken from the headless camera now, while the picture exists only after the window
  // has run. The index links the two, so entries must keep their order.
  shots_.push_back({{t.position(), t.rotation()}, width_, height_});
  ++frame_;
  return index;
}

int Session::ScreenshotAt(long frame) {
  long now = frame_;
  // Shoot stamps its line with frame_, so the clock is set back for that one line and then
  // restored. The script's lines are therefore not always in frame order.
  frame_ = frame;
  int index = Shoot();
  frame_ = now;
  return index;
}

std::string Session::WindowCommand(const std::string& replay, std::string& error) const {
  // Paths come from the test's own temporary directory; nothing here is outside input.
  std::ostringstream cmd;
  if (const char* state = std::getenv("VW_XSERVER_STATE")) {
    // The suite's shared server (see xserver.sh).
    std::string line, display;
    // Only the first word of the state file is taken as the display.
    if (!FileSystem::ReadTextFile(state, line) || !(std::istringstream(line) >> display)) {
      error = std::string("no shared X server: cannot read ") + state;
      return {};
    }
    // Both branches end in env's argument list, so the NAME=value words appended below become the
    // window's environment.
    cmd << "env DISPLAY='" << display << "'";
  } else {
    // Run by hand, outside ctest: a server of its own.
    cmd << "xvfb-run -a -s '-screen 0 2048x1280x24 -nolisten tcp' env";
  }
  if (gles) cmd << " VOXELWRIGHT_GL=es";
  // Under the sanitizers the window's own leak check stays off: the graphics stack unloads
  // its driver before exit and leaves unsymbolised, unsuppressible reports. The editor's code
  // runs under the leak check in every headless test.
  cmd << " LIBGL_ALWAYS_SOFTWARE=1 "
      << "GALLIUM_DRIVER=llvmpipe ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 VOXELWRIGHT_DATA_DIR='"
      << dataDirectory() << "' '" << VW_APP_EXECUTABLE << "' --size " << startWidth_ << "x" << startHeight_
      << " --replay '" << replay << "'";
  return cmd.str();
}

bool Session::Run(std::string& log, int& status) {
  // Ends the script, so all gestures and screenshots must be recorded before this call.
  Line("quit");
  if (!firstStart && !MarkTutorialSeen(dataDirectory())) return false;
  std::string replay = dir_ + "/replay.txt", logPath = dir_ + "/log.txt";
  if (!FileSystem::WriteTextFileAtomic(replay, script_)) return false;
  std::string error;
  const std::string window = WindowCommand(replay, error);
  if (window.empty()) {
    log = error;
    status = -1;
    return false;
  }
  // A window that hangs is stopped: a stuck run fails instead of blocking the suite.
  int raw = std::system(("timeout 300 " + window + " >'" + logPath + "' 2>&1").c_str());
  // A run stopped by timeout gives its exit status 124; -1 means that the shell did not exit
  // normally.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  FileSystem::ReadTextFile(logPath, log);
  return status == 0;
}

bool Session::RunUntilKilled(const std::string& awaited, std::string& log) {
  Line("quit");
  // Without the shared server the command would start with xvfb-run, and the pid read below would
  // be that wrapper's, not the editor's.
  if (!std::getenv("VW_XSERVER_STATE")) {
    log = "needs the suite's shared X server (run it through ctest)";
    return false;
  }
  if (!firstStart && !MarkTutorialSeen(dataDirectory())) return false;
  const std::string replay = dir_ + "/replay.txt";
  if (!FileSystem::WriteTextFileAtomic(replay, script_)) return false;
  std::string error;
  const std::string window = WindowCommand(replay, error);
  if (window.empty()) {
    log = error;
    return false;
  }
  // The shell says its pid and becomes env, which becomes the editor: one process to kill.
  FILE* out = ::popen(("echo $$; exec " + window + " 2>&1").c_str(), "r");
  if (!out) return false;
  long pid = 0;
  char line[4096];
  bool seen = false;
  // The first line of output is the pid from echo; it is kept out of the log.
  if (std::fgets(line, sizeof line, out)) pid = std::strtol(line, nullptr, 10);
  // Blocking reads: the window's own frames decide when the line comes, not a clock.
  while (!seen && std::fgets(line, sizeof line, out)) {
    log += line;
    seen = std::string(line).find(awaited) != std::string::npos;
  }
  // If the line never came, reading stopped because the output was closed, and pclose only waits
  // for the process to end.
  if (seen && pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
  ::pclose(out);
  return seen;
}

void Session::Close() {
  Line("quit");
  editor_.engine().services().closeRequested = true;
  editor_.Frame();
  frame_ += 2;
}

bool Session::LoadShot(int index, Texture2D& out) const {
  std::vector<uint8_t> png;
  // False both when the picture cannot be read, as before the window has run, and when it does not
  // decode.
  return FileSystem::ReadFile(ShotPath(index), png) && Texture2D::DecodePNG(png, out);
}

void Session::Pose(int index) {
  // at() throws for an index that no screenshot returned.
  const Shot& s = shots_.at(static_cast<size_t>(index));
  Transform& t = editor_.camera().transform();
  // Sets the transform directly, without going through OrbitCamera.
  t.SetPosition(s.pose.position);
  t.SetRotation(s.pose.rotation);
  editor_.Resize(s.width, s.height);
}

void BuildTower(Session& session, HeadlessEditor& editor) {
  session.Click(editor.Screen({0, -0.5f, 0}));
  // Aims at the top of the voxel the first click placed, so the order of these clicks matters. The
  // painting click later aims one unit higher still, at the top of the stacked voxel.
  session.Click(editor.Screen({0, 0.5f, 0}));
  session.Click(editor.Screen({1, -0.5f, 0}));
  session.Click(editor.Screen({0, -0.5f, -1}));
  session.Click(editor.ElementCentre("Slot", 1));
  session.Click(editor.ElementCentre("Bucket"));
  session.Click(editor.Screen({0, 1.5f, 0}));
  session.Click(editor.ElementCentre("Add"));
  // A failed ASSERT returns from this function only; the calling test carries on unless it checks
  // for the failure.
  ASSERT_EQ(editor.builder().VoxelCount(), 4);
}

// ---------------------------------------------------------------------------------------
// Examining pictures

int FaceIndex(Vector3 n) {
  // The largest component picks the axis and its sign the side: (0.1, -0.9, 0.2) gives 3, the -y
  // face. Ties go to x first, then y.
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return n.x > 0 ? 0 : 1;
  if (ay >= az) return n.y > 0 ? 2 : 3;
  return n.z > 0 ? 4 : 5;
}

// The two tests leave a gap: a pixel whose red exceeds blue by 0.03 passes neither, so a doubtful
// colour counts as a mismatch whichever surface was expected.
bool LooksLikeVoxel(Color c) { return c.r - c.b > 0.05f; }
bool LooksLikeFloor(Color c) { return c.b - c.r > -0.01f; }

bool Colourful(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.2f; }

bool LampLit(Color c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.45f; }

int CountPixels(const Texture2D& image, const Rect& r, bool (*test)(Color)) {
  int n = 0;
  // Edges are cut to whole pixels and the far one is left out: x 10.6 with width 3 covers 10, 11
  // and 12. Parts of the rectangle outside the image are skipped before GetPixel is called.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && test(image.GetPixel(x, y))) ++n;
  return n;
}

namespace {

// 0 nothing, 1 floor, 2 + face index a voxel face.
int Classify(HeadlessEditor& editor, Vector2 screen) {
  RaycastHit hit;
  if (!editor.scene().physics().Raycast(editor.camera().ScreenPointToRay(screen), hit, 1000)) return 0;
  // Whatever the ray hits that is not named Chunk counts as floor.
  if (hit.collider->gameObject().name != "Chunk") return 1;
  return 2 + FaceIndex(hit.normal);
}

bool OverWidget(HeadlessEditor& editor, Vector2 p) {
  // Probes the point and four corners 5 pixels out, so samples just beside a widget are skipped
  // too. A hit on the touch surface does not count as a widget.
  for (Vector2 d : {Vector2(0, 0), Vector2(-5, -5), Vector2(5, -5), Vector2(-5, 5), Vector2(5, 5)}) {
    GameObject* hit = editor.events().Raycast(p + d);
    if (hit && hit->name != EditingScene::kTouchSurface) return true;
  }
  return false;
}

}  // namespace

// The headless camera and screen size must match the picture, so call Pose for that shot first.
Picture Examine(HeadlessEditor& editor, const Texture2D& image, int step) {
  Picture pic;
  std::map<int, Vector3> sums;
  Vector2 centroid;
  for (int y = step; y < image.height() - step; y += step) {
    for (int x = step; x < image.width() - step; x += step) {
      Vector2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      if (OverWidget(editor, centre)) continue;
      int kind = Classify(editor, centre);
      bool edge = false;
      for (Vector2 d : {Vector2(-3, 0), Vector2(3, 0), Vector2(0, -3), Vector2(0, 3)})
        edge |= Classify(editor, centre + d) != kind;
      if (edge || kind == 0) continue;
      Color c = image.GetPixel(x, y);
      bool ok = kind == 1 ? LooksLikeFloor(c) : LooksLikeVoxel(c);
      if (kind == 1) {
        ++pic.floorSamples;
      } else {
        ++pic.voxelSamples;
        centroid += centre;
        sums[kind - 2] += Vector3(c.r, c.g, c.b);
        ++pic.faceSamples[kind - 2];
      }
      if (!ok) {
        ++pic.mismatches;
        // Limits the notes only; mismatches still counts further failures.
        if (pic.mismatchNotes.size() < 8) {
          char note[128];
          std::snprintf(note, sizeof note, "(%d, %d) %s but %.2f %.2f %.2f", x, y,
                        kind == 1 ? "floor" : "voxel", c.r, c.g, c.b);
          pic.mismatchNotes.push_back(note);
        }
      }
    }
  }
  for (auto& [face, sum] : sums) {
    // A face enters sums only together with a sample, so n is at least 1.
    float n = static_cast<float>(pic.faceSamples[face]);
    pic.faceColour[face] = Color(sum.x / n, sum.y / n, sum.z / n, 1);
  }
  if (pic.voxelSamples > 0) pic.voxelCentroid = centroid / static_cast<float>(pic.voxelSamples);
  return pic;
}

bool MarkTutorialSeen(const std::string& folder) {
  return FileSystem::CreateDirectories(folder) &&
         FileSystem::WriteTextFileAtomic(folder + "/" + TutorialOnce::kFileName, "seen\n");
}

std::string MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vw-window-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp replaces the X characters in place, hence the writable, null-terminated copy. Failure
  // gives an empty string, which SetUp checks for.
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}

}  // namespace vw
