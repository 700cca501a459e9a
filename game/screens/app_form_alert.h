// Every confirmation and message of the game: a dialog whose form id alone decides what its soft keys
// and buttons do; its layout and texts come from the form resource of that id.
#pragma once

#include "game/screens/app_form_shoulder.h"

class CAppApplication;
class CAppUserForm;
class CQXFFormHandler;

// What a soft key or a button of an alert does.
enum class AppAlertAction : u8 {
  None,
  Close,
  SaveAndQuitToTitle,
  ContinueGame,
  NewGame,
  ResetRecords,
  QuitProgram,
  StartTank,
  QuitGame,         // ignored for a second after the alert appeared
  QuitGameAtOnce,
  RestartForLanguage,
  SetLanguage,
  OpenFurther1,
  OpenFurther2,
};

// The action and the answer of a soft key (command 1 or 2) or a button of the alert of that id; the
// answer of QuitGame inside its guard time is 2.
struct AppAlertCommand {
  AppAlertAction action;
  i32 answer;
};
AppAlertCommand AppAlertCommandFor(u16 alertId, u16 commandId);
// What Back does on the alert of that id: it closes the alert, as a cancel does; only the fatal alert
// still quits the program and the game-over alert ends the game as its left soft key does.
AppAlertCommand AppAlertBackFor(u16 alertId);

// Every alert's text is its label APP_GADGET_ALERT_TEXT; the message box's one button is
// APP_GADGET_MESSAGE_BUTTON.

// After the alert appeared, keys that end the running game wait this long (hundredths).
constexpr u32 APP_ALERT_GUARD_TICKS = 100;

class CAppAlertForm : public CAppShoulderForm {
 public:
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onBack() override;

  u32 activationTick() const { return m_activationTick; }

 private:
  // The soft keys (commands 1 and 2), by the alert's form id.
  i32 onLeftSoftKey();
  i32 onRightSoftKey();
  // Finds the application, the form handler and the user form (-1 when one is missing) and runs it.
  i32 perform(AppAlertCommand command);
  i32 run(AppAlertCommand command, CAppApplication& application, CQXFFormHandler& forms, CAppUserForm& user);
  i32 quitGame(bool guarded, CAppApplication& application, CQXFFormHandler& forms, CAppUserForm& user);
  void quitProgram(CAppApplication& application, CQXFFormHandler& forms, CAppUserForm& user);

  u32 m_activationTick = 0;
  u8 m_appeared = 0;
};
