// An editing scene with a voxel world, the project commands, the confirmation dialog and a
// recent-projects list of ten slots, over a private persistent data folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Text.h"
#include "projects/ProjectCommands.h"
#include "projects/RecentProjects.h"
#include "projects/RecentSlot.h"
#include "shell/UIPrompt.h"
#include "support/TestFolder.h"
#include "world/MeshBuilder.h"

namespace vw::test {

// SetUp loads the scene and fills in the pointers below, so a derived fixture that overrides it
// must call this one before touching them.
class ProjectsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data = FreshTestFolder("vw-projects");
    // Set before the scene loads, so that the recent-projects file lands in the test folder from
    // the start.
    engine.services().persistentDataPath = data.string();
    engine.RegisterScene(1, "Editing", [this](Scene& s) {
      auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
      b.voxelMaterial = material;
      b.chunkSize = 15;
      commands = &s.CreateGameObject("Commands").AddComponent<ProjectCommands>();
      commands->builder = &b;
      // A fixed date, so that results don't depend on the day the tests run.
      commands->today = [] { return std::string("03-07-2024"); };
      GameObject& dialog = s.CreateGameObject("Confirm");
      prompt = &dialog.AddComponent<UIPrompt>();
      prompt->title = &s.CreateGameObject("Title", &dialog.transform()).AddComponent<Text>();
      prompt->message = &s.CreateGameObject("Message", &dialog.transform()).AddComponent<Text>();
      // The dialog starts hidden; tests answer the question it asks with prompt->Hide(true).
      dialog.SetActive(false);
      GameObject& list = s.CreateGameObject("Recent");
      recents = &list.AddComponent<RecentProjects>();
      recents->emptyPlaceholder = &s.CreateGameObject("Placeholder", &list.transform());
      // One row for each of the ten entries a RecentsCodec::List holds. The order of push_back
      // matters, since slots[0] is expected to show the newest project.
      for (int i = 0; i < 10; ++i) {
        GameObject& row = s.CreateGameObject("Slot", &list.transform());
        RecentSlot& slot = row.AddComponent<RecentSlot>();
        slot.name = &s.CreateGameObject("Name", &row.transform()).AddComponent<Text>();
        slot.date = &s.CreateGameObject("Date", &row.transform()).AddComponent<Text>();
        slot.voxels = &s.CreateGameObject("Voxels", &row.transform()).AddComponent<Text>();
        recents->slots.push_back(&slot);
      }
    });
    // Loading builds the objects through the lambda above, which writes to this fixture's members.
    scene = &engine.LoadScene(1);
    builder = scene->FindObjectOfType<MeshBuilder>();
  }
  void TearDown() override { std::filesystem::remove_all(data); }
  std::string Path(const char* name) const { return (data / name).string(); }
  MeshBuilder& b() { return *builder; }

  Engine engine;
  std::shared_ptr<Material> material = std::make_shared<Material>("Voxel");
  // These point at objects the scene owns; they are null until SetUp has run and must not be used
  // after the scene is gone.
  Scene* scene = nullptr;
  MeshBuilder* builder = nullptr;
  ProjectCommands* commands = nullptr;
  UIPrompt* prompt = nullptr;
  RecentProjects* recents = nullptr;
  std::filesystem::path data;
};

}  // namespace vw::test
