// The tally after a level: this run's result beside the record, the level's earnings counted up into
// the player's shells, and the price of the next bonus pet. Dismissing it banks the earnings and moves
// the game on: a bonus pet's egg, the pet choice and the next level, the closing sequence, or the title.
#pragma once

#include "framework/qxf_form.h"

class CAppApplication;
class CAppUserForm;

constexpr u16 APP_STATS_PLANE = 7;

class CAppStatsForm : public CQXFForm {
 public:
  CAppStatsForm();
  ~CAppStatsForm() override;

  i32 serialise(CQXFStateStream& stream) override;
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  // Enter does what the left soft key does.
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back puts the game aside and goes to the title, as Save does.
  i32 onBack() override;

  void startTally();
  void showRecords();
  void showMoney();
  void applyResults();
  void finish();
  i32 loadImages();
  void freeImages();

  u32 getShellsBefore() const { return m_shellsBefore; }
  u32 getEarnings() const { return m_earnings; }
  u32 getShownEarnings() const { return m_shownEarnings; }
  i16 getStartDelay() const { return m_startDelay; }

 private:
  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  u32 m_shellsBefore = 0;
  u32 m_earnings = 0;
  u32 m_shownEarnings = 0;
  i16 m_stepTimer = 0;
  i16 m_startDelay = 0;
};
