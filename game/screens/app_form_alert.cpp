/*
 * Decides and carries out what the soft keys, buttons and Back do on each alert. An alert's form
 * id or a button's gadget id is looked up in constant tables, giving an action and the answer to
 * return. perform then finds the forms that the actions need, and run carries the action out.
 * Ending a running game is the one action that can be refused for a short time, measured from the
 * tick stored when the alert first became active.
 */
#include "game/screens/app_form_alert.h"

#include "framework/qxf_form_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_start_game.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"
#include "app_gadget_names.h"

namespace {

using Action = AppAlertAction;

// The id is an alert's form id in the soft key and Back tables, but a gadget id in the button
// table.
struct Row {
  u16 id;
  AppAlertCommand command;
};

// Action and answer are independent: continuing a game answers QX_NOT_HANDLED even though the
// action has been carried out.
constexpr Row kLeftSoftKey[] = {
    {APP_ALERT_QUIT_GAME, {Action::SaveAndQuitToTitle, QX_HANDLED}},
    {APP_ALERT_CONTINUE_OR_NEW, {Action::ContinueGame, QX_NOT_HANDLED}},
    {APP_ALERT_MENU_1, {Action::Close, QX_HANDLED}},
    {APP_ALERT_MENU_2, {Action::Close, QX_HANDLED}},
    {APP_ALERT_RECORDS_RESET, {Action::Close, QX_HANDLED}},
    {APP_ALERT_NO_EXPORT, {Action::Close, QX_HANDLED}},
    {APP_ALERT_MESSAGE, {Action::Close, QX_HANDLED}},
    {APP_ALERT_LANGUAGE_RESTART, {Action::RestartForLanguage, QX_HANDLED}},
    {APP_ALERT_FURTHER_1, {Action::Close, QX_HANDLED}},
    {APP_ALERT_FURTHER_2, {Action::Close, QX_HANDLED}},
    {APP_ALERT_RESET_RECORDS, {Action::ResetRecords, QX_HANDLED}},
    {APP_ALERT_FATAL, {Action::QuitProgram, QX_HANDLED}},
    {APP_ALERT_START_TANK, {Action::StartTank, QX_NOT_HANDLED}},
    {APP_ALERT_GAME_OVER, {Action::QuitGame, QX_HANDLED}},
};
// The left soft key does nothing on an alert without a row, whereas the right one closes it. A new
// alert that needs a left soft key therefore needs a row above.
constexpr AppAlertCommand kLeftSoftKeyOther{Action::None, QX_NOT_HANDLED};

// The message box 1194 is shown in the middle of play (hints, tutorial): its right soft key closes it.
// Only the game-over alert ends the game.
constexpr Row kRightSoftKey[] = {
    {APP_ALERT_CONTINUE_OR_NEW, {Action::NewGame, QX_NOT_HANDLED}},
    {APP_ALERT_GAME_OVER, {Action::QuitGame, QX_HANDLED}},
    {APP_ALERT_FATAL, {Action::QuitProgram, QX_HANDLED}},
};
constexpr AppAlertCommand kRightSoftKeyOther{Action::Close, QX_HANDLED};

// Buttons, whatever alert holds them.
constexpr Row kButtonGadgets[] = {
    {APP_GADGET_QUIT_AT_ONCE, {Action::QuitGameAtOnce, QX_HANDLED}},
    {APP_GADGET_SAVE_AND_QUIT, {Action::SaveAndQuitToTitle, QX_NOT_HANDLED}},
    {APP_GADGET_CONTINUE_GAME, {Action::ContinueGame, QX_NOT_HANDLED}},
    {APP_GADGET_NEW_GAME, {Action::NewGame, QX_NOT_HANDLED}},
    {APP_GADGET_RESTART_FOR_LANGUAGE, {Action::RestartForLanguage, QX_HANDLED}},
    {APP_GADGET_SET_LANGUAGE, {Action::SetLanguage, QX_HANDLED}},
    {APP_GADGET_OPEN_FURTHER_1, {Action::OpenFurther1, QX_NOT_HANDLED}},
    {APP_GADGET_OPEN_FURTHER_2, {Action::OpenFurther2, QX_NOT_HANDLED}},
    {APP_GADGET_RESET_RECORDS, {Action::ResetRecords, QX_HANDLED}},
    {APP_GADGET_QUIT_PROGRAM, {Action::QuitProgram, QX_HANDLED}},
    {APP_GADGET_START_TANK, {Action::StartTank, QX_NOT_HANDLED}},
};
constexpr AppAlertCommand kButtonOther{Action::None, QX_NOT_HANDLED};

// Differs from the right soft key on APP_ALERT_CONTINUE_OR_NEW: that key starts a new game there,
// while Back finds no row and merely closes the alert.
constexpr Row kBack[] = {
    {APP_ALERT_FATAL, {Action::QuitProgram, QX_HANDLED}},
    {APP_ALERT_GAME_OVER, {Action::QuitGame, QX_HANDLED}},
};
constexpr AppAlertCommand kBackOther{Action::Close, QX_HANDLED};

// The first matching row wins, so a second row with the same id would have no effect.
template <size_t N>
AppAlertCommand lookUp(const Row (&rows)[N], u16 id, AppAlertCommand other) {
  for (const Row& row : rows) {
    if (row.id == id) return row.command;
  }
  return other;
}

}  // namespace

