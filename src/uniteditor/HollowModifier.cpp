/*
 * Hollows the model by the six-neighbour rule; without a holder nothing happens.
 */
#include "uniteditor/HollowModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void HollowModifier::Act() {
  if (holder) holder->Hollow(HollowMode::All);
}

}  // namespace vw
