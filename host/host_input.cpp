/*
 * Turns host events into posted window messages and keeps the key and input-method state that
 * callers can query. Pen, close and expose events go to the desktop window, while keys and
 * characters go to the foreground window, after the menu bar has had its chance at the key. A
 * character relies on the key event posted before it to know whether it is a repeat.
 */
#include "host/host_input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "host/host_backend.h"
#include "host/host_menubar.h"
#include "host/host_window.h"

namespace {

constexpr LPARAM kKeyDownFlags = 1;              // repeat count 1
constexpr LPARAM kKeyUpFlags = 0xC0000001;       // previous state down, transition up, repeat 1

// The virtual-key codes fit a byte.
constexpr size_t kKeyCodes = 256;

// held follows the key up and down; pressed stays set after the release until GetAsyncKeyState
// collects it. Being atomic, both can be read on another thread than the one posting events.
struct KeyState {
  std::array<std::atomic<u8>, kKeyCodes> held{};
  std::array<std::atomic<u8>, kKeyCodes> pressed{};
};
KeyState g_keys;
// Whether the last key went down as a held key's repeat: the characters it types are repeats too.
bool g_lastKeyRepeated = false;

struct InputContext {
  bool open = false;
  u32 mode = 0;
  std::u16string composition;
};
InputContext g_ime;

// Keeps the low 16 bits of each coordinate, so -1 travels as 0xFFFF and the receiver must read it
// as signed.
LPARAM position(const HostEvent& e) { return MAKELPARAM(static_cast<WORD>(e.x), static_cast<WORD>(e.y)); }

void key(const HostEvent& e, bool down) {
  const WORD k = e.key & 0xFF;
  // Must be read before held is updated below. Down, down, up for one key gives a WM_KEYDOWN, a
  // repeat and a WM_KEYUP.
  const bool repeat = down && g_keys.held[k] != 0;
  g_keys.held[k] = down ? 1 : 0;
  if (down) g_keys.pressed[k] = 1;
  g_lastKeyRepeated = repeat;
  // The state above is already recorded, so GetAsyncKeyState sees the key even when no window is
  // in the foreground.
  HWND target = GetForegroundWindow();
  if (!target) return;
  if (HostMenuBarTakesKey(target, e.key)) {
    // A hot key is a press and its release; a held key's repeats are no new presses.
    if (!repeat) PostMessage(target, WM_HOTKEY, e.key, MAKELPARAM(down ? 0 : MOD_KEYUP, e.key));
    return;
  }
  if (repeat) HostPostKeyRepeat(target, WM_KEYDOWN, e.key);
  else PostMessage(target, down ? WM_KEYDOWN : WM_KEYUP, e.key, down ? kKeyDownFlags : kKeyUpFlags);
}

}  // namespace

void HostPostEvent(const HostEvent& e) {
  HWND desktop = HostDesktopWindow();
  switch (e.kind) {
    case HostEventKind::PenDown:
      if (desktop) PostMessage(desktop, WM_LBUTTONDOWN, MK_LBUTTON, position(e));
      break;
    case HostEventKind::PenUp:
      if (desktop) PostMessage(desktop, WM_LBUTTONUP, 0, position(e));
      break;
    case HostEventKind::PenMove:
      if (desktop) PostMessage(desktop, WM_MOUSEMOVE, e.buttons, position(e));
      break;
    case HostEventKind::KeyDown:
      key(e, true);
      break;
    case HostEventKind::KeyUp:
      key(e, false);
      break;
    case HostEventKind::Char:
      if (HWND target = GetForegroundWindow()) {
        if (g_lastKeyRepeated) HostPostKeyRepeat(target, WM_CHAR, e.ch);
        else PostMessage(target, WM_CHAR, e.ch, kKeyDownFlags);
      }
      break;
    case HostEventKind::Activate:
      HostSetDesktopFocus(true);
      break;
    case HostEventKind::Deactivate:
      HostSetDesktopFocus(false);
      break;
    case HostEventKind::Close:
      if (desktop) PostMessage(desktop, WM_CLOSE, 0, 0);
      break;
    case HostEventKind::Expose:
      // Marks the whole client area, without asking for the background to be erased.
      if (desktop) InvalidateRect(desktop, nullptr, FALSE);
      break;
  }
}

bool HostHasHandheldKeys() { return HostGetBackend().handheldKeys(); }

i16 GetAsyncKeyState(int key) {
  if (key < 0 || key > 0xFF) return 0;
  const u16 held = g_keys.held[static_cast<size_t>(key)] ? 0x8000 : 0;
  // Reading clears the mark. A key tapped between two calls gives 1 and then 0; one still held
  // gives 0x8001 and then 0x8000, which are negative as i16.
  const u16 pressed = g_keys.pressed[static_cast<size_t>(key)].exchange(0) ? 1 : 0;
  return static_cast<i16>(held | pressed);
}

// All windows share one context, so nothing is allocated and releasing it frees nothing.
HIMC ImmGetContext(HWND window) { return IsWindow(window) ? &g_ime : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC context) { return context ? TRUE : FALSE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!context) return FALSE;
  static_cast<InputContext*>(context)->open = open != FALSE;
  return TRUE;
}

LRESULT ImmEscape(void*, HIMC context, UINT, void* data) {
  if (!context) return 0;
  // The pointer argument is itself the mode number and is not dereferenced.
  static_cast<InputContext*>(context)->mode = static_cast<u32>(reinterpret_cast<std::uintptr_t>(data));
  return 1;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes) {
  if (!context || index != GCS_COMPSTR) return -1;
  const std::u16string& text = static_cast<InputContext*>(context)->composition;
  const DWORD size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  // Copies no terminator, and the full size is returned even if the buffer took less. Three units
  // give 6, so a caller can ask with a null buffer first.
  if (buffer) std::memcpy(buffer, text.data(), std::min(size, bytes));
  return static_cast<LONG>(size);
}

void HostSetComposition(const std::u16string& text) { g_ime.composition = text; }

// Also closes the input method and clears its mode and composition.
void HostResetInput() {
  for (auto& k : g_keys.held) k = 0;
  for (auto& k : g_keys.pressed) k = 0;
  g_lastKeyRepeated = false;
  g_ime = InputContext{};
}
