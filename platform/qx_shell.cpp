#include "platform/qx_shell.h"

#include "platform/qx_status.h"

namespace {

QXAppInfo g_appInfo;
QXShellState g_shell;

}  // namespace

QXAppInfo& QXGetAppInfo() { return g_appInfo; }
QXShellState& QXGetShellState() { return g_shell; }

void QXResetShell() {
  g_appInfo = QXAppInfo{};
  g_shell = QXShellState{};
}

int WinMain(HINSTANCE, HINSTANCE, QXChar*, int) { return 1; }
i32 QXInitInstance(HINSTANCE, int) { return QX_ERR_GENERAL; }
i32 QXStartApplication(u16) { return QX_OK; }
u32 QXOnError(i32) { return 2; }
i32 QXShutdown() { return QX_OK; }
void QXRequestQuitOrNext(u32 value) {
  if (value == QX_REQUEST_QUIT) g_shell.quit = 1;
}
void QXSetCurrentRequest(u32 value) {
  if (value == QX_REQUEST_QUIT) g_shell.quit = 1;
}
u32 QXGetCurrentRequest() { return 0; }
u32 QXTakePendingRequest() { return 0; }
void QXDialogFullScreenHook(std::uintptr_t, u32) {}
void QXClearPendingFlag() {}
