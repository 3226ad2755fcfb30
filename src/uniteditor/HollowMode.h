// Which units count as interior when hollowing: those with all six face neighbours (All),
// or those inside a full 3 x 3 x 3 block (Steady).
#pragma once

#include <cstdint>

namespace vw {

enum class HollowMode : int32_t { All = 0, Steady = 1 };

}  // namespace vw
