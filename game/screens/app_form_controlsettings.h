// The key settings: one button per control showing its keys, which opens the press-a-key form for
// that control, and a button that puts the default keys back.
#pragma once

#include "framework/qxf_form.h"
#include "game/screens/app_form_shoulder.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

class CQXFControls;

// The key settings' buttons, one a control, from APP_GADGET_KEYS_LEFT to APP_GADGET_KEYS_ACTION; the
// key's question is the form APP_FORM_CONTROL_PRESS.

class CAppControlSettingsForm : public CAppShoulderForm {
 public:
  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  // The left soft key closes like the OK button; the right one is the application's item for the game
  // settings.
  i32 onMenu(const MenuEvent& event) override;
  // Back closes the form, as OK does.
  i32 onBack() override;
  i32 showKeyNames();
};

// Waits until every key is up, then gives the first key pressed to the control of the button it was
// opened for (its open parameter), and closes.
class CAppControlPressForm : public CQXFForm {
 public:
  i32 onEvent(const FormEvent& event) override;
  i32 onUpdate() override;
  // Back leaves the key as it was.
  i32 onBack() override;
  // The control slot a key-settings button stands for; QX_NO_BUTTON for any other id.
  static u8 controlSlotForLabel(u16 id);

 private:
  u8 m_keysReleased = 0;
};

// The application's controls, or null after reporting -50 for the file.
CQXFControls* AppFindControls(const CQXFForm& form, const char* file, i32 line);
