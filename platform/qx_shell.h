// The process shell: the application info record, the shell globals, WinMain, the start-up levels,
// the start-up error handler and the one-time shut-down.
#pragma once

#include <cstdint>

#include "host/win_types.h"
#include "base/qx_types.h"

// Called by system dialogs as they open (phase 0) and close (phase 2).
using QXDialogHook = void (*)(std::uintptr_t context, u32 phase);
// Called right after the soft-key menu bar is created, with its handle.
using QXMenuBarCallback = void (*)(HWND menuBar);

constexpr int QX_MENU_BAR_HANDLES = 10;
constexpr int QX_START_FOLDER_CHARS = 128;

// What the application tells the platform before anything starts. Cleared by WinMain, then filled by
// the application's QXDefaultAppParameters hook; any field may stay zero.
struct QXAppInfo {
  QXDialogHook dialogHook;
  i16 scoreDivisor;              // 0 is replaced by 1 on first use
  u8 highScoreTableVersion;
  u8 highScoreEncodingVersion;
  i16 keyTextA;                  // string id: registry key of the database folders and "InstallDir"
  i16 keyTextB;                  // string id: loaded, not used further
  u16 icon;
  u16 accelerators;
  i16 className;                 // string id
  i16 title;                     // string id; also names the preferences database
  i16 menuBar;                   // resource id; a bar is made at WM_CREATE when above 0
  HWND menuBarHandles[QX_MENU_BAR_HANDLES];
  u32 creator;                   // four-character code of the application's databases
  u16 blobMapSize;               // 0: 64
  u16 blobSetSlots;              // 0: 32
  u16 planeTableSize;            // 0: 32
  u16 borderColourIndex;
  QXMenuBarCallback menuBarCallback;
  QXChar startupFolder[QX_START_FOLDER_CHARS];  // searched first for the music file; empty = none
  // The databases (names without ".pdb") the game cannot start without, ending in a null; none: not
  // named. A failed start names the first of them that was not found.
  const QXChar* const* requiredData;
};

constexpr int QX_TITLE_CHARS = 128;
constexpr int QX_KEY_TEXT_CHARS = 256;

// The platform's shell globals; cleared by WinMain before anything else.
struct QXShellState {
  HINSTANCE instance;
  HWND mainWindow;
  HWND menuBar;
  i32 menuBarHeight;
  QXChar title[QX_TITLE_CHARS];
  QXChar className[QX_TITLE_CHARS];
  QXChar keyTextA[QX_KEY_TEXT_CHARS];
  QXChar keyTextB[QX_KEY_TEXT_CHARS];
  u8 screenSuspended;
  u8 started;          // 1 once level 5 has begun to start the application object
  u32 lastFrameTick;   // hundredths of a second
  u8 quit;
  u8 shuttingDown;
  u32 startingOrientation;
  // QXWantedScreenOrientation: the orientation the player wants (1 to 4, or 5 for either).
  u32 wantedOrientation;
};

QXAppInfo& QXGetAppInfo();
QXShellState& QXGetShellState();
// Clears the shell state and the application info record (WinMain's first step; tests between runs).
void QXResetShell();

// The process entry of the platform: 0 after the quit message, non-zero after a failed start-up.
int WinMain(HINSTANCE instance, HINSTANCE previous, QXChar* commandLine, int show);
i32 QXInitInstance(HINSTANCE instance, int show);
// Brings a running instance with this class name and title to the front; true when there is one.
bool QXActivateRunningInstance();
void QXRegisterWindowClass(HINSTANCE instance);
i32 QXPlatformExitHook();
i32 QXStartApplication(u16 level);
u32 QXOnError(i32 status);
// What a failed start tells the player, in one line: the game data that is missing or damaged and the
// folders it was looked for in, else the status.
QXString QXDescribeFailedStart(i32 status);
i32 QXShutdown();

// The value 256 sets the quit flag; any other value becomes the pending request.
constexpr u32 QX_REQUEST_QUIT = 256;
void QXRequestQuitOrNext(u32 value);
void QXSetCurrentRequest(u32 value);
u32 QXGetCurrentRequest();
u32 QXTakePendingRequest();

// A value with a pending change: the platform's request pair works like this on its own block.
struct QXRequestPair {
  u32 current = 0;
  u32 pending = 0;

  void setBoth(u32 value) { current = pending = value; }
  void setPending(u32 value) { pending = value; }
  bool differs() const { return current != pending; }
  // The pending value becomes current; true when it differed.
  bool take() {
    const bool changed = differs();
    current = pending;
    return changed;
  }
  u32 getCurrent() const { return current; }
  bool testCurrent(u32 bits) const { return (current & bits) != 0; }
};

void QXDialogFullScreenHook(std::uintptr_t context, u32 phase);
void QXClearPendingFlag();
