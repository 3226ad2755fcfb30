/*
 * Checks how settings travel between the file, the Settings record, the window's widgets and the
 * engine's services. The manager loads the file on its first frame, so the tests wire it and write
 * any file before calling Frame. Edits stay in the widgets until SaveSettings moves them to the
 * record, the services and the file, while closing puts the record's values back. The later tests
 * call SettingsFile and Settings directly, without an engine scene, to pin down the line format,
 * the parsing rules and the choice of interface scale.
 */
#include <cstdlib>

#include "ShellFixture.h"
#include "engine/FileSystem.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "shell/DeviceNumberFormat.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsManager.h"

namespace vw {
namespace {

// Builds a manager with its sliders and path field under one window object, leaving the first
// frame to the test so that it can still change the separator, the services or the file.
class SettingsManagerTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    window = &Object("settings window");
    GameObject& holder = Object("manager");
    manager = &holder.AddComponent<SettingsManager>();
    // The manager keeps a pointer to the record. The base fixture declares settings before engine,
    // so the record is destroyed after the components that point to it.
    manager->record = &settings;
    manager->settings = window;
    auto slider = [&](const char* name, float lo, float hi) {
      Slider& s = Object(name, &window->transform()).AddComponent<Slider>();
      s.minValue = lo;
      s.maxValue = hi;
      return &s;
    };
    manager->panSlider = slider("pan", 0.1f, 5);
    manager->lookSlider = slider("look", 0.1f, 5);
    manager->antiAliasingSlider = slider("aa", 0, 3);
    manager->fpsSlider = slider("fps", 15, 120);
    manager->volumeSlider = slider("volume", 0, 100);
    manager->gltfSizeSlider = slider("gltf", 0.01f, 1);
    manager->printSizeSlider = slider("print", 0.1f, 10);
    manager->pathInputField = &Object("path", &window->transform()).AddComponent<InputField>();
  }
  // Returns the saved file as it stands on disk, or an empty string when there is nothing to read,
  // so a missing file shows up as a failed comparison.
  std::string FileText() {
    std::string text;
    FileSystem::ReadTextFile(manager->FilePath(), text);
    return text;
  }

  GameObject* window = nullptr;
  SettingsManager* manager = nullptr;
};

// With no file, the record's defaults fill the widgets, and volume and anti-aliasing reach the
// services. The frame rate is the exception: the slider shows 45 while the engine keeps the 60 set
// beforehand.
TEST_F(SettingsManagerTest, FreshInstallShowsTheDefaultsAndWritesNothing) {
  engine.services().targetFrameRate = 60;
  Frame();
  EXPECT_FLOAT_EQ(manager->panSlider->value(), 2.2f);
  EXPECT_FLOAT_EQ(manager->lookSlider->value(), 1.85f);
  EXPECT_EQ(manager->antiAliasingSlider->value(), Settings::kDefaultAntiAliasing);
  EXPECT_EQ(engine.services().antiAliasing, Settings::SamplesFor(Settings::kDefaultAntiAliasing));
  EXPECT_EQ(manager->fpsSlider->value(), 45);
  EXPECT_EQ(manager->volumeSlider->value(), 80);
  EXPECT_EQ(manager->pathInputField->text(), settings.filepath);
  EXPECT_FLOAT_EQ(engine.services().volume, 0.8f);
  EXPECT_EQ(engine.services().targetFrameRate, 60);  // no file: the rate set at start stands
  EXPECT_FALSE(FileSystem::Exists(manager->FilePath()));
}

