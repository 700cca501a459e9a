// Zadezi's choice of form: one button with its animation for every pet the player owns; a press turns
// Zadezi into that pet and the game goes on. While Zadezi still wears its last form the choice refuses.
#pragma once

#include "framework/qxf_form.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_pet_select.h"
#include "game/world/app_object_anim_base.h"

class CAppApplication;
class CAppUserForm;

class CAppPrestoSelectForm : public CQXFForm {
 public:
  CAppPrestoSelectForm();
  ~CAppPrestoSelectForm() override;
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
  // Back closes the choice, as Done does.
  i32 onBack() override;

  i32 showChoices();
  static void getPetOffset(u32 petBit, i16* x, i16* y) { CAppPetSelectForm::petOffset(petBit, x, y); }

 private:
  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  CAnimFrames m_animations[PET_KINDS];
};
