// The same half-screen sizing as splitScreen, for the second half of a split layout.
#pragma once

#include "shell/splitScreen.h"

namespace vw {

class splitScreen02 : public splitScreen {};

}  // namespace vw
