// The breeder: eats pellets, grows through stages 1, 2 and 4, and from stage 2 on gives birth to small
// guppies while the tank is at peace. It drops no coins and is never startled.
#pragma once

#include "game/world/app_object_fish.h"

class CBreeder final : public CFish {
 public:
  explicit CBreeder(CQXFObject* owner);
  CBreeder();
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
  void setGrowth(i8 growth) override { m_growth = growth; }

  void init(i32 stage, u8 dropIn);
  i16 getBreedInterval();

  i32 getStage() const { return m_stage; }
  i8 getGrowth() const { return m_growth; }
  i8 getGrowthThreshold() const { return m_growthThreshold; }
  i16 getBreedTimer() const { return m_breedTimer; }
  void setBreedTimer(i16 timer) { m_breedTimer = timer; }

 private:
  i32 m_stage = 1;
  i8 m_growth = 0;
  i8 m_growthThreshold = 0;
  i16 m_reserved = 0;
  i16 m_breedTimer = 0;
};
