// A game-world header reaching up into the screens: the layering check must refuse it.
#pragma once

#include "game/screens/app_form_game.h"
