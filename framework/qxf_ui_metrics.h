// The frame clock: how much time passed since the previous frame, in hundredths of a second and in
// whole seconds, handed out clamped to the caller's range.
#pragma once

#include "framework/qxf_object.h"

class CQXFMetrics : public CQXFObject {
 public:
  explicit CQXFMetrics(CQXFObject* parent);

  // Once per frame. Differences are unsigned, so the tick counter's wrap does not stop the clock.
  void update();
  u32 frameDelta(u32 min, u32 max) const;
  u32 secondsDelta(u32 min, u32 max) const;
  u32 now() const;
  u32 nowSeconds() const;
  void reset();
  void resetCentiseconds();
  void resetSeconds();

 private:
  u32 m_lastTick = 0;
  u32 m_frameDelta = 0;
  u32 m_lastSecond = 0;
  u32 m_secondsDelta = 0;
};
