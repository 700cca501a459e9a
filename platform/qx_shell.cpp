/*
 * Runs the process from entry to exit. WinMain clears the globals, lets the application fill its
 * info record and calls QXInitInstance, which gives way to a running instance, opens the window
 * and climbs start-up levels 0 to 9 through QXStartApplication. The message loop then runs until a
 * quit flag or quit request leads to QXShutdown and the window's destruction. g_appInfo and
 * g_shell are shared with the rest of the platform through their getters. A failed level comes
 * back as a negative status, which WinMain turns into an alert, a report and a non-zero exit code.
 */
#include "platform/qx_shell.h"

#include <algorithm>

#include "base/qx_status.h"
#include "host/host_backend.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "host/host_resources.h"
#include "host/host_text.h"
#include "host/host_window.h"
#include "platform/qx_alerts.h"
#include "platform/qx_app_entry.h"
#include "platform/qx_database.h"
#include "platform/qx_font.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_plane.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

namespace {

constexpr UINT kClassStyle = 3;  // redraw on horizontal and vertical size changes
constexpr u32 kDefaultCreator = QXFourCC("QxZZ");
constexpr u32 kDeviceSmartphone2003 = 0x403;
constexpr u32 kFirstRunOrientation = 2;
constexpr int kFailedStartExitCode = 1;

QXAppInfo g_appInfo;
QXShellState g_shell;

// System dialogs open over the game: full screen is left while any is open.
struct DialogCount {
  u32 open = 0;
  // What QXSetFullScreen returned when the first dialog opened; it is passed back when the last
  // one closes.
  u8 wantedBefore = 0;
};
DialogCount g_dialogs;

// g_shell.instance must be set first. The cast keeps a signed id from being sign-extended: -1 is
// passed on as 65535.
void loadText(i16 id, QXChar* buffer, int capacity) {
  LoadString(g_shell.instance, static_cast<u16>(id), buffer, capacity);
}

i32 startApplicationObject() {
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  // A first run that answers below 0 leaves firstRunDone at 0, so the next start asks again.
  // Language and orientation are set here once only, so later starts keep what the preferences
  // hold.
  if (prefs.firstRunDone == 0) {
    const i32 answer = QXGetAppEntryPoints().onFirstRun();
    if (answer < 0) return answer;
    prefs.firstRunDone = 1;
    QXSetLanguageFromUser();
    QXSetOrientationSetting(kFirstRunOrientation);
  }
  g_shell.lastFrameTick = QXGetTicks();
  // Set before start() is called, so that QXShutdown also calls stop() after a start that failed
  // half way.
  g_shell.started = 1;
  const i32 status = QXGetAppEntryPoints().start();
  return status < 0 ? status : QX_OK;
}

}  // namespace

i32 QXPlatformExitHook() { return 0; }

bool QXActivateRunningInstance() {
  // Called before this process creates its own window, so a match belongs to another instance.
  // Both texts must already be loaded into g_shell.
  HWND other = FindWindow(g_shell.className, g_shell.title);
  if (!other) return false;
  SetForegroundWindow(other);
  return true;
}

void QXRegisterWindowClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = kClassStyle;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = g_shell.className;
  RegisterClass(&wc);
}

QXAppInfo& QXGetAppInfo() { return g_appInfo; }
QXShellState& QXGetShellState() { return g_shell; }

void QXResetShell() {
  g_appInfo = QXAppInfo{};
  g_shell = QXShellState{};
  g_dialogs = DialogCount{};
}

