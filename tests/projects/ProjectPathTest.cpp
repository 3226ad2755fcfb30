/*
 * Checks how a chosen path becomes a project path, and the bare file name taken from it.
 */
#include <gtest/gtest.h>

#include "projects/ProjectPath.h"

namespace vw {
namespace {

TEST(ProjectPath, ReplacesTheLastExtensionAndNormalisesSeparators) {
  // A dot counts as starting an extension just within the last component: dir.v2/model gains
  // .project, while .hidden is treated as all extension and becomes .project.
  const std::pair<const char*, const char*> cases[] = {
      {"exports/box.stl", "exports/box.project"},
      {"models/car.stl", "models/car.project"},
      {"car", "car.project"},
      {"car.project", "car.project"},
      {"a.b.c", "a.b.project"},
      {"C:\\Users\\me\\ship.obj", "C:/Users/me/ship.project"},
      {"dir.v2/model", "dir.v2/model.project"},
      {"/abs/path/", "/abs/path/.project"},
      {"/abs/.hidden", "/abs/.project"},
  };
  for (auto [chosen, file] : cases) EXPECT_EQ(ProjectPath::Of(chosen), file) << chosen;
  EXPECT_EQ(ProjectPath::FileName("exports/box.stl"), "box.project");
}

}  // namespace
}  // namespace vw
