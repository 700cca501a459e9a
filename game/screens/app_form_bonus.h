// The bonus round of the adventure: after a count-in, treasures fall over the tank for a time that
// grows with the level; tapped ones fly to the counter, and taps on items of one value in a row build
// a combo. When time is up and the last item is gone the total blinks and the level tally opens.
#pragma once

#include <memory>
#include <vector>

#include "framework/qxf_form.h"
#include "game/world/app_object_bonus_item.h"

class CAppApplication;
class CDecorationManager;
class CKeyGrid;

class CAppBonusForm : public CQXFForm {
 public:
  CAppBonusForm();
  ~CAppBonusForm() override;

  i32 serialise(CQXFStateStream& stream) override;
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
  // Back puts the game aside and goes to the title, as Save does.
  i32 onBack() override;

  CKeyGrid* getKeyGrid() const { return m_keyGrid; }
  // A tap given as a rectangle (the key grid's cursor cell); 1 when an item took it, else 2.
  i32 onTap(i16 x, i16 y, i16 width, i16 height);
  static i16 itemValue(i32 kind);
  void drawIntro();
  void drawTotal();
  void invalidateCounter();
  void finish();

  i16 getTotal() const { return m_total; }
  i16 getTimeLeft() const { return m_timeLeft; }
  i16 getCountIn() const { return m_countIn; }
  i16 getComboCount() const { return m_comboCount; }
  const std::vector<std::unique_ptr<CBonusItem>>& items() const { return m_items; }
  // Adds an item made elsewhere (a test's, or a restored one) at the end of the list.
  void appendItem(std::unique_ptr<CBonusItem> item) { m_items.push_back(std::move(item)); }

 private:
  i32 take(i16 x, i16 y, i16 width, i16 height);
  // The clock's font on this screen.
  u16 clockFont();

  CAppApplication* m_application = nullptr;
  std::vector<std::unique_ptr<CBonusItem>> m_items;
  i16 m_spawnTimer = 0;
  i16 m_timeLeft = 0;
  i16 m_total = 0;
  i16 m_comboValue = -1;
  i16 m_comboCount = 1;
  i16 m_countIn = 0;
  i16 m_endStepTimer = 0;
  i16 m_endStep = 0;
  CKeyGrid* m_keyGrid = nullptr;
  CDecorationManager* m_decorations = nullptr;
};

// The collected total of the open bonus round, 0 when none is open.
i32 AppBonusRoundTotal(const CAppApplication* application);
// A keypad cell's tap (its centre and size) on the open bonus round; QX_NOT_HANDLED when none is open.
i32 AppBonusRoundTap(const CAppApplication* application, i16 x, i16 y, i16 width, i16 height);
