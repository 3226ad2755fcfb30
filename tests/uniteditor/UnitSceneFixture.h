// A small unit editor scene: a main camera at (0, 0, -10) looking along +z at the origin on
// a 1000 x 500 screen, the holder element, and the "Toolkit" with its four tools wired as
// the editor wires them, over a unit model of the fixture's own (the session's in the
// editor). The model starts empty, so the holder's start gives the single white unit at the
// origin.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "uniteditor/Building.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/HolderMaterial.h"
#include "uniteditor/Modifiers.h"
#include "uniteditor/Removing.h"

namespace vw {

class UnitScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    engine.services().screenWidth = 1000;
    engine.services().screenHeight = 500;
    engine.RegisterScene(1, "units", [this](Scene& s) {
      auto& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      camera = &cam.AddComponent<Camera>();
      cam.transform().localPosition = {0, 0, -10};
      auto& holder = s.CreateGameObject("Holder");
      holder.AddComponent<MeshFilter>();
      holder.AddComponent<MeshCollider>();
      holder.AddComponent<MeshRenderer>();
      material = std::make_shared<Material>("Standard");
      material->name = "Unit";
      holder.AddComponent<HolderMaterial>().defMaterial = material;
      this->holder = &holder.AddComponent<Holder>();
      this->holder->units = &units;
      auto& kit = s.CreateGameObject("Toolkit");
      kit.tag = "Toolkit";
      building = &kit.AddComponent<Building>();
      removing = &kit.AddComponent<Removing>();
      modifiers = &kit.AddComponent<Modifiers>();
      coloring = &kit.AddComponent<Coloring>();
      building->holder = removing->holder = coloring->holder = modifiers->holder = this->holder;
      modifiers->building = building;
      modifiers->removing = removing;
      modifiers->coloring = coloring;
      Modifiers* m = modifiers;
      building->onPlace.AddListener([m] { m->OnBuild(); });
      removing->onRemove.AddListener([m] { m->OnRemove(); });
      coloring->onPaint.AddListener([m] { m->OnPaint(); });
      if (extra) extra(s);
    });
  }

  void Load() {
    scene = &engine.LoadScene(1);
    Frames(1);  // components start
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Screen point of a world point as the main camera sees it.
  Vector3 ScreenOf(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y, 0};
  }
  // Only `tool` on.
  void Select(ITool& tool) {
    for (ITool* t : ITool::FindTools(*scene)) t->activation(t == &tool);
  }
  void SetUnits(const std::vector<Vector3>& positions) {
    units.clear();
    for (Vector3 p : positions) units.push_back(std::make_shared<Unit>(p, Color::White()));
    holder->RecalculateAll();
  }
  std::vector<Vector3> Positions() const {
    std::vector<Vector3> out;
    for (const auto& u : units) out.push_back(u->GetPosition());
    return out;
  }

  LogCapture log;
  UnitList units;     // the session's model: outlives the scene
  Settings settings;  // the session's settings
  Engine engine;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Material> material;
  Holder* holder = nullptr;
  Building* building = nullptr;
  Removing* removing = nullptr;
  Modifiers* modifiers = nullptr;
  Coloring* coloring = nullptr;
  std::function<void(Scene&)> extra;  // more scene content, set before Load
};

}  // namespace vw
