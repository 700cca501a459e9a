// The base of the game's dialog forms: the left and right soft keys arrive at the form's command
// operation as the buttons 1 and 2, whether they come as keys or as the items 1 and 2 of the form's
// soft-key menu (which takes the keys and taps on its captions first).
#pragma once

#include "framework/qxf_form.h"

constexpr u16 APP_COMMAND_LEFT_SOFT_KEY = 1;
constexpr u16 APP_COMMAND_RIGHT_SOFT_KEY = 2;

class CAppShoulderForm : public CQXFForm {
 public:
  i32 onKey(const KeyEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  // Marks the form's rectangle dirty and flags it for closing; the next form update removes it.
  void close();
};

// What the screens' Back and Enter do for a player who has only the keys, as the press of a button or
// of a menu item would: the form's command or menu operation with that event.
i32 AppPressButton(CQXFForm& form, u16 gadgetId);
i32 AppChooseMenuItem(CQXFForm& form, u16 itemId);
// Enter on a screen where no gadget has the focus does what the left soft key does; any other key
// answers 2.
i32 AppEnterAsLeftSoftKey(CQXFForm& form, const KeyEvent& event);
