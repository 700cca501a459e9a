/*
 * Keeps windows, classes, timers and posted messages in one g_state and runs them as a Win32-style
 * message loop. Posted messages wait in a queue that GetMessage empties before it turns to
 * quitting, painting and timers; sent ones go through deliver straight to the window's procedure,
 * on the caller's stack. Only the queue has a lock, so the rest of g_state belongs to the window
 * thread. DestroyWindow marks a window rather than freeing it, and the memory stays until
 * HostResetWindows, so code still running for that window can read it.
 */
#include "host/host_window.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "host/host_backend.h"
#include "host/host_gdi.h"
#include "host/host_instance.h"
#include "host/host_settings.h"
#include "host/host_time.h"

struct HostWindow {
  QXString className;
  QXString title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  RECT rect{};
  bool visible = false;
  bool enabled = true;
  bool destroyed = false;
  // A single flag for the whole window: several invalidations before the next paint give one
  // WM_PAINT.
  bool needsPaint = false;
  int otherInstance = 0;  // non-zero: stands for the window of that running instance
  HostInstanceLock lock;
};

namespace {

struct ClassEntry {
  QXString name;
  WNDCLASS wc;
};

struct Timer {
  HWND window;
  UINT id;
  UINT period;
  // A tick count, which wraps; compare it by subtraction as GetMessage does, not with <.
  DWORD due;
};

struct WindowState {
  std::vector<std::unique_ptr<HostWindow>> windows;
  std::vector<ClassEntry> classes;
  std::vector<Timer> timers;
  std::deque<MSG> queue;  // guarded by queueMutex
  bool quitPosted = false;
  int quitCode = 0;
  HWND focus = nullptr;
  bool backendOpen = false;
  u32 frames = 0;
};

WindowState g_state;
// Read by the power thread too.
std::atomic<HWND> g_foreground{nullptr};
std::mutex g_queueMutex;
std::condition_variable g_posted;

QXString text(const QXChar* s) { return s ? QXString(s) : QXString(); }

bool live(HWND window) {
  if (!window || window->destroyed) return false;
  for (const auto& w : g_state.windows) {
    if (w.get() == window) return true;
  }
  return false;
}

bool topLevel(HWND window) { return window->parent == nullptr && window->otherInstance == 0; }

LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!live(window) || !window->proc) return 0;
  return window->proc(window, message, wParam, lParam);
}

