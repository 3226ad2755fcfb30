#include "uniteditor/ScaleModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void ScaleModifier::Act() { Holder::Scale(); }

}  // namespace vw
