/*
 * Turns soft keys, menu items, Back and Enter into the events a form already answers, so that each
 * action is written once, in onCommand or onMenu. The helpers call the form directly and pass its
 * answer back.
 */
#include "game/screens/app_form_shoulder.h"

#include "base/qx_status.h"
#include "framework/qxf_gadget_handler.h"

i32 AppPressButton(CQXFForm& form, u16 gadgetId) {
  ControlEvent command;
  command.gadgetId = gadgetId;
  command.code = QXF_CONTROL_BUTTON;
  return form.onCommand(command);
}

i32 AppChooseMenuItem(CQXFForm& form, u16 itemId) {
  MenuEvent event;
  event.menuId = form.getMenuId();
  event.code = QXF_MENU_CHOSEN;
  event.itemId = itemId;
  return form.onMenu(event);
}

i32 AppEnterAsLeftSoftKey(CQXFForm& form, const KeyEvent& event) {
  if (!event.navigation || event.key != QXF_VK_ENTER) return QX_NOT_HANDLED;
  // A form without a gadget handler counts as having no focus.
  if (form.gadgetHandler && form.gadgetHandler->focusedId() != QX_NONE) return QX_NOT_HANDLED;
  // The whole key path, so that the soft-key menu answers it as it answers the key itself.
  return form.handleKey(QXF_VK_SOFT_LEFT, 0, 1);
}

i32 CAppShoulderForm::onKey(const KeyEvent& event) {
  if (!event.navigation) return QX_NOT_HANDLED;
  if (event.key == QXF_VK_SOFT_LEFT) return AppPressButton(*this, APP_COMMAND_LEFT_SOFT_KEY);
  if (event.key == QXF_VK_SOFT_RIGHT) return AppPressButton(*this, APP_COMMAND_RIGHT_SOFT_KEY);
  return QX_NOT_HANDLED;
}

i32 CAppShoulderForm::onMenu(const MenuEvent& event) {
  if (event.code != QXF_MENU_CHOSEN) return QX_NOT_HANDLED;
  if (event.itemId != APP_COMMAND_LEFT_SOFT_KEY && event.itemId != APP_COMMAND_RIGHT_SOFT_KEY) return QX_NOT_HANDLED;
  // The menu item's id serves unchanged as the button's id, which works because both use the same
  // two constants.
  return AppPressButton(*this, event.itemId);
}

void CAppShoulderForm::close() {
  invalidate();
  closing = 1;
}
