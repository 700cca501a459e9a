// What the tank calls of creatures and screens that are not in the game yet. Each body stands in for
// the real one only until its class lands (which then defines it in its own file and drops it here):
// a spawner makes nothing, a wave brings no alien.
#include "game/world/app_keygrid.h"
#include "game/world/app_object_tank.h"

i32 AppBonusRoundTap(CQXFForm*, i16, i16, i16, i16) { return 0; }
