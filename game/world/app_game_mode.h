// The four ways to play, as the title starts them, the player's profile keeps them and the in-game
// screen and the tank tell them apart; and the tanks and levels they are played in.
#pragma once

#include "base/qx_types.h"

enum GameMode : u32 {
  GAME_MODE_ADVENTURE = 1,
  GAME_MODE_TIME_TRIAL = 2,
  GAME_MODE_CHALLENGE = 3,
  GAME_MODE_SANDBOX = 4,
};

// The tanks, the last of them the final tank, and the levels of each tank in the adventure.
constexpr i8 TANK_COUNT = 5;
constexpr i8 TANK_FINAL = 4;
constexpr i8 TANK_LEVELS = 5;
