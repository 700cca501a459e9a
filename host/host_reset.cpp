/*
 * Resets the host layer by calling the subsystems' reset functions one after another, windows
 * first. The HTTP port, file-replace failure, virtual clock and backend problem are set to zero or
 * an empty string through their ordinary setters instead.
 */
#include "host/host_reset.h"

#include "host/headless/headless_hooks.h"
#include "host/host_backend.h"
#include "host/host_display.h"
#include "host/host_files.h"
#include "host/host_gdi.h"
#include "host/host_http.h"
#include "host/host_input.h"
#include "host/host_instance.h"
#include "host/host_menubar.h"
#include "host/host_registry.h"
#include "host/host_power.h"
#include "host/host_screen.h"
#include "host/host_time.h"
#include "host/host_waveout.h"
#include "host/host_window.h"

void HostReset() {
  HostResetWindows();
  HostResetMenuBars();
  HostResetInput();
  HostResetInstance();
  HostResetRegistry();
  HostResetPower();
  HostResetDisplay();
  HostResetHeadless();
  HostResetScreen();
  HostResetGdi();
  HostResetWaveOut();
  HostHttpOverridePort(0);
  HostFilesFailNextReplace(0);
  HostSetVirtualClock(0);
  HostSetBackendProblem("");
}