// Whole-number settings drop their fraction instead of rounding: 55.9 becomes 55, 30.7 becomes 30,
// and level 2.5 becomes 2, which means 4 samples.
TEST_F(SettingsManagerTest, SaveTruncatesAppliesWritesAndCloses) {
  Frame();
  manager->OpenSettings();
  manager->volumeSlider->SetValue(55.9f);
  manager->fpsSlider->SetValue(30.7f);
  manager->antiAliasingSlider->SetValue(2.5f);
  manager->panSlider->SetValue(3.25f);
  manager->pathInputField->SetText("/some/folder");
  manager->gltfSizeSlider->SetValue(0.25f);
  manager->printSizeSlider->SetValue(2.5f);
  manager->SaveSettings();
  EXPECT_EQ(settings.volume, 55);
  EXPECT_FLOAT_EQ(engine.services().volume, 0.55f);
  EXPECT_EQ(engine.services().targetFrameRate, 30);
  EXPECT_EQ(engine.services().antiAliasing, 4);
  // The seventh line, 30, is the autosave value, which has no widget here and keeps its default.
  // It is written because the two voxel sizes after it differ from their defaults.
  EXPECT_EQ(FileText(), "3.25\n1.85\n2\n30\n55\n/some/folder\n30\n0.25\n2.5\n");
  EXPECT_FALSE(window->activeSelf());
}

// Above level 0 the sample count is two to the power of the level, while level 0 means none. The
// slider value is truncated first, so 2.9 gives level 2 and 4 samples.
TEST_F(SettingsManagerTest, AntiAliasingLevelsMapToSamples) {
  const std::pair<float, int> cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {2.9f, 4}};
  Frame();
  for (auto [level, samples] : cases) {
    SCOPED_TRACE(level);
    manager->antiAliasingSlider->SetValue(level);
    manager->SaveSettings();
    EXPECT_EQ(engine.services().antiAliasing, samples);
  }
  // A level beyond the top one is held to 8 samples instead of going on doubling.
  EXPECT_EQ(Settings::SamplesFor(7), 8);
}

// Both ways of closing must restore the widgets from the record and write no file. The second
// round also shows that the window can be reopened and edited after a discard.
TEST_F(SettingsManagerTest, CloseAndBackKeyDiscardEdits) {
  Frame();
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey);
    manager->OpenSettings();
    manager->lookSlider->SetValue(4);
    manager->pathInputField->SetText("/elsewhere");
    if (backKey) {
      // The key is polled during a frame, so this path needs Frame to run, while CloseSettings
      // acts immediately.
      engine.input().SetKey(KeyCode::Escape, true);
      Frame();
      engine.input().SetKey(KeyCode::Escape, false);
    } else {
      manager->CloseSettings();
    }
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FLOAT_EQ(settings.look, 1.85f);
    EXPECT_FLOAT_EQ(manager->lookSlider->value(), 1.85f);
    EXPECT_EQ(manager->pathInputField->text(), settings.filepath);
    EXPECT_FALSE(FileSystem::Exists(manager->FilePath()));
  }
}

TEST_F(SettingsManagerTest, DecimalCommaRoundTrip) {
  manager->decimalSeparator = ',';
  Frame();
  manager->lookSlider->SetValue(1.5f);
  manager->fpsSlider->SetValue(120);
  manager->SaveSettings();
  const std::string text = FileText();
  // The first newline is at index 3, so searching from 4 finds the one ending the second line, at
  // 7. The first eight characters are then exactly the two float lines.
  EXPECT_EQ(text.substr(0, text.find('\n', 4) + 1), "2,2\n1,5\n");
  EXPECT_NE(text.find("\n120\n"), std::string::npos);  // integers are not grouped

  // The next run starts from the defaults and reads the file back.
  Settings next;
  // A second manager in the same engine stands for the next run: it shares the data folder and so
  // the file, but has its own record. It has no widgets attached, and loading has to work without
  // them.
  GameObject& again = Object("manager 2");
  SettingsManager& second = again.AddComponent<SettingsManager>();
  second.record = &next;
  second.decimalSeparator = ',';
  Frame();
  EXPECT_FLOAT_EQ(next.pan, 2.2f);
  EXPECT_FLOAT_EQ(next.look, 1.5f);
  EXPECT_EQ(next.fps, 120);
  EXPECT_EQ(engine.services().targetFrameRate, 120);
}

