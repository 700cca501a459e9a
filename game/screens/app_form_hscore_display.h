// The records: the best adventure times of every player on this device (page 0), the time-trial
// and challenge high-score tables (pages 1 and 2) and the player's own records (page 3), five rows a
// page; a page's button steps through its tanks or tables. The menu exports a table's top entry.
#pragma once

#include "framework/qxf_form.h"

class CAppApplication;
class CAppUserForm;
class CDecorationManager;
class CQXFHighscores;

class CAppHScoreDisplayForm : public CQXFForm {
 public:
  ~CAppHScoreDisplayForm() override;

  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back goes back to the title.
  i32 onBack() override;

  void fillPage();
  u32 page() const { return m_page; }
  i8 subPage() const { return m_subPage; }

 private:
  void fillBestRecords();
  void fillTable();
  void fillOwnRecords();
  void fillFooter(i32 record, const QXChar* holder);
  void backToTitle();

  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  CQXFHighscores* m_highscores = nullptr;
  i16 m_bubbleCountdown = 0;
  CDecorationManager* m_decorations = nullptr;
  i8 m_subPage = 0;
  u32 m_page = 0;
};
