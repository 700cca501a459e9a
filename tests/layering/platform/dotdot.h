// Planted fault: a path that climbs out of its layer into the game.
#pragma once

#include "platform/../game/screens/app_form_game.h"
