// The beetlemuncher: eats the beetles guppycrunchers give off and drops pearls on a timer.
#pragma once

#include "game/world/app_object_fish.h"

class CBeetlemuncher : public CFish {
 public:
  explicit CBeetlemuncher(CQXFObject* owner);
  CBeetlemuncher();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);

  i16 getDropInterval() const { return m_dropInterval; }
  i16 getDropTimer() const { return m_dropTimer; }

 private:
  i16 m_dropInterval = 0;
  i16 m_dropTimer = 0;
};
