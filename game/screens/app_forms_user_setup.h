// The dialogs through which the player chooses, creates, renames and deletes players, and the one that
// asks what to do with a database that already exists under a new player's name. Whatever throws the
// stack away (a switch, a rename, a create) is left to the application's next frame.
#pragma once

#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_preferences.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

class CAppApplication;
class CAppUserForm;
class CQXFFormHandler;

// The create dialog's soft keys without the cancel key, for the first player.
constexpr u16 APP_MENU_CREATE_FIRST_USER = 1198;

// Whether a typed name may become a player (AppRefuseUserName), and is not yet taken, whatever its
// case, by a player other than the one being renamed; a name whose entry left out letters is refused
// as one the fonts cannot show. Otherwise the message that says why is set and false answered.
bool AppCheckUserName(CAppApplication& application, const QXChar* name, bool leftOut = false,
                      i16 renamed = APP_NO_USER);

// The common part of the dialogs: the application and the form handler, found when they open.
// Keys: Enter on the name field confirms the name as the left soft key does. Back erases the name's
// last character (the name field's own Back), and with the name empty, or in a dialog without a name,
// cancels as the right soft key does.
class CAppUserDialog : public CAppShoulderForm {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onBack() override;

 protected:
  CAppUserForm* userForm() const;
  // The name field of the create and rename dialogs; null in the others.
  CQXFGadget* nameEntry();
  // Reports a missing object with this file's name and answers -50.
  i32 missing(i32 line) const;

  CAppApplication* m_application = nullptr;
  CQXFFormHandler* m_formHandler = nullptr;
  i16 m_userIndex = -1;  // the dialog's player, given as the open's parameter
};

class CAppSelectUserForm : public CAppUserDialog {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onCommand(const ControlEvent& event) override;
  // The right soft key makes a new player (the menu item of the new-player button).
  i32 onMenu(const MenuEvent& event) override;
  // Back closes the dialog while a player is current, who stays; without one a player must be chosen
  // and Back does nothing.
  i32 onBack() override;
  i32 switchToSelected();

 private:
  // Fills the list with the players and highlights the current one (row 0 with none).
  void fillList();
  void nameMarkedUser();
};

class CAppCreateUserForm : public CAppUserDialog {
 public:
  i32 onCommand(const ControlEvent& event) override;
  i32 createUser();
};

class CAppRenameUserForm : public CAppUserDialog {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 renameUser();
};

class CAppDeleteUserForm : public CAppUserDialog {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 deleteUser();
  static i32 deleteUserDatabase(const QXChar* name);
};

class CAppImportUserForm : public CAppUserDialog {
 public:
  // A file found under another case of the name is named by the player it holds.
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  // Back keeps the profile found, as the left soft key does.
  i32 onBack() override;

 private:
  // The database of the dialog's player as the name makes it, or as the save folder holds it (the
  // file found whatever its case; empty when there is none).
  QXString savedDatabase(bool asStored) const;
};

// Opens the create dialog; without a player yet it has no cancel button.
i32 AppOpenCreateUserForm(CQXFFormHandler& forms, bool withCancel);
