/*
 * Starts the asynchronous load of sceneIndex and keeps its operation.
 */
#include "scenes/StartupLoader.h"

namespace vw {

void StartupLoader::Start() { operation = engine().LoadSceneAsync(sceneIndex); }

}  // namespace vw