void setSize(HWND window, const RECT& rect) {
  const bool resized = rect.right - rect.left != window->rect.right - window->rect.left ||
                       rect.bottom - rect.top != window->rect.bottom - window->rect.top;
  // Stored before WM_SIZE goes out, so a handler that calls GetClientRect gets the new size. A
  // move alone sends nothing.
  window->rect = rect;
  if (resized) {
    deliver(window, WM_SIZE, 0,
            MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
  }
}

void activate(HWND window) {
  HWND previous = g_foreground.load();
  if (previous == window) return;
  // Set before any message is sent, so handlers already see the new foreground window, and a
  // nested call for the same window returns at once.
  g_foreground = window;
  if (live(previous)) {
    deliver(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    if (g_state.focus == previous) {
      // Cleared first, so that the SetFocus below finds no previous window and does not send
      // WM_KILLFOCUS twice. Focus on another window, such as a child, is left for SetFocus to
      // move.
      g_state.focus = nullptr;
      deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
  }
  if (live(window)) {
    deliver(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    SetFocus(window);
  }
}

// The backend's desktop window follows the top-level window: its title and whether it shows.
void showOnBackend(HWND window) {
  if (g_state.backendOpen && topLevel(window)) HostGetBackend().show(window->title.c_str(), window->visible);
}

}  // namespace

BOOL RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName) return FALSE;
  const QXString name = windowClass->lpszClassName;
  for (const ClassEntry& c : g_state.classes) {
    if (c.name == name) return FALSE;
  }
  // The name is kept as a string of its own for lookups, because the copied WNDCLASS holds just
  // the caller's pointer.
  g_state.classes.push_back({name, *windowClass});
  return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, const QXChar* className, const QXChar* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  const QXString name = text(className);
  const ClassEntry* entry = nullptr;
  for (const ClassEntry& c : g_state.classes) {
    if (c.name == name) entry = &c;
  }
  if (!entry) return nullptr;
  const HostSettings& settings = HostGetSettings();
  // The first window without a parent opens the backend, which then stays open until
  // HostResetWindows. If opening fails, no window has been added yet.
  if (parent == nullptr && !g_state.backendOpen) {
    if (!HostGetBackend().open()) return nullptr;
    g_state.backendOpen = true;
  }
  auto owned = std::make_unique<HostWindow>();
  HWND window = owned.get();
  window->className = name;
  window->title = text(title);
  window->proc = entry->wc.lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  window->parent = parent;
  const int left = x == CW_USEDEFAULT ? 0 : x;
  const int top = y == CW_USEDEFAULT ? 0 : y;
  const int w = width == CW_USEDEFAULT ? settings.screenWidth : width;
  const int h = height == CW_USEDEFAULT ? settings.screenHeight : height;
  window->rect = RECT{left, top, left + w, top + h};
  // The window must be in the list before WM_CREATE, since deliver drops messages for windows it
  // does not find there.
  g_state.windows.push_back(std::move(owned));
  if (parent == nullptr && !name.empty()) window->lock.acquire(name, window->title);

  // CREATESTRUCT has height before width and y before x, hence the order here.
  CREATESTRUCT create{param, instance, menu, parent, h, w, top, left, static_cast<LONG>(style), title, className, exStyle};
  // A procedure refuses creation by answering -1; the window then gets WM_DESTROY as well, through
  // DestroyWindow.
  if (deliver(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL DestroyWindow(HWND window) {
  if (!live(window)) return FALSE;
  // Sent while the window is still live, so the handler can use it; once the flag below is set,
  // deliver sends it nothing more.
  deliver(window, WM_DESTROY, 0, 0);
  window->destroyed = true;
  window->lock.release();
  // Without this, GetMessage would go on returning WM_TIMER for the dead window.
  std::erase_if(g_state.timers, [window](const Timer& t) { return t.window == window; });
  if (g_state.focus == window) g_state.focus = nullptr;
  if (g_foreground == window) g_foreground = nullptr;
  if (topLevel(window) && window->visible) {
    window->visible = false;
    showOnBackend(window);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) { return live(window) ? TRUE : FALSE; }

HWND GetParent(HWND window) { return live(window) ? window->parent : nullptr; }

HWND FindWindow(const QXChar* className, const QXChar* title) {
  const QXString name = text(className);
  for (const auto& w : g_state.windows) {
    if (w->destroyed || w->otherInstance || !topLevel(w.get())) continue;
    if (w->className == name && (!title || w->title == title)) return w.get();
  }
  const int other = HostClaimInstance(name, text(title));
  if (other == 0) return nullptr;
  auto proxy = std::make_unique<HostWindow>();
  proxy->className = name;
  proxy->title = text(title);
  proxy->otherInstance = other;
  proxy->visible = true;
  g_state.windows.push_back(std::move(proxy));
  return g_state.windows.back().get();
}

BOOL SetForegroundWindow(HWND window) {
  if (!live(window)) return FALSE;
  if (window->otherInstance) {
    // The other process's window comes forward; the foreground window and focus recorded here stay
    // as they are.
    HostRaiseRunningInstance(window->otherInstance);
    return TRUE;
  }
  if (g_state.backendOpen) HostGetBackend().raise();
  activate(window);
  return TRUE;
}

HWND GetForegroundWindow() { return g_foreground.load(); }

HWND GetActiveWindow() { return g_foreground.load(); }

HWND SetFocus(HWND window) {
  HWND previous = g_state.focus;
  if (previous == window || (window && !live(window))) return previous;
  // Changed before the two messages, so their handlers already see the new focus. A null window
  // just takes the focus away.
  g_state.focus = window;
  if (live(previous)) deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window) deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

BOOL ShowWindow(HWND window, int show) {
  if (!live(window) || window->otherInstance) return FALSE;
  const bool was = window->visible;
  window->visible = show != SW_HIDE;
  // The result tells whether the window was visible before, not whether the call worked. Showing a
  // window that is already visible neither repaints nor activates it.
  if (window->visible == was) return was ? TRUE : FALSE;
  showOnBackend(window);
  if (window->visible) {
    window->needsPaint = true;
    if (topLevel(window)) activate(window);
  } else if (g_foreground == window) {
    activate(nullptr);
  }
  return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  if (!live(window)) return FALSE;
  if (window->needsPaint && window->visible) {
    // Cleared before the paint, so that an InvalidateRect inside the handler survives and leads to
    // another WM_PAINT.
    window->needsPaint = false;
    deliver(window, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (!live(window)) return FALSE;
  window->needsPaint = true;
  return TRUE;
}

BOOL IsWindowVisible(HWND window) { return live(window) && window->visible ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND window) { return live(window) && window->enabled ? TRUE : FALSE; }

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!live(window)) return FALSE;
  const bool was = window->enabled;
  window->enabled = enable != FALSE;
  if (window->enabled != was) deliver(window, WM_ENABLE, window->enabled ? 1 : 0, 0);
  // Non-zero means that the window was disabled before, as in Win32.
  return was ? FALSE : TRUE;
}

LONG GetWindowLong(HWND window, int index) {
  if (!live(window) || index != GWL_EXSTYLE) return 0;
  return static_cast<LONG>(window->exStyle);
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  if (!live(window)) return 0;
  const DWORD pid = window->otherInstance > 0 ? static_cast<DWORD>(window->otherInstance) : static_cast<DWORD>(getpid());
  if (processId) *processId = pid;
  // Every window of this process belongs to the one window thread.
  return window->otherInstance ? 0 : 1;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  // A copy, because the callback may create windows, and growing g_state.windows would break a
  // loop over it.
  std::vector<HWND> list;
  for (const auto& w : g_state.windows) {
    if (!w->destroyed && topLevel(w.get())) list.push_back(w.get());
  }
  for (HWND w : list) {
    if (!callback(w, lParam)) break;
  }
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!live(window) || !rect) return FALSE;
  *rect = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!live(window) || !rect) return FALSE;
  *rect = window->rect;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (!live(window)) return FALSE;
  setSize(window, RECT{x, y, x + width, y + height});
  if (repaint) window->needsPaint = true;
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  if (!live(window)) return FALSE;
  RECT r = window->rect;
  if (!(flags & SWP_NOMOVE)) {
    // A move carries the size along, and a resize then starts from the new corner. A 240 x 320
    // window at 0,0 moved to 10,20 with SWP_NOSIZE ends as 10,20,250,340. Both changes go through
    // one setSize, so at most one WM_SIZE is sent.
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    r = RECT{x, y, x + w, y + h};
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + width;
    r.bottom = r.top + height;
  }
  setSize(window, r);
  if (!(flags & SWP_NOREDRAW)) window->needsPaint = true;
  return TRUE;
}

int GetSystemMetrics(int index) {
  const HostSettings& s = HostGetSettings();
  if (index == SM_CXSCREEN) return s.screenWidth;
  if (index == SM_CYSCREEN) return s.screenHeight;
  return 0;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!live(window) || !paint) return nullptr;
  window->needsPaint = false;
  *paint = PAINTSTRUCT{};
  GetClientRect(window, &paint->rcPaint);
  paint->hdc = GetDC(window);
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) ReleaseDC(window, paint->hdc);
  return live(window) ? TRUE : FALSE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      if (live(window)) window->needsPaint = false;
      return 0;
    default:
      return 0;
  }
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
  const HostBackendOps& backend = HostGetBackend();
  for (;;) {
    // Done before the lock is taken: the mutex is not recursive, so a PostMessage made from within
    // pump would otherwise block for good.
    if (g_state.backendOpen) backend.pump();
    {
      std::lock_guard<std::mutex> lock(g_queueMutex);
      if (!g_state.queue.empty()) {
        *msg = g_state.queue.front();
        g_state.queue.pop_front();
        return TRUE;
      }
    }
    // Looked at only when the queue is empty, so messages already posted are still handled before
    // WM_QUIT. The flag is cleared, so a later message loop can run.
    if (g_state.quitPosted) {
      g_state.quitPosted = false;
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_state.quitCode), 0, GetTickCount(), {}};
      return FALSE;
    }
    for (const auto& w : g_state.windows) {
      if (w->needsPaint && w->visible && !w->destroyed && !w->otherInstance) {
        // Taken off here, so that a paint the window never answers is not asked for again and again.
        w->needsPaint = false;
        *msg = MSG{w.get(), WM_PAINT, 0, 0, GetTickCount(), {}};
        return TRUE;
      }
    }
    const DWORD now = GetTickCount();
    DWORD wait = INFINITE;
    for (Timer& t : g_state.timers) {
      // Unsigned subtraction stays right across the wrap. Due 100 at tick 130 gives 30, so the
      // timer fires; due 130 at tick 100 gives 0xFFFFFFE2, in the upper half, so it is not yet due
      // and the wait is 30 ms.
      const DWORD late = now - t.due;
      if (late < 0x80000000u) {
        // Counted from now rather than from the old due time, which drops the periods that were
        // missed. The first due timer in the list is taken, not the latest one.
        t.due = now + t.period;
        *msg = MSG{t.window, WM_TIMER, t.id, 0, now, {}};
        return TRUE;
      }
      wait = std::min(wait, t.due - now);
    }
    // Sleeps no longer than until the nearest timer, or without limit when there is none; the loop
    // then checks everything afresh.
    backend.wait(wait);
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // The window is not checked here, since the window list is not locked and this may be another
    // thread; deliver checks it on dispatch.
    g_state.queue.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {}});
  }
  // Two kinds of waiter: this signal is for HostWaitForPostedMessage, while wake is for a
  // GetMessage inside the backend's wait.
  g_posted.notify_all();
  HostGetBackend().wake();
  return TRUE;
}

