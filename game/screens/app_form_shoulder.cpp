#include "game/screens/app_form_shoulder.h"

#include "base/qx_status.h"

namespace {

ControlEvent SoftKeyCommand(u16 id) {
  ControlEvent command;
  command.gadgetId = id;
  command.code = QXF_CONTROL_BUTTON;
  return command;
}

}  // namespace

i32 CAppShoulderForm::onKey(const KeyEvent& event) {
  if (!event.navigation) return QX_NOT_HANDLED;
  if (event.key == QXF_VK_SOFT_LEFT) return onCommand(SoftKeyCommand(APP_COMMAND_LEFT_SOFT_KEY));
  if (event.key == QXF_VK_SOFT_RIGHT) return onCommand(SoftKeyCommand(APP_COMMAND_RIGHT_SOFT_KEY));
  return QX_NOT_HANDLED;
}

i32 CAppShoulderForm::onMenu(const MenuEvent& event) {
  if (event.code != QXF_MENU_CHOSEN) return QX_NOT_HANDLED;
  if (event.itemId != APP_COMMAND_LEFT_SOFT_KEY && event.itemId != APP_COMMAND_RIGHT_SOFT_KEY) return QX_NOT_HANDLED;
  return onCommand(SoftKeyCommand(event.itemId));
}

void CAppShoulderForm::close() {
  invalidate();
  closing = 1;
}