namespace {

// The folders the game data is looked for in, as the database search walks them.
QXString searchedFolders() {
  // Each entry brings its own trailing comma so that the closing words always fit, as in "A
  // (SaveDir), B (InstallDir), which does not exist, and the current folder".
  QXString where;
  const struct {
    i16 location;
    const QXChar* value;
  } kPlaces[] = {{0, u"SaveDir"}, {1, u"InstallDir"}};
  for (const auto& place : kPlaces) {
    QXChar path[QX_DATABASE_PATH_MAX];
    if (!QXBuildDatabasePath(path, u"", 0, place.location, 0)) {
      where += QXString(u"no folder (") + place.value + u" names none), ";
      continue;
    }
    QXString folder(path);
    folder.pop_back();  // the separator before the empty name
    where += folder + u" (" + place.value + u")";
    where += HostDirectoryExists(folder) ? u", " : u", which does not exist, ";
  }
  return where + u"and the current folder";
}

// The names "a" and "b" give "a.pdb, b.pdb"; an empty list gives an empty text.
QXString joined(const std::vector<QXString>& names) {
  QXString out;
  for (const QXString& name : names) out += (out.empty() ? u"" : u", ") + name + u".pdb";
  return out;
}

// Takes the highest byte first, so 0x51524553 reads "QRES".
QXString fourCC(u32 code) {
  QXString text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<QXChar>((code >> shift) & 0xFF);
  return text;
}

}  // namespace

// The causes are tested in order and the first match is told. The window comes first: it is
// created before any start-up level runs, so without it the resource manager has found nothing
// worth naming. Each later test relies on the earlier ones having ruled out their cause.
QXString QXDescribeFailedStart(i32 status) {
  if (!g_shell.mainWindow) {
    const std::string& problem = HostBackendProblem();
    return u"the game's window could not be opened: " + HostFromUtf8(problem.empty() ? "the display refused it" : problem);
  }
  const CQXResourceManager& resources = QXGetResourceManager();
  if (!resources.unreadableDatabases().empty()) {
    return u"the game data " + joined(resources.unreadableDatabases()) + u" is damaged; it was found in one of " +
           searchedFolders();
  }
  const std::vector<QXString>& found = resources.foundDatabases();
  // A null list and a null entry both end the loop. Names are compared without ".pdb", the form in
  // which foundDatabases() must hold them for a match.
  for (const QXChar* const* name = g_appInfo.requiredData; name && *name; ++name) {
    if (std::find(found.begin(), found.end(), *name) == found.end()) {
      return u"the game data " + QXString(*name) + u".pdb is missing or is not game data; it was looked for in " +
             searchedFolders();
    }
  }
  if (resources.foundDatabases().empty()) {
    return u"no game data (a database of type QRES, creator " + fourCC(QXGetCreatorId()) + u") in " +
           searchedFolders();
  }
  if (resources.graphicsModes().empty()) {
    return u"the game data with the screen modes is missing or damaged: only " + joined(resources.foundDatabases()) +
           u" were found, in " + searchedFolders();
  }
  if (status == QX_ERR_NOT_FOUND || status == QX_ERR_RECORD) {
    return u"the game data " + joined(resources.foundDatabases()) + u" lacks what the game needs to start: one of them "
           u"is damaged or of another version; they were found in one of " + searchedFolders();
  }
  // A picture or sound that does not decode ends the start without naming its file: the game data
  // in use is named, so that the player knows what to check.
  return u"the start failed with status " + HostFromUtf8(std::to_string(status)) + u" on the game data " +
         joined(resources.foundDatabases()) + u", found in one of " + searchedFolders() +
         u"; one of them may be damaged";
}

