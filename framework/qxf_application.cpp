/*
 * Starts and ends the framework's managers, runs the application frame by frame and hands window
 * messages, pen and keys to the user interface. init builds the managers in order of need, and
 * shutdown ends them with graphics and resources last. Message handlers mostly set flags: runFrame
 * acts on a wanted quit or restart at the start of the next frame, before any logic runs. Drawing
 * is a separate path, from draw through the graphics manager to the screen, and it leaves out the
 * forms' logic.
 */
#include "framework/qxf_application.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_controls.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_scrolltext.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_spinner.h"
#include "framework/qxf_gadget_table.h"
#include "framework/qxf_gadget_textentry.h"
#include "framework/qxf_gadget_timer.h"
#include "framework/qxf_gadget_url.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_ui_load_screen.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_ui_minimise.h"
#include "host/host_window.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_window.h"

// A view that owns nothing: the numbers behind it must outlive it. init sets it again at each
// start, from the screen type found.
std::span<const i16> LayoutTable;

CQXFApplication::CQXFApplication(CQXFObject* parent)
    : CQXFObject(parent),
      m_upX(QXFScaleUp<128>),
      m_downX(QXFScaleDown<128>),
      m_upY(QXFScaleUp<128>),
      m_downY(QXFScaleDown<128>) {
  setType(QXF_TYPE_APPLICATION, this);
  setFrameInterval(5, 10);
}

// Named with its class because the derived part is already gone here; an override in a derived
// class would not run.
CQXFApplication::~CQXFApplication() { CQXFApplication::shutdown(); }

i32 CQXFApplication::getScreenModes(const QXFScreenMode** table) {
  if (table) *table = nullptr;
  return 0;
}

// init refuses an empty layout, so an application that keeps this default can't start.
std::span<const i16> CQXFApplication::selectLayout(u16) { return {}; }

void CQXFApplication::beginFrame() {}

// The request flag is cleared only after a full success. On failure it stays set, and runFrame
// asks to quit.
i32 CQXFApplication::restart() {
  i32 status = shutdown();
  if (status < 0) return QXFReport(*this, status);
  status = init();
  if (status < 0) return QXFReport(*this, status);
  m_reinit = 0;
  return 0;
}

// Zero lets runFrame go on to the forms; 1 ends the frame before them, and a negative status is
// handed to the caller.
i32 CQXFApplication::runFrameLogic() { return 0; }

namespace {

// One plain function per gadget class, all with the same signature, so the table below can hold
// their addresses. Gives null when the memory for the gadget runs out.
template <typename Gadget>
CQXFObject* MakeGadget() {
  return new (std::nothrow) Gadget();
}

}  // namespace

i32 CQXFApplication::registerFactories() {
  const TagFactoryEntry entries[] = {
      {"gdtButton", MakeGadget<CQXFGadgetButton>},
      // All ten bytes of the tag: no terminator.
      {{'g', 'd', 't', 'S', 'p', 'i', 'n', 'n', 'e', 'r'}, MakeGadget<CQXFGadgetSpinner>},
      {"gdtChkBox", MakeGadget<CQXFGadgetCheckbox>},
      {"gdtGrphc", MakeGadget<CQXFGadgetGraphic>},
      {"gdtKybd", MakeGadget<CQXFGadgetKeyboard>},
      {"gdtLbl", MakeGadget<CQXFGadgetLabel>},
      {"gdtLst", MakeGadget<CQXFGadgetList>},
      {"gdtSdrbr", MakeGadget<CQXFGadgetSliderbar>},
      {"gdtTxtEnt", MakeGadget<CQXFGadgetTextEntry>},
      {"gdtTmr", MakeGadget<CQXFGadgetTimer>},
      {"gdtURL", MakeGadget<CQXFGadgetURL>},
      {"gdtSclTxt", MakeGadget<CQXFGadgetScrollText>},
      {"gdtTable", MakeGadget<CQXFGadgetTable>},
  };
  for (const TagFactoryEntry& entry : entries) m_tags.append(entry);
  return 0;
}

void CQXFApplication::stepLoadScreen() {
  // The load screen is optional; without one, starting and ending run the same steps unseen.
  if (m_loadScreen) m_loadScreen->step();
}

