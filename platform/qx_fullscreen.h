// Full-screen state and display orientation.
#pragma once

#include "base/qx_types.h"

// Orientation codes: 1 = 0 degrees, 2 = 90, 3 = 180, 4 = 270; 0 undetermined; 5 accepts either.
constexpr u32 QX_ORIENTATION_ANY = 5;

i32 QXSaveFullScreenRects();
// Needs an earlier QXSetFullScreen with a nonzero value to have any effect.
i32 QXApplyFullScreen(u8 on);
u8 QXSetFullScreen(u8 on);
u8 QXGetFullScreenWanted();
u8 QXIsFullScreenActive();
u8 QXIsFullScreenEnabled();
i32 QXRestoreFullScreen();
i32 QXExitFullScreen();
i32 QXSuspendFullScreen();
bool QXCanRotateScreen();
u32 QXGetScreenOrientation();
u32 QXCompareScreenSize(i32 width, i32 height);
i32 QXRememberScreenOrientation();
bool QXIsScreenOrientationSuitable();
// 0 when set or already current, 2 for a code outside 1 to 4, -1 when the main window is inactive
// or the display refuses.
i32 QXSetScreenOrientation(u32 orientation, bool restoring);
u32 QXRestoreScreenOrientation();
// 2 when the orientation already fits, 1 after an attempted change, even a failed one.
u32 QXFitScreenOrientation(i32 width, i32 height);
u32 QXGetOrientationSetting();
void QXSetOrientationSetting(u32 orientation);
void QXResetFullScreenState();
