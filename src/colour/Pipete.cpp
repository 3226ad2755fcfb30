/*
 * Sets its own image's colour every frame from `going`: `active` while true, `def` otherwise.
 */
#include "colour/Pipete.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

namespace vw {

void Pipete::Awake() { image = gameObject().GetComponent<Image>(); }

void Pipete::Update() {
  if (image) image->color = going ? active : def;
}

}  // namespace vw