// A failure returns at once and leaves the managers built so far in place; shutdown copes with
// that, since it passes over those still null.
i32 CQXFApplication::init() {
  const QXFScreenMode* modes = nullptr;
  const i32 count = getScreenModes(&modes);
  if (m_loadScreen) m_loadScreen->addSteps(9);
  i32 status = registerFactories();
  if (status < 0) return QXFReport(*this, status);
  stepLoadScreen();
  m_resources = new (std::nothrow) CQXFResourceManager(this);
  if (!m_resources) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_resources->init();
  if (status < 0) return QXFReport(*this, status);
  stepLoadScreen();
  m_audio = new (std::nothrow) CQXFAudioManager(this);
  if (!m_audio) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_audio->init();
  if (status < 0) return QXFReport(*this, status);
  stepLoadScreen();
  m_graphics = new (std::nothrow) CQXFGraphics(this);
  if (!m_graphics) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_graphics->init(count, modes);
  if (status < 0) return QXFReport(*this, status);
  stepLoadScreen();
  // Has to follow the graphics manager's init, which settles the screen type the layout is chosen
  // by. The load screen opens only after both.
  LayoutTable = selectLayout(m_graphics->getScreenType());
  if (LayoutTable.empty()) return QXFReport(*this, QX_ERR_GENERAL);
  if (m_loadScreen) m_loadScreen->open();
  stepLoadScreen();
  m_clock = new (std::nothrow) CQXFMetrics(this);
  if (!m_clock) return QXFReport(*this, QX_ERR_NO_MEMORY);
  stepLoadScreen();
  m_input = new (std::nothrow) CQXFUI(this);
  if (!m_input) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_input->init();
  if (status < 0) return QXFReport(*this, status);
  stepLoadScreen();
  stepLoadScreen();
  // Set last: until then runFrame and redrawAll return without doing anything.
  m_initialised = 1;
  return 0;
}

namespace {

// Left null, so that a second shut-down finds nothing to end.
template <typename Manager>
void EndManager(Manager*& manager) {
  if (!manager) return;
  // The pointer stays set until the manager is deleted, so code that runs during its shut-down can
  // still reach it through the application.
  manager->shutdown();
  delete manager;
  manager = nullptr;
}

}  // namespace

// Can be called again, as after restart or from the destructor: whatever has ended is null and is
// passed over.
i32 CQXFApplication::shutdown() {
  EndManager(m_audio);
  stepLoadScreen();
  EndManager(m_input);
  stepLoadScreen();
  // The clock is deleted directly, without a shut-down call. The load screen closes in the same
  // branch, so only once, and while the graphics manager still exists.
  if (m_clock) {
    delete m_clock;
    m_clock = nullptr;
    if (m_loadScreen) m_loadScreen->close();
  }
  stepLoadScreen();
  EndManager(m_graphics);
  stepLoadScreen();
  EndManager(m_resources);
  stepLoadScreen();
  return 0;
}

void CQXFApplication::draw() {
  if (isSuspendedOrQuitting() || !m_input || !m_graphics) return;
  m_graphics->drawToScreen();
  m_graphics->buildPresentList();
  m_input->drawForms();
  // Drawn after the forms, so it lies on top of them; handlePen asks it first for the same reason.
  if (m_minimise) m_minimise->draw();
  m_graphics->flush();
  m_graphics->presentDirty();
  // Comes last, because presenting still needs the dirty marks.
  m_graphics->clearDirty();
}

void CQXFApplication::redrawAll() {
  if (isSuspendedOrQuitting() || !m_initialised || !m_graphics) return;
  m_graphics->invalidateAll();
  draw();
  // draw ends by clearing the dirty marks, so all is marked again and the next draw covers the
  // whole screen too.
  m_graphics->invalidateAll();
}

