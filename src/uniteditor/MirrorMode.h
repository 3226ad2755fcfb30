// The world plane mirroring reflects across: x = 0, y = 0 or z = 0.
#pragma once

#include <cstdint>

namespace vw {

enum class MirrorMode : int32_t { X = 0, Y = 1, Z = 2 };

}  // namespace vw
