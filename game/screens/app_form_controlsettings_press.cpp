/*
 * Captures one key for one control. Loading clears the recorded key states; each update then polls
 * the key manager and looks for a key that is down. Keys are ignored until one update finds all of
 * them up, so a key still held from opening the form is not assigned. The next one found goes to
 * the control chosen by the form's parameter, and the form closes.
 */
#include "framework/qxf_controls.h"
#include "framework/qxf_error.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "app_text_names.h"

namespace {

// The titles name the controls in the order of their buttons.
constexpr u16 kTitleBase = TEXT_KEY_FOR_LEFT - APP_GADGET_KEYS_LEFT;

// A reserved key counts as pressed here, so that pressing one closes the form; the assignment then
// refuses it and the key map stays as it was.
bool KeyDown(const CQXFControls& controls, u32 key) {
  if (controls.isControlPressed(key) != 0) return true;
  return CQXFControls::isReservedKey(key) && controls.manager() && controls.manager()->getKeyState(key) != 0;
}

}  // namespace

u8 CAppControlPressForm::controlSlotForLabel(u16 id) {
  switch (id) {
    case APP_GADGET_KEYS_LEFT:
      return QX_BUTTON_LEFT;
    case APP_GADGET_KEYS_RIGHT:
      return QX_BUTTON_RIGHT;
    case APP_GADGET_KEYS_UP:
      return QX_BUTTON_UP;
    case APP_GADGET_KEYS_DOWN:
      return QX_BUTTON_DOWN;
    case APP_GADGET_KEYS_ACTION:
      return QX_BUTTON_ACTION;
    default:
      return QX_NO_BUTTON;
  }
}

i32 CAppControlPressForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED) return QX_NOT_HANDLED;
  CQXFControls* controls = AppFindControls(*this, "app_form_controlsettings", __LINE__);
  if (!controls) return QX_ERR_MISSING_OBJECT;
  // The parameter is a button id, so APP_GADGET_KEYS_LEFT gives TEXT_KEY_FOR_LEFT and the next
  // button the text after it.
  setTitleFromString(static_cast<u16>(kTitleBase + parameter));
  controls->clearKeyStates();
  m_keysReleased = 0;
  return QX_HANDLED;
}

i32 CAppControlPressForm::onUpdate() {
  CAppApplication* application = AppApplicationOf(*this);
  CQXFControls* controls = AppFindControls(*this, "app_form_controlsettings", __LINE__);
  if (!application || !controls || !controls->manager()) return QX_ERR_MISSING_OBJECT;
  application->setIdleFrames(0);
  controls->manager()->poll();
  // The lowest number wins when several are down: with 12 and 30 held the search stops at 12.
  // Ending at QX_KEY_COUNT means no key is down.
  u32 key = 0;
  while (key < QX_KEY_COUNT && !KeyDown(*controls, key)) ++key;
  if (!m_keysReleased) {
    if (key < QX_KEY_COUNT) return QX_HANDLED;
    m_keysReleased = 1;
    return QX_NOT_HANDLED;
  }
  if (key == QX_KEY_COUNT) return QX_NOT_HANDLED;
  controls->assignButton(controlSlotForLabel(static_cast<u16>(parameter)), key, true);
  invalidate();
  closing = 1;
  return QX_HANDLED;
}
