/*
 * Turns the main window's messages into calls on the application's entry points, and keeps the
 * timer, sound, input mode, menu bar and full-screen state in step with them. After the close
 * keys, WndProc offers a message to the application's handleMessage; what that does not take goes
 * to its own case, usually ending in handled(). Frames are driven by a window timer, and
 * QXFrameStep decides whether one is due. A second thread waits for power notifications and only
 * posts them, so that suspending and resuming run on the window's thread. That thread is started
 * on WM_CREATE and must have ended before the window is gone.
 */
#include "platform/qx_window.h"

#include <atomic>

#include "base/qx_status.h"
#include "host/host_display.h"
#include "host/host_input.h"
#include "host/host_menubar.h"
#include "host/host_power.h"
#include "host/host_system.h"
#include "host/host_text.h"
#include "host/host_thread.h"
#include "host/host_window.h"
#include "platform/qx_app_entry.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_plane.h"
#include "platform/qx_prefs.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"

namespace {

constexpr UINT kFrameTimer = 1;
// How often QXFrameStep is asked whether a frame is due, not the frame rate, which comes from the
// stored interval.
constexpr UINT kTimerPeriodMs = 10;
constexpr WPARAM kDisplayChange = 0x3002;
constexpr WPARAM kInputPanelChange = 0xE0;
constexpr WPARAM kImeRequestMode = 0x1000;
constexpr UINT kImeEscapeSetMode = 0x800;
constexpr LPARAM kOverrideNotify = 0x30003;
// Both the queue's largest message and the size of the read buffer, so that a message accepted by
// the queue fits the buffer.
constexpr u32 kPowerMessageBytes = 44;
constexpr UINT kFirstMenuBar = 7800;
// Bar i is made from resource 7800 + i and shown by id 120 + i: id 122 shows handle 2, made from
// resource 7802.
constexpr int kMenuBarIdBase = 120;
constexpr DWORD kMenuBarNoInputPanelButton = 4;

// The power thread and the window's thread share powerStop and powerQueue, hence the atomics; the
// power thread touches none of the other fields. powerThread is an owned handle, closed in
// stopPowerThread.
struct WindowState {
  std::atomic<u32> powerStop{0};
  std::atomic<HANDLE> powerQueue{nullptr};
  HANDLE powerThread = nullptr;
  u32 inputMode = 0;
  // 0 from a suspend until the resume that answers it. It starts at 1, so a resume without a
  // suspend before it does nothing.
  u8 resumedLatch = 1;
};

WindowState g_window;

// Once the shut-down has begun the graphics are gone: late messages lay nothing out and paint nothing.
void layoutScreen() {
  if (!QXGetShellState().shuttingDown) QXComputeScreenLayout(false);
}

void paintBorders() {
  if (!QXGetShellState().shuttingDown) QXPaintBorders();
}

bool smartphone() { return QXDeviceFamily(QXGetDeviceType()) == QX_FAMILY_SMARTPHONE; }

// The generation counts only within the Smartphone family: 0x0405 passes, 0x0305 does not.
bool smartphoneGen5() {
  const u32 type = QXGetDeviceType();
  return QXDeviceFamily(type) == QX_FAMILY_SMARTPHONE && QXDeviceGeneration(type) >= QX_GENERATION_WM5;
}

// On a desktop keyboard Home and the Windows key are ordinary keys, and Escape is the Back key: a
// desktop player presses it to close a menu or a dialog, and a Back that nothing takes asks the game
// to quit.
bool closeKey(WPARAM key) {
  return HostHasHandheldKeys() && (key == VK_ESCAPE || key == VK_HOME || key == VK_LWIN);
}

// The flag is set before the event, so that the woken thread finds it. If the queue is not
// published yet no event is needed, because the thread tests the flag before its first wait.
// Calling this with no thread running is harmless.
void stopPowerThread() {
  g_window.powerStop = 1;
  if (HANDLE queue = g_window.powerQueue.load()) SetEvent(queue);
  if (g_window.powerThread) {
    // Waited for to its end, so that nothing of the window outlives it: it wakes at once from the event
    // set above, but on a busy machine it may not run for seconds, and a thread left waiting would
    // read its queue after the queue was gone.
    WaitForSingleObject(g_window.powerThread, INFINITE);
    CloseHandle(g_window.powerThread);
    g_window.powerThread = nullptr;
  }
}

void onCreate(HWND window, const CREATESTRUCT* create) {
  QXShellState& shell = QXGetShellState();
  const QXAppInfo& info = QXGetAppInfo();
  // WM_CREATE arrives before the creating call returns, so the handle is stored here for the calls
  // below and for messages that come early.
  if (create && create->lpszClass && QXString(create->lpszClass) == QXString(shell.className)) {
    shell.mainWindow = window;
  }
  if (info.menuBar > 0 && QXCreateMenuBar(window, info.menuBar) == 0 && info.menuBarCallback) {
    info.menuBarCallback(shell.menuBar);
  }
  QXSaveFullScreenRects();
  if (smartphone() && shell.menuBar) {
    for (WPARAM key : {WPARAM{VK_F1}, WPARAM{VK_F2}, WPARAM{VK_ESCAPE}}) {
      SendMessage(shell.menuBar, SHCMBM_OVERRIDEKEY, key, kOverrideNotify);
    }
  }
  // Cleared before the thread starts: a 1 left by an earlier stop would end its loop at once.
  g_window.powerStop = 0;
  g_window.powerThread = CreateThread(nullptr, 0, QXPowerNotifyThread, window, 0, nullptr);
  g_window.inputMode = 0;
  QXRememberScreenOrientation();
}

void onDestroy(HWND window) {
  QXShellState& shell = QXGetShellState();
  // First, because the thread holds this window's handle and posts to it.
  stopPowerThread();
  if (shell.menuBar) {
    DestroyWindow(shell.menuBar);
    shell.menuBar = nullptr;
  }
  QXExitFullScreen();
  if (window == shell.mainWindow) shell.mainWindow = nullptr;
  PostQuitMessage(0);
}

// The new size is packed in lParam, width in the low word: 0x014000F0 is 240 by 320. The layout is
// redone only when this differs from the size it was computed for, and sizes that come while
// another window is in front are ignored.
void onSize(LPARAM lParam) {
  const QXShellState& shell = QXGetShellState();
  if (!shell.mainWindow || GetForegroundWindow() != shell.mainWindow) return;
  const QXScreenLayout& layout = QXGetScreenLayout();
  const i32 width = LOWORD(static_cast<std::uintptr_t>(lParam));
  const i32 height = HIWORD(static_cast<std::uintptr_t>(lParam));
  if (width != layout.physicalWidth || height != layout.physicalHeight) {
    layoutScreen();
    paintBorders();
  }
  const u32 orientation = QXGetScreenOrientation();
  if (orientation == 2 || orientation == 4) QXSetOrientationSetting(orientation);
}

void onActivate(HWND window, WPARAM wParam) {
  const HWND main = QXGetShellState().mainWindow;
  if (window != main) return;
  const WORD state = LOWORD(wParam);
  if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
    QXSetAppActive(1);
    // The focus goes to the thread's visible, enabled window, so that a dialog which has disabled
    // the main window gets the keys.
    SetFocus(QXFindAppWindow(main));
    QXRestoreFullScreen();
    layoutScreen();
  } else {
    QXSetAppActive(0);
  }
}

