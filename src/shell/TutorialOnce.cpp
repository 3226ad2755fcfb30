/*
 * Decides by the marker file's existence alone; its content is not read here.
 */
#include "shell/TutorialOnce.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "shell/Tutorial.h"

namespace vw {

std::string TutorialOnce::MarkerPath() const {
  return engine().services().persistentDataPath + "/" + kFileName;
}

void TutorialOnce::Start() {
  // Returning before the marker is written means a start without a tutorial does not use up the
  // one showing.
  if (!tutorial) return;
  const std::string path = MarkerPath();
  if (FileSystem::Exists(path)) return;
  tutorial->Force();
  shown = true;
  std::string error;
  if (!engine().services().EnsureDataFolder() ||
      !FileSystem::WriteTextFileAtomic(path, "The tutorial has been shown.\n", &error))
    Log::Error("Cannot remember that the tutorial was shown, in " + path + ": " + error);
}

}  // namespace vw
