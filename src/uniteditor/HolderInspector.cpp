/*
 * Gives its material to the Holder on the same object, if there is one.
 */
#include "uniteditor/HolderInspector.h"

#include "engine/GameObject.h"
#include "uniteditor/Holder.h"

namespace vw {

void HolderInspector::Start() {
  if (Holder* holder = gameObject().GetComponent<Holder>()) holder->defMaterial = defMaterial;
}

}  // namespace vw