void onSettingChange(WPARAM wParam) {
  if (wParam == kDisplayChange) {
    if (!QXIsScreenOrientationSuitable() && QXCanRotateScreen()) QXRestoreScreenOrientation();
  } else if (wParam == kInputPanelChange) {
    SIPINFO sip{};
    // SHSipInfo wants the structure's size filled in before the call, as SHCreateMenuBar does for
    // its own structure.
    sip.cbSize = 48;
    if (SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0)) {
      QXDeleteScaleBuffer();
      if (sip.rcVisibleDesktop.bottom != QXGetScreenHeight()) {
        layoutScreen();
        paintBorders();
      }
    }
    QXRedraw();
  }
}

void onPen(UINT message, WPARAM wParam, LPARAM lParam) {
  u32 action;
  if (message == WM_LBUTTONDOWN) {
    action = QX_PEN_DOWN;
  } else if (message == WM_LBUTTONUP) {
    action = QX_PEN_UP;
  } else {
    // A move with no button held is not a pen stroke and is dropped. With both buttons held the
    // left one wins, since only the right button alone gives QX_PEN_MOVE_RIGHT.
    if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) return;
    action = (wParam & (MK_LBUTTON | MK_RBUTTON)) == MK_RBUTTON ? QX_PEN_MOVE_RIGHT : QX_PEN_MOVE;
  }
  const QXScreenLayout& layout = QXGetScreenLayout();
  // The words are signed: a drag that leaves the window to the left gives 0xFFFF, which must read
  // as -1 and not 65535.
  const auto x = static_cast<i16>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  const auto y = static_cast<i16>(HIWORD(static_cast<std::uintptr_t>(lParam)));
  const QXPenPoint p = QXTranslatePen(x, y, layout.offsetX, layout.offsetY, layout.scaling, layout.scale);
  QXGetAppEntryPoints().penEvent(action, p.x, p.y);
}

