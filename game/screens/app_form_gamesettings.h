// The game settings (the keypad cursor and, on the wide screens, the screen rotation) and the
// language choice, which restarts the application so that every text comes back in the new language.
#pragma once

#include "game/screens/app_form_shoulder.h"

class CAppGameSettingsForm : public CAppShoulderForm {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  // Back closes the form, as Close does.
  i32 onBack() override;
};

class CAppLanguageSettingsForm : public CAppShoulderForm {
 public:
  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  // Back answers as OK does (a changed language asks about the restart).
  i32 onBack() override;

 private:
  void checkLanguage(u16 language);

  u16 m_openedLanguage = 0;
};
