// The carnivore: eats small guppies and drops treasure coins on a timer. The ultravore builds on it.
#pragma once

#include "game/world/app_object_fish.h"

class CCarnivore : public CFish {
 public:
  explicit CCarnivore(CQXFObject* owner);
  CCarnivore();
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

 protected:
  // The kind's own values: creature kind, least starting hunger (500 more at most), least drop interval
  // and its random range.
  void initKind(u32 kind, u8 dropIn, i16 hunger, i16 interval, u32 intervalRange);
  // One frame: the swimmer's steps, the starving event, then the coin of the kind.
  void step(u32 coinKind, i32 starvingEvent);
  void showState(i32 state, i32 firstAnim);
  // The prey of the kind by the tank's search, none while aliens are in the tank.
  CBase* findPrey(u32 kind, u32 stageMask, i32 x, i32 y);

  i16 m_dropInterval = 0;
  i16 m_dropTimer = 0;
};
