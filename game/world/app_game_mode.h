// The four ways to play, as the title starts them, the player's profile keeps them and the in-game
// screen and the tank tell them apart.
#pragma once

#include "base/qx_types.h"

enum GameMode : u32 {
  GAME_MODE_ADVENTURE = 1,
  GAME_MODE_TIME_TRIAL = 2,
  GAME_MODE_CHALLENGE = 3,
  GAME_MODE_SANDBOX = 4,
};
