// An engine with one empty scene, a private persistent data folder and the session's
// settings, for the shell's and the projects' component tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "support/TestFolder.h"

namespace vw::test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data = FreshTestFolder("vw-shell");
    engine.services().persistentDataPath = data.string();
    engine.RegisterScene(0, "test", [](Scene&) {});
    scene = &engine.LoadScene(0);
  }
  void TearDown() override { std::filesystem::remove_all(data); }
  void Frame() { engine.Frame(1.0f / 60); }
  GameObject& Object(const char* name, Transform* parent = nullptr) {
    return scene->CreateGameObject(name, parent);
  }

  Settings settings;
  Engine engine;
  Scene* scene = nullptr;
  std::filesystem::path data;
};

}  // namespace vw::test
