#include "uniteditor/HollowOnceModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void HollowOnceModifier::Act() { Holder::Hollow(HollowMode::All); }

}  // namespace vw
