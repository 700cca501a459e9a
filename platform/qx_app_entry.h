// What the platform calls in the application above it: one table of entry points that the layer
// above installs before the shell starts. Until then, and after a reset, each entry gives the answer
// of a missing application.
#pragma once

#include "base/qx_types.h"

struct QXAppInfo;
struct QXSystemMessage;

// The pen actions that penEvent hands the application, and that the framework passes on to its forms,
// gadgets and menus unchanged.
constexpr u32 QX_PEN_UP = 0;
constexpr u32 QX_PEN_DOWN = 1;
constexpr u32 QX_PEN_MOVE = 2;
constexpr u32 QX_PEN_MOVE_RIGHT = 16;

struct QXAppEntryPoints {
  i32 (*start)();
  i32 (*stop)();
  u32 (*handleMessage)(const QXSystemMessage* message);
  u32 (*penEvent)(u32 action, i16 x, i16 y);
  i32 (*frame)();
  u32 (*setRunning)(i32 flag);
  u32 (*redraw)();
  // Asks for the application's restart at its next frame; 0.
  u32 (*requestRestart)();
  // The hooks: 2 means not handled, so the platform's default applies.
  i32 (*defaultAppParameters)(QXAppInfo* info);
  i32 (*onFirstRun)();
  u32 (*onError)(i32 status);
  u32 (*onCommand)(u16 command);
  u32 (*onKeyEvent)(u32 code, u32 key, u32 modifiers);
  u32 (*afterMessage)(const QXSystemMessage* message);
};

void QXInstallAppEntryPoints(const QXAppEntryPoints& entryPoints);
const QXAppEntryPoints& QXGetAppEntryPoints();
// The platform's name for asking the application to restart at its next frame; 0.
u32 QXSetAppReinitPending();
// Back to the missing application's answers (QXReset).
void QXResetAppEntryPoints();