// The soft-key bar of the resource, or null when it cannot be made.
HWND createMenuBar(HWND parent, UINT resourceId, DWORD flags) {
  SHMENUBARINFO info{};
  info.cbSize = 36;
  info.hwndParent = parent;
  info.dwFlags = flags;
  info.nToolBarId = resourceId;
  info.hInstRes = QXGetShellState().instance;
  return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

// The ending of every message handled here.
LRESULT handled(const QXSystemMessage& message) {
  QXUpdateSound();
  QXGetAppEntryPoints().afterMessage(&message);
  return 0;
}

struct FindContext {
  DWORD thread;
  HWND found;
};

// Returning FALSE ends the enumeration, so the first match is kept. Windows marked as not to be
// activated are passed over, because the result may be given the focus.
BOOL findAppWindow(HWND window, LPARAM lParam) {
  auto* context = reinterpret_cast<FindContext*>(lParam);
  if (GetWindowThreadProcessId(window, nullptr) == context->thread && IsWindowVisible(window) &&
      IsWindowEnabled(window) && !(static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE)) & WS_EX_NOACTIVATE)) {
    context->found = window;
    return FALSE;
  }
  return TRUE;
}

// False when the window has no input context. The mode is sent only on opening, after the open
// status is set, and the context obtained must be released again.
bool applyInputMode(bool open, u32 mode) {
  HWND main = QXGetShellState().mainWindow;
  HIMC context = ImmGetContext(main);
  if (!context) return false;
  ImmSetOpenStatus(context, open ? TRUE : FALSE);
  if (open) ImmEscape(nullptr, context, kImeEscapeSetMode, reinterpret_cast<void*>(static_cast<std::uintptr_t>(mode)));
  ImmReleaseContext(main, context);
  return true;
}

}  // namespace

DWORD QXPowerNotifyThread(void* parameter) {
  HWND window = static_cast<HWND>(parameter);
  MSGQUEUEOPTIONS options{20, 0, 0, kPowerMessageBytes, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  HANDLE notifications = nullptr;
  // A failure here only sets the stop flag: the loop is skipped and the clean-up below still
  // releases whatever was made.
  if (!queue) {
    g_window.powerStop = 1;
  } else {
    g_window.powerQueue = queue;
    notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
    if (!notifications) g_window.powerStop = 1;
  }
  while (!g_window.powerStop) {
    WaitForSingleObject(queue, INFINITE);
    alignas(POWER_BROADCAST) u8 buffer[kPowerMessageBytes];
    DWORD read = 0, flags = 0;
    // The wait also ends on the event from stopPowerThread. The read does not block, so with no
    // message there it fails and the loop test sees the flag.
    if (ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, &flags) && GetForegroundWindow() == window) {
      const auto* note = reinterpret_cast<const POWER_BROADCAST*>(buffer);
      // Posted, not sent: the window's thread may be waiting for this one in stopPowerThread, and
      // a send would leave each waiting for the other.
      PostMessage(window, QX_WM_POWER, (note->Flags & POWER_STATE_ON) ? 1 : 0, 0);
    }
  }
  if (notifications) StopPowerNotifications(notifications);
  if (queue) {
    // Withdrawn before the queue is closed, so that a later stop does not signal a closed handle.
    g_window.powerQueue = nullptr;
    CloseMsgQueue(queue);
  }
  return 0;
}

