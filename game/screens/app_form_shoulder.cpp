#include "game/screens/app_form_shoulder.h"

#include "base/qx_status.h"

i32 CAppShoulderForm::onKey(const KeyEvent& event) {
  if (!event.navigation) return QX_NOT_HANDLED;
  ControlEvent command;
  command.code = QXF_CONTROL_BUTTON;
  if (event.key == QXF_VK_SOFT_LEFT) {
    command.gadgetId = APP_COMMAND_LEFT_SOFT_KEY;
  } else if (event.key == QXF_VK_SOFT_RIGHT) {
    command.gadgetId = APP_COMMAND_RIGHT_SOFT_KEY;
  } else {
    return QX_NOT_HANDLED;
  }
  return onCommand(command);
}

void CAppShoulderForm::close() {
  invalidate();
  closing = 1;
}