int WinMain(HINSTANCE instance, HINSTANCE, QXChar*, int show) {
  QXResetShell();
  // These defaults are set before defaultAppParameters runs, so the application can replace them.
  // They must follow QXResetShell, which would wipe them.
  g_appInfo.creator = kDefaultCreator;
  g_appInfo.dialogHook = QXDialogFullScreenHook;
  g_shell.instance = instance;
  QXGetAppEntryPoints().defaultAppParameters(&g_appInfo);

  const i32 status = QXInitInstance(instance, show);
  if (status < 0) {
    // Without a window there is nothing the game's own alerts could stand on.
    if (g_shell.mainWindow) QXOnError(status);
    // A second instance has brought the first to the front: nothing failed, but the console is told
    // why this start ends.
    if (status == QX_ERR_OTHER_INSTANCE) {
      HostReportProblem(HostToUtf8(QXString(g_shell.title)) +
                        " is running already; its window was brought to the front and this start ends");
    } else {
      HostReportStartFailure(g_shell.title, QXDescribeFailedStart(status));
    }
    // Does its work after a failure at any level; stop() is skipped inside unless level 5 had set
    // the started flag.
    QXShutdown();
    // The window goes too, so that its power thread ends before the process does.
    if (g_shell.mainWindow) DestroyWindow(g_shell.mainWindow);
    QXPlatformExitHook();
    // A start-up that failed must not report success.
    return kFailedStartExitCode;
  }

  HACCEL accelerators = LoadAccelerators(instance, g_appInfo.accelerators);
  MSG msg{};
  // Ends on WM_QUIT, whose wParam becomes the exit code.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (!TranslateAccelerator(msg.hwnd, accelerators, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Tested after each message, so a quit asked for while one is handled takes effect before the
    // next is fetched. The loop itself goes on until WM_QUIT arrives; meanwhile repeated
    // QXShutdown calls return at once.
    if (QXGetPlatformState().pendingRequest == QX_REQUEST_QUIT || g_shell.quit) {
      QXShutdown();
      while (g_shell.mainWindow && IsWindow(g_shell.mainWindow)) DestroyWindow(g_shell.mainWindow);
    }
  }
  return static_cast<int>(msg.wParam);
}

i32 QXInitInstance(HINSTANCE instance, int show) {
  // The texts come first: the search for a running instance, the class registration and the window
  // creation all read them from g_shell.
  loadText(g_appInfo.className, g_shell.className, QX_TITLE_CHARS);
  loadText(g_appInfo.title, g_shell.title, QX_TITLE_CHARS);
  loadText(g_appInfo.keyTextA, g_shell.keyTextA, QX_KEY_TEXT_CHARS);
  loadText(g_appInfo.keyTextB, g_shell.keyTextB, QX_KEY_TEXT_CHARS);
  if (QXActivateRunningInstance()) return QX_ERR_OTHER_INSTANCE;

  QXRegisterWindowClass(instance);
  int width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  // A smartphone gets a window of the full screen size; on other devices the system chooses the
  // size.
  if (QXDeviceFamily(QXGetDeviceType()) == QX_FAMILY_SMARTPHONE) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
  }
  HWND window = CreateWindowEx(0, g_shell.className, g_shell.title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, width,
                               height, nullptr, nullptr, instance, nullptr);
  if (!window) return QX_ERR_GENERAL;
  // Stored before the levels run, because level 9 shows this window and WinMain uses it after a
  // failed level to decide whether an alert can be shown.
  g_shell.mainWindow = window;

  // The first failing level ends the start and later ones do not run. Levels without a case of
  // their own (0, 6, 7 and 8) succeed at once.
  for (u16 level = 0; level <= 9; ++level) {
    const i32 status = QXStartApplication(level);
    if (status < 0) return status;
  }
  ShowWindow(window, show);
  UpdateWindow(window);
  if (g_shell.menuBar) ShowWindow(g_shell.menuBar, SW_SHOW);
  return QX_OK;
}

// The levels build on each other: the preferences opened at level 1 supply the sound volumes at
// level 3 and the first-run flag at level 5, and the databases added at level 2 must be there
// before anything is loaded from them. The application object starts only after graphics, sound
// and fonts.
i32 QXStartApplication(u16 level) {
  switch (level) {
    case 1: {
      // A save cut short by a killed process leaves its temporary file: only one instance runs, so
      // any found now is stale.
      QXChar saveFolder[QX_DATABASE_PATH_MAX];
      if (QXBuildDatabasePath(saveFolder, u"", 0, 0, 0)) HostRemoveStaleReplacements(saveFolder);
      QXOpenPreferences();
      QXReadPlatformPrefs();
      QXSeedRandom(QXGetTicks());
      return QX_OK;
    }
    case 2: {
      CQXResourceManager& resources = QXGetResourceManager();
      resources.addSource(new CQXResourceSourceEXE());
      resources.addSourceDatabases(QXGetCreatorId(), QX_TYPE_QRES);
      return QX_OK;
    }
    case 3: {
      i32 status = QXStartGraphics();
      if (status >= 0) status = QXStartSound();
      if (status >= 0) status = QXStartFontHook();
      return status < 0 ? status : QX_OK;
    }
    case 4: {
      const i32 status = QXStartFont();
      return status < 0 ? status : QX_OK;
    }
    case 5:
      return startApplicationObject();
    case 9:
      if (QXIsFullScreenEnabled() && QXGetDeviceType() == kDeviceSmartphone2003) {
        ShowWindow(g_shell.mainWindow, SW_SHOWNORMAL);
      }
      return QX_OK;
    default:
      return QX_OK;
  }
}