// Adds the offset, then undoes the drawing scale: client x 100 with offset 20 is 120, and at twice
// QX_SCALE_ONE becomes 60. The product is taken in 64 bits so that it cannot overflow, and a scale
// of 0 counts as unscaled.
QXPenPoint QXTranslatePen(i32 clientX, i32 clientY, i32 offsetX, i32 offsetY, bool scaled, i32 scale) {
  i32 x = offsetX + clientX;
  i32 y = offsetY + clientY;
  if (scaled && scale != 0) {
    x = static_cast<i32>(static_cast<i64>(x) * QX_SCALE_ONE / scale);
    y = static_cast<i32>(static_cast<i64>(y) * QX_SCALE_ONE / scale);
  }
  return QXPenPoint{static_cast<i16>(x), static_cast<i16>(y)};
}

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!smartphone() && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && closeKey(wParam)) {
    QXCloseMainWindow();
    return 0;
  }
  const QXSystemMessage record{window, message, wParam, lParam};
  // An answer of 1 means the application took the message: nothing below runs, afterMessage
  // included.
  if (QXGetAppEntryPoints().handleMessage(&record) == 1) return 0;

  switch (message) {
    case WM_CREATE:
      onCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
      return handled(record);
    case WM_DESTROY:
      onDestroy(window);
      return handled(record);
    case WM_SIZE:
      onSize(lParam);
      return handled(record);
    case WM_ACTIVATE:
      QXTrace(0, "WndProc: WM_ACTIVATE: active=%d, hwnd=%lx, previous=%lx [qxwin=%lx]\r\n");
      onActivate(window, wParam);
      return handled(record);
    case WM_SETFOCUS:
      QXRestoreFullScreen();
      layoutScreen();
      QXRestoreInputMode();
      return handled(record);
    case WM_KILLFOCUS:
      QXCloseInputMode();
      return handled(record);
    case WM_ENABLE:
      QXTrace(0, "WndProc: WM_ENABLE: enable=%d, hwnd=%p [qxwin=%p]\r\n");
      if (wParam) {
        if (QXGetFrameInterval() > 0) SetTimer(QXGetShellState().mainWindow, kFrameTimer, kTimerPeriodMs, nullptr);
        QXPauseSound(1);
      }
      return handled(record);
    case WM_PAINT:
      // Lifts the suspension set by WM_INITMENUPOPUP. It must come before the paint, because
      // QXRedraw draws nothing while the screen is suspended.
      QXSuspendScreen(0);
      QXOnPaint(window);
      return handled(record);
    case WM_CLOSE:
      QXRequestQuitOrNext(QX_REQUEST_QUIT);
      return handled(record);
    case WM_SETTINGCHANGE:
      onSettingChange(wParam);
      return handled(record);
    case WM_CHAR:
    case WM_HOTKEY:
      QXGetAppEntryPoints().onKeyEvent(LOWORD(wParam), 0, 0);
      return handled(record);
    case WM_COMMAND:
      if (QXGetAppEntryPoints().onCommand(LOWORD(wParam)) != 0) return handled(record);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_TIMER: {
      const QXShellState& shell = QXGetShellState();
      if (shell.screenSuspended || shell.shuttingDown) return handled(record);
      const i32 status = QXFrameStep();
      // A failed frame's negative status becomes the message's result, and handled() is skipped.
      if (status < 0) return status;
      return handled(record);
    }
    case WM_INITMENUPOPUP:
      // Stops frames and redraws while a menu is open, until the next WM_PAINT.
      QXSuspendScreen(1);
      return handled(record);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      onPen(message, wParam, lParam);
      return handled(record);
    case WM_IME_REQUEST:
      if (smartphoneGen5() && wParam == kImeRequestMode) return 1;
      return handled(record);
    case QX_WM_POWER:
      if (wParam == 0) QXPowerSuspend();
      else if (wParam == 1) QXPowerResume();
      return handled(record);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

i32 QXStartFrameTimer(i16 interval) {
  QXGetPlatformState().frameInterval = interval;
  return static_cast<i32>(SetTimer(QXGetShellState().mainWindow, kFrameTimer, kTimerPeriodMs, nullptr));
}

void QXStopFrameTimer() {
  // An interval that is not positive also keeps QXSetAppActive and WM_ENABLE from starting the
  // timer again.
  QXGetPlatformState().frameInterval = -1;
  KillTimer(QXGetShellState().mainWindow, kFrameTimer);
}

void QXSetTimerParameter(u16 value) { QXGetPlatformState().timerValue = value; }

i16 QXGetFrameInterval() { return QXGetPlatformState().frameInterval; }

// Returns 0 when no frame is due as well as after a good one, and a negative status when the frame
// failed. With an interval of 30, a last tick of 0xFFFFFFF0 and a present one of 0x10, the
// difference is 32 and a frame runs.
i32 QXFrameStep() {
  const i16 interval = QXGetFrameInterval();
  if (interval <= 0) return 0;
  QXShellState& shell = QXGetShellState();
  const u32 now = QXGetTicks();
  // By unsigned difference, so that the frames go on when the tick count wraps.
  if (now - shell.lastFrameTick < static_cast<u32>(interval)) return 0;
  const i32 status = QXGetAppEntryPoints().frame();
  if (status < 0) return status;
  // The tick read before the frame is stored, so the time spent in the frame counts towards the
  // next interval. A failed frame leaves it unchanged.
  shell.lastFrameTick = now;
  HostCountFrame();
  return 0;
}

u32 QXOnPaint(HWND window) {
  if (window != QXGetShellState().mainWindow) return 0;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  QXSetPaintDC(dc);
  QXRedraw();
  // The paint DC is valid only until EndPaint, so it is withdrawn first.
  QXSetPaintDC(nullptr);
  EndPaint(window, &paint);
  return 1;
}

u32 QXRedraw() {
  const QXShellState& shell = QXGetShellState();
  // A paint that comes after the shut-down began has nothing left to lay out or draw.
  if (shell.screenSuspended || shell.shuttingDown) return 0;
  layoutScreen();
  paintBorders();
  return QXGetAppEntryPoints().redraw();
}

void QXSuspendScreen(u8 flag) { QXGetShellState().screenSuspended = flag; }

u8 QXIsScreenSuspended() { return QXGetShellState().screenSuspended; }

// Stopping kills the timer and pauses the sound before telling the application; starting goes the
// other way round, so the application is running before frames are timed again. The answer is the
// application's own.
i32 QXSetAppActive(i32 flag) {
  HWND main = QXGetShellState().mainWindow;
  if (flag == 0) {
    if (QXGetFrameInterval() > 0) KillTimer(main, kFrameTimer);
    QXPauseSound(0);
    return static_cast<i32>(QXGetAppEntryPoints().setRunning(0));
  }
  const i32 answer = static_cast<i32>(QXGetAppEntryPoints().setRunning(1));
  QXPauseSound(1);
  if (QXGetFrameInterval() >= 1) SetTimer(main, kFrameTimer, kTimerPeriodMs, nullptr);
  return answer;
}

void QXPowerSuspend() {
  g_window.resumedLatch = 0;
  QXSetAppActive(0);
}

void QXPowerResume() {
  // Repeated power-on messages stop here, so one suspend is answered by one resume.
  if (g_window.resumedLatch != 0) return;
  g_window.resumedLatch = 1;
  QXSetAppActive(1);
  QXRestoreFullScreen();
  layoutScreen();
}

// Goes through WndProc like a close from the system: the application may take it, otherwise it
// becomes a quit request. The window is not destroyed here.
void QXCloseMainWindow() { SendMessage(QXGetShellState().mainWindow, WM_CLOSE, 0, 0); }

i32 QXCreateMenuBar(HWND window, i16 resourceId) {
  HWND bar = createMenuBar(window, static_cast<u16>(resourceId), 0);
  if (!bar) return -1;
  QXShellState& shell = QXGetShellState();
  shell.menuBar = bar;
  RECT r{};
  GetWindowRect(bar, &r);
  shell.menuBarHeight = r.bottom - r.top;
  return 0;
}

// The handles are cleared first, so after a failure the slots not reached are null and
// QXShowMenuBar passes over them. A count above QX_MENU_BAR_HANDLES is cut to it, and
// shell.menuBar changes only when no bar failed.
i32 QXCreateMenuBars(u16 count) {
  QXAppInfo& info = QXGetAppInfo();
  QXShellState& shell = QXGetShellState();
  for (HWND& bar : info.menuBarHandles) bar = nullptr;
  const DWORD flags = QXIsAxiaA108() ? kMenuBarNoInputPanelButton : 0;
  for (u16 i = 0; i < count && i < QX_MENU_BAR_HANDLES; ++i) {
    info.menuBarHandles[i] = createMenuBar(shell.mainWindow, kFirstMenuBar + i, flags);
    if (!info.menuBarHandles[i]) return -1;
  }
  shell.menuBar = info.menuBarHandles[0];
  if (info.menuBarCallback) info.menuBarCallback(shell.menuBar);
  return QXMenuBarsCreatedHook();
}

i32 QXMenuBarsCreatedHook() { return 0; }

// Hides each bar before showing one, so an id outside the range, or one whose bar was not made,
// leaves them all hidden.
void QXShowMenuBar(u16 id) {
  const QXAppInfo& info = QXGetAppInfo();
  for (HWND bar : info.menuBarHandles) {
    if (bar) ShowWindow(bar, SW_HIDE);
  }
  const int shown = static_cast<int>(id) - kMenuBarIdBase;
  if (shown >= 0 && shown < QX_MENU_BAR_HANDLES && info.menuBarHandles[shown]) {
    ShowWindow(info.menuBarHandles[shown], SW_SHOW);
  }
  if (HWND app = QXFindAppWindow(QXGetShellState().mainWindow)) ShowWindow(app, SW_SHOW);
}

HWND QXFindAppWindow(HWND window) {
  FindContext context{GetWindowThreadProcessId(window, nullptr), nullptr};
  EnumWindows(findAppWindow, reinterpret_cast<LPARAM>(&context));
  return context.found;
}

// The mode is remembered even where it cannot be applied, for QXRestoreInputMode to use when the
// focus returns. The answer, 2 or 1, tells only whether the device is of the kind that has input
// modes, not whether a context was found.
u32 QXSetInputMode(u32 mode) {
  g_window.inputMode = mode;
  if (!smartphoneGen5()) return 2;
  applyInputMode(true, mode);
  return 1;
}

u32 QXRestoreInputMode() {
  if (!smartphoneGen5()) return 2;
  applyInputMode(true, g_window.inputMode);
  return 1;
}

u32 QXCloseInputMode() {
  if (!smartphoneGen5()) return 2;
  applyInputMode(false, 0);
  return 1;
}

// Matches the whole text exactly, and a null name never matches. The buffer starts zeroed, so it
// holds terminated text even if the query writes nothing.
bool QXIsOEMDevice(const QXChar* name, bool show) {
  char oem[100] = {};
  SystemParametersInfo(SPI_GETOEMINFO, sizeof oem, oem, 0);
  const QXString text = HostFromUtf8(oem);
  if (show) QXShowMessage(text.c_str());
  return name && text == name;
}

bool QXIsAxiaA108() { return QXIsOEMDevice(u"AXIA A108", false); }

HINSTANCE QXGetAppInstance() { return QXGetShellState().instance; }

HWND QXGetMainWindow() { return QXGetShellState().mainWindow; }

u8 QXIsShuttingDown() { return QXGetShellState().shuttingDown; }

void QXResetWindowState() {
  // Before the resets below, because it sets powerStop itself and the thread must have ended
  // before the flag is cleared.
  stopPowerThread();
  g_window.powerStop = 0;
  g_window.inputMode = 0;
  g_window.resumedLatch = 1;
}
