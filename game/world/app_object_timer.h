// The time-trial clock: the countdown of a level with its warning in the last 20 seconds.
#pragma once

#include "framework/qxf_object.h"
#include "game/world/app_fonts.h"
#include "platform/qx_plane.h"

class CQXFApplication;

constexpr i16 TIMER_TYPE_ID = 4110;
constexpr u16 TIMER_FONT = APP_FONT_SMALL;
constexpr i32 TIMER_WARN_TIME = 2000;
constexpr i32 TIMER_STEADY_END = 1000;
constexpr i16 TIMER_BLINK_TIME = 60;

// The clock's picture with its text in `font`, which reaches below it: what a clock's redraw covers.
QXRect AppClockArea(CQXFApplication& application, u16 font);

class CTimer : public CQXFObject {
 public:
  CTimer();
  ~CTimer() override;

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void set(i32 time);
  i32 getTime() const { return m_time; }
  void update(u8 warn);
  void draw();
  void invalidate();

  i16 getBlinkTimer() const { return m_blinkTimer; }
  // Whether the text shows this frame: hidden in the first half of each blink.
  bool isTextShown() const { return m_blinkTimer < TIMER_BLINK_TIME / 2; }

 private:
  CQXFApplication* m_application = nullptr;
  i32 m_time = 0;
  i16 m_blinkTimer = 0;
  i16 m_blinksLeft = 0;
};
