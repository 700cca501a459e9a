// The application's frame: the screens it offers and their layouts, the frame-rate throttle and the
// user operation or message a frame carries out, and the look-ups of the form stack.
#include "game/screens/app_application.h"

#include <iterator>

#include "base/qx_status.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_layout.h"
#include "platform/qx_fullscreen.h"

namespace {

constexpr QXFScreenMode kRotatableModes[] = {
    {APP_SCREEN_WIDE, 16, 320, 240, QX_MODE_ANY_DEVICE},
};
// Without rotation the square mode is offered too, and stands first.
constexpr QXFScreenMode kFixedModes[] = {
    {APP_SCREEN_SQUARE, 16, 240, 240, QX_MODE_ANY_DEVICE},
    {APP_SCREEN_WIDE, 16, 320, 240, QX_MODE_ANY_DEVICE},
};

// Frame lengths in hundredths of a second: 2 gives at most 50 frames a second, 10 at most 10.
constexpr i16 kBusyInterval = 2;
constexpr i16 kIdleInterval = 10;

constexpr size_t kReportChars = 200;

}  // namespace

CAppApplication::CAppApplication() : CQXFApplication(nullptr) { setType(QXF_TYPE_APPLICATION, this); }

// The table handed out is static, so the caller must not free it.
i32 CAppApplication::getScreenModes(const QXFScreenMode** table) {
  if (QXCanRotateScreen()) {
    *table = kRotatableModes;
    return static_cast<i32>(std::size(kRotatableModes));
  }
  *table = kFixedModes;
  return static_cast<i32>(std::size(kFixedModes));
}

std::span<const i16> CAppApplication::selectLayout(u16 screenType) { return AppSelectLayout(*this, screenType); }

void CAppApplication::beginFrame() {
  // The count stops at APP_IDLE_FRAMES, so it can't wrap however long the game is idle. Starting
  // from 0, calls 1 to 24 set the busy interval and call 25 the idle one.
  if (m_idleFrames < APP_IDLE_FRAMES) ++m_idleFrames;
  if (m_idleFrames < APP_IDLE_FRAMES) {
    setFrameInterval(kBusyInterval, kBusyInterval);
  } else {
    setFrameInterval(kIdleInterval, kIdleInterval);
  }
}

i32 CAppApplication::runFrameLogic() {
  // A message goes first and ends the frame's logic; a pending operation stays in place for a
  // later frame.
  if (m_userMessage != APP_USER_MESSAGE_NONE) {
    showUserMessage();
    return QX_OK;
  }
  switch (m_pendingUserOp) {
    case APP_USER_OP_SWITCH: return runUserSwitch();
    case APP_USER_OP_RENAME: return runUserRename();
    case APP_USER_OP_CREATE: return runUserCreate();
    default:
      // Reached only with no message and no operation pending, so notices wait until both are
      // done.
      showNotices();
      return QX_OK;
  }
}

// Errors are not shown to the player and nothing is logged: the text is made and dropped.
void CAppApplication::reportError(const char* file, i32 line, i32 status) {
  QXString name;
  // The cast through u8 keeps bytes above 127 from being sign-extended: 0xE9 becomes 0x00E9, not
  // 0xFFE9. A null file name gives an empty one.
  for (const char* p = file ? file : ""; *p; ++p) name.push_back(static_cast<QXChar>(static_cast<u8>(*p)));
  QXChar text[kReportChars];
  QXFSprintf(text, kReportChars, u"File: %s\nLine: %d\nError: %d", name.c_str(), line, status);
}

// Null while there is no input translator; findForm and userForm pass that on as null.
CQXFFormHandler* CAppApplication::formHandler() const { return getInput() ? getInput()->formHandler() : nullptr; }

CQXFForm* CAppApplication::findForm(u16 formId) const {
  CQXFFormHandler* forms = formHandler();
  return forms ? forms->findForm(formId) : nullptr;
}

CAppUserForm* CAppApplication::userForm() const {
  CQXFFormHandler* forms = formHandler();
  return forms ? AppFindUserForm(*forms) : nullptr;
}

// Needs the input translator and its form stack to exist, as neither pointer is checked. The
// update directly after closing is what empties the stack now and not in a later frame.
void CAppApplication::clearStack() {
  formHandler()->closeAllForms();
  getInput()->updateForms();
}