// The two soft key commands are tested first and depend on the alert. Any other command is taken
// as a gadget id, for which the alert's id plays no part.
AppAlertCommand AppAlertCommandFor(u16 alertId, u16 commandId) {
  if (commandId == APP_COMMAND_LEFT_SOFT_KEY) return lookUp(kLeftSoftKey, alertId, kLeftSoftKeyOther);
  if (commandId == APP_COMMAND_RIGHT_SOFT_KEY) return lookUp(kRightSoftKey, alertId, kRightSoftKeyOther);
  return lookUp(kButtonGadgets, commandId, kButtonOther);
}

AppAlertCommand AppAlertBackFor(u16 alertId) { return lookUp(kBack, alertId, kBackOther); }

i32 CAppAlertForm::onKey(const KeyEvent& event) {
  // The base form sees the key only if it was not used as the left soft key; otherwise one press
  // could act twice.
  const i32 answer = AppEnterAsLeftSoftKey(*this, event);
  return answer != QX_NOT_HANDLED ? answer : CAppShoulderForm::onKey(event);
}

i32 CAppAlertForm::onBack() { return perform(AppAlertBackFor(formId)); }

i32 CAppAlertForm::onEvent(const FormEvent& event) {
  // The guard counts from the alert's appearing: focus coming back to the window, or a form above it
  // closing, does not start it again.
  if (event.type == QXF_FORM_ACTIVATED && !m_appeared) {
    m_activationTick = QXGetTicks();
    m_appeared = 1;
  }
  return QX_HANDLED;
}

i32 CAppAlertForm::onCommand(const ControlEvent& event) {
  // Events other than button presses run no action. The answer only tells whether the user form
  // could be found.
  if (event.code != QXF_CONTROL_BUTTON) return AppFindUserForm(*this) ? QX_NOT_HANDLED : QX_ERR_GENERAL;
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY) return onLeftSoftKey();
  if (event.gadgetId == APP_COMMAND_RIGHT_SOFT_KEY) return onRightSoftKey();
  return perform(AppAlertCommandFor(formId, event.gadgetId));
}

i32 CAppAlertForm::onLeftSoftKey() { return perform(AppAlertCommandFor(formId, APP_COMMAND_LEFT_SOFT_KEY)); }

i32 CAppAlertForm::onRightSoftKey() { return perform(AppAlertCommandFor(formId, APP_COMMAND_RIGHT_SOFT_KEY)); }

// All actions, even a plain close, need the application, the form handler and the user form; if
// one is missing, nothing is done and QX_ERR_GENERAL is returned. The cast relies on APP_FORM_USER
// being used for a CAppUserForm alone.
i32 CAppAlertForm::perform(AppAlertCommand command) {
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application ? application->formHandler() : nullptr;
  auto* user = static_cast<CAppUserForm*>(forms ? forms->findForm(APP_FORM_USER) : nullptr);
  if (!user) return QX_ERR_GENERAL;
  return run(command, *application, *forms, *user);
}

