/*
 * Saves a picture of the window under a random unused name: Update turns the key into a call of
 * Capture, which ensures the folder, draws names from `rng_` and passes the first free path to the
 * capture hook.
 */
#include "shell/ScreenShot.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Math.h"

namespace vw {

void ScreenShot::Update() {
  if (engine().input().ShortcutDown(KeyCode::P)) Capture();
}

void ScreenShot::Capture() {
  const Services& services = engine().services();
  std::string folder = services.persistentDataPath + "/" + kFolder;
  std::string error;
  if (!FileSystem::IsDirectory(folder) && !FileSystem::CreateDirectories(folder, &error)) {
    engine().services().messages.Failure("Cannot make the screenshot folder " + folder + ": " + error);
    return;
  }
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int pick = 0; pick < kMaxPicks; ++pick) {
    // A draw of 0.5 gives 5000; the names run from 0 to 10000.
    int n = static_cast<int>(RoundHalfEven(unit(rng_) * 10000));
    std::string path = folder + "/SCREEN" + std::to_string(n) + ".png";
    if (FileSystem::Exists(path)) continue;
    // A free name gets one attempt; if the hook returns false, `lastPath_` keeps the earlier
    // capture.
    if (services.CaptureScreen(path)) {
      lastPath_ = path;
      Log::Info(path);
    }
    return;
  }
  engine().services().messages.Failure("No free screenshot name is left in " + folder);
}

}  // namespace vw
