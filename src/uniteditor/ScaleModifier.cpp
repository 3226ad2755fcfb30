/*
 * Hands the button's release to Holder::Scale; without a model nothing happens.
 */
#include "uniteditor/ScaleModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void ScaleModifier::Act() {
  if (holder) holder->Scale();
}

}  // namespace vw
