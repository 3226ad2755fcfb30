#include "uniteditor/HolderInspector.h"

#include "uniteditor/Holder.h"

namespace vw {

void HolderInspector::Start() { Holder::defMaterial = defMaterial; }

}  // namespace vw
