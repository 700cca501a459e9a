// Stand-in until the in-game screen and the tank land with their bodies (delete this file then): a
// start request leaves the title as it is.
#include "base/qx_status.h"
#include "game/screens/app_application_start.h"

i32 AppStartGame(CQXFForm&) { return QX_ERR_UNSUPPORTED; }
