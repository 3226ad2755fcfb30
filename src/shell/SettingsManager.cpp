/*
 * Moves the preferences between the settings file, the record and the window's controls. Start
 * goes from file to record, then to the engine and the controls; SaveSettings goes from controls
 * to record, engine and file, then closes the window. Both pass the record through Clamp before
 * applying it. Each control pointer is tested before use, so a scene may leave a control out.
 */
#include "shell/SettingsManager.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Slider.h"
#include "shell/SettingsFile.h"

namespace vw {

std::string SettingsManager::FilePath() const {
  return engine().services().persistentDataPath + "/" + std::string(SettingsFile::kFileName);
}

char SettingsManager::Separator() const {
  return decimalSeparator ? decimalSeparator : SettingsFile::DeviceSeparator();
}

void SettingsManager::Start() {
  if (!record) return;
  const std::string path = FilePath();
  if (FileSystem::Exists(path)) {
    std::string text, error;
    if (FileSystem::ReadTextFile(path, text, &error)) {
      // Parse overwrites only the fields whose lines it can read, so the record's earlier values
      // serve as the defaults. Clamp then corrects what was read before the engine sees it.
      SettingsFile::Parse(text, *record, Separator());
      for (const std::string& change : record->Clamp()) Log::Warning("Settings file " + path + ": " + change);
      ApplyQualityAndRate();
    } else {
      engine().services().messages.Failure("Cannot read the settings file " + path + ": " + error);
    }
  }
  // Reached with a missing or unreadable file too, so the volume and the controls still follow the
  // record's values.
  ApplyVolume();
  ShowStored();
}

void SettingsManager::Update() {
  if (settings && settings->activeSelf() && engine().input().GetKey(KeyCode::Escape)) CloseSettings();
}

void SettingsManager::OpenSettings() {
  if (settings) settings->SetActive(true);
}

void SettingsManager::CloseSettings() {
  // Copying the record back over the controls is what discards unsaved edits. After a save it also
  // shows the values as Clamp left them.
  ShowStored();
  if (settings) settings->SetActive(false);
}

void SettingsManager::SaveSettings() {
  if (!record) return;
  if (panSlider) record->pan = panSlider->value();
  if (lookSlider) record->look = lookSlider->value();
  // The conversion to int drops the fraction: a slider at 2.9 stores level 2.
  if (antiAliasingSlider) record->antiAliasing = int(antiAliasingSlider->value());
  if (fpsSlider) record->fps = int(fpsSlider->value());
  if (volumeSlider) record->volume = int(volumeSlider->value());
  if (autosaveSlider) record->autosave = int(autosaveSlider->value());
  if (gltfSizeSlider) record->gltfVoxelSize = gltfSizeSlider->value();
  if (printSizeSlider) record->printVoxelSize = printSizeSlider->value();
  // Kept from before the controls are read, so that the final message can tell whether the scale,
  // after clamping, really differs.
  const float scaleBefore = record->uiScale;
  if (uiScaleSlider) record->uiScale = uiScaleSlider->value();
  if (pathInputField) record->filepath = pathInputField->text();
  for (const std::string& change : record->Clamp()) Log::Warning("Settings: " + change);
  ApplyQualityAndRate();
  ApplyVolume();
  const std::string path = FilePath();
  std::string error;
  Messages& messages = engine().services().messages;
  // EnsureDataFolder returns only true or false, so the errors logged while it runs are collected
  // here for the message. The write below reports through `error` instead, hence the Stop before
  // it.
  LogCollector folder;
  if (!engine().services().EnsureDataFolder()) {
    messages.Failure("Cannot save the settings: " + folder.TakeErrors());
    return;
  }
  folder.Stop();
  if (!FileSystem::WriteTextFileAtomic(path, SettingsFile::Format(*record, Separator()), &error)) {
    // The record was changed and applied before the write, so the session keeps the new values
    // even when this fails.
    messages.Failure("Cannot write the settings file " + path + ": " + error);
    return;
  }
  messages.Success(record->uiScale == scaleBefore
                       ? "Settings saved"
                       : "Settings saved; the new interface scale shows from the next scene");
  CloseSettings();
}

void SettingsManager::ApplyQualityAndRate() { record->ApplyTo(engine().services()); }

// Percent to a fraction: 80 gives 0.8. Reads the record without a test, as ApplyQualityAndRate
// does, so callers check it first.
void SettingsManager::ApplyVolume() { engine().services().volume = float(record->volume) / 100.0f; }

void SettingsManager::ShowStored() {
  if (!record) return;
  if (panSlider) panSlider->SetValueWithoutNotify(record->pan);
  if (lookSlider) lookSlider->SetValueWithoutNotify(record->look);
  if (antiAliasingSlider) antiAliasingSlider->SetValueWithoutNotify(float(record->antiAliasing));
  if (fpsSlider) fpsSlider->SetValueWithoutNotify(float(record->fps));
  if (volumeSlider) volumeSlider->SetValueWithoutNotify(float(record->volume));
  if (autosaveSlider) autosaveSlider->SetValueWithoutNotify(float(record->autosave));
  if (gltfSizeSlider) gltfSizeSlider->SetValueWithoutNotify(record->gltfVoxelSize);
  if (printSizeSlider) printSizeSlider->SetValueWithoutNotify(record->printVoxelSize);
  if (uiScaleSlider) uiScaleSlider->SetValueWithoutNotify(record->uiScale);
  if (pathInputField) pathInputField->SetTextWithoutNotify(record->filepath);
}

}  // namespace vw
