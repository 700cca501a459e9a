// A text that tells the player how to reach something in the tank has three wordings: with the
// stylus (a tap), with the keys alone (the keypad cursor and Enter, or a digit for the shop) and with
// either. The one a player reads follows the device and the keypad-cursor option: a device without a
// stylus has only the keys, and on one with a stylus the cursor adds the keys to the tap.
#pragma once

#include "base/qx_types.h"

// A Smartphone has no stylus: there the keypad cursor is the only way to play, and stays on.
bool AppHasStylus();

// The wording of the text for this player: any of a text's three ids gives the one that fits; a text
// that names no way of reaching the tank is its own.
u16 AppInputText(u16 textId, bool keypadCursor);