// The answer comes from the table row, except for the two actions that end a game: quitGame
// returns its own, because its guard may refuse the press.
i32 CAppAlertForm::run(AppAlertCommand command, CAppApplication& application, CQXFFormHandler& forms,
                       CAppUserForm& user) {
  switch (command.action) {
    case Action::None:
      break;
    case Action::Close:
      close();
      break;
    case Action::SaveAndQuitToTitle:
      application.saveGameAndQuitToTitle();
      break;
    case Action::ContinueGame:
    case Action::NewGame:
      // The choice is put into the profile before the game is started: 1 for a new game, 0 to
      // continue.
      user.profile().setNewGame(command.action == Action::NewGame ? 1 : 0);
      AppStartGame(*this);
      break;
    case Action::ResetRecords:
      // This alert closes before the confirmation opens, so the two are not stacked. The records
      // of the application and those of the user's profile are cleared separately.
      close();
      application.resetBestRecords();
      user.profile().clearRecords();
      application.openAlert(APP_ALERT_RECORDS_RESET);
      break;
    case Action::QuitProgram:
      quitProgram(application, forms, user);
      break;
    case Action::StartTank:
      // Without the pet selection form no tank is started, but the alert still closes.
      if (auto* choice = static_cast<CAppPetSelectForm*>(forms.findForm(APP_FORM_PET_SELECT))) {
        choice->startTank();
        AppFlowClose(*choice);
      }
      close();
      break;
    case Action::QuitGame:
    case Action::QuitGameAtOnce:
      return quitGame(command.action == Action::QuitGame, application, forms, user);
    case Action::RestartForLanguage:
      // The running game is put aside first, as Save and quit does, so that Continue offers it again
      // in the new language; closing the forms alone would drop it.
      application.saveGameAndQuitToTitle();
      forms.closeFormsAbove(APP_FORM_USER, false);
      application.requestRestart();
      break;
    case Action::SetLanguage:
      // The form's parameter carries the language to set, so whoever opens this alert has to pass
      // it.
      QXSetLanguage(static_cast<u16>(parameter));
      close();
      break;
    case Action::OpenFurther1:
    case Action::OpenFurther2: {
      const u16 id = command.action == Action::OpenFurther1 ? APP_ALERT_FURTHER_1 : APP_ALERT_FURTHER_2;
      application.openAlert(id);
      break;
    }
  }
  return command.answer;
}

void CAppAlertForm::quitProgram(CAppApplication& application, CQXFFormHandler& forms, CAppUserForm& user) {
  // The profile is marked only when the title is the handler's top form; quitting is requested in
  // either case.
  if (forms.topFormId() == APP_FORM_TITLE) user.profile().setReturning();
  application.requestQuit();
}

// Ending a game needs the in-game screen; without one (a message shown outside a game) the alert only
// closes.
i32 CAppAlertForm::quitGame(bool guarded, CAppApplication& application, CQXFFormHandler& forms,
                            CAppUserForm& user) {
  // A press exactly 100 ticks after the alert appeared is still ignored: with a stored tick of
  // 5000, 5100 is refused and 5101 accepted. The alert stays open, and the unguarded button skips
  // this test.
  if (guarded && QXGetTicks() - m_activationTick <= APP_ALERT_GUARD_TICKS) return QX_NOT_HANDLED;
  auto* game = static_cast<CAppGameForm*>(forms.findForm(APP_FORM_GAME));
  if (!game) {
    close();
    return QX_HANDLED;
  }
  game->quitToTitle(false);
  // The saved game is kept by mode index, not by mode number: mode 3 clears index 2. Without this
  // step the ended game would remain stored for its mode.
  user.clearSavedGame(static_cast<u16>(AppModeIndex(user.profile().getGameMode())));
  application.returnToTitle();
  // The game-over alert opens by itself, often under a Back meant for the game: a second Back
  // right after must not end the program.
  if (formId == APP_ALERT_GAME_OVER) {
    if (auto* title = static_cast<CAppTitleForm*>(forms.findForm(APP_FORM_TITLE))) title->guardBack();
  }
  // Comes last so that the changes made above are already in place when the profile is saved.
  application.saveCurrentProfile();
  return QX_HANDLED;
}
