/*
 * Feeds a folder field one typed path after another and runs the check after each, as a path that
 * names no existing folder must give way to the last one accepted, or to the saved setting before
 * that.
 */
#include "engine/FileSystem.h"
#include "engine/InputField.h"
#include "projects/CheckPath.h"
#include "shell/ShellFixture.h"

namespace vw {
namespace {

class CheckPathTest : public test::ShellFixture {};

TEST_F(CheckPathTest, KeepsFoldersAndRevertsAnythingElse) {
  std::filesystem::create_directories(data / "a");
  std::filesystem::create_directories(data / "b");
  settings.filepath = "/saved/setting";
  GameObject& o = Object("path field");
  InputField& field = o.AddComponent<InputField>();
  CheckPath& check = o.AddComponent<CheckPath>();
  check.settings = &settings;
  const std::string a = (data / "a").string(), b = (data / "b").string(), missing = (data / "no").string();
  const std::string file = (data / "file").string();
  FileSystem::WriteTextFileAtomic(file, "x");
  struct Step {
    std::string typed, shown;
  };
  // The steps share one field and one check, so order matters: the second missing path shows a
  // because the step before it was accepted.
  const Step steps[] = {
      {missing, "/saved/setting"},  // nothing valid typed yet: the saved setting
      {a, a},
      {missing, a},
      {file, a},
      {"", a},
      {b, b},
      {missing, b},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    field.SetTextWithoutNotify(s.typed);
    check.Check();
    EXPECT_EQ(field.text(), s.shown);
  }
  EXPECT_EQ(check.prevLegitPath, b);
  EXPECT_EQ(settings.filepath, "/saved/setting");  // only the settings window's save changes it
}

}  // namespace
}  // namespace vw
