// The settings window: nine sliders (the autosave interval's, the two voxel sizes' and the
// interface scale's optional) and a folder field over the session's Settings (`record`;
// without one the window does nothing). Loads ".settings" from the persistent data folder
// into the record when it starts and applies it to the engine; SaveSettings takes the
// controls, applies and writes them (atomically: a failed write keeps the old file and the
// window open); CloseSettings and the back key discard edits. A file that cannot be read, and
// either outcome of a save, go to the message strip.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

class GameObject;
class Slider;
class InputField;
struct Settings;

class SettingsManager : public Component {
 public:
  // Set in the scene.
  Settings* record = nullptr;
  GameObject* settings = nullptr;  // the window
  Slider* panSlider = nullptr;
  Slider* lookSlider = nullptr;
  Slider* antiAliasingSlider = nullptr;
  Slider* fpsSlider = nullptr;
  Slider* volumeSlider = nullptr;
  Slider* autosaveSlider = nullptr;   // seconds; optional
  Slider* gltfSizeSlider = nullptr;   // metres per voxel
  Slider* printSizeSlider = nullptr;  // millimetres per voxel
  Slider* uiScaleSlider = nullptr;    // 0 follows the display; optional
  InputField* pathInputField = nullptr;
  // The decimal separator of the file's numbers: the device's unless set (tests).
  char decimalSeparator = 0;

  void OpenSettings();
  void CloseSettings();
  void SaveSettings();

  std::string FilePath() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  char Separator() const;
  void ApplyQualityAndRate();
  void ApplyVolume();
  void ShowStored();
};

}  // namespace vw
