// The tank's shop bar: seven buttons along the top of the screen, set up per tank, level and mode, with
// the stylus above the bar line, the digit keys, a timed tooltip and challenge mode's rising prices.
#pragma once

#include "game/world/app_object_hud_button.h"

constexpr i16 HUD_TYPE_ID = 4113;
constexpr i32 HUD_SLOTS = 7;
// Characters of the tooltip text, with room for its terminator.
constexpr u16 HUD_TOOLTIP_CHARS = 100;

class CHud : public CQXFObject {
 public:
  CHud();
  explicit CHud(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void setup(i32 tank, i32 level, u32 mode);
  void startInflationTimer();
  void update(i16 dt);
  // The buttons. The tooltip is drawn apart, by the screen, over the keypad cursor.
  void draw();
  i32 onPen(const PenEvent& pen);
  i32 onKey(const KeyEvent& key);
  void showTooltip(i32 kind, u16 stringId);
  void showButtonKind(i32 kind);
  void setButtonPrice(i32 kind, i32 price);
  void showAllButtons();
  void inflatePrices();
  void restorePrices();
  void invalidateTooltip();
  // Notes whether a dialog covers the tooltip, redrawing its box when that changes; true if covered.
  bool noteCover();
  void drawTooltip();

  CHudButton& button(i32 index) { return m_buttons[index]; }
  i16 getTooltipButton() const { return m_tooltipButton; }
  i16 getTooltipTimer() const { return m_tooltipTimer; }
  const QXChar* getTooltipText() const { return m_tooltipText; }

 private:
  struct TooltipArea {
    i16 x, y, w, h;
  };
  bool tooltipArea(TooltipArea& area);
  void removeTooltip();

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  CHudButton m_buttons[HUD_SLOTS];
  i16 m_selection = -1;
  i16 m_inflationCountdown = 0;
  i32 m_showAllCountdown = 0;
  i16 m_tooltipButton = -1;
  i16 m_tooltipTimer = 0;
  i32 m_tooltipX = 0;
  i32 m_tooltipY = 0;
  QXChar m_tooltipText[HUD_TOOLTIP_CHARS + 1] = {};
  u8 m_tooltipCovered = 0;
};
