/*
 * Connects the platform's entry points to one application object and a set of optional hooks.
 * QXInstallAppHooks has to come first, since QXAppStart makes the object through a hook; QXAppStop
 * shuts it down and deletes it. In between, messages, pen, frames and redraws go to the object,
 * while first-run, error, command and key events go to the hooks.
 */
#include "framework/qxf_entry.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "platform/qx_app_entry.h"
#include "platform/qx_fullscreen.h"

namespace {

QXAppHooks g_hooks;
CQXFApplication* g_application = nullptr;

// Entries are matched by position alone, and several share a signature, so a swapped pair would
// still compile.
const QXAppEntryPoints kEntryPoints = {
    QXAppStart,           QXAppStop,           QXAppHandleMessage, QXAppPenEvent, QXAppFrame,
    QXAppSetRunning,      QXAppRedraw,         QXAppRequestRestart, QXDefaultAppParameters,
    AppOnFirstRun,        QXAppOnError,        QXAppOnCommand,     AppOnKeyEvent, QXAppAfterMessage,
};

}  // namespace

void QXInstallAppHooks(const QXAppHooks& hooks) {
  g_hooks = hooks;
  QXInstallAppEntryPoints(kEntryPoints);
}

// Deletes the application without its shutdown and leaves the screen mode alone, unlike QXAppStop.
void QXResetEntry() {
  delete g_application;
  g_application = nullptr;
  g_hooks = QXAppHooks{};
}

CQXFApplication* QXGetApplication() { return g_application; }

i32 QXAppStart() {
  g_application = g_hooks.createApplication ? g_hooks.createApplication() : nullptr;
  if (!g_application) return QX_ERR_NO_MEMORY;
  QXSetFullScreen(1);
  // If init fails the object is kept, so QXAppStop can still shut it down.
  return g_application->init();
}

i32 QXAppStop() {
  if (!g_application) return 0;
  const i32 status = g_application->shutdown();
  QXSetFullScreen(0);
  delete g_application;
  g_application = nullptr;
  return status;
}

u32 QXAppHandleMessage(const QXSystemMessage* message) {
  if (!g_application || !message) return QX_NOT_HANDLED;
  return static_cast<u32>(g_application->handleSystemMessage(*message));
}

u32 QXAppPenEvent(u32 action, i16 x, i16 y) {
  if (!g_application) return QX_NOT_HANDLED;
  return static_cast<u32>(g_application->handlePen(action, x, y));
}

i32 QXAppFrame() {
  if (!g_application) return 1;
  const i32 status = g_application->runFrame();
  // A negative status skips the drawing and goes back to the platform.
  if (status >= 0) g_application->draw();
  return status;
}

u32 QXAppSetRunning(i32 flag) {
  if (!g_application) return QX_NOT_HANDLED;
  return static_cast<u32>(g_application->onActivate(flag));
}

u32 QXAppRedraw() {
  if (g_application) g_application->redrawAll();
  return 1;
}

u32 QXAppRequestRestart() {
  // Only raises a flag, so no restart happens inside this call.
  if (g_application) g_application->requestRestart();
  return 0;
}

i32 QXDefaultAppParameters(QXAppInfo* info) {
  if (!g_hooks.fillAppInfo || !info) return QX_NOT_HANDLED;
  return g_hooks.fillAppInfo(*info);
}

i32 AppOnFirstRun() { return g_hooks.onFirstRun ? g_hooks.onFirstRun() : QX_NOT_HANDLED; }

u32 QXAppOnError(i32 status) { return g_hooks.onError ? g_hooks.onError(status) : QX_NOT_HANDLED; }

u32 QXAppOnCommand(u16 command) { return g_hooks.onCommand ? g_hooks.onCommand(command) : QX_NOT_HANDLED; }

u32 AppOnKeyEvent(u32 code, u32 key, u32 modifiers) {
  return g_hooks.onKeyEvent ? g_hooks.onKeyEvent(code, key, modifiers) : QX_NOT_HANDLED;
}

// Needs no application object, only the hook, which takes a reference; hence the null test.
u32 QXAppAfterMessage(const QXSystemMessage* message) {
  if (!g_hooks.afterMessage || !message) return QX_NOT_HANDLED;
  return g_hooks.afterMessage(*message);
}
