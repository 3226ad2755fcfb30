// One run of the editor headless, as the window makes it: a session, an engine with the
// scenes registered, a scripted file picker and a data folder of the test's own (the
// tutorial seen), starting in the editing scene. Restart ends the run and starts the next
// over the same data folder, as a person restarting the app would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneDataFolder.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Text.h"
#include "projects/ScriptedFilePicker.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "support/TestFolder.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw::test {

class EditorRun : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    data = FreshTestFolder("vw-run");
    MarkTutorialSeen(data);
    Start();
  }
  void TearDown() override {
    engine.reset();
    std::filesystem::remove_all(data);
  }
  void Start() {
    session = std::make_unique<EditorSession>();
    engine = std::make_unique<Engine>();
    engine->services().persistentDataPath = data.string();
    engine->services().filePicker = picker;
    engine->services().dpi = 96;
    BuildSettings::RegisterScenes(*engine, *session);
    scene = &engine->LoadScene(BuildSettings::kEditingScene);
    Frame();
  }
  void Restart() {
    engine.reset();
    Start();
  }
  void Frame() { engine->Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until the scene of `buildIndex` is active and has started.
  bool Enter(int buildIndex) {
    for (int i = 0; i < 5 && engine->activeScene()->buildIndex() != buildIndex; ++i) Frame();
    scene = engine->activeScene();
    Frame();
    return scene->buildIndex() == buildIndex;
  }

  MeshBuilder& builder() { return *scene->FindObjectOfType<MeshBuilder>(); }
  Memory& memory() { return *scene->FindObjectOfType<Memory>(); }
  Services& services() { return engine->services(); }
  // The `nth` shown object of that name.
  GameObject* Shown(const std::string& name, int nth = 0) {
    for (const auto& o : scene->objects())
      if (o->name == name && o->activeInHierarchy() && nth-- == 0) return o.get();
    return nullptr;
  }
  bool IsShown(const std::string& name) { return Shown(name) != nullptr; }
  // The first object of that name, shown or not.
  GameObject* Named(const std::string& name) {
    for (const auto& o : scene->objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  // A press and release in the middle of the `nth` shown element of that name, then a frame.
  void Press(const std::string& name, int nth = 0) {
    GameObject* o = Shown(name, nth);
    if (!o) {
      ADD_FAILURE() << "no shown element " << name;
      return;
    }
    const Vector2 p = o->GetComponent<RectTransform>()->rect().center();
    EventSystem::Get(*scene).PointerDown(-1, p);
    EventSystem::Get(*scene).PointerUp(-1, p);
    Frame();
  }
  // One recorded edit, as a tool makes it.
  void Edit(Vector3 p, Color c) {
    Memory::Edit edit(builder(), &memory());
    builder().AddVoxel(p, c, true);
  }
  std::string Path(const std::string& name) const { return (data / name).string(); }

  std::filesystem::path data;
  std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
  std::unique_ptr<EditorSession> session;  // before the engine: it outlives every scene
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
};

}  // namespace vw::test
