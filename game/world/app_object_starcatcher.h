// The starcatcher: walks the floor, eats the star coins that sink to it and throws up a diamond for
// each one. It never turns, is never startled, and fades where it lies when it starves.
#pragma once

#include "game/world/app_object_fish.h"

class CStarcatcher final : public CFish {
 public:
  explicit CStarcatcher(CQXFObject* owner);
  CStarcatcher();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void setAnimState(i32 state) override;
  void die(bool withSound) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  bool isBottomWalker() override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);
};
