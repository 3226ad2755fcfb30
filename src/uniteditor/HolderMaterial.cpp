/*
 * Only stores the material; the Holder applies it at its next material rebuild.
 */
#include "uniteditor/HolderMaterial.h"

#include "engine/GameObject.h"
#include "uniteditor/Holder.h"

namespace vw {

void HolderMaterial::Start() {
  if (Holder* holder = gameObject().GetComponent<Holder>()) holder->defMaterial = defMaterial;
}

}  // namespace vw
