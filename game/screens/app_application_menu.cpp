// The menu items no form keeps for itself, and the screen switching that forms and the game world ask
// of the application.
#include <new>

#include "framework/qxf_audio.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/screens/app_fonts.h"
#include "game/screens/app_form_about.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "base/qx_status.h"

namespace {

// These two bound the range onMenuCommand looks at. An id inside it without a case, such as 905,
// passes the range test and still comes back as not handled from the default branch.
constexpr u16 kFirstMenuItem = 901;
constexpr u16 kLastMenuItem = 921;
constexpr u32 kQuitGameSound = 4002;
constexpr i16 kCentrePan = 8;
constexpr i16 kFullVolume = 64;
constexpr i16 kSoundPriority = 30;

// Opens a new form of the class under the id; a form that cannot be made is handed over as none, so
// the push reports the failure once.
template <typename Form>
i32 Open(CQXFFormHandler* forms, u16 formId, i32 parameter = 0) {
  // Without a form handler nothing is allocated, as the new expression stands in the branch that
  // is then not taken.
  return forms ? forms->pushForm(formId, new (std::nothrow) Form(), parameter) : QX_ERR_MISSING_OBJECT;
}

// A form of one of the restorable classes, made by its registered factory: none until it is registered.
CQXFForm* NewTaggedForm(CAppApplication& application, const char* tag) {
  // The cast is unchecked, so the tag must be registered for a class derived from CQXFForm. A null
  // result stays null and goes on to pushForm.
  return static_cast<CQXFForm*>(application.getTagRegistry().createFromTag(tag));
}

CAppUserForm* UserForm(const CAppApplication& application) {
  return static_cast<CAppUserForm*>(application.findForm(APP_FORM_USER));
}

}  // namespace

i32 CAppApplication::onMenuCommand(const MenuEvent& event) {
  if (event.code != QXF_MENU_CHOSEN || event.itemId < kFirstMenuItem || event.itemId > kLastMenuItem) {
    return QX_NOT_HANDLED;
  }
  CQXFFormHandler* forms = formHandler();
  switch (event.itemId) {
    case 901:
      // The profile is marked only when the title is the top form; quitting from any other screen
      // leaves it untouched, and the quit goes ahead either way.
      if (CAppUserForm* user = UserForm(*this); user && forms && forms->topFormId() == APP_FORM_TITLE) {
        user->profile().returning = 1;
      }
      requestQuit();
      return QX_HANDLED;
    case 902:
      openAlert(APP_ALERT_QUIT_GAME);
      if (getAudio()) getAudio()->playSound(kQuitGameSound, kCentrePan, 0, kFullVolume, kSoundPriority);
      // Unlike the other items that open a form here, this one reports itself as not handled even
      // when its alert has opened.
      return QX_NOT_HANDLED;
    case 908:
      Open<CAppAboutForm>(forms, APP_FORM_ABOUT);
      return QX_HANDLED;
    case 909:
      openAlert(APP_ALERT_MENU_1);
      return QX_HANDLED;
    case 910:
      openAlert(APP_ALERT_MENU_2);
      return QX_HANDLED;
    case 911:
      openAlert(APP_ALERT_RESET_RECORDS);
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

// The alert id doubles as the form id. The cast is made only once the top form carries that id, so
// callers get null rather than a form of another class.
CAppAlertForm* CAppApplication::openAlert(u16 alertId) {
  CQXFFormHandler* forms = formHandler();
  // A null handler comes back from Open as an error, and this return is what keeps the next line
  // from dereferencing it.
  if (Open<CAppAlertForm>(forms, alertId) < 0) return nullptr;
  CQXFForm* top = forms->topForm();
  return top && top->formId == alertId ? static_cast<CAppAlertForm*>(top) : nullptr;
}

CAppAlertForm* CAppApplication::showAlert(u16 titleId, u16 textId, u16 buttonId) {
  CAppAlertForm* alert = openAlert(APP_ALERT_MESSAGE);
  if (!alert) return nullptr;
  alert->setTitleFromString(titleId);
  alert->setGadgetValue(20, textId);
  alert->setGadgetValue(1, buttonId);
  return alert;
}

// A pause form anywhere in the stack makes this a no-op, so repeated calls don't stack a second
// one.
void CAppApplication::openPauseForm() {
  CQXFFormHandler* forms = formHandler();
  if (!forms || forms->findForm(APP_FORM_PAUSED)) return;
  forms->pushForm(APP_FORM_PAUSED, NewTaggedForm(*this, "frmpau"), 0);
  if (getGraphics()) getGraphics()->invalidateAll();
}

// Pauses only when the game form itself is on top; with an alert over it nothing happens. A false
// flag does not resume the game.
void CAppApplication::autoPause(bool flag) {
  CQXFFormHandler* forms = formHandler();
  if (!flag || !forms || forms->topFormId() != APP_FORM_GAME || forms->findForm(APP_FORM_PAUSED)) return;
  openPauseForm();
}

i32 CAppApplication::returnToTitle() {
  CQXFFormHandler* forms = formHandler();
  if (!forms) return QX_ERR_MISSING_OBJECT;
  forms->closeFormsAbove(APP_FORM_USER, false);
  const i32 status = forms->pushForm(APP_FORM_TITLE, NewTaggedForm(*this, "frmtitle"), 0);
  // Without the title the player would be left before an empty screen: the fatal alert ends the game.
  if (status < 0) showFatalAlert();
  return status;
}

// A negative status means failure, and QX_ERR_GENERAL stands when the user or game form is
// missing.
i32 CAppApplication::resumeSavedGame(u32 gameMode) {
  CAppUserForm* user = UserForm(*this);
  CQXFForm* game = findForm(APP_FORM_GAME);
  i32 status = QX_ERR_GENERAL;
  if (user && game) {
    status = user->restoreSavedGame(static_cast<u16>(AppModeIndex(gameMode)), *game, true);
    if (status >= 0) return status;
  }
  // The title comes first because returnToTitle closes the forms above the user form, which would
  // take the message with it.
  returnToTitle();
  showAlert(APP_STRING_MESSAGE_TITLE, APP_STRING_SAVED_GAME_LOST, APP_STRING_OK);
  return status;
}

i32 CAppApplication::saveGameAndQuitToTitle() {
  CAppUserForm* user = UserForm(*this);
  CQXFForm* game = findForm(APP_FORM_GAME);
  if (user && game && user->getGameMode() != APP_MODE_SANDBOX) {
    // Must run before returnToTitle, which closes the game form being stored.
    user->storeSavedGame(static_cast<u16>(AppModeIndex(user->getGameMode())), *game);
  }
  const i32 status = returnToTitle();
  // With a user form the result is that of the profile save, and a failed title push shows only
  // through its fatal alert.
  return user ? saveCurrentProfile() : status;
}

// The preferences' records are cleared even when there is no high score object and an error is
// returned.
i32 CAppApplication::resetBestRecords() {
  if (m_preferences) m_preferences->clearBestRecords();
  return m_highscores ? m_highscores->resetAll() : QX_ERR_MISSING_OBJECT;
}

CAppAlertForm* CAppApplication::showFatalAlert() {
  CAppAlertForm* alert = openAlert(APP_ALERT_FATAL);
  // If even this alert cannot open, the quit is requested directly and the caller gets null.
  if (!alert) requestQuit();
  return alert;
}