// A hand-edited or damaged file never puts a value outside its slider, or NaN, into the
// window, the engine or the file written next: each is clamped or, not being a number, reset
// to its default, with a line in the log.
TEST_F(SettingsManagerTest, ValuesFromTheFileAreBroughtIntoTheirRanges) {
  struct Case {
    const char* name;
    const char* file;
    Settings expected;
    const char* logged;
  };
  // Builds the expected record from the five numeric values and leaves the other members at their
  // defaults.
  auto settingsOf = [](float pan, float look, int aa, int fps, int volume) {
    Settings s;
    s.pan = pan, s.look = look, s.antiAliasing = aa, s.fps = fps, s.volume = volume;
    return s;
  };
  // In the out-of-range case 0.01 rises to 0.1, 9 drops to 5, and the largest and smallest int
  // become 3 and 0. Those two still parse as integers, so they are clamped to the nearest bound
  // and not reset to a default.
  const Case cases[] = {
      {"not numbers", "nan\ninf\n0\n45\n80\n", settingsOf(2.2f, 1.85f, 0, 45, 80),
       "pan speed nan is not a number, using 2.2"},
      {"negative infinity", "2\n-inf\n0\n45\n80\n", settingsOf(2, 1.85f, 0, 45, 80),
       "look speed -inf is not a number"},
      {"out of range", "0.01\n9\n2147483647\n-1\n-2147483648\n", settingsOf(0.1f, 5, 3, 15, 0),
       "frame rate -1 is outside 15 to 120, using 15"},
      {"huge volume", "1\n1\n1\n120\n101\n", settingsOf(1, 1, 1, 120, 100),
       "volume 101 is outside 0 to 100, using 100"},
  };
  manager->decimalSeparator = '.';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file must be in place before the new reader's first frame, which is when it is loaded.
    // The path is added as the sixth line, and its text contains neither "nan" nor "inf", so the
    // searches below cannot match it.
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(manager->FilePath(), std::string(c.file) + "/folder\n"));
    Settings record;
    SettingsManager& reader = Object("reader").AddComponent<SettingsManager>();
    reader.record = &record;
    reader.decimalSeparator = '.';
    // The reader gets two of the sliders. Look speed, anti-aliasing and volume must still be
    // clamped, so their limits cannot depend on a slider being attached.
    reader.fpsSlider = manager->fpsSlider;
    reader.panSlider = manager->panSlider;
    LogCapture log;
    Frame();
    EXPECT_FLOAT_EQ(record.pan, c.expected.pan);
    EXPECT_FLOAT_EQ(record.look, c.expected.look);
    EXPECT_EQ(record.antiAliasing, c.expected.antiAliasing);
    EXPECT_EQ(record.fps, c.expected.fps);
    EXPECT_EQ(record.volume, c.expected.volume);
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Warning))
        << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_FLOAT_EQ(reader.panSlider->value(), c.expected.pan);
    EXPECT_EQ(engine.services().targetFrameRate, c.expected.fps);
    EXPECT_FLOAT_EQ(engine.services().volume, float(c.expected.volume) / 100);
    // Saving straight after loading shows that the corrected values, not the text that was read,
    // go into the next file.
    reader.SaveSettings();
    EXPECT_EQ(FileText().find("nan"), std::string::npos);
    EXPECT_EQ(FileText().find("inf"), std::string::npos);
  }
}

// A failed write must be reported in the log and to the user, and the window stays open so that
// the edits are not lost from view.
TEST_F(SettingsManagerTest, UnwritableFolderKeepsTheWindowOpenAndTheOldFile) {
  Frame();
  // The data folder's path is made to name a regular file, so nothing can be created beneath it.
  // Unlike removing write permission, this also fails for a privileged user. The manager has
  // already had its first frame with the usable folder.
  engine.services().persistentDataPath = (data / "a-file").string();
  FileSystem::WriteTextFileAtomic(engine.services().persistentDataPath, "not a folder");
  manager->OpenSettings();
  manager->volumeSlider->SetValue(10);
  LogCapture log;
  manager->SaveSettings();
  EXPECT_EQ(log.ErrorCount(), 1);
  const std::string shown = engine.services().messages.LatestText();
  EXPECT_TRUE(shown.starts_with("Cannot save the settings: ") && shown.find("a-file") != std::string::npos)
      << shown;
  EXPECT_TRUE(window->activeSelf());
  EXPECT_FLOAT_EQ(engine.services().volume, 0.1f);  // applied values hold
}

