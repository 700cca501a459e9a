// A moving, fading animated particle: bubbles, debris, effects and the background swimmers.
#pragma once

#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_decoration_base.h"

class CDecorationSparkle final : public CDecorationBase {
 public:
  CDecorationSparkle();
  explicit CDecorationSparkle(CQXFObject* owner);

  void draw() override;
  void update() override;
  void invalidate() override;
  void reset() override;

  // Positions in world units.
  void setAnim(i32 animation, i16 frameTime, i32 x, i32 y, i16 startDelay);
  void setFrame(i16 blob, i16 frameTime, i32 x, i32 y);
  // A velocity of 32 moves one world unit per unit of clock time. A limit acts only on the side
  // its axis accelerates toward.
  void setMotion(i32 limitX, i32 limitY, i32 velocityX, i32 velocityY, i32 accelerationX, i32 accelerationY,
                 u8 bounceX, u8 bounceY);
  void setFade(i16 duration, i16 rate);

  CAnimFrames& animation() { return m_animation; }
  i32 getX() const { return m_x; }
  i32 getY() const { return m_y; }

 private:
  CAnimFrames m_animation;
  i32 m_x = 0;
  i32 m_y = 0;
  // A bounce flips the signs of limit and acceleration, so these may differ from what setMotion
  // was given.
  i32 m_limitX = 0;
  i32 m_limitY = 0;
  i32 m_velocityX = 0;
  i32 m_velocityY = 0;
  i32 m_accelerationX = 0;
  i32 m_accelerationY = 0;
  u8 m_bounceX = 0;
  u8 m_bounceY = 0;
  i16 m_fadeRemaining = 255;
  i16 m_fadeDuration = 255;
  i16 m_fadeRate = 0;
  // Can end below zero; update, draw and invalidate test only for values above it.
  i16 m_startDelay = 0;
};
