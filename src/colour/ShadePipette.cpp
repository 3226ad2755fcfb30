/*
 * Reads `going` anew each frame, so the tint follows when the colouring tool clears it.
 */
#include "colour/ShadePipette.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

namespace vw {

void ShadePipette::Awake() { image = gameObject().GetComponent<Image>(); }

void ShadePipette::Update() {
  if (image) image->color = going ? active : def;
}

}  // namespace vw
