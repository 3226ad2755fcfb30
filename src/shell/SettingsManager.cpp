#include "shell/SettingsManager.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Slider.h"
#include "shell/Settings.h"
#include "shell/SettingsFile.h"

namespace vw {

std::string SettingsManager::FilePath() const {
  return engine().services().persistentDataPath + "/" + std::string(SettingsFile::kFileName);
}

char SettingsManager::Separator() const {
  return decimalSeparator ? decimalSeparator : SettingsFile::DeviceSeparator();
}

void SettingsManager::Start() {
  const std::string path = FilePath();
  if (FileSystem::Exists(path)) {
    std::string text, error;
    if (FileSystem::ReadTextFile(path, text, &error)) {
      SettingsFile::Parse(text, Separator());
      ApplyQualityAndRate();
    } else {
      Log::Error("Cannot read the settings file " + path + ": " + error);
    }
  }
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
  ShowStored();
  if (settings) settings->SetActive(false);
}

void SettingsManager::SaveSettings() {
  if (panSlider) Settings::pan = panSlider->value();
  if (lookSlider) Settings::look = lookSlider->value();
  if (antiAliasingSlider) Settings::antiAliasing = int(antiAliasingSlider->value());
  if (fpsSlider) Settings::fps = int(fpsSlider->value());
  if (volumeSlider) Settings::volume = int(volumeSlider->value());
  if (pathInputField) Settings::filepath() = pathInputField->text();
  ApplyQualityAndRate();
  ApplyVolume();
  const std::string path = FilePath();
  std::string error;
  if (!engine().services().EnsureDataFolder()) return;  // logged there
  if (!FileSystem::WriteTextFileAtomic(path, SettingsFile::Format(Separator()), &error)) {
    Log::Error("Cannot write the settings file " + path + ": " + error);
    return;
  }
  CloseSettings();
}

void SettingsManager::ApplyQualityAndRate() {
  Services& services = engine().services();
  services.targetFrameRate = Settings::fps;
  services.antiAliasing = Settings::SamplesFor(Settings::antiAliasing);
}

void SettingsManager::ApplyVolume() { engine().services().volume = float(Settings::volume) / 100.0f; }

void SettingsManager::ShowStored() {
  if (panSlider) panSlider->SetValueWithoutNotify(Settings::pan);
  if (lookSlider) lookSlider->SetValueWithoutNotify(Settings::look);
  if (antiAliasingSlider) antiAliasingSlider->SetValueWithoutNotify(float(Settings::antiAliasing));
  if (fpsSlider) fpsSlider->SetValueWithoutNotify(float(Settings::fps));
  if (volumeSlider) volumeSlider->SetValueWithoutNotify(float(Settings::volume));
  if (pathInputField) pathInputField->SetTextWithoutNotify(Settings::filepath());
}

}  // namespace vw
