// Turning the title's choice into a running game: the in-game screen above the user form, then a fresh
// level, the screens that come before it, or the mode's saved game.
#pragma once

#include "base/qx_types.h"

class CQXFForm;

// The caller (the title or an alert) only leads to the form stack and the application.
i32 AppStartGame(CQXFForm& caller);
