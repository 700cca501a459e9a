// Desktop input as host events: the mouse is the stylus, the keyboard the device's keys (F1 and F2 the
// soft keys, Escape Back, F5 to F8 the four application buttons).
#include <algorithm>

#include "host/host_input.h"
#include "host/host_instance.h"
#include "host/host_text.h"
#include "host/sdl/sdl_local.h"

namespace {

// Returns 0 for a key with no mapping, which handle takes as "post nothing". Letters come from the
// layout's key symbol and end up upper case: SDLK_c is two past SDLK_a, so it gives 'A' + 2 = 'C'.
WORD virtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WORD>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WORD>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_F5: return VK_APP1;
    case SDLK_F6: return VK_APP2;
    case SDLK_F7: return VK_APP3;
    case SDLK_F8: return VK_APP4;
    default: return 0;
  }
}

// Shrinks SDL's motion button mask to the two bits a PenMove carries; a middle button is dropped.
u32 buttons(Uint32 state) {
  u32 b = 0;
  if (state & SDL_BUTTON_LMASK) b |= 0x1;
  if (state & SDL_BUTTON_RMASK) b |= 0x2;
  return b;
}

// Turns one SDL event into zero or more host events. The zoom divides pointer positions, so it
// must not be 0.
void handle(const SDL_Event& e) {
  const int zoom = SdlGetDisplay().zoom;
  switch (e.type) {
    case SDL_QUIT:
      HostPostEvent(HostEvent{HostEventKind::Close});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: HostPostEvent(HostEvent{HostEventKind::Close}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: HostPostEvent(HostEvent{HostEventKind::Activate}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HostPostEvent(HostEvent{HostEventKind::Deactivate}); break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The window's own picture may be lost, so it is redrawn at once instead of waiting for
          // a stale mark.
          SdlPresent();
          HostPostEvent(HostEvent{HostEventKind::Expose});
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        HostEvent pen{e.type == SDL_MOUSEBUTTONDOWN ? HostEventKind::PenDown : HostEventKind::PenUp};
        // Window pixels become screen pixels, rounded down: at zoom 3 a click at x = 100 lands on
        // 33.
        pen.x = e.button.x / zoom;
        pen.y = e.button.y / zoom;
        HostPostEvent(pen);
      }
      break;
    case SDL_MOUSEMOTION: {
      HostEvent move{HostEventKind::PenMove};
      move.x = e.motion.x / zoom;
      move.y = e.motion.y / zoom;
      move.buttons = buttons(e.motion.state);
      HostPostEvent(move);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const WORD vk = virtualKey(e.key.keysym.sym);
      if (!vk) break;
      HostEvent key{e.type == SDL_KEYDOWN ? HostEventKind::KeyDown : HostEventKind::KeyUp};
      key.key = vk;
      HostPostEvent(key);
      // Enter and Backspace are characters too; text input does not report them.
      if (e.type == SDL_KEYDOWN && (vk == VK_RETURN || vk == VK_BACK)) {
        HostEvent ch{HostEventKind::Char};
        // The key codes of Enter and Backspace, 13 and 8, are also their character codes, so vk
        // serves for both events.
        ch.ch = vk;
        HostPostEvent(ch);
      }
      break;
    }
    case SDL_TEXTINPUT:
      // One text input can carry several characters; they are posted in order as separate Char
      // events.
      for (QXChar c : HostFromUtf8(e.text.text)) {
        HostEvent ch{HostEventKind::Char};
        ch.ch = c;
        HostPostEvent(ch);
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Shows the finished frame before reading input, then drains the queue without blocking.
void SdlPump() {
  SdlPresentIfStale();
  if (HostTakeRaiseRequest()) SdlRaise();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

// The null event pointer leaves the arriving event in SDL's queue, so the next SdlPump handles it.
void SdlWait(DWORD milliseconds) {
  // INFINITE needs its own call: the clamp below, which keeps the int from turning negative, would
  // cut it to about 24.8 days.
  if (milliseconds == INFINITE) SDL_WaitEvent(nullptr);
  else SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<DWORD>(milliseconds, 0x7FFFFFFF)));
}

void SdlWake() {
  const Uint32 type = SdlGetDisplay().wakeEvent;
  // The type is 0 while no window is open and -1 when SDL had no event number left to register.
  // The pushed event falls to handle's default case; its use is to end SdlWait.
  if (type == 0 || type == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}
