// The kinds of the unit editor's tools.
#pragma once

#include <cstdint>

namespace vw {

enum class ToolMode : int32_t { Build = 0, Destroy = 1, Modify = 2, Color = 3 };

}  // namespace vw
