// The guppycruncher: walks the floor under small guppies, jumps to snap them out of the water, and
// gives off a rising beetle at a regular interval. It is never startled.
#pragma once

#include "game/world/app_object_fish.h"

enum CruncherJump : i32 {
  CRUNCHER_WALKING = 0,
  CRUNCHER_CLOSING_IN = 1,
  CRUNCHER_JUMPING = 2,
};

class CGuppycruncher final : public CFish {
 public:
  explicit CGuppycruncher(CQXFObject* owner);
  CGuppycruncher();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void seekTarget() override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  bool isBottomWalker() override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);
  void tryEatTouching();

  i16 getDropInterval() const { return m_dropInterval; }
  i16 getDropTimer() const { return m_dropTimer; }
  i32 getJumpState() const { return m_jumpState; }
  void setJumpState(i32 state) { m_jumpState = state; }

 private:
  void jump();
  // The guppy findTarget gives for the centre, with both boxes in screen pixels.
  CBase* targetAtCentre(Box& own, Box& prey);

  i16 m_dropInterval = 0;
  i16 m_dropTimer = 0;
  i32 m_jumpState = CRUNCHER_WALKING;
};
