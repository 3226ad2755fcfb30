/*
 * Halves the screen width by integer division, so 1281 pixels give 640; without a RectTransform
 * nothing happens.
 */
#include "shell/splitScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace vw {

void splitScreen::Start() {
  if (RectTransform* rect = gameObject().GetComponent<RectTransform>())
    rect->sizeDelta = Vector2(static_cast<float>(engine().services().screenWidth / 2), 0);
}

}  // namespace vw
