#include "platform/qx_reset.h"

#include "platform/qx_app_entry.h"
#include "platform/qx_blob.h"
#include "platform/qx_font.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_plane.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

void QXReset() {
  QXResetWindowState();  // ends the power thread before the host drops its queue
  // The samples hold resources, the blobs and fonts draw into the planes.
  QXResetSound();
  QXResetBlobGlobals();
  QXStopFont();
  QXResetGraphics();
  QXResetScreenMode();
  QXResetPreferences();
  QXGetResourceManager().reset();
  QXResetFullScreenState();
  QXResetSystemState();
  QXResetShell();
  QXResetAppEntryPoints();
}
