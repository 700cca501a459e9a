// The main menu: greets the player, shows the awards earned, and turns a choice of mode into a start
// request, asking first whether to continue a mode's saved game.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_user_profile.h"
#include "app_gadget_names.h"
#include "app_menu_names.h"

constexpr u16 APP_TITLE_PLANE = 8;
constexpr size_t APP_GREETING_SIZE = 100;
// The award pictures: every story read, and every shop pet bought.

class CAppTitleForm : public CQXFForm {
 public:
  CAppTitleForm();
  static CQXFObject* createInstance();

  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onAppActivate(i32 flag) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  i32 onBack() override;

  // Opened by the game-over alert: a Back that comes within the alert's guard time is the player's
  // second press for the alert, and does not end the program.
  void guardBack() { m_backGuarded = 1; }

  // The start request of a game mode 1 to 4; always 2.
  i32 startMode(u32 mode);

  const QXChar* greeting() const { return m_greeting; }

 private:
  void currentName(QXChar out[APP_USER_NAME_SIZE]) const;
  void makeGreeting();

  QXChar m_greeting[APP_GREETING_SIZE] = {};
  QXChar m_greetedName[APP_USER_NAME_SIZE] = {};
  i16 m_greetingOffset = 0;
  u32 m_activationTick = 0;
  u8 m_backGuarded = 0;
};