// A line's position decides which setting it belongs to. A line that cannot be read leaves its
// setting alone without shifting or stopping the ones after it.
TEST(SettingsFile, MissingOrUnparsableLinesKeepTheirValues) {
  // A null path means the default path is expected. The last three members have defaults, so rows
  // for shorter files can leave them out.
  struct Case {
    const char* name;
    const char* text;
    float pan, look;
    int aa, fps, volume;
    const char* path;
    float gltf = 1, print = 1;
    int autosave = Settings::kDefaultAutosave;
  };
  // In the garbage row "1,5" fails because the separator is a point, "2.5" fails as an integer,
  // the blank line keeps 45, and " 7 " is read as 7 despite its spaces. The overflow row shows
  // that Parse applies no slider limits: a frame rate of 1 is accepted here and is clamped by the
  // manager.
  const Case cases[] = {
      {"complete", "1.5\n2\n1\n60\n10\n/p\n30\n0.05\n0.4\n", 1.5f, 2, 1, 60, 10, "/p", 0.05f, 0.4f},
      {"autosave only", "1.5\n2\n1\n60\n10\n/p\n90\n", 1.5f, 2, 1, 60, 10, "/p", 1, 1, 90},
      {"before the voxel sizes", "1.5\n2\n1\n60\n10\n/p\n", 1.5f, 2, 1, 60, 10, "/p"},
      {"voxel sizes not above zero", "1.5\n2\n1\n60\n10\n/p\n30\n0\n-2\n", 1.5f, 2, 1, 60, 10, "/p"},
      {"carriage returns", "1.5\r\n2\r\n1\r\n60\r\n10\r\n/p\r\n", 1.5f, 2, 1, 60, 10, "/p"},
      {"empty", "", 2.2f, 1.85f, Settings::kDefaultAntiAliasing, 45, 80, nullptr},
      {"three lines", "1\n1\n3", 1, 1, 3, 45, 80, nullptr},
      {"garbage", "x\n1,5\n2.5\n\n 7 \n/q\n", 2.2f, 1.85f, Settings::kDefaultAntiAliasing, 45, 7, "/q"},
      {"overflow", "1e99\n1\n99999999999\n1\n1\n", 2.2f, 1, Settings::kDefaultAntiAliasing, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    // Copied before Parse, which may overwrite the member, so that rows without a path have
    // something to compare with.
    const std::string defaultPath = s.filepath;
    SettingsFile::Parse(c.text, s, '.');
    EXPECT_FLOAT_EQ(s.pan, c.pan);
    EXPECT_FLOAT_EQ(s.look, c.look);
    EXPECT_EQ(s.antiAliasing, c.aa);
    EXPECT_EQ(s.fps, c.fps);
    EXPECT_EQ(s.volume, c.volume);
    EXPECT_EQ(s.filepath, c.path ? c.path : defaultPath);
    EXPECT_FLOAT_EQ(s.gltfVoxelSize, c.gltf);
    EXPECT_FLOAT_EQ(s.printVoxelSize, c.print);
    EXPECT_EQ(s.autosave, c.autosave);
  }
}

// Defaults keep the six-line layout that earlier versions read; any later value written
// brings all three after it.
TEST(SettingsFile, LinesAfterTheSixthOnlyWhenOneIsNotItsDefault) {
  Settings s;
  s.filepath = "/p";
  // The anti-aliasing line is built from the record, so the expected text follows whatever default
  // the record has.
  EXPECT_EQ(SettingsFile::Format(s, '.'), "2.2\n1.85\n" + std::to_string(s.antiAliasing) + "\n45\n80\n/p\n");
  // Positions are fixed, so changing the ninth line forces the seventh and eighth out as well,
  // even though 30 and 1 are still defaults.
  s.printVoxelSize = 0.5f;
  EXPECT_EQ(SettingsFile::Format(s, '.'),
            "2.2\n1.85\n" + std::to_string(s.antiAliasing) + "\n45\n80\n/p\n30\n1\n0.5\n");
  // The interface scale, a tenth line only when it is set, read back as written.
  s.uiScale = 2.5f;
  const std::string text = SettingsFile::Format(s, '.');
  EXPECT_EQ(text, "2.2\n1.85\n" + std::to_string(s.antiAliasing) + "\n45\n80\n/p\n30\n1\n0.5\n2.5\n");
  Settings back;
  SettingsFile::Parse(text, back, '.');
  EXPECT_FLOAT_EQ(back.uiScale, 2.5f);
}

// The scale of the interface: the environment's override first, then the setting, then the
// display's density, always within 1 to 3.
TEST(SettingsScale, OverrideThenSettingThenDensity) {
  struct Case {
    const char* name;
    const char* variable;  // null: unset
    float setting, dpi, scale;
  };
  // Density is divided by 96: 288 gives 3 and 192 gives 2, while 600 would give 6.25 and is held
  // to 3, and 72 would give 0.75 and is raised to 1. A setting of 0 counts as not set, so the
  // malformed "2x" falls through to the display.
  const Case cases[] = {
      {"a plain display", nullptr, 0, 96, 1},
      {"a dense display", nullptr, 0, 288, 3},
      {"denser than the largest scale", nullptr, 0, 600, 3},
      {"a sparse display stays at 1", nullptr, 0, 72, 1},
      {"the setting outranks the display", nullptr, 1.5f, 288, 1.5f},
      {"the variable outranks the setting", "2", 1.5f, 96, 2},
      {"a variable beyond 3 is held to it", "7", 0, 96, 3},
      {"a malformed variable is ignored", "2x", 0, 192, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The environment belongs to the whole process, so a row without a variable must clear what
    // the row before it, or the calling shell, has set.
    if (c.variable)
      setenv(Settings::kUiScaleVariable, c.variable, 1);
    else
      unsetenv(Settings::kUiScaleVariable);
    Settings s;
    s.uiScale = c.setting;
    Services services;
    services.dpi = c.dpi;
    EXPECT_FLOAT_EQ(s.InterfaceScale(services), c.scale);
  }
  // Cleared again so that the last value does not affect later tests in this process.
  unsetenv(Settings::kUiScaleVariable);
}

TEST(SettingsFile, FloatsInGeneralFormat) {
  // Seven significant digits are kept and trailing zeros dropped. 1.8500001f is a different float
  // from 1.85f, but both come out as "1.85".
  const std::pair<float, const char*> cases[] = {
      {2.2f, "2.2"}, {1.85f, "1.85"}, {45, "45"}, {0.1234567f, "0.1234567"}, {1.8500001f, "1.85"}};
  for (auto [value, text] : cases) EXPECT_EQ(SettingsFile::FormatFloat(value, '.'), text);
  EXPECT_EQ(SettingsFile::FormatFloat(2.2f, ','), "2,2");
  float f = 0;
  // A point is refused when the separator is a comma. Stopping at the point and accepting 2 would
  // silently change the value.
  EXPECT_FALSE(SettingsFile::ParseFloat("2.2", ',', f));
  EXPECT_TRUE(SettingsFile::ParseFloat("2,2", ',', f));
  EXPECT_FLOAT_EQ(f, 2.2f);
  // The device's separator is the default, as the window uses it.
  EXPECT_EQ(SettingsFile::Format(Settings()).substr(0, 4),
            std::string("2") + DeviceNumberFormat::DecimalSeparator() + "2\n");
}

}  // namespace
}  // namespace vw
