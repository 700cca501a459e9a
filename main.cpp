// Process entry: reads the host settings, installs the game's hooks and hands over to the platform.
#include "framework/qxf_entry.h"
#include "game/screens/app_application.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "platform/qx_shell.h"

int main() {
  HostLoadSettings();
  if (HostGetSettings().refused) return 1;
  QXInstallAppHooks(AppHooks());
  const int code = WinMain(nullptr, nullptr, nullptr, SW_SHOW);
  HostResetWindows();  // closes the desktop window and the display
  return code;
}
