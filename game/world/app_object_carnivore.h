// The carnivore: eats small guppies and drops treasure coins on a timer. The ultravore builds on it.
#pragma once

#include "game/world/app_object_coin_dropper.h"

class CCarnivore : public CCoinDropper {
 public:
  explicit CCarnivore(CQXFObject* owner);
  CCarnivore();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);

 protected:
  // The prey of the kind by the tank's search, none while aliens are in the tank.
  CBase* findPrey(u32 kind, u32 stageMask, i32 x, i32 y);
};
