// The choice of the tank (0 to 3) a time-trial or challenge game is played in, above the new in-game
// screen; in challenge it also leads to the creature stories.
#pragma once

#include "framework/qxf_form.h"
#include "app_gadget_names.h"

class CAppApplication;
class CAppUserForm;

constexpr u16 APP_TANK_SELECT_PLANE = 6;
class CAppTankSelectForm : public CQXFForm {
 public:
  CAppTankSelectForm();
  static CQXFObject* createInstance();

  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back goes back to the title.
  i32 onBack() override;

  i32 setup();
  // 1 when the tank was taken, 0 otherwise.
  i32 chooseTank(i32 tank);
  i32 openStories();

  // The tank a gadget picks, or -1.
  static i32 tankOfGadget(u16 gadgetId);

 private:
  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
};
