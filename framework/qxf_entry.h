// The plain entry points and hooks through which the platform reaches the application. The entry
// points find the one application object through a single pointer; each has a fixed answer while no
// application object exists. What the game plugs in (its app-info filler, its application factory and
// its hook answers) is installed at run time: the program installs the game's, tests their own.
#pragma once

#include "base/qx_types.h"

struct QXAppInfo;
struct QXSystemMessage;
class CQXFApplication;

// A null entry declines: the hook answers 2 (not handled), the filler leaves the record as it is and a
// missing factory makes QXAppStart fail with -9.
struct QXAppHooks {
  i32 (*fillAppInfo)(QXAppInfo& info) = nullptr;
  CQXFApplication* (*createApplication)() = nullptr;
  i32 (*onFirstRun)() = nullptr;
  u32 (*onError)(i32 status) = nullptr;
  u32 (*onCommand)(u16 command) = nullptr;
  u32 (*onKeyEvent)(u32 code, u32 key, u32 modifiers) = nullptr;
  u32 (*afterMessage)(const QXSystemMessage& message) = nullptr;
};

// Replaces every hook and hands the platform these entry points; installing QXAppHooks{} goes back to
// declining all of them.
void QXInstallAppHooks(const QXAppHooks& hooks);
// Deletes any application object and forgets the hooks (QXFReset).
void QXResetEntry();
// The application object, or null before QXAppStart and after QXAppStop.
CQXFApplication* QXGetApplication();

// Entry points (window thread).
i32 QXAppStart();
i32 QXAppStop();
u32 QXAppHandleMessage(const QXSystemMessage* message);
u32 QXAppPenEvent(u32 action, i16 x, i16 y);
i32 QXAppFrame();
u32 QXAppSetRunning(i32 flag);
u32 QXAppRedraw();
u32 QXAppRequestRestart();

// Hooks: the platform acts on the answer; 2 means not handled, so its default applies.
i32 QXDefaultAppParameters(QXAppInfo* info);
i32 AppOnFirstRun();
u32 QXAppOnError(i32 status);
u32 QXAppOnCommand(u16 command);
u32 AppOnKeyEvent(u32 code, u32 key, u32 modifiers);
u32 QXAppAfterMessage(const QXSystemMessage* message);