// The application's handler is asked first, and only QX_NOT_HANDLED leads to the alerts here. The
// answer is 2 for a status without a case of its own and 1 otherwise.
u32 QXOnError(i32 status) {
  if (QXGetAppEntryPoints().onError(status) != QX_NOT_HANDLED) return 1;
  switch (status) {
    case QX_ERR_NO_MODE:
      QXStringAlert(4010);
      return 1;
    // These two end the program without an alert.
    case QX_ERR_OTHER_INSTANCE:
    case QX_ERR_QUIT:
      return 1;
    case QX_ERR_STREAM:
      QXStringAlert(4008);
      return 1;
    case QX_ERR_NO_MEMORY:
      QXStringAlert(4007);
      return 1;
    case QX_ERR_GRAPHICS_DB:
      QXStringAlert(4009);
      return 1;
    case QX_ERR_FULL:
      QXStringAlert(4005);
      return 1;
    default:
      QXStringAlert(4006);
      return 2;
  }
}

// Does its work once: the flag stays set until QXResetShell, so the failed-start path and the
// message loop may both call it. The application stops first, while fonts, sound and graphics
// still exist. The preferences are written after those have stopped and must be written before
// they are closed.
i32 QXShutdown() {
  if (g_shell.shuttingDown) return QX_OK;
  g_shell.shuttingDown = 1;
  if (g_shell.started) QXGetAppEntryPoints().stop();
  QXStopFont();
  QXStopFontHook();
  _UnloadSampleResources();
  QXStopGraphics();
  QXWritePlatformPrefs();
  QXClosePreferences();
  return QX_OK;
}

// Quit has a flag of its own, so a later request replaces an earlier pending one but cannot cancel
// a quit.
void QXRequestQuitOrNext(u32 value) {
  if (value == QX_REQUEST_QUIT) g_shell.quit = 1;
  else QXGetPlatformState().pendingRequest = value;
}

void QXSetCurrentRequest(u32 value) {
  if (value == QX_REQUEST_QUIT) g_shell.quit = 1;
  else QXGetPlatformState().currentRequest = value;
}

u32 QXGetCurrentRequest() { return QXGetPlatformState().currentRequest; }

// With current 1 and pending 3 the first call returns 3 and makes it current; the next call
// returns 0, for no change. A pending 0 is taken over too, and also returns 0.
u32 QXTakePendingRequest() {
  QXPlatformState& state = QXGetPlatformState();
  if (state.pendingRequest == state.currentRequest) return 0;
  state.currentRequest = state.pendingRequest;
  return state.currentRequest;
}

// Counts nested dialogs: two open and close as 1, 2, 1, 0, and full screen changes only at the
// first opening and the last closing. Other phases do nothing, and a close without an open is
// ignored so that the unsigned count cannot wrap.
void QXDialogFullScreenHook(std::uintptr_t, u32 phase) {
  if (phase == 0) {
    if (g_dialogs.open == 0) g_dialogs.wantedBefore = QXSetFullScreen(0);
    ++g_dialogs.open;
  } else if (phase == 2 && g_dialogs.open > 0) {
    if (--g_dialogs.open == 0) QXSetFullScreen(g_dialogs.wantedBefore);
  }
}

// With firstRunDone at 0, the next pass through level 5 calls onFirstRun again and, if that
// succeeds, sets language and orientation anew.
void QXClearPendingFlag() { QXGetPlatformPrefs().firstRunDone = 0; }
