/*
 * Delegates to Holder::Hollow, which handles the undo step and the rebuild.
 */
#include "uniteditor/HollowOnceModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void HollowOnceModifier::Act() {
  if (holder) holder->Hollow(HollowMode::All);
}

}  // namespace vw
