/*
 * Lists the keys of each control on its button and lets the player change them. Loading or
 * activating the form refreshes the names through showKeyNames, which asks the controls object for
 * each slot's keys. A tap on a control's button pushes a CAppControlPressForm with the button's id
 * as its parameter, and that form makes the assignment itself. Both forms reach the controls
 * through AppFindControls.
 */
#include "game/screens/app_form_controlsettings.h"

#include <new>

#include "framework/qxf_controls.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr size_t kKeyListChars = 40;

}  // namespace

// File and line come from the caller, so the report points at the place that needed the controls.
CQXFControls* AppFindControls(const CQXFForm& form, const char* file, i32 line) {
  CAppApplication* application = AppApplicationOf(form);
  CQXFControls* controls = application ? application->getControls() : nullptr;
  if (!controls) QXFReportAt(form, file, line, QX_ERR_MISSING_OBJECT);
  return controls;
}

// The shoulder form's answer is final unless it is QX_NOT_HANDLED; the application sees just what
// is left over.
i32 CAppControlSettingsForm::onMenu(const MenuEvent& event) {
  const i32 answer = CAppShoulderForm::onMenu(event);
  if (answer != QX_NOT_HANDLED) return answer;
  CAppApplication* application = AppApplicationOf(*this);
  return application ? application->onMenuCommand(event) : QX_ERR_GENERAL;
}

i32 CAppControlSettingsForm::showKeyNames() {
  CQXFControls* controls = AppFindControls(*this, "app_form_controlsettings", __LINE__);
  if (!controls) return QX_ERR_MISSING_OBJECT;
  // Relies on the button ids running without a gap from LEFT to ACTION, each with a case in
  // controlSlotForLabel.
  for (u16 id = APP_GADGET_KEYS_LEFT; id <= APP_GADGET_KEYS_ACTION; ++id) {
    QXString keys;
    controls->buttonList(keys, CAppControlPressForm::controlSlotForLabel(id), kKeyListChars);
    setGadgetText(id, keys.c_str());
  }
  return QX_OK;
}

i32 CAppControlSettingsForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED && event.type != QXF_FORM_ACTIVATED) return QX_NOT_HANDLED;
  showKeyNames();
  return QX_HANDLED;
}

i32 CAppControlSettingsForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId == APP_GADGET_KEYS_CLOSE) {
    invalidate();
    closing = 1;
    return QX_HANDLED;
  }
  if (event.gadgetId == APP_GADGET_KEYS_DEFAULTS) {
    CQXFControls* controls = AppFindControls(*this, "app_form_controlsettings", __LINE__);
    if (!controls) return QX_ERR_MISSING_OBJECT;
    if (controls->manager()) controls->manager()->setDefaultMap();
    // Must follow the reset, or the buttons would go on showing the old keys.
    showKeyNames();
    return QX_HANDLED;
  }
  if (event.gadgetId < APP_GADGET_KEYS_LEFT || event.gadgetId > APP_GADGET_KEYS_ACTION) return QX_NOT_HANDLED;
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application ? application->formHandler() : nullptr;
  if (!forms) return QXFReportAt(*this, "app_form_controlsettings", __LINE__, QX_ERR_MISSING_OBJECT);
  auto* press = new (std::nothrow) CAppControlPressForm();
  if (!press) return QXFReportAt(*this, "app_form_controlsettings", __LINE__, QX_ERR_NO_MEMORY);
  // The parameter stays a gadget id; the press form derives both its title and the control slot
  // from it.
  forms->pushForm(APP_FORM_CONTROL_PRESS, press, event.gadgetId);
  return QX_NOT_HANDLED;
}

i32 CAppControlSettingsForm::onBack() { return AppPressButton(*this, APP_GADGET_KEYS_CLOSE); }

i32 CAppControlPressForm::onBack() {
  invalidate();
  closing = 1;
  return QX_HANDLED;
}