void HostPostKeyRepeat(HWND window, UINT message, WPARAM wParam) {
  constexpr LPARAM kPreviousDown = 0x40000000, kReleased = static_cast<LPARAM>(0x80000000u), kCount = 0xFFFF;
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // The window's last key message; a key's repeat looks past the characters that follow it.
    for (auto it = g_state.queue.rbegin(); it != g_state.queue.rend(); ++it) {
      const bool keyMessage = it->message == WM_KEYDOWN || it->message == WM_KEYUP || it->message == WM_CHAR;
      if (it->hwnd != window || !keyMessage || (message == WM_KEYDOWN && it->message == WM_CHAR)) continue;
      // Only a repeat of the same key is counted into. The first press lacks the previous-down bit
      // and stays a message of its own, and a release in between ends the search.
      if (it->message != message || it->wParam != wParam || !(it->lParam & kPreviousDown) || (it->lParam & kReleased)) {
        break;
      }
      // Two repeats merged give lParam 0x40000002. At 0xFFFF the count stays put, as one more
      // would carry into the bits above it.
      if ((it->lParam & kCount) != kCount) ++it->lParam;
      return;
    }
  }
  // Outside the block above, because PostMessage takes the same mutex.
  PostMessage(window, message, wParam, kPreviousDown | 1);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return deliver(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  g_state.quitPosted = true;
  g_state.quitCode = exitCode;
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, void*) {
  // An id of 0 is refused because 0 is also the answer for failure.
  if (!live(window) || id == 0) return 0;
  const DWORD due = GetTickCount() + milliseconds;
  for (Timer& t : g_state.timers) {
    if (t.window == window && t.id == id) {
      // Setting a timer again restarts it with the new period instead of adding a second one.
      t.period = milliseconds;
      t.due = due;
      return id;
    }
  }
  g_state.timers.push_back({window, id, milliseconds, due});
  return id;
}

