// The beetlemuncher: eats the beetles guppycrunchers give off and drops pearls on a timer.
#pragma once

#include "game/world/app_object_coin_dropper.h"

class CBeetlemuncher final : public CCoinDropper {
 public:
  explicit CBeetlemuncher(CQXFObject* owner);
  CBeetlemuncher();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);
};
