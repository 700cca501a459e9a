// The money counter: the player's money, drawn at the top of the screen and flashing when the player
// cannot pay.
#pragma once

#include "framework/qxf_object.h"
#include "game/world/app_fonts.h"

class CQXFApplication;

constexpr i16 CASH_TYPE_ID = 4102;
constexpr i32 CASH_MAX = 9999999;
constexpr i16 CASH_FLASH_TIME = 140;
constexpr i16 CASH_TOGGLE_TIME = 20;
constexpr u16 CASH_FONT = APP_FONT_DIGITS;

class CCash : public CQXFObject {
 public:
  CCash();
  ~CCash() override;

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void resetTo(i32 value);
  i32 getValue() const { return m_value; }
  // A negative value is ignored; otherwise the flash stops and the value, at most CASH_MAX, is set.
  void setValue(i32 value);
  // The value less the price, as setValue sets it.
  void pay(i32 price) { setValue(m_value - price); }
  void flash();
  void update(i32 dt);
  void draw();

  bool isHidden() const { return m_hidden != 0; }
  i16 getFlashTime() const { return m_flashTime; }

 private:
  void invalidate();

  CQXFApplication* m_application = nullptr;
  i32 m_value = 0;
  i16 m_flashTime = 0;
  i16 m_hidden = 0;
  i16 m_toggleTimer = 0;
};
