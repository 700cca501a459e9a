// The menu items no form keeps for itself, and the screen switching that forms and the game world ask
// of the application.
#include <new>

#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_about.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/screens/app_form_gamesettings.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_soundsettings.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_object_base.h"
#include "base/qx_status.h"
#include "app_sound_names.h"
#include "app_menu_names.h"

namespace {

constexpr u16 kFirstMenuItem = MENU_QUIT;
constexpr u16 kLastMenuItem = MENU_PRESTO;

// Pushes the form under the id. A form that could not be made is reported here; one whose resource
// fails has reported itself while loading.
i32 Push(CAppApplication& application, u16 formId, CQXFForm* form, i32 parameter = 0) {
  CQXFFormHandler* forms = application.formHandler();
  if (!forms) return QXFReport(application, QX_ERR_MISSING_OBJECT);
  if (!form) return QXFReport(application, forms->pushForm(formId, nullptr, parameter));
  return forms->pushForm(formId, form, parameter);
}

template <typename Form>
i32 Open(CAppApplication& application, u16 formId, i32 parameter = 0) {
  return Push(application, formId, new (std::nothrow) Form(), parameter);
}

// A form of one of the restorable classes, made by its registered factory: none until it is registered.
CQXFForm* NewTaggedForm(CAppApplication& application, const char* tag) {
  return static_cast<CQXFForm*>(application.getTagRegistry().createFromTag(tag));
}

}  // namespace

i32 CAppApplication::onMenuCommand(const MenuEvent& event) {
  if (event.code != QXF_MENU_CHOSEN || event.itemId < kFirstMenuItem || event.itemId > kLastMenuItem) {
    return QX_NOT_HANDLED;
  }
  switch (event.itemId) {
    case MENU_QUIT:
      if (CAppUserForm* user = userForm(); user && formHandler()->topFormId() == APP_FORM_TITLE) {
        user->profile().setReturning();
      }
      requestQuit();
      return QX_HANDLED;
    case MENU_STORE_AND_QUIT:
      openAlert(APP_ALERT_QUIT_GAME);
      AppPlaySound(this, SOUND_QUIT_QUESTION, QXF_PAN_CENTRE);
      return QX_NOT_HANDLED;
    case MENU_ABOUT:
      Open<CAppAboutForm>(*this, APP_FORM_ABOUT);
      return QX_HANDLED;
    case MENU_SOUND_SETTINGS:
      Open<CAppSoundSettingsForm>(*this, APP_FORM_SOUND_SETTINGS);
      return QX_HANDLED;
    case MENU_KEY_SETTINGS:
      Open<CAppControlSettingsForm>(*this, APP_FORM_CONTROL_SETTINGS);
      return QX_HANDLED;
    case MENU_LANGUAGE:
      Open<CAppLanguageSettingsForm>(*this, APP_FORM_LANGUAGE_SETTINGS);
      return QX_HANDLED;
    case MENU_GAME_SETTINGS:
      // The key settings lead on to the game settings, which take their place rather than stand over
      // them: two boxes with a title each read as one muddle.
      if (formHandler() && formHandler()->findForm(APP_FORM_CONTROL_SETTINGS)) {
        formHandler()->closeForm(APP_FORM_CONTROL_SETTINGS);
      }
      Open<CAppGameSettingsForm>(*this, APP_FORM_GAME_SETTINGS);
      return QX_HANDLED;
    case MENU_HELP:
      Open<CAppHelpForm>(*this, APP_FORM_HELP, 0);
      return QX_NOT_HANDLED;
    case MENU_PRESTO:
      Push(*this, APP_FORM_SANDBOX_PANEL, NewTaggedForm(*this, "frmprsel"));
      return QX_NOT_HANDLED;
    case MENU_TIPS:
      openAlert(APP_ALERT_MENU_1);
      return QX_HANDLED;
    case MENU_CREDITS:
      openAlert(APP_ALERT_MENU_2);
      return QX_HANDLED;
    case MENU_RESET_RECORDS:
      openAlert(APP_ALERT_RESET_RECORDS);
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

CAppAlertForm* CAppApplication::openAlert(u16 alertId) {
  if (Open<CAppAlertForm>(*this, alertId) < 0) return nullptr;
  CQXFForm* top = formHandler()->topForm();
  return top && top->formId == alertId ? static_cast<CAppAlertForm*>(top) : nullptr;
}

CAppAlertForm* CAppApplication::showAlert(u16 titleId, u16 textId, u16 buttonId) {
  CAppAlertForm* alert = openAlert(APP_ALERT_MESSAGE);
  if (!alert) return nullptr;
  alert->setTitleFromString(titleId);
  alert->setGadgetValue(APP_GADGET_ALERT_TEXT, textId);
  alert->setGadgetValue(APP_GADGET_MESSAGE_BUTTON, buttonId);
  return alert;
}

void CAppApplication::openPauseForm() {
  if (!formHandler() || findForm(APP_FORM_PAUSED)) return;
  Push(*this, APP_FORM_PAUSED, NewTaggedForm(*this, "frmpau"));
  if (getGraphics()) getGraphics()->invalidateAll();
}

void CAppApplication::autoPause(bool flag) {
  CQXFFormHandler* forms = formHandler();
  if (!flag || !forms || forms->topFormId() != APP_FORM_GAME || forms->findForm(APP_FORM_PAUSED)) return;
  openPauseForm();
}

i32 CAppApplication::returnToTitle() {
  CQXFFormHandler* forms = formHandler();
  if (!forms) return QX_ERR_MISSING_OBJECT;
  forms->closeFormsAbove(APP_FORM_USER, false);
  const i32 status = Push(*this, APP_FORM_TITLE, NewTaggedForm(*this, "frmtitle"));
  // Without the title the player would be left before an empty screen: the fatal alert ends the game.
  if (status < 0) showFatalAlert();
  return status;
}

i32 CAppApplication::resetBestRecords() {
  if (m_preferences) m_preferences->clearBestRecords();
  return m_highscores ? m_highscores->resetAll() : QX_ERR_MISSING_OBJECT;
}

CAppAlertForm* CAppApplication::showFatalAlert() {
  CAppAlertForm* alert = openAlert(APP_ALERT_FATAL);
  if (!alert) requestQuit();
  return alert;
}
