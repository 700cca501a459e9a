// The frame clock: how much time passed since the previous frame, in hundredths of a second and in
// whole seconds, handed out clamped to the caller's range.
#pragma once

#include <algorithm>

#include "framework/qxf_object.h"

// The game steps its world by the frame delta clamped to this range: at least one hundredth so that
// everything moves, at most a fifth of a second so that a stall does not make objects jump.
constexpr u32 QXF_GAME_STEP_MIN = 1;
constexpr u32 QXF_GAME_STEP_MAX = 20;

class CQXFMetrics : public CQXFObject {
 public:
  explicit CQXFMetrics(CQXFObject* parent);

  // Once per frame. Differences are unsigned, so the tick counter's wrap does not stop the clock.
  void update();
  // Every object asks each frame, so these stay inline.
  u32 frameDelta(u32 min, u32 max) const { return Clamp(m_frameDelta, min, max); }
  u32 gameFrameDelta() const { return frameDelta(QXF_GAME_STEP_MIN, QXF_GAME_STEP_MAX); }
  u32 secondsDelta(u32 min, u32 max) const { return Clamp(m_secondsDelta, min, max); }
  u32 now() const;
  u32 nowSeconds() const;
  void reset();
  void resetCentiseconds();
  void resetSeconds();

 private:
  static u32 Clamp(u32 value, u32 min, u32 max) { return std::min(std::max(value, min), max); }

  u32 m_lastTick = 0;
  u32 m_frameDelta = 0;
  u32 m_lastSecond = 0;
  u32 m_secondsDelta = 0;
};
