// The guppy: eats the player's pellets, grows through its stages, drops coins by stage, hides in the
// sheltering pet while aliens attack, and starves when nobody feeds it.
#pragma once

#include "game/world/app_object_fish.h"

// Growth stages as bits, so that the tank's searches can ask for several.
enum GuppyStage : u32 {
  GUPPY_SMALL = 1,
  GUPPY_MEDIUM = 2,
  GUPPY_LARGE = 4,
  GUPPY_POTION = 8,
  GUPPY_LAST = 16,
};

class CGuppy final : public CFish {
 public:
  explicit CGuppy(CQXFObject* owner);
  CGuppy();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  bool wantsGuppyShelter() override;
  void setAnimState(i32 state) override;
  void die(bool withSound) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  bool isStarving() override;
  u32 getKindValue() override;

  void init(u32 stage, u8 dropIn, i32 x, i32 y);
  void setHidden(CBase* pet, u8 hidden);

  u32 getStage() const { return m_stage; }
  i8 getGrowth() const { return m_growth; }
  void setGrowth(i8 growth) override { m_growth = growth; }
  bool isHidden() const { return m_hidden != 0; }

 private:
  // The first level of the game keeps a starving guppy alive longer and teaches with it.
  bool onFirstLevel() const;
  void dropCoin();

  u32 m_stage = 0;
  i8 m_growth = 0;
  i8 m_growthThreshold = 0;
  i16 m_dropInterval = 0;
  i16 m_dropTimer = 0;
  u8 m_hidden = 0;
};
