// The pause screen over a running game: it darkens the game, keeps the tank's music and resumes the
// game; its menu holds the sandbox panels, the tank backgrounds and Zadezi's change of form.
#pragma once

#include "framework/qxf_form.h"

class CAppPausedForm : public CQXFForm {
 public:
  CAppPausedForm();
  ~CAppPausedForm() override;
  static CQXFObject* createInstance();

  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 drawBackground() override;
  // Back resumes the game.
  i32 onBack() override;
};
