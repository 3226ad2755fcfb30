/*
 * Checks how a command line turns into options: the values left in the AppOptions passed in, the
 * input that is refused and with what message, and the texts returned for usage, help and version.
 * The tests go through a local helper that builds the argc and argv pair from plain strings, so a
 * case lists just the arguments after the program name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/AppOptions.h"

namespace vw {
namespace {

bool Parse(std::vector<std::string> args, AppOptions& options, std::string& error) {
  args.insert(args.begin(), "voxelwright");
  std::vector<char*> argv;
  // Pointers are taken after the insert, which may move the strings, and by reference, since a
  // copy would die with each pass. No null entry follows the last one, so the count alone marks
  // the end.
  for (std::string& a : args) argv.push_back(a.data());
  return options.Parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(AppOptionsTest, ReadsSizeReplayAndScreenshot) {
  AppOptions options;
  std::string error;
  ASSERT_TRUE(Parse({}, options, error)) << error;
  EXPECT_EQ(options.width, 1280);
  EXPECT_EQ(options.height, 720);
  // The same options object is parsed into again, so these values have to replace the defaults
  // checked above.
  ASSERT_TRUE(Parse({"--size", "1000x640", "--replay", "r.txt", "--screenshot", "s.png"}, options, error))
      << error;
  EXPECT_EQ(options.width, 1000);
  EXPECT_EQ(options.height, 640);
  EXPECT_EQ(options.replayPath, "r.txt");
  EXPECT_EQ(options.screenshotPath, "s.png");
}

TEST(AppOptionsTest, RefusesMalformedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // 63 and 16385 each lie one step outside the accepted range of 64 to 16384. The last case is
  // well formed but refused for the option it lacks.
  const std::vector<Case> cases = {
      {{"--size"}, "needs a value"},
      {{"--size", "63x600"}, "64 to 16384"},
      {{"--size", "800x16385"}, "64 to 16384"},
      {{"--size", "800x600x"}, "WIDTHxHEIGHT"},
      {{"--size", "800"}, "WIDTHxHEIGHT"},
      {{"--fast"}, "unknown option --fast"},
      {{"--screenshot", "s.png"}, "--screenshot needs --replay"},
  };
  for (const Case& c : cases) {
    AppOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.args.back();
    EXPECT_NE(error.find(c.says), std::string::npos) << c.args.back() << " gave: " << error;
  }
}

// A newcomer finds every command from the window's own options, and the kinds each reads
// and writes from --help.
TEST(AppOptionsTest, HelpAndVersionAskForTextAndNameEveryCommand) {
  for (const char* option : {"--help", "--version"}) {
    AppOptions options;
    std::string error;
    // An unknown option is an error by itself, as --fast shows above, so success here means that
    // help or version wins over what follows it.
    ASSERT_TRUE(Parse({"--size", "800x600", option, "--unknown"}, options, error)) << error;
    EXPECT_EQ(options.help, std::string(option) == "--help");
    EXPECT_EQ(options.version, std::string(option) == "--version");
  }
  EXPECT_EQ(AppOptions::Version().rfind("voxelwright ", 0), 0u);
  // "voxelwright " is 12 characters long with its space, so a longer text has something after the
  // name.
  EXPECT_GT(AppOptions::Version().size(), 12u);
  const std::string usage = AppOptions::Usage(), help = AppOptions::Help();
  for (const char* command : {"voxelwright info IN", "voxelwright convert IN OUT", "--optimise", "--help"})
    EXPECT_NE(usage.find(command), std::string::npos) << command;
  // The line break and two spaces tie a kind to the start of an indented line; a mention within a
  // sentence would not match.
  for (const char* item : {"--size", "--replay", "--screenshot", "\n  .project", "\n  .vox", "\n  .stl",
                           "\n  .obj", "read by info and convert", "written by convert"})
    EXPECT_NE(help.find(item), std::string::npos) << item;
}

}  // namespace
}  // namespace vw
