#include "uniteditor/HollowModifier.h"

#include "uniteditor/Holder.h"

namespace vw {

void HollowModifier::Act() { Holder::Hollow(HollowMode::All); }

}  // namespace vw