i32 CQXFApplication::handleSystemMessage(const QXSystemMessage& message) {
  switch (message.message) {
    case WM_KILLFOCUS:
      m_active = 0;
      QXSetFullScreen(0);
      break;
    case WM_SETFOCUS:
      // Getting the focus back withdraws a quit that runFrame has not yet carried out.
      m_quit = 0;
      m_active = 1;
      QXSetFullScreen(1);
      break;
    case WM_SIZE:
      // WM_SIZE packs the width into the low word and the height into the high one.
      if (sizeCallsForRestart(static_cast<i16>(LOWORD(static_cast<WPARAM>(message.lParam))),
                              static_cast<i16>(HIWORD(static_cast<WPARAM>(message.lParam))))) {
        // Only noted here: a restart deletes m_input, which this very call still uses below.
        m_reinit = 1;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (m_controls) m_controls->noteKeyMessage(LOWORD(message.wParam), message.lParam, message.message == WM_KEYDOWN);
      break;
    default:
      break;
  }
  return m_input ? m_input->translateMessage(message) : QX_NOT_HANDLED;
}

// Only a turn of the display to an orientation that does not suit the game, while full screen is
// wanted, starts the application again in the new screen size.
bool CQXFApplication::sizeCallsForRestart(i16 width, i16 height) const {
  if (!m_graphics || width == 0 || height == 0) return false;
  // A turn changes both sides, as from 240 x 320 to 320 x 240. If one side stays, as from 240 x
  // 320 to 240 x 294, only the usable area has changed.
  if (width == m_graphics->screenWidth() || height == m_graphics->screenHeight()) return false;
  if (QXGetScreenOrientation() == QXGetShellState().startingOrientation) return false;
  return !QXIsScreenOrientationSuitable() && QXGetFullScreenWanted() != 0;
}

i32 CQXFApplication::handlePen(u32 action, i16 x, i16 y) {
  if (m_minimise && m_minimise->handlePen(action, x, y) == QX_HANDLED) return QX_HANDLED;
  return m_input ? m_input->routePen(action, x, y) : QX_NOT_HANDLED;
}

i32 CQXFApplication::handleKey(u32 key, u32 data) {
  if (!m_input) return QX_NOT_HANDLED;
  // Compared at full width, before the key is cut to 16 bits. Key 0 counts as navigation too.
  const bool navigation = key == QXF_VK_UP || key == QXF_VK_DOWN || key == QXF_VK_LEFT || key == QXF_VK_RIGHT ||
                          key == QXF_VK_ENTER || key == QXF_VK_TAB || key == QXF_KEY_BACK_TAB ||
                          key == QXF_VK_SOFT_LEFT || key == QXF_VK_SOFT_RIGHT || key == 0;
  return m_input->routeKey(static_cast<u16>(key), static_cast<u16>(data), navigation ? 1 : 0);
}

i32 CQXFApplication::onActivate(i32 flag) {
  // Only losing activation touches the sound; a non-zero flag just goes on to the forms.
  if (flag == 0) setSoundActive(0);
  if (m_input) m_input->broadcastActivate(flag);
  return QX_NOT_HANDLED;
}

i32 CQXFApplication::onMenuCommand(const MenuEvent&) { return QX_NOT_HANDLED; }

void CQXFApplication::reportError(const char*, i32, i32) {}

i32 CQXFApplication::runFrame() {
  if (!m_initialised) return 1;
  // Checked before a restart, so an application about to close isn't built anew first.
  if (m_quit) {
    QXCloseMainWindow();
    return QX_ERR_QUIT;
  }
  if (m_reinit && restart() < 0) {
    // A restart that failed once would fail at every frame: give up and close instead.
    requestQuit();
    return QX_ERR_QUIT;
  }
  beginFrame();
  if (m_clock) m_clock->update();
  if (m_audio) m_audio->update();
  const i32 status = runFrameLogic();
  // A 1 from the logic skips the forms, yet the caller sees the same value as after a full frame.
  if (status < 0 || status == 1) return status;
  if (m_input) m_input->updateForms();
  return 1;
}

// Asks for a wanted quit or a shell that is shutting down; a screen suspended through
// suspendScreen is not looked at.
bool CQXFApplication::isSuspendedOrQuitting() const { return m_quit != 0 || QXIsShuttingDown() != 0; }

void CQXFApplication::suspendScreen(u8 flag) { QXSuspendScreen(flag); }

u8 CQXFApplication::isScreenSuspended() const { return QXIsScreenSuspended(); }

// The constructor calls this before init has run, so a frame may come early; runFrame then returns
// 1 and does nothing.
void CQXFApplication::setFrameInterval(i16 interval, u16 timerValue) {
  QXStartFrameTimer(interval);
  QXSetTimerParameter(timerValue);
}

void CQXFApplication::setSoundActive(u8 flag) { QXPauseSound(flag); }

// Up and down of one axis belong together: the constructor gives both the same factor, and a new
// pair should match as well, or positions scaled one way and back will shift.
void CQXFApplication::setScalers(QXFScaleUpFn upX, QXFScaleDownFn downX, QXFScaleUpFn upY, QXFScaleDownFn downY) {
  m_upX = upX;
  m_downX = downX;
  m_upY = upY;
  m_downY = downY;
}
