// The button look moved to the shell, beside the window bar that lights it too; the scene
// assembly still includes it from here until it moves into src/scenes.
#pragma once

#include "shell/ButtonState.h"
