// Input as one event record: both backends turn what they receive into HostEvents, and HostPostEvent
// turns each into the window messages of the foreground window. Also the key state behind
// GetAsyncKeyState and the input-method calls.
#pragma once

#include <string>

#include "host/win_types.h"

// Windows virtual-key codes the host produces.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_F1 = 0x70;  // left soft key
constexpr WORD VK_F2 = 0x71;  // right soft key
constexpr WORD VK_APP1 = 0xC1;
constexpr WORD VK_APP2 = 0xC2;
constexpr WORD VK_APP3 = 0xC3;
constexpr WORD VK_APP4 = 0xC4;

// In a hot key message's modifiers: the key was let go.
constexpr WORD MOD_KEYUP = 0x1000;
// The composition string: the flag of the composition message and the index of ImmGetCompositionStringW.
constexpr DWORD GCS_COMPSTR = 0x8;

enum class HostEventKind {
  PenDown,     // x, y in client coordinates
  PenUp,
  PenMove,     // buttons: MK_LBUTTON / MK_RBUTTON held
  KeyDown,     // key: virtual-key code
  KeyUp,
  Char,        // ch: one UTF-16 unit
  Activate,    // the desktop window gained focus
  Deactivate,  // it lost focus
  Close,       // the window's close button
  Expose,      // the window must be painted again
};

struct HostEvent {
  HostEventKind kind;
  i32 x = 0;
  i32 y = 0;
  u32 buttons = 0;
  WORD key = 0;
  QXChar ch = 0;
};

void HostPostEvent(const HostEvent& event);

// Whether the keys play a handheld's (Home and the Windows key are system keys there) or a desktop
// keyboard's, where they are ordinary keys.
bool HostHasHandheldKeys();

// 0x8000 while the key is held, plus 1 when it was pressed since the last call for it.
i16 GetAsyncKeyState(int key);

// Input-method calls; only a Smartphone of generation 5 or later has the modes.
using HIMC = void*;
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
LRESULT ImmEscape(void* layout, HIMC context, UINT escape, void* data);
// The composition string (index GCS_COMPSTR) in bytes; copies at most `bytes` of it when a buffer is given.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes);
// What the input method is composing, for the backends and tests.
void HostSetComposition(const std::u16string& text);

// Forgets the key state.
void HostResetInput();