BOOL KillTimer(HWND window, UINT id) {
  const size_t removed =
      std::erase_if(g_state.timers, [window, id](const Timer& t) { return t.window == window && t.id == id; });
  return removed ? TRUE : FALSE;
}

bool HostWaitForPostedMessage(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(g_queueMutex);
  // The condition is tested first, so a message already queued answers true at once. The message
  // is left in the queue.
  return g_posted.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return !g_state.queue.empty(); });
}

HWND HostDesktopWindow() {
  for (const auto& w : g_state.windows) {
    if (!w->destroyed && w->visible && topLevel(w.get())) return w.get();
  }
  return nullptr;
}

void HostSetDesktopFocus(bool focused) { activate(focused ? HostDesktopWindow() : nullptr); }

void HostCountFrame() {
  const u32 limit = HostGetSettings().closeAfterFrames;
  // Testing for equality posts the close only once, even if the program runs more frames; a limit
  // of 0 turns counting off.
  if (limit == 0 || ++g_state.frames != limit) return;
  std::fprintf(stderr, "glimmerdrench: %u frames run, closing the window\n", limit);
  if (HWND desktop = HostDesktopWindow()) PostMessage(desktop, WM_CLOSE, 0, 0);
}

void HostResetWindows() {
  if (g_state.backendOpen) HostGetBackend().close();
  std::lock_guard<std::mutex> lock(g_queueMutex);
  // Frees the windows without sending WM_DESTROY, so no handle from before may be used afterwards.
  g_state = WindowState{};
  g_foreground = nullptr;
}
